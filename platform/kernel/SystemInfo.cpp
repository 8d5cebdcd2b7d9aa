/*
 * Answers the platform's system queries from uname, sysconf and fixed values, and keeps a table of
 * named modules whose exports are plain function pointers. A caller gets a handle from
 * LoadLibraryW and passes it to GetProcAddress, which reads the same table under the same lock.
 * The 64-bit test and the architecture query share one override, so a test that sets it sees both
 * answers agree.
 */
#include "platform/kernel/SystemInfo.h"

#include "platform/base/CaseCompare.h"
#include "platform/kernel/LastError.h"

#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

std::optional<bool>& hostOverride() {
    static std::optional<bool> value;
    return value;
}

bool hostIs64Bit() {
    if (hostOverride())
        return *hostOverride();
    struct utsname u {};
    // Without uname the answer falls back to the pointer width of this build.
    if (::uname(&u) != 0)
        return sizeof(void*) == 8;
    const std::string machine = u.machine;
    // Matches names such as x86_64, aarch64 and ppc64le; s390x is 64-bit without having the digits
    // in its name.
    return machine.find("64") != std::string::npos || machine == "s390x";
}

struct Module {
    std::u16string name;
    std::map<std::string, FARPROC> exports;
};

// Starts with the Kernel32 entry already filled, so its two queries can be looked up before
// anything else registers.
struct ModuleTable {
    ModuleTable() {
        modules.push_back({u"Kernel32.dll",
                           {{"IsWow64Process", reinterpret_cast<FARPROC>(&IsWow64Process)},
                            {"GetNativeSystemInfo", reinterpret_cast<FARPROC>(&GetNativeSystemInfo)}}});
    }
    std::mutex lock;
    std::list<Module> modules; // stable addresses: an HMODULE points at an entry
};

// Built on the first call, so a registration made from another file's static initializer finds a
// constructed table.
ModuleTable& table() {
    static ModuleTable t;
    return t;
}

// Takes no lock itself: the caller must hold the table's lock, as LoadLibraryW and
// registerModuleExport do.
Module* findModule(std::u16string_view name) {
    for (auto& m : table().modules)
        if (_wcsicmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

} // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 2;
    info->dwBuildNumber = 9200;
    info->dwPlatformId = 2; // VER_PLATFORM_WIN32_NT
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

HANDLE GetCurrentProcess() {
    return INVALID_HANDLE_VALUE;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

BOOL IsWow64Process(HANDLE process, BOOL* wow64) {
    if (wow64 == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *wow64 = hostIs64Bit() ? TRUE : FALSE;
    return TRUE;
}

void GetNativeSystemInfo(SYSTEM_INFO* info) {
    if (info == nullptr)
        return;
    *info = SYSTEM_INFO{};
    struct utsname u {};
    std::string machine = ::uname(&u) == 0 ? u.machine : "";
    // An override stands in for the machine name: true reads as x86_64, false as i686, which
    // matches no name below and ends as INTEL.
    if (hostOverride())
        machine = *hostOverride() ? "x86_64" : "i686";
    // arm64 is tested before the "arm" prefix, which would otherwise claim it; armv7l gets as far
    // as the prefix test.
    if (machine == "x86_64")
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    else if (machine == "aarch64" || machine == "arm64")
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
    else if (machine.rfind("arm", 0) == 0)
        info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
    else
        info->wProcessorArchitecture =
            hostIs64Bit() ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    info->dwNumberOfProcessors = static_cast<DWORD>(::sysconf(_SC_NPROCESSORS_ONLN));
}

HMODULE LoadLibraryW(LPCWSTR name) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard guard(table().lock);
    Module* m = findModule(name);
    if (m == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(m);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (module == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::lock_guard guard(table().lock);
    // The handle is the address of a table entry, cast back without a lookup, so it must be one
    // that LoadLibraryW returned.
    auto* m = reinterpret_cast<Module*>(module);
    const auto it = m->exports.find(name);
    if (it == m->exports.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return it->second;
}

// Modules of the layer live as long as the process; releasing a reference changes nothing.
BOOL FreeLibrary(HMODULE module) {
    return module != nullptr ? TRUE : FALSE;
}

namespace platform {

void registerModuleExport(std::u16string_view module, std::string_view name, FARPROC address) {
    std::lock_guard guard(table().lock);
    Module* m = findModule(module);
    if (m == nullptr) {
        table().modules.push_back({std::u16string(module), {}});
        m = &table().modules.back();
    }
    // Registering a name again replaces its address, and a null address withdraws it; the module's
    // entry stays, so handles already given out remain valid.
    if (address)
        m->exports[std::string(name)] = address;
    else
        m->exports.erase(std::string(name));
}

} // namespace platform

namespace platform::testing {
void setHostIs64Bit(std::optional<bool> value) {
    hostOverride() = value;
}
} // namespace platform::testing
