#include "platform/inet/InternetSession.h"

#include "platform/base/WideString.h"

namespace platform {

void ProxyCredentials::set(DWORD option, std::u16string_view value) {
    (option == INTERNET_OPTION_PROXY_USERNAME ? user : password) = toUtf8(value);
}

std::optional<std::string> SessionSettings::proxyFor(std::string_view scheme) const {
    switch (accessType) {
    case INTERNET_OPEN_TYPE_PROXY:
        return proxies.serverFor(scheme);
    case INTERNET_OPEN_TYPE_DIRECT:
        return std::string();
    default:
        return std::nullopt;
    }
}

void InternetSession::setProxyCredential(DWORD option, std::u16string value) {
    m_settings.credentials.set(option, value);
}

} // namespace platform
