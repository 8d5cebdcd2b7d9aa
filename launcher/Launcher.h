#pragma once
// Kivrel: asks the shell to carry out a verb on a file with a chosen window state, and ends at once.

#include <span>
#include <string>
#include <string_view>

// The window state named by text, compared exactly: SW_SHOWNORMAL for anything but the three names.
int showCommandFromName(std::u16string_view text);

// Runs the launcher on the arguments after the program name (verb, file, window state); the
// result is the exit code, always 0.
int runLauncher(std::span<const std::u16string> arguments);
