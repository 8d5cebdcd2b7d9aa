#include "platform/inet/ConnectionPool.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

// libcurl asks for the lock of one kind of shared data at a time; one mutex serves them all.
std::mutex& poolMutex() {
    static std::mutex mutex;
    return mutex;
}

void lockPool(CURL*, curl_lock_data, curl_lock_access, void*) {
    poolMutex().lock();
}

void unlockPool(CURL*, curl_lock_data, void*) {
    poolMutex().unlock();
}

class Pool {
public:
    Pool() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_share = curl_share_init();
        if (m_share && (curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, lockPool) != CURLSHE_OK ||
                        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, unlockPool) != CURLSHE_OK ||
                        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK)) {
            curl_share_cleanup(m_share);
            m_share = nullptr;
        }
    }
    // Closes the idle connections at exit; a request handle still open keeps the pool alive.
    ~Pool() {
        if (m_share)
            curl_share_cleanup(m_share);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    CURLSH* get() const { return m_share; }

private:
    CURLSH* m_share = nullptr;
};

} // namespace

CURLSH* connectionPool() {
    static Pool pool;
    return pool.get();
}

namespace {

// The idle multi handles; a few at most, as each open request holds one.
struct IdleMultiHandles {
    std::mutex mutex;
    std::vector<CURLM*> handles;
    ~IdleMultiHandles() {
        for (CURLM* multi : handles)
            curl_multi_cleanup(multi);
    }
};

IdleMultiHandles& idleMultiHandles() {
    static IdleMultiHandles idle;
    return idle;
}

} // namespace

CURLM* takeMultiHandle() {
    connectionPool(); // initialises libcurl before the first multi handle
    IdleMultiHandles& idle = idleMultiHandles();
    {
        const std::lock_guard<std::mutex> held(idle.mutex);
        if (!idle.handles.empty()) {
            CURLM* multi = idle.handles.back();
            idle.handles.pop_back();
            return multi;
        }
    }
    return curl_multi_init();
}

void returnMultiHandle(CURLM* multi) {
    if (multi == nullptr)
        return;
    IdleMultiHandles& idle = idleMultiHandles();
    const std::lock_guard<std::mutex> held(idle.mutex);
    constexpr std::size_t kKeptIdle = 4;
    if (idle.handles.size() >= kKeptIdle) {
        curl_multi_cleanup(multi);
        return;
    }
    idle.handles.push_back(multi);
}

} // namespace platform
