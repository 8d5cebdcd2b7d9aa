/*
 * Counts initialisations separately for each thread, so one thread's does not serve another, and a
 * surplus release leaves the count at zero.
 */
#include "platform/xml/Com.h"

namespace {
thread_local int t_initCount = 0;
}

HRESULT CoInitializeEx(void* reserved, DWORD coInit) {
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
    if (t_initCount > 0)
        --t_initCount;
}

namespace platform {
bool comInitialized() {
    return t_initCount > 0;
}
} // namespace platform
