#pragma once
// The time-outs and the trusted certificates each send takes; tests may change them
// (platform::testing in Internet.h).

#include <chrono>
#include <string>

namespace platform {

struct InternetTimeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds idle; // waiting this long for a byte of the answer is a time-out
};

InternetTimeouts currentInternetTimeouts();

// A PEM file to trust in place of the system's store, or empty for the store.
std::string currentTrustedCertificates();

} // namespace platform
