// InternetGetConnectedState: how this machine reaches the internet, from its network interfaces.
#include "platform/inet/Internet.h"

#include "platform/kernel/LastError.h"

#include <chrono>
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

// Reading the interfaces is a netlink dump, far dearer than a small download on a fast network,
// and every download asks; a list at most a second old answers as well.
constexpr auto kInterfacesFresh = std::chrono::seconds(1);

std::mutex g_sourceLock;
testing::InterfaceSource g_source;
std::optional<std::vector<testing::NetworkInterface>> g_machine;
std::chrono::steady_clock::time_point g_machineRead;

std::optional<std::vector<testing::NetworkInterface>> currentInterfaces() {
    std::unique_lock lock(g_sourceLock);
    if (g_source) {
        const testing::InterfaceSource source = g_source;
        lock.unlock();
        return source();
    }
    const auto now = std::chrono::steady_clock::now();
    if (!g_machine || now - g_machineRead >= kInterfacesFresh) {
        g_machine = machineInterfaces();
        if (!g_machine)
            return std::nullopt; // a failure is not kept: the next call reads again
        g_machineRead = now;
    }
    return g_machine;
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
    const auto interfaces = platform::currentInterfaces();
    if (!interfaces)
        return FALSE;
    *flags = platform::connectionFlags(*interfaces);
    return TRUE;
}
