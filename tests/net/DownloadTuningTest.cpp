// The limits of downloads as the environment sets them: each variable within its range is taken,
// anything else keeps the default and is told once on stderr.
#include "ScopedEnv.h"

#include "net/DownloadTuning.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

using Field = std::function<double(const DownloadTuning&)>;

const Field kPause = [](const DownloadTuning& t) { return double(t.retryPause.count()); };
const Field kStall = [](const DownloadTuning& t) { return double(t.stallTimeout.count()); };
const Field kLowSpeed = [](const DownloadTuning& t) { return double(t.lowSpeedLimit); };
const Field kLowSpeedTime = [](const DownloadTuning& t) { return double(t.lowSpeedTime.count()); };
const Field kReserve = [](const DownloadTuning& t) { return double(t.diskReserve); };
const Field kTestHost = [](const DownloadTuning& t) { return double(t.connectionTestLimit.count()); };
const Field kReload = [](const DownloadTuning& t) { return t.reloadAlways ? 1.0 : 0.0; };

struct TuningCase {
    const char* variable;
    const char* value;
    const Field& field;
    double expected;   // milliseconds, bytes or bytes a second
    const char* range; // "from A to B" when the value is refused; null when it is taken
    const char* fallback;
};

TEST(DownloadTuning, TakesEachValueWithinItsRangeAndTellsOfAnyOther) {
    const TuningCase cases[] = {
        {"FENNICK_RETRY_PAUSE_SECONDS", "0.25", kPause, 250, nullptr, nullptr},
        {"FENNICK_RETRY_PAUSE_SECONDS", "0", kPause, 0, nullptr, nullptr},
        {"FENNICK_RETRY_PAUSE_SECONDS", "3600", kPause, 3600000, nullptr, nullptr},
        {"FENNICK_RETRY_PAUSE_SECONDS", "2e1", kPause, 20000, nullptr, nullptr},
        {"FENNICK_RETRY_PAUSE_SECONDS", "1e300", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "3600.5", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "-1", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "abc", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "5s", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", " 5", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "0x10", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "inf", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "nan", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_RETRY_PAUSE_SECONDS", "1e", kPause, 1000, "0 to 3600", "1"},
        {"FENNICK_STALL_SECONDS", "0.5", kStall, 500, nullptr, nullptr},
        {"FENNICK_STALL_SECONDS", "0", kStall, 60000, "0.001 to 86400", "60"},
        {"FENNICK_STALL_SECONDS", "86401", kStall, 60000, "0.001 to 86400", "60"},
        {"FENNICK_LOW_SPEED_LIMIT", "0", kLowSpeed, 0, nullptr, nullptr},
        {"FENNICK_LOW_SPEED_LIMIT", "1e13", kLowSpeed, 1024, "0 to 1099511627776", "1024"},
        {"FENNICK_LOW_SPEED_SECONDS", "9e99", kLowSpeedTime, 60000, "0 to 86400", "60"},
        {"FENNICK_DISK_RESERVE_MB", "100", kReserve, 100 << 20, nullptr, nullptr},
        {"FENNICK_DISK_RESERVE_MB", "1e300", kReserve, 64 << 20, "0 to 1048576", "64"},
        {"FENNICK_CONNECTION_TEST_SECONDS", "2.5", kTestHost, 2500, nullptr, nullptr},
        {"FENNICK_CONNECTION_TEST_SECONDS", "0", kTestHost, 30000, "0.001 to 3600", "30"},
        {"FENNICK_RELOAD", "1", kReload, 1, nullptr, nullptr},
        {"FENNICK_RELOAD", "0", kReload, 0, nullptr, nullptr},
        {"FENNICK_RELOAD", "2", kReload, 0, "0 to 1", "0"},
        {"FENNICK_RELOAD", "yes", kReload, 0, "0 to 1", "0"},
    };
    for (const TuningCase& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        ScopedEnv value(c.variable, c.value);
        testing::internal::CaptureStderr();
        const DownloadTuning tuning = DownloadTuning::FromEnvironment();
        const DownloadTuning again = DownloadTuning::FromEnvironment();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.field(tuning), c.expected);
        EXPECT_EQ(c.field(again), c.expected);
        const std::string told = c.range == nullptr ? ""
                                                    : std::string("Fennick: ") + c.variable + "=" + c.value +
                                                          " is not a number from " + c.range +
                                                          "; the default " + c.fallback + " is used\n";
        EXPECT_EQ(stderrText, told) << "one line, however often the value is read";
    }
}

TEST(DownloadTuning, AnUnsetOrEmptyVariableKeepsTheDefaultSilently) {
    ScopedEnv unset("FENNICK_STALL_SECONDS", std::nullopt);
    ScopedEnv empty("FENNICK_DISK_RESERVE_MB", "");
    testing::internal::CaptureStderr();
    const DownloadTuning tuning = DownloadTuning::FromEnvironment();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(tuning.stallTimeout.count(), 60000);
    EXPECT_EQ(tuning.diskReserve, 64u << 20);
}

} // namespace
