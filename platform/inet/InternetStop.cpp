#include "platform/inet/Internet.h"

namespace platform {

namespace {

thread_local std::stop_token t_stop;

} // namespace

InternetStopScope::InternetStopScope(std::stop_token stop) : m_outer(std::move(t_stop)) {
    t_stop = std::move(stop);
}

InternetStopScope::~InternetStopScope() {
    t_stop = std::move(m_outer);
}

const std::stop_token& currentInternetStop() {
    return t_stop;
}

} // namespace platform
