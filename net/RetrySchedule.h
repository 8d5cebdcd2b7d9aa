#pragma once
// The tries of a download: which failures another try may mend, how many more tries follow, the
// pause before each, and the line on stderr that tells of each.

#include "net/CSystemException.h"
#include "net/DownloadTuning.h"

#include <chrono>
#include <string>

class RetrySchedule {
public:
    // Tries after the first one, each after twice the pause of the one before.
    static constexpr int kMaxRetries = 3;

    // enabled false: a failed try is the download's failure (the connection test's hosts are its
    // retries).
    RetrySchedule(const DownloadTuning& tuning, bool enabled) : m_tuning(tuning), m_enabled(enabled) {}

    // Whether retry number retry (1 for the one after the first try) may follow.
    bool Allows(int retry) const { return m_enabled && retry <= kMaxRetries; }
    // The pause before retry number retry.
    std::chrono::milliseconds PauseBefore(int retry) const;
    // Tells on stderr that url failed (failure, and why it counts as a stall when detail is not
    // empty) and is tried again after the pause, then waits that pause.
    void Announce(const std::u16string& url, const std::u16string& failure, const std::u16string& detail,
                  int retry) const;

    // Whether a transfer failure may go away with another try: the connection failed, was cut or
    // reset, or stayed silent; a wrong address, name or certificate, and the local file, stay as
    // they are.
    static bool IsTransient(const CSystemException& failure);

private:
    const DownloadTuning& m_tuning;
    bool m_enabled;
};
