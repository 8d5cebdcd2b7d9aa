#pragma once
// Safe text formatting. Formats written by the program take typed values; a conversion that does
// not fit its value, or has no value left, is copied literally, so no format can read past its
// arguments. Texts from outside (a catalogue) only ever pass through formatWithValue.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// One value for formatString: a signed or unsigned integer, a floating-point number or a text.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Text };

    FormatArg(int v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(long v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(long long v) : m_kind(Kind::Signed), m_signed(v) {}
    FormatArg(unsigned v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(unsigned long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(unsigned long long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(unsigned short v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(double v) : m_kind(Kind::Floating), m_floating(v) {}
    FormatArg(std::u16string_view v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const std::u16string& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const char16_t* v) : m_kind(Kind::Text), m_text(v ? v : u"") {}

    Kind kind() const { return m_kind; }
    long long asSigned() const { return m_signed; }
    unsigned long long asUnsigned() const { return m_unsigned; }
    double asFloating() const { return m_floating; }
    std::u16string_view asText() const { return m_text; }

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_floating = 0;
    std::u16string_view m_text;
};

// printf-style formatting of a program-owned format: %d %i %u %x %X %f %s %%, with the flags
// "-", "0", "+", " ", a width, a precision and the length modifiers l, ll, h, I64 (ignored).
// Numbers use a full stop as decimal separator in every locale.
std::u16string formatArgs(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args> std::u16string formatString(std::u16string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return formatArgs(format, list);
}

// A text that takes one value: the first "%s" is replaced by value, nothing else is interpreted.
std::u16string formatWithValue(std::u16string_view text, std::u16string_view value);

} // namespace platform
