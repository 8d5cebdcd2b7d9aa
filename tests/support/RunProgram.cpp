#include "RunProgram.h"

#include "ScopedEnv.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// An override "NAME=value" sets the variable, a bare "NAME" removes it; of several overrides of one
// name, the last one counts.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    for (const std::string& o : overrides) {
        const std::string prefix = o.substr(0, o.find('=')) + "=";
        std::erase_if(environment, [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
        if (o.find('=') != std::string::npos)
            environment.push_back(o);
    }
    return environment;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& t : texts)
        result.push_back(t.data());
    result.push_back(nullptr);
    return result;
}

// Waits for the program and returns its exit code, -1 when a signal ended it (which signal is
// then the signal) or when it ran past limit (it is then killed).
int waitBounded(pid_t pid, std::chrono::seconds limit, int* signal = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (signal && WIFSIGNALED(status))
        *signal = WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts program in workingFolder with the environment overrides, its standard output into the
// file output (made or emptied), its standard error into the same or, when given, into errors.
pid_t startProgram(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& workingFolder, const std::vector<std::string>& overrides,
                   const std::string& output, const std::string& errors = {}) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = environmentWith(overrides);
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const int rc =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program.string());
    return pid;
}

} // namespace

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const fs::path& workingFolder, const std::vector<std::string>& overrides) {
    TempFolder outputFolder;
    const fs::path outputFile = outputFolder.path() / "output";
    const pid_t pid = startProgram(program, arguments, workingFolder, overrides, outputFile.string());
    ProgramRun run;
    run.exitCode = waitBounded(pid, std::chrono::seconds(30), &run.signal);
    run.output = readFileBytes(outputFile);
    return run;
}

namespace {

// Runs the program bounded by limit, standard output into outputPath; errors gets what went to
// standard error. The exit code as waitBounded gives it.
int runIntoFiles(const fs::path& program, const std::vector<std::string>& arguments,
                 const fs::path& workingFolder, const std::vector<std::string>& overrides,
                 const std::string& outputPath, std::string& errors, std::chrono::seconds limit) {
    TempFolder errorFolder;
    const fs::path errorFile = errorFolder.path() / "errors";
    writeFileBytes(errorFile, "");
    const pid_t pid =
        startProgram(program, arguments, workingFolder, overrides, outputPath, errorFile.string());
    const int exitCode = waitBounded(pid, limit);
    errors = readFileBytes(errorFile);
    return exitCode;
}

} // namespace

ProgramRun runProgramWritingTo(const fs::path& program, const std::vector<std::string>& arguments,
                               const fs::path& workingFolder, const std::vector<std::string>& overrides,
                               const fs::path& standardOutput) {
    ProgramRun run;
    run.exitCode = runIntoFiles(program, arguments, workingFolder, overrides, standardOutput.string(),
                                run.output, std::chrono::seconds(30));
    return run;
}

ProgramRun runProgramApart(const fs::path& program, const std::vector<std::string>& arguments,
                           const fs::path& workingFolder, const std::vector<std::string>& overrides,
                           std::string& errors, std::chrono::seconds limit) {
    TempFolder outputFolder;
    const fs::path outputFile = outputFolder.path() / "output";
    ProgramRun run;
    run.exitCode =
        runIntoFiles(program, arguments, workingFolder, overrides, outputFile.string(), errors, limit);
    run.output = readFileBytes(outputFile);
    return run;
}

ProgramRun runProgramOnTerminal(const fs::path& program, const std::vector<std::string>& arguments,
                                const fs::path& workingFolder, const std::vector<std::string>& overrides) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        throw std::runtime_error("no pseudo-terminal");
    pid_t pid = 0;
    try {
        pid = startProgram(program, arguments, workingFolder, overrides, "/dev/null", ::ptsname(terminal));
    } catch (...) {
        ::close(terminal);
        throw;
    }

    // Read while it runs, so a full terminal buffer never stops the program, and what it left after.
    ProgramRun run;
    auto readSome = [&] {
        pollfd entry{terminal, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0 || !(entry.revents & POLLIN))
            return false;
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0)
            run.output.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    for (;;) {
        if (readSome())
            continue;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            while (readSome()) {
            }
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
    }
    ::close(terminal);
    return run;
}

} // namespace testsupport
