#include "net/DownloadTuning.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// A variable's value as a number that is not negative; nullopt when unset or not such a number.
std::optional<double> NumberFrom(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == 0)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != 0 || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

void TakeSeconds(const char* name, std::chrono::milliseconds& value) {
    if (const auto seconds = NumberFrom(name))
        value = std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
}

void TakeCount(const char* name, double unit, ULONGLONG& value) {
    if (const auto count = NumberFrom(name))
        value = static_cast<ULONGLONG>(*count * unit);
}

} // namespace

DownloadTuning DownloadTuning::FromEnvironment() {
    DownloadTuning tuning;
    TakeSeconds("FENNICK_RETRY_PAUSE_SECONDS", tuning.retryPause);
    TakeSeconds("FENNICK_STALL_SECONDS", tuning.stallTimeout);
    TakeCount("FENNICK_LOW_SPEED_LIMIT", 1, tuning.lowSpeedLimit);
    TakeSeconds("FENNICK_LOW_SPEED_SECONDS", tuning.lowSpeedTime);
    TakeCount("FENNICK_DISK_RESERVE_MB", 1024.0 * 1024.0, tuning.diskReserve);
    return tuning;
}
