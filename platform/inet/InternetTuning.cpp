#include "platform/inet/InternetTuning.h"

#include "platform/inet/Internet.h"

#include <mutex>

namespace platform {

namespace {

constexpr InternetTimeouts kDefaultTimeouts{std::chrono::seconds(60), std::chrono::seconds(30)};

std::mutex g_lock;
InternetTimeouts g_timeouts = kDefaultTimeouts;
std::string g_trustedCertificates;

} // namespace

InternetTimeouts currentInternetTimeouts() {
    std::lock_guard lock(g_lock);
    return g_timeouts;
}

std::string currentTrustedCertificates() {
    std::lock_guard lock(g_lock);
    return g_trustedCertificates;
}

namespace testing {

void setInternetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle) {
    std::lock_guard lock(g_lock);
    g_timeouts.connect = connect.count() > 0 ? connect : kDefaultTimeouts.connect;
    g_timeouts.idle = idle.count() > 0 ? idle : kDefaultTimeouts.idle;
}

void setTrustedCertificates(std::string pemFile) {
    std::lock_guard lock(g_lock);
    g_trustedCertificates = std::move(pemFile);
}

} // namespace testing

} // namespace platform
