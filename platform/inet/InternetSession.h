#pragma once
// The session behind the handle of InternetOpenW: the user agent, the proxy route and the proxy
// credentials that the requests opened on it start with.

#include "platform/inet/InternetHandle.h"
#include "platform/inet/ProxyList.h"

#include <optional>
#include <string>

namespace platform {

// Proxy user name and password in UTF-8; unset until InternetSetOptionW gives them.
struct ProxyCredentials {
    std::optional<std::string> user;
    std::optional<std::string> password;

    // Stores INTERNET_OPTION_PROXY_USERNAME or _PASSWORD.
    void set(DWORD option, std::u16string_view value);
    bool any() const { return user || password; }
};

// What a request needs of its session; requests keep a copy, so a session may close first.
struct SessionSettings {
    std::string userAgent;
    DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    ProxyList proxies;
    ProxyCredentials credentials;
    std::optional<std::chrono::milliseconds> receiveTimeout; // unset: the process's idle time-out
    std::optional<std::chrono::milliseconds> timeLimit;      // unset: a request may take any time

    // The proxy for an address of a scheme: nullopt leaves the choice to the environment, an empty
    // text means no proxy.
    std::optional<std::string> proxyFor(std::string_view scheme) const;
};

class InternetSession : public InternetHandle {
public:
    explicit InternetSession(SessionSettings settings) : m_settings(std::move(settings)) {}

    DWORD handleType() const override { return INTERNET_HANDLE_TYPE_INTERNET; }
    void setProxyCredential(DWORD option, std::u16string value) override;
    void setReceiveTimeout(std::chrono::milliseconds timeout) override {
        m_settings.receiveTimeout = timeout;
    }
    void setTimeLimit(std::chrono::milliseconds limit) override { m_settings.timeLimit = limit; }

    const SessionSettings& settings() const { return m_settings; }

private:
    SessionSettings m_settings;
};

} // namespace platform
