#pragma once
// A hive's text on its way into its file: bytes of its own between pieces of kept texts (the
// lines of values that were never read, as they stand), so that a large hive's lines are written
// without being copied first.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HiveTextPieces {
public:
    explicit HiveTextPieces(std::size_t sizeHint = 0);
    // A whole kept text as one piece.
    explicit HiveTextPieces(std::shared_ptr<const std::string> text);

    // The bytes of its own, to append to; they follow the pieces shared so far.
    std::string& own() { return m_own; }

    // Appends the bytes of text from begin to end, kept with the text; small stretches are copied.
    void share(const std::shared_ptr<const std::string>& text, std::size_t begin, std::size_t end);

    // The text in its order, as pieces that stay valid while this object lives unchanged.
    std::vector<std::string_view> pieces() const;
    std::size_t size() const;
    std::string joined() const;

    // Writes the whole text to fd, retrying short writes; false with errno set.
    bool writeTo(int fd) const;

private:
    struct Shared {
        std::size_t ownBefore; // how many own bytes come before it
        std::shared_ptr<const std::string> text;
        std::size_t begin;
        std::size_t end;
    };
    std::string m_own;
    std::vector<Shared> m_shared;
};

} // namespace platform
