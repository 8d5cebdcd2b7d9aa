#pragma once
// Runs a real program of the build and collects what it did.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not end by itself within the limit (it is then killed)
    int signal = 0;     // the signal that ended it, when one did before the limit
    std::string output; // standard output and standard error together
};

// Runs program with arguments in workingFolder, its environment this process's with the
// "NAME=value" entries of overrides in place and the variables of bare "NAME" entries removed;
// waits at most thirty seconds.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, const std::vector<std::string>& overrides);

// As runProgram, with standard error on a terminal of its own (a pseudo-terminal) and standard
// output on /dev/null; output is what the terminal received.
ProgramRun runProgramOnTerminal(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& workingFolder,
                                const std::vector<std::string>& overrides);

} // namespace testsupport
