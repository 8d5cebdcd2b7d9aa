#pragma once
// The objects behind HINTERNET values. A registry of live objects lets every call tell a handle that
// names nothing (closed already, or never opened) from a real one.

#include "platform/inet/Internet.h"

#include <chrono>
#include <memory>

namespace platform {

class InternetHandle {
public:
    virtual ~InternetHandle() = default;

    // INTERNET_HANDLE_TYPE_INTERNET or INTERNET_HANDLE_TYPE_HTTP_REQUEST.
    virtual DWORD handleType() const = 0;

    // Takes a proxy user name or password (INTERNET_OPTION_PROXY_USERNAME/_PASSWORD).
    virtual void setProxyCredential(DWORD option, std::u16string value) = 0;

    // Takes INTERNET_OPTION_RECEIVE_TIMEOUT: how long the answer may stay silent.
    virtual void setReceiveTimeout(std::chrono::milliseconds timeout) = 0;

    // Takes INTERNET_OPTION_TIME_LIMIT: how long a request may take in all.
    virtual void setTimeLimit(std::chrono::milliseconds limit) = 0;
};

// Passes ownership of a new object to a handle.
HINTERNET makeInternetHandle(std::unique_ptr<InternetHandle> object);

// The live object behind a handle, or null (with ERROR_INVALID_HANDLE) when it names nothing.
InternetHandle* internetObjectOf(HINTERNET handle);

// The live object of type T behind a handle; null with ERROR_INVALID_HANDLE when it names nothing,
// with ERROR_INTERNET_INCORRECT_HANDLE_TYPE when it is of another kind.
template <class T> T* internetObjectAs(HINTERNET handle);

// Destroys the object behind a handle; false when it names nothing.
bool closeInternetHandle(HINTERNET handle);

} // namespace platform
