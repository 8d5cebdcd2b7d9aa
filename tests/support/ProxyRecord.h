#pragma once
// Proxy settings records for tests, written in one line. For test programs that link net.

#include "net/ProxySettings.h"
#include "platform/base/WideString.h"

#include <string>

namespace testsupport {

// A record with every field given, in UTF-16.
inline ProxySettings proxyRecord(BOOL useProxy, std::u16string address, BOOL useCredentials,
                                 std::u16string user, std::u16string password) {
    ProxySettings s;
    s.m_bUseProxy = useProxy;
    s.m_strAddress = std::move(address);
    s.m_bUseCredentials = useCredentials;
    s.m_strUserName = std::move(user);
    s.m_strPassword = std::move(password);
    return s;
}

// A record with every field given.
inline ProxySettings proxyRecord(BOOL useProxy, const std::string& address, BOOL useCredentials = FALSE,
                                 const std::string& user = "", const std::string& password = "") {
    return proxyRecord(useProxy, platform::toWide(address), useCredentials, platform::toWide(user),
                       platform::toWide(password));
}

// Through the proxy at address, with credentials when a user is given.
inline ProxySettings viaProxy(const std::string& address, const std::string& user = "",
                              const std::string& password = "") {
    return proxyRecord(TRUE, address, !user.empty(), user, password);
}

} // namespace testsupport
