#pragma once
// Work that the user-interface thread holds back until it would otherwise sit still: the window
// framework paints at most once per frame and leaves the rest of a burst of changes here. Calls
// that wait (for the network, for a process) or work long without the window (a signature check)
// run it first, so the screen shows the last state however long they take.

#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// Does what is due (all of it when longWait is set) and returns how long until the rest is due,
// or nothing when nothing is held back.
using IdleWork = std::function<std::optional<std::chrono::milliseconds>(bool longWait)>;

// Installs the work of the calling thread (one per process; an empty function removes it).
void setIdleWork(IdleWork work);

// Runs the installed work when called on its thread. A caller about to block for an unknown time
// passes longWait; a caller that blocks in short steps passes false and blocks no longer than the
// time returned before it calls again.
std::optional<std::chrono::milliseconds> doIdleWork(bool longWait);

} // namespace platform
