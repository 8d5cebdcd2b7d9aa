#pragma once
// The bounds a body is held to as it arrives: the most bytes it may have, the free space its file's
// file system keeps, and the speed below which it counts as stalled.

#include "net/DownloadTuning.h"
#include "net/LocalFile.h"

#include "platform/base/WinTypes.h"

#include <chrono>
#include <string>

class TransferBounds {
public:
    // maxBodySize 0: no bound on the size. watchSpeed: a transfer below the low-speed limit fails.
    TransferBounds(ULONGLONG maxBodySize, bool watchSpeed, const DownloadTuning& tuning, LocalFile& file)
        : m_maxBodySize(maxBodySize), m_watchSpeed(watchSpeed), m_tuning(tuning), m_file(file) {}

    // A new try starts: no stall is known yet.
    void NewTry() { m_tooSlow = false; }
    // The whole body's announced size (0: unknown), once its answer is in; a size over the bound
    // fails at once.
    void Announce(ULONGLONG announced);
    // The body's transfer starts with received bytes on disk: the free space must hold the rest.
    void Begin(ULONGLONG received);
    // After each block, with the bytes received in all. A body over the bound, or one its file system
    // has no room for, fails and leaves no file; a body below the low-speed limit fails as a stall.
    void Check(ULONGLONG received);

    // Whether the last failure was a transfer below the low-speed limit.
    bool TooSlow() const { return m_tooSlow; }
    // What the low-speed limit is, in words for a diagnostic.
    std::u16string SpeedLimitText() const;

private:
    void CheckFreeSpace(ULONGLONG received);
    [[noreturn]] void FailTooLarge();
    // english: the text in English, for standard error.
    [[noreturn]] void FailLeavingNothing(const char16_t* operation, const std::u16string& text,
                                         const std::u16string& english);

    using Clock = std::chrono::steady_clock;

    ULONGLONG m_maxBodySize;
    bool m_watchSpeed;
    const DownloadTuning& m_tuning;
    LocalFile& m_file;
    ULONGLONG m_announced = 0;
    ULONGLONG m_nextSpaceCheck = 0;
    // The low-speed limit is averaged over windows of its time.
    Clock::time_point m_windowStart;
    ULONGLONG m_bytesAtWindowStart = 0;
    bool m_tooSlow = false;
};
