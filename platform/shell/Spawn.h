#pragma once
// Starting programs from an argument vector, never through a shell: as a child this process waits
// for, or detached, in a session of its own that nobody here waits for.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The environment variable that hands the requested window state on to a started program.
inline constexpr const char* kShowCommandVariable = "FENNICK_SHOW_COMMAND";

// One program to start: its absolute path, its whole argument vector, where it runs and how its
// window is asked to appear.
struct SpawnRequest {
    std::string program;
    std::vector<std::string> arguments; // the first one is the program's own name
    std::string workingFolder;          // empty: this process's working folder
    int showCommand = SW_SHOWNORMAL;
    // An open file to execute in place of program's path, or -1; it runs from the descriptor
    // itself. A script's interpreter reads it as "/dev/fd/N", so for a script the descriptor stays
    // open in the started process.
    int programDescriptor = -1;
    bool programIsScript = false;
};

// Starts a child that inherits no descriptor beyond 0, 1 and 2 (and a script's programDescriptor);
// its pid once the program is running, or nullopt with the last error set (ERROR_DIRECTORY when
// the working folder is unusable).
std::optional<pid_t> spawnChild(const SpawnRequest& request);

// Starts the program detached (double fork, new session), so it outlives this process and leaves
// no child behind; false with the last error set when it could not be started.
bool spawnDetached(const SpawnRequest& request);

} // namespace platform
