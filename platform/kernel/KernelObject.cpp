/*
 * Turns kernel objects into handles and back. A handle is the object's address, and a registry of
 * live objects decides whether it still names something, so a stale value is looked up rather than
 * dereferenced. makeHandle enters an object, objectOf finds it, and CloseHandle takes it out and
 * destroys it.
 */
#include "platform/kernel/KernelObject.h"

#include "platform/base/LiveObjects.h"
#include "platform/kernel/LastError.h"

namespace platform {

namespace {

LiveObjects<KernelObject>& liveObjects() {
    static LiveObjects<KernelObject> objects;
    return objects;
}

} // namespace

HANDLE makeHandle(std::unique_ptr<KernelObject> object) {
    // Registered before release, so the unique_ptr still owns the object if add throws.
    liveObjects().add(object.get());
    return object.release();
}

KernelObject* objectOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return liveObjects().find(handle);
}

} // namespace platform

BOOL CloseHandle(HANDLE handle) {
    // Taking the object out of the registry first makes a second close of the same handle fail
    // with ERROR_INVALID_HANDLE instead of deleting twice.
    platform::KernelObject* object =
        handle == INVALID_HANDLE_VALUE ? nullptr : platform::liveObjects().remove(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A failed finish still destroys the object: FALSE then means its last work failed, not that
    // the handle is still open.
    const bool finished = object->finish();
    delete object;
    return finished ? TRUE : FALSE;
}
