#include "app/EnvironmentNumber.h"

#include "app/Diagnostics.h"

#include "platform/base/WideString.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace {

// The shortest text that reads back as value.
std::string NumberText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A decimal number, nothing before or after it: no sign, no blanks, no hexadecimal, no inf or nan.
bool ParseDecimal(std::string_view text, double& value) {
    const bool digitFirst = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
    if (!digitFirst || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Each wrong value is told once, however often it is read.
bool FirstTimeTold(const std::string& entry) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    return told.insert(entry).second;
}

} // namespace

double EnvironmentNumber(const char* name, double fallback, double min, double max) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == 0)
        return fallback;
    double value = 0;
    if (ParseDecimal(text, value) && value >= min && value <= max)
        return value;
    const std::string entry = std::string(name) + "=" + text;
    if (FirstTimeTold(entry))
        Diagnose(platform::toWide(entry + " is not a number from " + NumberText(min) + " to " +
                                  NumberText(max) + "; the default " + NumberText(fallback) + " is used"));
    return fallback;
}
