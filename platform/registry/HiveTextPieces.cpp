/*
 * Builds a long text out of bytes appended here and ranges of shared strings, which are kept by
 * reference and joined only on output. Each shared range notes how many own bytes came before it,
 * so the order can be rebuilt later without moving anything. pieces() does that merge, and
 * joined() and writeTo() both work from its result.
 */
#include "platform/registry/HiveTextPieces.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/uio.h>

namespace platform {

namespace {

// Below this a stretch is copied: a piece costs an entry in every write of the text.
constexpr std::size_t kSmallestShared = 4096;

} // namespace

HiveTextPieces::HiveTextPieces(std::size_t sizeHint) {
    m_own.reserve(sizeHint);
}

HiveTextPieces::HiveTextPieces(std::shared_ptr<const std::string> text) {
    // Taken first, because text is null once it has been moved from.
    const std::size_t size = text->size();
    m_shared.push_back({0, std::move(text), 0, size});
}

void HiveTextPieces::share(const std::shared_ptr<const std::string>& text, std::size_t begin,
                           std::size_t end) {
    if (end - begin < kSmallestShared) {
        m_own.append(*text, begin, end - begin);
        return;
    }
    m_shared.push_back({m_own.size(), text, begin, end});
}

std::vector<std::string_view> HiveTextPieces::pieces() const {
    std::vector<std::string_view> out;
    // At most one own piece before each shared range and one after the last: two ranges give up to
    // five pieces.
    out.reserve(2 * m_shared.size() + 1);
    const std::string_view own(m_own);
    std::size_t ownAt = 0;
    for (const Shared& s : m_shared) {
        // Two ranges in a row have no own bytes between them and get no empty piece.
        if (s.ownBefore > ownAt)
            out.push_back(own.substr(ownAt, s.ownBefore - ownAt));
        ownAt = s.ownBefore;
        out.push_back(std::string_view(*s.text).substr(s.begin, s.end - s.begin));
    }
    if (own.size() > ownAt)
        out.push_back(own.substr(ownAt));
    return out;
}

std::size_t HiveTextPieces::size() const {
    std::size_t size = m_own.size();
    for (const Shared& s : m_shared)
        size += s.end - s.begin;
    return size;
}

std::string HiveTextPieces::joined() const {
    std::string out;
    out.reserve(size());
    for (const std::string_view piece : pieces())
        out.append(piece);
    return out;
}

bool HiveTextPieces::writeTo(int fd) const {
    std::vector<std::string_view> left = pieces();
    std::size_t first = 0;
    while (first < left.size()) {
        std::vector<iovec> batch;
        std::size_t asked = 0;
        // One writev() call takes at most IOV_MAX entries; the rest wait for the next round.
        for (std::size_t i = first; i < left.size() && batch.size() < IOV_MAX; ++i) {
            batch.push_back({const_cast<char*>(left[i].data()), left[i].size()});
            asked += left[i].size();
        }
        const ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A file that takes nothing would be asked again for ever.
        if (n == 0 && asked > 0) {
            errno = EIO;
            return false;
        }
        // What a short write left of the pieces.
        auto written = static_cast<std::size_t>(n);
        // With pieces of 10 and 20 bytes and 15 written, the first is passed and the second loses
        // its first 5. An empty piece passes too, so an empty text ends the loop.
        while (first < left.size() && written >= left[first].size())
            written -= left[first++].size();
        if (first < left.size())
            left[first].remove_prefix(written);
    }
    return true;
}

} // namespace platform
