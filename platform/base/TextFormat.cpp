/*
 * Builds text from a printf-like format and typed arguments. formatArgs copies plain text and, at
 * each '%', has parseConversion read the specification into a Conversion, which formatOne checks
 * against the kind of the next argument. Numbers get sign and digits from integerBody or
 * floatingBody, and appendPadded brings the result to its width. Because each argument knows its
 * own kind, a mismatch leaves the specification visible in the output instead of misreading
 * memory.
 */
#include "platform/base/TextFormat.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

struct Conversion {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    // -1 means no precision was written, which differs from 0: for 2.5, "%f" gives "2.500000",
    // while "%.f" shows no decimals.
    int precision = -1;
    char16_t conversion = 0;
};

void appendAscii(std::u16string& out, std::string_view s) {
    for (char c : s)
        out.push_back(static_cast<unsigned char>(c));
}

// Pads body (already with its sign) to the width; zero padding goes after the sign.
void appendPadded(std::u16string& out, std::u16string body, const Conversion& conv, bool numeric) {
    const int len = static_cast<int>(body.size());
    if (len >= conv.width) {
        out += body;
        return;
    }
    const std::size_t pad = static_cast<std::size_t>(conv.width - len);
    // Tested before zero, so "%-05d" pads on the right with spaces.
    if (conv.left) {
        out += body;
        out.append(pad, u' ');
    } else if (conv.zero && numeric) {
        // The sign is split off so the zeros go behind it: "%05d" with -42 has a pad of 2 and
        // gives "-0042", not "00-42".
        std::size_t signLen =
            (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) ? 1 : 0;
        out.append(body, 0, signLen);
        out.append(pad, u'0');
        out.append(body, signLen, std::u16string::npos);
    } else {
        out.append(pad, u' ');
        out += body;
    }
}

// A minus comes first, then '+' wins over the space flag when both are given.
std::u16string signPrefix(bool negative, const Conversion& conv) {
    if (negative)
        return u"-";
    if (conv.plus)
        return u"+";
    if (conv.space)
        return u" ";
    return u"";
}

std::u16string integerBody(unsigned long long magnitude, bool negative, int base, bool upper,
                           const Conversion& conv) {
    // Enough for any 64-bit magnitude in the bases used here: at most 20 digits in base 10 and 16
    // in base 16.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    std::string digits(buf, res.ptr);
    if (upper)
        for (auto& c : digits)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // For integers the precision is a least number of digits, apart from the sign: "%.5d" with -42
    // gives "-00042".
    if (conv.precision >= 0 && static_cast<int>(digits.size()) < conv.precision)
        digits.insert(0, static_cast<std::size_t>(conv.precision) - digits.size(), '0');
    std::u16string body = signPrefix(negative, conv);
    appendAscii(body, digits);
    return body;
}

std::u16string floatingBody(double v, const Conversion& conv) {
    const int precision = conv.precision < 0 ? 6 : conv.precision;
    // signbit also catches negative zero, which a test for v < 0 would miss, so -0.0 keeps its
    // minus; nan never gets one.
    const bool negative = std::signbit(v) && !std::isnan(v);
    char buf[512];
    std::string digits;
    if (std::isnan(v)) {
        digits = "nan";
    } else if (std::isinf(v)) {
        digits = "inf";
    } else {
        // The sign is already taken, so only the magnitude is converted. The largest double has
        // 309 digits before the point and fits with the default six decimals; a precision that
        // overruns buf makes to_chars fail, and "?" is shown.
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, precision);
        digits = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("?");
    }
    std::u16string body = signPrefix(negative, conv);
    appendAscii(body, digits);
    return body;
}

// Parses a conversion starting after '%'; returns the position after it, or npos when malformed.
std::size_t parseConversion(std::u16string_view f, std::size_t i, Conversion& conv) {
    // Flags may come in any order and repeat. A leading 0 is taken here, so the width starts at a
    // nonzero digit: "%08.3f" gives zero, width 8 and precision 3.
    for (; i < f.size(); ++i) {
        const char16_t c = f[i];
        if (c == u'-')
            conv.left = true;
        else if (c == u'0')
            conv.zero = true;
        else if (c == u'+')
            conv.plus = true;
        else if (c == u' ')
            conv.space = true;
        else
            break;
    }
    for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i)
        conv.width = conv.width * 10 + (f[i] - u'0');
    if (i < f.size() && f[i] == u'.') {
        // A point with no digits after it means precision 0, not the default.
        conv.precision = 0;
        for (++i; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i)
            conv.precision = conv.precision * 10 + (f[i] - u'0');
    }
    if (conv.width > 4096 || conv.precision > 4096)
        return std::u16string_view::npos;
    // Size prefixes are skipped without effect, since the argument carries its full value:
    // "%I64d", "%ld" and "%d" print the same.
    if (f.substr(i, 3) == u"I64")
        i += 3;
    else
        while (i < f.size() && (f[i] == u'l' || f[i] == u'h'))
            ++i;
    if (i >= f.size())
        return std::u16string_view::npos;
    conv.conversion = f[i];
    return i + 1;
}

// Formats one conversion with its value; false when the value does not fit the conversion.
bool formatOne(std::u16string& out, const Conversion& conv, const FormatArg& arg) {
    using K = FormatArg::Kind;
    switch (conv.conversion) {
    case u'd':
    case u'i':
        if (arg.kind() == K::Signed) {
            const long long v = arg.asSigned();
            // Negated as unsigned because the lowest long long has no positive counterpart; this
            // way it still gives 9223372036854775808.
            const unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
            appendPadded(out, integerBody(mag, v < 0, 10, false, conv), conv, true);
            return true;
        }
        if (arg.kind() == K::Unsigned) {
            appendPadded(out, integerBody(arg.asUnsigned(), false, 10, false, conv), conv, true);
            return true;
        }
        return false;
    case u'u':
    case u'x':
    case u'X': {
        if (arg.kind() != K::Signed && arg.kind() != K::Unsigned)
            return false;
        // Signed values are taken by their bits: -1 becomes 4294967295 for "%u" and FFFFFFFF for
        // "%X" after the mask below, while values under INT32_MIN keep all 64 bits.
        unsigned long long v =
            arg.kind() == K::Unsigned ? arg.asUnsigned() : static_cast<unsigned long long>(arg.asSigned());
        // A negative int shows as its 32-bit pattern, as the platform's formatter does.
        if (arg.kind() == K::Signed && arg.asSigned() < 0 && arg.asSigned() >= INT32_MIN)
            v &= 0xFFFFFFFFull;
        const int base = conv.conversion == u'u' ? 10 : 16;
        // Unsigned conversions show no sign, so a copy without the sign flags is used; width, zero
        // and precision still apply.
        Conversion s = conv;
        s.plus = s.space = false;
        appendPadded(out, integerBody(v, false, base, conv.conversion == u'X', s), s, true);
        return true;
    }
    case u'f':
    case u'F':
        if (arg.kind() == K::Floating) {
            appendPadded(out, floatingBody(arg.asFloating(), conv), conv, true);
            return true;
        }
        return false;
    case u's':
    case u'S':
        if (arg.kind() == K::Text) {
            std::u16string body(arg.asText());
            // For text the precision is an upper limit, in UTF-16 units: "%.3s" with "abcdef"
            // gives "abc".
            if (conv.precision >= 0 && body.size() > static_cast<std::size_t>(conv.precision))
                body.resize(static_cast<std::size_t>(conv.precision));
            appendPadded(out, std::move(body), conv, false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

std::u16string formatArgs(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out.push_back(u'%');
            i += 2;
            continue;
        }
        Conversion conv;
        const std::size_t end = parseConversion(format, i + 1, conv);
        if (end == std::u16string_view::npos) {
            // A malformed specification ends the formatting: the rest is copied as it stands,
            // later conversions included.
            out.append(format.substr(i));
            break;
        }
        // An argument is used up only when it fits. With the single argument "a", "%d %s" gives
        // "%d a": the text is refused by %d and stays for %s.
        if (next < args.size() && formatOne(out, conv, args[next])) {
            ++next;
        } else {
            out.append(format.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

// Replaces only the first "%s" and does not scan the inserted value, so a '%' in it stays literal.
// Other specifications are left alone, and without a "%s" the text comes back unchanged.
std::u16string formatWithValue(std::u16string_view text, std::u16string_view value) {
    std::u16string out(text);
    const auto pos = out.find(u"%s");
    if (pos != std::u16string::npos)
        out.replace(pos, 2, value);
    return out;
}

} // namespace platform
