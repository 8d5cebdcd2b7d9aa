#pragma once
// Runs a real program of the build and collects what it did.

#include <chrono>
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
// "NAME=value" entries of overrides in place and the variables of bare "NAME" entries removed (of
// several entries of one name, the last counts); waits at most thirty seconds.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, const std::vector<std::string>& overrides);

// As runProgram, with standard output into the file at standardOutput (such as /dev/full) and
// output holding what went to standard error.
ProgramRun runProgramWritingTo(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingFolder,
                               const std::vector<std::string>& overrides,
                               const std::filesystem::path& standardOutput);
// As runProgram, with standard error apart from standard output (in output) and a limit of its own:
// for a tool whose standard output is read by a program.
ProgramRun runProgramApart(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder,
                           const std::vector<std::string>& overrides, std::string& errors,
                           std::chrono::seconds limit);

// As runProgram, with standard error on a terminal of its own (a pseudo-terminal) and standard
// output on /dev/null; output is what the terminal received.
ProgramRun runProgramOnTerminal(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& workingFolder,
                                const std::vector<std::string>& overrides);

} // namespace testsupport
