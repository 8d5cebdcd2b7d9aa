/*
 * Redirects TMPDIR to a folder of its own and reads back the log found there, in a subfolder named
 * by the effective user id.
 */
#include "ScopedTrace.h"

#include <unistd.h>

namespace testsupport {

ScopedTrace::ScopedTrace() : m_tmp("TMPDIR", m_folder.path().string()) {}

std::string ScopedTrace::bytes() const {
    return readFileBytes(m_folder.path() / ("fennick-" + std::to_string(::geteuid())) / "Fennick.log");
}

std::vector<std::string> ScopedTrace::lines() const {
    std::vector<std::string> out;
    const std::string all = bytes();
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find("\r\n", start);
        // A last line without its line end still counts; start then passes all.size() and ends the
        // loop.
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        const std::size_t tab = line.find('\t'); // after "dd.mm.yyyy hh:mm:ss"
        out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        start = end + 2;
    }
    return out;
}

} // namespace testsupport
