/*
 * Reads an int or a double from the start of a text and ignores whatever follows the number. The
 * view overloads do the work; the pointer overloads turn null into an empty view, which reads as
 * 0. Both readers first let skipSpaceAndSign find the first digit, gather an unsigned value from
 * there, and apply the sign last.
 */
#include "platform/base/NumberText.h"

#include <charconv>
#include <climits>
#include <limits>
#include <string>

namespace {

bool isSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::u16string_view untilNul(const WCHAR* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Skips leading white space and an optional sign; returns the position of the first digit.
std::size_t skipSpaceAndSign(std::u16string_view t, bool& negative) {
    std::size_t i = 0;
    while (i < t.size() && isSpace(t[i]))
        ++i;
    negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    return i;
}

// The word must be given in lower case, as only t is folded, and at must not exceed t.size(), or
// the unsigned subtraction wraps.
bool startsWithNoCase(std::u16string_view t, std::size_t at, std::string_view word) {
    if (t.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        char16_t c = t[at + k];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != static_cast<unsigned char>(word[k]))
            return false;
    }
    return true;
}

} // namespace

int _wtoi(std::u16string_view t) {
    bool negative = false;
    std::size_t i = skipSpaceAndSign(t, negative);
    long long value = 0;
    for (; i < t.size() && isDigit(t[i]); ++i) {
        value = value * 10 + (t[i] - u'0');
        // Held at INT_MAX + 1 after each digit, so a long run of digits cannot overflow value. The
        // extra 1 lets "-2147483648" come out exact, while "2147483648" is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int _wtoi(const WCHAR* text) {
    return _wtoi(untilNul(text));
}

double _wtof(std::u16string_view t) {
    bool negative = false;
    std::size_t i = skipSpaceAndSign(t, negative);
    const double sign = negative ? -1.0 : 1.0;
    // A matching prefix is enough, so "-Infinity" gives negative infinity.
    if (startsWithNoCase(t, i, "inf"))
        return sign * std::numeric_limits<double>::infinity();
    if (startsWithNoCase(t, i, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    // Collect the longest prefix that forms a number, in ASCII, and convert it locale-independently.
    std::string ascii;
    std::size_t digits = 0;
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits)
        ascii.push_back(static_cast<char>(t[i]));
    if (i < t.size() && t[i] == u'.') {
        ascii.push_back('.');
        for (++i; i < t.size() && isDigit(t[i]); ++i, ++digits)
            ascii.push_back(static_cast<char>(t[i]));
    }
    // Without this, "." or "-" would reach from_chars with no number in it; ".5" and "5." each
    // have a digit and pass.
    if (digits == 0)
        return 0.0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        // The exponent is built apart and joined only once a digit follows: "12e+x" reads as 12,
        // "12e+3" as 12000.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-'))
            exponent.push_back(static_cast<char>(t[j++]));
        if (j < t.size() && isDigit(t[j])) {
            for (; j < t.size() && isDigit(t[j]); ++j)
                exponent.push_back(static_cast<char>(t[j]));
            ascii += exponent;
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // On this error from_chars leaves value as it was, so without this step "1e999" would read as
    // 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large overflows to infinity, too small underflows to zero.
        const bool huge = ascii.find('e') == std::string::npos || ascii.find("e-") == std::string::npos;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return sign * value;
}

double _wtof(const WCHAR* text) {
    return _wtof(untilNul(text));
}
