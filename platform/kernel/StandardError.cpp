/*
 * Sends text to the descriptor by raw write calls, bypassing the stdio buffers, and tells whether
 * a terminal is behind it.
 */
#include "platform/kernel/StandardError.h"

#include "platform/base/WideString.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

void writeStandardError(const std::u16string& text) {
    const std::string bytes = toUtf8(text);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; done marks where the next one starts.
        const ssize_t n = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nobody reads it: the run goes on all the same
        done += static_cast<std::size_t>(n);
    }
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace platform
