#include "platform/shell/Spawn.h"

#include "platform/kernel/LastError.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Everything the child needs, built before fork: after it, only async-signal-safe calls are made.
class PreparedStart {
public:
    explicit PreparedStart(const SpawnRequest& request) : m_request(request) {
        for (const std::string& argument : request.arguments)
            m_argv.push_back(const_cast<char*>(argument.c_str()));
        m_argv.push_back(nullptr);

        const std::string prefix = std::string(kShowCommandVariable) + "=";
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
            if (std::string_view(*entry).substr(0, prefix.size()) != prefix)
                m_environment.emplace_back(*entry);
        m_environment.push_back(prefix + std::to_string(request.showCommand));
        for (const std::string& entry : m_environment)
            m_envp.push_back(const_cast<char*>(entry.c_str()));
        m_envp.push_back(nullptr);
    }

    const char* program() const { return m_request.program.c_str(); }
    const char* workingFolder() const {
        return m_request.workingFolder.empty() ? nullptr : m_request.workingFolder.c_str();
    }
    int descriptor() const { return m_request.programDescriptor; }
    bool isScript() const { return m_request.programIsScript; }
    char* const* argv() const { return m_argv.data(); }
    char* const* envp() const { return m_envp.data(); }

private:
    const SpawnRequest& m_request;
    std::vector<char*> m_argv;
    std::vector<std::string> m_environment;
    std::vector<char*> m_envp;
};

// What a child that could not start reports through the status pipe.
struct StartFailure {
    int stage;
    int error;
};

enum Stage { kStageFolder = 1, kStageDescriptors, kStageFork, kStageExec };

[[noreturn]] void reportFailure(int statusPipe, int stage) {
    const StartFailure failure{stage, errno};
    [[maybe_unused]] ssize_t n = ::write(statusPipe, &failure, sizeof failure);
    ::_exit(127);
}

// The started program gets default signal handling and an empty signal mask, whatever this process set.
void resetSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void execProgram(const PreparedStart& start, int statusPipe) {
    resetSignals();
    if (start.workingFolder() != nullptr && ::chdir(start.workingFolder()) != 0)
        reportFailure(statusPipe, kStageFolder);
    // Every descriptor above the standard three closes on exec, the status pipe with them.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        reportFailure(statusPipe, kStageDescriptors);
    const int fd = start.descriptor();
    if (fd < 0) {
        ::execve(start.program(), start.argv(), start.envp());
        reportFailure(statusPipe, kStageExec);
    }
    // The system reads a script's "#!" line from the descriptor and hands the interpreter
    // "/dev/fd/N", which only this process tree can change; the descriptor stays open for it.
    if (start.isScript() && ::fcntl(fd, F_SETFD, 0) != 0)
        reportFailure(statusPipe, kStageDescriptors);
    ::execveat(fd, "", start.argv(), start.envp(), AT_EMPTY_PATH);
    reportFailure(statusPipe, kStageExec);
}

DWORD errorOf(const StartFailure& failure) {
    if (failure.stage == kStageFolder)
        return ERROR_DIRECTORY;
    return errorFromErrno(failure.error);
}

// The pipe through which a child tells whether the program started: end of file means it did.
class StatusPipe {
public:
    StatusPipe() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~StatusPipe() {
        closeWriteEnd();
        if (m_fds[0] >= 0)
            ::close(m_fds[0]);
    }
    StatusPipe(const StatusPipe&) = delete;
    StatusPipe& operator=(const StatusPipe&) = delete;

    bool valid() const { return m_fds[0] >= 0; }
    int writeEnd() const { return m_fds[1]; }

    // Waits until every child has closed its write end; the platform's error code of a failed start, or 0.
    DWORD startError() {
        closeWriteEnd();
        StartFailure failure{};
        ssize_t n;
        do {
            n = ::read(m_fds[0], &failure, sizeof failure);
        } while (n < 0 && errno == EINTR);
        return n == static_cast<ssize_t>(sizeof failure) ? errorOf(failure) : ERROR_SUCCESS;
    }

private:
    void closeWriteEnd() {
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
        m_fds[1] = -1;
    }

    int m_fds[2];
};

void waitForChild(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Forks; in the child, runs body, which never returns. The child's pid, or -1 with the last error set.
template <class Body> pid_t forkInto(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        body();
    if (pid < 0)
        setLastErrorFromErrno();
    return pid;
}

bool failWith(DWORD error) {
    SetLastError(error);
    return false;
}

} // namespace

std::optional<pid_t> spawnChild(const SpawnRequest& request) {
    const PreparedStart start(request);
    StatusPipe status;
    if (!status.valid()) {
        setLastErrorFromErrno();
        return std::nullopt;
    }
    const pid_t pid = forkInto([&] { execProgram(start, status.writeEnd()); });
    if (pid < 0)
        return std::nullopt;
    if (const DWORD error = status.startError()) {
        waitForChild(pid);
        SetLastError(error);
        return std::nullopt;
    }
    return pid;
}

bool spawnDetached(const SpawnRequest& request) {
    const PreparedStart start(request);
    StatusPipe status;
    if (!status.valid())
        return failWith(setLastErrorFromErrno());
    const pid_t middle = forkInto([&] {
        // The middle process ends at once, so the program is adopted by the system and never
        // becomes a zombie of ours.
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0)
            execProgram(start, status.writeEnd());
        if (program < 0)
            reportFailure(status.writeEnd(), kStageFork);
        ::_exit(0);
    });
    if (middle < 0)
        return false;
    const DWORD error = status.startError();
    waitForChild(middle);
    return error == ERROR_SUCCESS || failWith(error);
}

} // namespace platform
