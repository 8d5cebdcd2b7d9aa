#pragma once
// The limits a resilient download runs with: pauses between tries, when silence or a trickle counts
// as a stall, the free space the temporary folder keeps, and how long a test host of the connection
// test may take. Each has a default and an environment variable (seconds may have a fraction), so
// tests and slow links can change them; a value out of its range is told on stderr and not taken.

#include "platform/base/WinTypes.h"

#include <chrono>

struct DownloadTuning {
    // The pause before the first retry; each further one doubles it (FENNICK_RETRY_PAUSE_SECONDS).
    std::chrono::milliseconds retryPause{1000};
    // No byte for this long counts as a cut connection (FENNICK_STALL_SECONDS).
    std::chrono::milliseconds stallTimeout{60000};
    // Fewer bytes a second than this, averaged over lowSpeedTime, count as a stall too
    // (FENNICK_LOW_SPEED_LIMIT in bytes a second, 0 turns the check off; FENNICK_LOW_SPEED_SECONDS).
    ULONGLONG lowSpeedLimit = 1024;
    std::chrono::milliseconds lowSpeedTime{60000};
    // The free bytes a download leaves on the temporary folder's file system (FENNICK_DISK_RESERVE_MB).
    ULONGLONG diskReserve = 64ull << 20;
    // The most time one test host of the connection test may take, from the request to the end of
    // its answer (FENNICK_CONNECTION_TEST_SECONDS).
    std::chrono::milliseconds connectionTestLimit{30000};
    // Every request asks every cache on the way for a fresh answer, for a site whose caches
    // misbehave (FENNICK_RELOAD=1; 0: the cache rules, where a pinned file may come from a cache).
    bool reloadAlways = false;

    // The defaults, with every variable that is set to a number within its range taking their place.
    static DownloadTuning FromEnvironment();
};
