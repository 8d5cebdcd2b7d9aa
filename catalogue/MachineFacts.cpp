/*
 * Reads the system version and the processor width from the platform. Both functions keep nothing
 * between calls and depend on no order.
 */
#include "catalogue/MachineFacts.h"

#include "platform/base/NumberText.h"
#include "platform/base/TextFormat.h"
#include "platform/kernel/SystemInfo.h"

double osVersionNumber() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(&info);
    // Major 6 and minor 2 become the text "6.2" and then the number 6.2.
    return _wtof(platform::formatString(u"%u.%u", info.dwMajorVersion, info.dwMinorVersion));
}

BOOL is64BitSystem() {
    using ISWOW64PROCESS = BOOL (*)(HANDLE, BOOL*);
    BOOL bIs64 = FALSE;
    HMODULE hKernel = LoadLibraryW(u"Kernel32.dll");
    if (hKernel == nullptr)
        return FALSE;
    auto pfnIsWow64Process = reinterpret_cast<ISWOW64PROCESS>(GetProcAddress(hKernel, "IsWow64Process"));
    if (pfnIsWow64Process != nullptr) {
        BOOL bWow64 = FALSE;
        // The 32-bit layer exists only on a 64-bit system, so running under it settles the
        // question. A native process needs the processor type.
        if (pfnIsWow64Process(GetCurrentProcess(), &bWow64) && bWow64) {
            bIs64 = TRUE;
        } else {
            SYSTEM_INFO info{};
            GetNativeSystemInfo(&info);
            bIs64 = info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                    info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
        }
    }
    FreeLibrary(hKernel);
    return bIs64;
}
