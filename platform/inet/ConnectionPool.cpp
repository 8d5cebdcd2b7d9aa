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

// Idle handles of one kind, kept for the next request: a few at most, as each open request holds
// one of each.
class IdleHandles {
public:
    explicit IdleHandles(void (*cleanup)(void*)) : m_cleanup(cleanup) {}
    ~IdleHandles() {
        for (void* handle : m_handles)
            m_cleanup(handle);
    }
    IdleHandles(const IdleHandles&) = delete;
    IdleHandles& operator=(const IdleHandles&) = delete;

    // An idle handle, or nullptr when none is kept.
    void* take() {
        const std::lock_guard<std::mutex> held(m_mutex);
        if (m_handles.empty())
            return nullptr;
        void* handle = m_handles.back();
        m_handles.pop_back();
        return handle;
    }

    void give(void* handle) {
        constexpr std::size_t kKeptIdle = 4;
        {
            const std::lock_guard<std::mutex> held(m_mutex);
            if (m_handles.size() < kKeptIdle) {
                m_handles.push_back(handle);
                return;
            }
        }
        m_cleanup(handle);
    }

private:
    void (*m_cleanup)(void*);
    std::mutex m_mutex;
    std::vector<void*> m_handles;
};

IdleHandles& idleMultiHandles() {
    static IdleHandles idle([](void* multi) { curl_multi_cleanup(multi); });
    return idle;
}

IdleHandles& idleEasyHandles() {
    static IdleHandles idle([](void* easy) { curl_easy_cleanup(easy); });
    return idle;
}

} // namespace

CURLM* takeMultiHandle() {
    connectionPool(); // initialises libcurl before the first multi handle
    if (CURLM* multi = idleMultiHandles().take())
        return multi;
    return curl_multi_init();
}

void returnMultiHandle(CURLM* multi) {
    if (multi != nullptr)
        idleMultiHandles().give(multi);
}

CURL* takeEasyHandle() {
    connectionPool(); // initialises libcurl before the first transfer
    if (CURL* easy = idleEasyHandles().take())
        return easy;
    return curl_easy_init();
}

void returnEasyHandle(CURL* easy) {
    if (easy == nullptr)
        return;
    // Every option back at its default, as after curl_easy_init; the handle's caches stay.
    curl_easy_reset(easy);
    idleEasyHandles().give(easy);
}

} // namespace platform
