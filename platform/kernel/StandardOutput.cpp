#include "platform/kernel/StandardOutput.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/StandardError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace platform {

bool finishStandardOutput(std::string_view program) {
    // The C++ streams write through C stdio here, and either flush may be the one that meets the
    // failure: the reason is whatever errno the first failed write left.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    int error = errno;
    bool ok = flushed && !std::ferror(stdout) && !std::cout.fail();
    // Some file systems report a failed write only when the file is closed; a copy of the
    // descriptor closes the same way and leaves the stream in place for whatever runs after.
    if (ok) {
        const int copy = ::dup(STDOUT_FILENO);
        if (copy >= 0 && ::close(copy) != 0 && errno != EINTR) {
            error = errno;
            ok = false;
        }
    }
    if (ok)
        return true;
    const std::string reason = error != 0 ? platform::errnoText(error) : "write error";
    writeStandardError(toWide(std::string(program) + ": cannot write to standard output: " + reason + "\n"));
    return false;
}

} // namespace platform
