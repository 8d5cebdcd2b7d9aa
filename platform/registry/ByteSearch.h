#pragma once
// Searches of the text format's lines for the bytes that end a plain stretch of them, many bytes
// at a time, since every value line of a hive is searched so when it is read.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::bytesearch {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// The high bits of the bytes of word that equal b: the lowest one is exact, higher ones may err.
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char b) {
    const std::uint64_t x = word ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;
}

#if defined(__SSE2__)
// All ones in the bytes of the sixteen that equal b; such results are joined before their bits
// are taken, once.
inline __m128i equal16(__m128i bytes, char b) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b));
}
#endif

// Where the first byte from pos on lies that Search marks, or text.size(). Every value line of
// a hive is searched so, twice, so sixteen bytes are tested at once where the processor can
// (Search::sixteen: the bits of the marked bytes), else eight (Search::word: the high bits of
// the marked bytes), and the rest one by one (Search::one). readable bytes from text.data() on
// may be read, at least text.size(), so that the last bytes of a line are tested together with
// the text after it.
template <class Search>
std::size_t firstMarked(std::string_view text, std::size_t pos, std::size_t readable) {
#if defined(__SSE2__)
    for (; pos < text.size() && pos + 16 <= readable; pos += 16) {
        unsigned found =
            Search::sixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos)));
        // Marks beyond the text do not count.
        if (text.size() - pos < 16)
            found &= (1u << (text.size() - pos)) - 1;
        if (found)
            return pos + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; pos < text.size() && pos + 8 <= readable; pos += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + pos, 8);
            std::uint64_t found = Search::word(word);
            // A wrong mark lies only above a right one.
            if (text.size() - pos < 8)
                found &= (std::uint64_t(1) << (8 * (text.size() - pos))) - 1;
            if (found)
                return pos + static_cast<std::size_t>(std::countr_zero(found) / 8);
        }
    }
    for (; pos < text.size(); ++pos)
        if (Search::one(static_cast<unsigned char>(text[pos])))
            return pos;
    return text.size();
}

// A quotation mark or a backslash.
struct QuoteOrBackslash {
    static bool one(unsigned char c) { return c == '"' || c == '\\'; }
    static std::uint64_t word(std::uint64_t w) { return bytesEqual(w, '"') | bytesEqual(w, '\\'); }
#if defined(__SSE2__)
    static unsigned sixteen(__m128i v) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(equal16(v, '"'), equal16(v, '\\'))));
    }
#endif
};

// What a plain text in quotes does not hold: a quotation mark, a backslash, a zero, a CR, an LF
// or a byte of a longer UTF-8 sequence.
struct NotPlain {
    static bool one(unsigned char c) {
        return c == '"' || c == '\\' || c == 0 || c == '\r' || c == '\n' || c >= 0x80;
    }
    static std::uint64_t word(std::uint64_t w) {
        return bytesEqual(w, '"') | bytesEqual(w, '\\') | bytesEqual(w, 0) | bytesEqual(w, '\r') |
               bytesEqual(w, '\n') | (w & kHighs);
    }
#if defined(__SSE2__)
    static unsigned sixteen(__m128i v) {
        // One mask of the compared bytes, whose high bits join those of the bytes from 0x80 on.
        const __m128i marked = _mm_or_si128(_mm_or_si128(_mm_or_si128(equal16(v, '"'), equal16(v, '\\')),
                                                         _mm_or_si128(equal16(v, 0), equal16(v, '\r'))),
                                            _mm_or_si128(equal16(v, '\n'), v));
        return static_cast<unsigned>(_mm_movemask_epi8(marked));
    }
#endif
};

// Where the bytes that NotPlain marks lie in a text, such as a value line and what follows it:
// the marks of its first 48 bytes are taken at once where the processor can, since a usual line
// is shorter and has five of them, and the rest are searched for when asked.
class NotPlainMarks {
public:
    // readable as for firstMarked.
    NotPlainMarks(std::string_view text, std::size_t readable) : m_text(text), m_readable(readable) {
#if defined(__SSE2__)
        if (readable >= kAtOnce && text.size() >= kAtOnce) {
            const auto at = [&text](std::size_t offset) {
                return std::uint64_t(NotPlain::sixteen(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + offset))));
            };
            m_marks = at(0) | at(16) << 16 | at(32) << 32;
            m_known = kAtOnce;
        }
#endif
    }

    // Where the first marked byte from pos on lies, or text.size().
    std::size_t from(std::size_t pos) const {
        if (pos < m_known) {
            if (const std::uint64_t marks = m_marks >> pos; marks != 0)
                return pos + static_cast<std::size_t>(std::countr_zero(marks));
            pos = m_known;
        }
        return firstMarked<NotPlain>(m_text, pos, m_readable);
    }

private:
    static constexpr std::size_t kAtOnce = 48;
    std::string_view m_text;
    std::size_t m_readable;
    std::uint64_t m_marks = 0;
    std::size_t m_known = 0; // how many bytes m_marks covers
};

// A to Z as a to z, as names compare.
inline char16_t foldedLetter(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// A name's hash, the same for names that are equal with A to Z as a to z (every byte gets the bit
// that tells a from A, so a few other names share it too), eight bytes at a time; readable bytes
// from name.data() on may be read, at least name.size(), so that a short name costs one load.
inline std::uint32_t foldedHash(std::string_view name, std::size_t readable) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t kCaseBits = kOnes * 0x20;
    std::uint64_t hash = name.size() * kMix;
    for (std::size_t i = 0; i < name.size(); i += 8) {
        const std::size_t left = name.size() - i;
        std::uint64_t word = 0;
        if (std::endian::native == std::endian::little && i + 8 <= readable) {
            std::memcpy(&word, name.data() + i, 8);
        } else {
            for (std::size_t k = 0; k < left && k < 8; ++k)
                word |= std::uint64_t(static_cast<unsigned char>(name[i + k])) << (8 * k);
        }
        word |= kCaseBits;
        if (left < 8)
            word &= (std::uint64_t(1) << (8 * left)) - 1;
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

} // namespace platform::bytesearch
