#include "platform/registry/ByteSearch.h"
#include "platform/registry/HiveText.h"

#include <vector>

namespace platform {

using bytesearch::firstMarked;
using bytesearch::foldedLetter;
using bytesearch::kHighs;
using bytesearch::kOnes;
using bytesearch::QuoteOrBackslash;

namespace {

// A name's hash with A to Z as a to z, eight bytes at a time; name lies in text, which may be
// read beyond it.
std::uint64_t foldedNameHash(std::string_view text, std::string_view name) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = name.size() * kMix;
    const std::size_t readable = static_cast<std::size_t>(text.data() + text.size() - name.data());
    for (std::size_t i = 0; i < name.size(); i += 8) {
        std::uint64_t word = 0;
        if (i + 8 <= readable) {
            std::memcpy(&word, name.data() + i, 8);
            if (name.size() - i < 8)
                word &= (std::uint64_t(1) << (8 * (name.size() - i))) - 1;
        } else {
            for (std::size_t k = i; k < name.size(); ++k)
                word |= std::uint64_t(static_cast<unsigned char>(name[k])) << (8 * (k - i));
        }
        // A to Z get the bit of a to z; the sums cannot carry, as the high bits are cleared first.
        const std::uint64_t low = word & ~kHighs;
        const std::uint64_t fromA = (low + kOnes * (0x80 - 'A')) & kHighs;
        const std::uint64_t pastZ = (low + kOnes * (0x80 - 'Z' - 1)) & kHighs;
        word |= (fromA & ~pastZ & ~word & kHighs) >> 2;
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    }
    return hash;
}

} // namespace

bool regTextNamesRepeat(std::string_view text, const std::vector<RegTextValueLines>& runs) {
    // The names as they stand between the quotation marks: escaping is one to one, and case
    // counts only for A to Z, which no byte of a longer UTF-8 sequence is, so the bytes compare
    // as the names do. Each slot holds where a name's line starts, plus one.
    std::size_t count = 0;
    for (const RegTextValueLines& run : runs)
        count += run.values;
    if (text.size() >= 0xFFFFFFFFu)
        return true; // too large for the slots: taken as repeating, so its values are written one by one
    std::size_t size = 8;
    while (size < count + count / 2)
        size *= 2;
    std::vector<std::uint32_t> slots(size, 0); // at most two thirds full
    // The name of the line that starts at offset start: empty for @.
    const auto nameAt = [&text](std::size_t start) {
        if (text[start] != '"')
            return std::string_view();
        for (std::size_t end = start + 1;; end += 2) {
            end = firstMarked<QuoteOrBackslash>(text, end, text.size());
            if (text[end] == '"')
                return text.substr(start + 1, end - start - 1);
        }
    };
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (foldedLetter(static_cast<unsigned char>(a[i])) !=
                foldedLetter(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const RegTextValueLines& run : runs) {
        // Each line is "name"=... or @=..., ending in CR LF.
        for (std::size_t at = run.begin; at < run.end;) {
            const std::string_view name = nameAt(at);
            std::size_t slot = foldedNameHash(text, name) & (size - 1);
            for (; slots[slot] != 0; slot = (slot + 1) & (size - 1))
                if (same(nameAt(slots[slot] - 1), name))
                    return true;
            slots[slot] = static_cast<std::uint32_t>(at + 1);
            at = std::min(text.find('\n', at + name.size() + 1) + 1, run.end);
        }
    }
    return false;
}

} // namespace platform
