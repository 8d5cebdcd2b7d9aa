#pragma once
// The one exception to the rule that the whole command line is the catalogue path.

#include <optional>

// For a command line that is exactly "--help" or "--version": prints the usage or the version to
// standard output and gives the exit code 0. Any other command line gets no value and no output.
std::optional<int> answerCommandLineInfo(int argc, char** argv);
