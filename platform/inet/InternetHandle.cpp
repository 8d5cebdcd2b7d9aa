#include "platform/inet/InternetHandle.h"

#include "platform/inet/HttpRequest.h"
#include "platform/inet/InternetSession.h"
#include "platform/kernel/LastError.h"

#include <mutex>
#include <unordered_set>

namespace platform {

namespace {

std::mutex g_liveLock;
std::unordered_set<InternetHandle*> g_live;

bool isLive(InternetHandle* object) {
    std::lock_guard lock(g_liveLock);
    return g_live.count(object) != 0;
}

} // namespace

HINTERNET makeInternetHandle(std::unique_ptr<InternetHandle> object) {
    std::lock_guard lock(g_liveLock);
    g_live.insert(object.get());
    return object.release();
}

InternetHandle* internetObjectOf(HINTERNET handle) {
    auto* object = static_cast<InternetHandle*>(handle);
    if (object == nullptr || !isLive(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

template <class T> T* internetObjectAs(HINTERNET handle) {
    InternetHandle* object = internetObjectOf(handle);
    if (object == nullptr)
        return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr)
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return typed;
}

template InternetSession* internetObjectAs<InternetSession>(HINTERNET);
template HttpRequest* internetObjectAs<HttpRequest>(HINTERNET);

bool closeInternetHandle(HINTERNET handle) {
    InternetHandle* object = internetObjectOf(handle);
    if (object == nullptr)
        return false;
    {
        std::lock_guard lock(g_liveLock);
        g_live.erase(object);
    }
    delete object;
    return true;
}

} // namespace platform
