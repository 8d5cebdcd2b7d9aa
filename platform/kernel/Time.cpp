/*
 * Reads the clocks through replaceable sources: while a source is empty, the system's own clock
 * answers.
 */
#include "platform/kernel/Time.h"

#include <cerrno>
#include <chrono>

namespace {
std::function<__time64_t()>& timeSource() {
    static std::function<__time64_t()> source;
    return source;
}
std::function<DWORD()>& tickSource() {
    static std::function<DWORD()> source;
    return source;
}
} // namespace

__time64_t _time64(__time64_t* out) {
    const __time64_t now = timeSource() ? timeSource()() : static_cast<__time64_t>(std::time(nullptr));
    if (out)
        *out = now;
    return now;
}

errno_t _localtime64_s(std::tm* result, const __time64_t* t) {
    if (result == nullptr)
        return EINVAL;
    // Times before 1970 are refused like a null t, and the fields are set to -1 so that no stale
    // date is left in result.
    if (t == nullptr || *t < 0) {
        *result = std::tm{};
        result->tm_sec = result->tm_min = result->tm_hour = result->tm_mday = result->tm_mon =
            result->tm_year = result->tm_wday = result->tm_yday = result->tm_isdst = -1;
        return EINVAL;
    }
    const std::time_t value = static_cast<std::time_t>(*t);
    // localtime_r fills the caller's structure instead of a shared buffer; it fails when the year
    // does not fit tm_year.
    if (::localtime_r(&value, result) == nullptr) {
        *result = std::tm{};
        result->tm_sec = result->tm_min = result->tm_hour = result->tm_mday = result->tm_mon =
            result->tm_year = result->tm_wday = result->tm_yday = result->tm_isdst = -1;
        return EINVAL;
    }
    return 0;
}

DWORD GetTickCount() {
    if (tickSource())
        return tickSource()();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The cast keeps the count modulo 2^32, so 4294967301 ms reads as 5; unsigned subtraction of
    // two ticks still gives the time between them across a wrap, for spans below 2^32 ms.
    return static_cast<DWORD>(ms.count());
}

namespace platform::testing {
void setTimeSource(std::function<__time64_t()> source) {
    timeSource() = std::move(source);
}
void setTickSource(std::function<DWORD()> source) {
    tickSource() = std::move(source);
}
} // namespace platform::testing
