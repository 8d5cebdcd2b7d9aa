#pragma once
// A span of whole seconds with the platform's time-span formatting.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

class CTimeSpan {
public:
    explicit CTimeSpan(LONGLONG seconds) : m_seconds(seconds) {}

    LONGLONG GetDays() const { return m_seconds / 86400; }
    LONG GetHours() const { return static_cast<LONG>(m_seconds / 3600 - GetDays() * 24); }
    LONG GetMinutes() const { return static_cast<LONG>(m_seconds / 60 - (m_seconds / 3600) * 60); }
    LONG GetSeconds() const { return static_cast<LONG>(m_seconds - (m_seconds / 60) * 60); }

    // Replaces %D (whole days), %H (hours within the day), %M (minutes within the hour) and
    // %S (seconds within the minute), the last three with at least two digits, and %% by "%";
    // everything else is copied.
    std::u16string Format(std::u16string_view format) const;

private:
    LONGLONG m_seconds;
};
