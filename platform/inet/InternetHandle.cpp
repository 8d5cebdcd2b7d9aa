#include "platform/inet/InternetHandle.h"

#include "platform/base/LiveObjects.h"
#include "platform/inet/HttpRequest.h"
#include "platform/inet/InternetSession.h"
#include "platform/kernel/LastError.h"

namespace platform {

namespace {

LiveObjects<InternetHandle>& liveObjects() {
    static LiveObjects<InternetHandle> objects;
    return objects;
}

} // namespace

HINTERNET makeInternetHandle(std::unique_ptr<InternetHandle> object) {
    liveObjects().add(object.get());
    return object.release();
}

InternetHandle* internetObjectOf(HINTERNET handle) {
    InternetHandle* object = liveObjects().find(handle);
    if (object == nullptr) {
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
    InternetHandle* object = liveObjects().remove(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    delete object;
    return true;
}

} // namespace platform
