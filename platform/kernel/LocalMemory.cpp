/*
 * Implements the platform's local memory calls on the C heap, plus a wipe for secrets.
 */
#include "platform/kernel/LocalMemory.h"

#include "platform/kernel/LastError.h"

#include <cstdlib>
#include <cstring>

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    // A request for 0 bytes takes 1, since the C library may answer 0 with null, which here means
    // out of memory. Flags other than LMEM_ZEROINIT have no effect, and without it the contents
    // are undefined.
    void* memory =
        (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (memory == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return memory;
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

// explicit_bzero is used because a plain memset just before a free may be optimized away.
void SecureZeroMemory(void* memory, std::size_t bytes) {
    if (memory != nullptr)
        ::explicit_bzero(memory, bytes);
}
