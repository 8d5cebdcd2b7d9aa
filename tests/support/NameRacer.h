#pragma once
// Another process of the same user that re-points names at a file of its choice while a test
// runs: a bounded loop in a child process (tests/fixtures/name_racer.py).

#include "ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class NameRacer {
public:
    // Starts re-pointing every name that matches one of the glob patterns at target, for at most
    // a minute; returns once the loop runs.
    // The loop ends with the racer, should the test not stop it.
    NameRacer(const std::filesystem::path& target, const std::vector<std::string>& patterns);

    // Ends the loop; how many names it re-pointed in all.
    long stop();

private:
    ChildProcess m_process;
};

} // namespace testsupport
