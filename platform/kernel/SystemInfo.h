#pragma once
// Facts about the system: the version the platform reports to this program, the 64-bit test,
// the processor architecture, and modules looked up by name.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string_view>

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    DWORD dwNumberOfProcessors;
};

// Reports version 6.2, as the platform does for a program without a compatibility manifest.
BOOL GetVersionExW(OSVERSIONINFOW* info);

// The pseudo handle of the current process.
HANDLE GetCurrentProcess();

// The identifier of the current process.
DWORD GetCurrentProcessId();

// TRUE in *wow64 when the process runs as a 32-bit program on a 64-bit system, which is where
// this program stands on any 64-bit host.
BOOL IsWow64Process(HANDLE process, BOOL* wow64);

void GetNativeSystemInfo(SYSTEM_INFO* info);

// Modules by name (case ignored): "Kernel32.dll" is always there; other services add their exports.
using HMODULE = struct ModuleTag*;
using FARPROC = void (*)();
HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace platform {

// Makes a function reachable through LoadLibraryW / GetProcAddress.
void registerModuleExport(std::u16string_view module, std::string_view name, FARPROC address);

} // namespace platform

namespace platform::testing {

// Replaces the host's 64-bit answer for tests; nullopt restores the real one.
void setHostIs64Bit(std::optional<bool> value);

} // namespace platform::testing
