#pragma once
// Proxy settings records for tests, written in one line. For test programs that link net.

#include "net/ProxySettings.h"
#include "platform/base/WideString.h"

#include <string>

namespace testsupport {

// A record with every field given.
inline ProxySettings proxyRecord(BOOL useProxy, const std::string& address, BOOL useCredentials = FALSE,
                                 const std::string& user = "", const std::string& password = "") {
    ProxySettings s;
    s.m_bUseProxy = useProxy;
    s.m_strAddress = platform::toWide(address);
    s.m_bUseCredentials = useCredentials;
    s.m_strUserName = platform::toWide(user);
    s.m_strPassword = platform::toWide(password);
    return s;
}

// Through the proxy at address, with credentials when a user is given.
inline ProxySettings viaProxy(const std::string& address, const std::string& user = "",
                              const std::string& password = "") {
    return proxyRecord(TRUE, address, !user.empty(), user, password);
}

} // namespace testsupport
