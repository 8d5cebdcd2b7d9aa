// InternetGetConnectedState: how this machine reaches the internet, from its network interfaces.
#include "platform/inet/Internet.h"

#include "platform/kernel/LastError.h"

#include <cstdlib>
#include <ifaddrs.h>
#include <map>
#include <mutex>
#include <net/if.h>

namespace platform {

namespace {

std::optional<std::vector<testing::NetworkInterface>> machineInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        setLastErrorFromErrno();
        return std::nullopt;
    }
    // One entry per address; an interface without addresses still has its link entry.
    std::map<std::string, unsigned> flagsByName;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        flagsByName[entry->ifa_name] |= entry->ifa_flags;
    ::freeifaddrs(list);
    std::vector<testing::NetworkInterface> interfaces;
    for (const auto& [name, flags] : flagsByName)
        interfaces.push_back({name, (flags & IFF_UP) != 0, (flags & IFF_RUNNING) != 0,
                              (flags & IFF_LOOPBACK) != 0, (flags & IFF_POINTOPOINT) != 0});
    return interfaces;
}

std::mutex g_sourceLock;
testing::InterfaceSource g_source;

testing::InterfaceSource currentSource() {
    std::lock_guard lock(g_sourceLock);
    return g_source ? g_source : testing::InterfaceSource(machineInterfaces);
}

// The variables libcurl takes a proxy from on the preconfigured route.
bool environmentNamesProxy() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != 0)
            return true;
    }
    return false;
}

DWORD connectionFlags(const std::vector<testing::NetworkInterface>& interfaces) {
    DWORD flags = 0;
    for (const auto& i : interfaces)
        if (i.up && i.running && !i.loopback)
            flags |= i.pointToPoint ? INTERNET_CONNECTION_MODEM : INTERNET_CONNECTION_LAN;
    if (flags == 0)
        flags = INTERNET_CONNECTION_OFFLINE;
    if (environmentNamesProxy())
        flags |= INTERNET_CONNECTION_PROXY;
    return flags;
}

} // namespace

namespace testing {

void setInterfaceSource(InterfaceSource source) {
    std::lock_guard lock(g_sourceLock);
    g_source = std::move(source);
}

} // namespace testing

} // namespace platform

BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved) {
    if (flags == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *flags = 0;
    const auto interfaces = platform::currentSource()();
    if (!interfaces)
        return FALSE;
    *flags = platform::connectionFlags(*interfaces);
    return TRUE;
}
