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
// The bits of the sixteen bytes that equal b.
inline unsigned bytesEqual16(__m128i bytes, char b) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(b))));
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
        return bytesEqual16(v, '"') | bytesEqual16(v, '\\');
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
        return bytesEqual16(v, '"') | bytesEqual16(v, '\\') | bytesEqual16(v, 0) | bytesEqual16(v, '\r') |
               bytesEqual16(v, '\n') | static_cast<unsigned>(_mm_movemask_epi8(v));
    }
#endif
};

// A to Z as a to z, as names compare.
inline char16_t foldedLetter(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

} // namespace platform::bytesearch
