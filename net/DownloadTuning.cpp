#include "net/DownloadTuning.h"

#include "app/EnvironmentNumber.h"

#include <cmath>

namespace {

// A day of silence or averaging, an hour of a pause or a test host: beyond any link, within every count.
constexpr double kDaySeconds = 24 * 60 * 60;
constexpr double kHourSeconds = 60 * 60;
constexpr double kMaxBytesPerSecond = 1099511627776.0; // 1 TiB
constexpr double kMaxReserveMiB = 1024 * 1024;         // 1 TiB

void TakeSeconds(const char* name, double min, double max, std::chrono::milliseconds& value) {
    const double fallback = static_cast<double>(value.count()) / 1000;
    value = std::chrono::milliseconds(std::llround(EnvironmentNumber(name, fallback, min, max) * 1000));
}

void TakeCount(const char* name, double unit, double max, ULONGLONG& value) {
    const double fallback = static_cast<double>(value) / unit;
    value = static_cast<ULONGLONG>(EnvironmentNumber(name, fallback, 0, max) * unit);
}

} // namespace

DownloadTuning DownloadTuning::FromEnvironment() {
    DownloadTuning tuning;
    TakeSeconds("FENNICK_RETRY_PAUSE_SECONDS", 0, kHourSeconds, tuning.retryPause);
    // No silence at all would be a stall at once: the least is a millisecond.
    TakeSeconds("FENNICK_STALL_SECONDS", 0.001, kDaySeconds, tuning.stallTimeout);
    TakeCount("FENNICK_LOW_SPEED_LIMIT", 1, kMaxBytesPerSecond, tuning.lowSpeedLimit);
    TakeSeconds("FENNICK_LOW_SPEED_SECONDS", 0, kDaySeconds, tuning.lowSpeedTime);
    TakeCount("FENNICK_DISK_RESERVE_MB", 1024.0 * 1024.0, kMaxReserveMiB, tuning.diskReserve);
    TakeSeconds("FENNICK_CONNECTION_TEST_SECONDS", 0.001, kHourSeconds, tuning.connectionTestLimit);
    tuning.reloadAlways = EnvironmentNumber("FENNICK_RELOAD", 0, 0, 1) == 1;
    return tuning;
}
