#include "platform/kernel/KernelObject.h"

#include "platform/kernel/LastError.h"

namespace platform {

HANDLE makeHandle(std::unique_ptr<KernelObject> object) {
    return object.release();
}

KernelObject* objectOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return static_cast<KernelObject*>(handle);
}

} // namespace platform

BOOL CloseHandle(HANDLE handle) {
    platform::KernelObject* object = platform::objectOf(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const bool finished = object->finish();
    delete object;
    return finished ? TRUE : FALSE;
}
