#pragma once
// Kernel objects behind HANDLE values: files, processes. CloseHandle destroys them.

#include "platform/base/WinTypes.h"

#include <memory>

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;

    // Finishes what the object still owes before CloseHandle destroys it; false with the last
    // error set when that fails.
    virtual bool finish() { return true; }
};

// Passes ownership of a new object to a handle.
HANDLE makeHandle(std::unique_ptr<KernelObject> object);

// The object behind a handle, or null for null, INVALID_HANDLE_VALUE and a handle that is closed
// or was never made.
KernelObject* objectOf(HANDLE handle);

template <class T> T* objectAs(HANDLE handle) {
    return dynamic_cast<T*>(objectOf(handle));
}

} // namespace platform

// Closes a handle and destroys its object; FALSE with ERROR_INVALID_HANDLE for a handle that names nothing.
BOOL CloseHandle(HANDLE handle);

namespace platform {

// Owns a handle for the scope of one function and closes it on every way out.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : m_handle(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE h = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return h;
    }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (valid())
            CloseHandle(m_handle);
        m_handle = h;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

} // namespace platform
