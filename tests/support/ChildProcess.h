#pragma once
// A helper program a test starts and stops: a server of the test fixtures, a proxy, a tool.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // Starts argv[0] (looked up on PATH) with the arguments; its standard output comes to this side
    // through a pipe. The child ends with the test process, should the test not stop it.
    explicit ChildProcess(std::vector<std::string> argv);
    // Stops the child (see stop).
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of the child's output, without its newline; throws when none comes in time.
    std::string readLine(std::chrono::milliseconds timeout);

    // Waits for the child to end by itself and returns its exit status (-1 on a signal); throws
    // when it runs longer than timeout (and stops it).
    int wait(std::chrono::milliseconds timeout);

    // True while the child runs.
    bool running();

    // SIGTERM, up to five seconds to end, then SIGKILL; reaps the child.
    void stop();

    pid_t pid() const { return m_pid; }

private:
    bool reap(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_output = -1;
    int m_status = 0;
    std::string m_pending;
};

} // namespace testsupport
