#include "platform/base/TextFormat.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1;
    char16_t conversion = 0;
};

void appendAscii(std::u16string& out, std::string_view s) {
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
}

// Pads body (already with its sign) to the width; zero padding goes after the sign.
void appendPadded(std::u16string& out, std::u16string body, const Spec& spec, bool numeric) {
    const int len = static_cast<int>(body.size());
    if (len >= spec.width) {
        out += body;
        return;
    }
    const std::size_t pad = static_cast<std::size_t>(spec.width - len);
    if (spec.left) {
        out += body;
        out.append(pad, u' ');
    } else if (spec.zero && numeric) {
        std::size_t signLen = (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) ? 1 : 0;
        out.append(body, 0, signLen);
        out.append(pad, u'0');
        out.append(body, signLen, std::u16string::npos);
    } else {
        out.append(pad, u' ');
        out += body;
    }
}

std::u16string signPrefix(bool negative, const Spec& spec) {
    if (negative) return u"-";
    if (spec.plus) return u"+";
    if (spec.space) return u" ";
    return u"";
}

std::u16string integerBody(unsigned long long magnitude, bool negative, int base, bool upper,
                           const Spec& spec) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    std::string digits(buf, res.ptr);
    if (upper)
        for (auto& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (spec.precision >= 0 && static_cast<int>(digits.size()) < spec.precision)
        digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
    std::u16string body = signPrefix(negative, spec);
    appendAscii(body, digits);
    return body;
}

std::u16string floatingBody(double v, const Spec& spec) {
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    const bool negative = std::signbit(v) && !std::isnan(v);
    char buf[512];
    std::string digits;
    if (std::isnan(v)) {
        digits = "nan";
    } else if (std::isinf(v)) {
        digits = "inf";
    } else {
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, precision);
        digits = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("?");
    }
    std::u16string body = signPrefix(negative, spec);
    appendAscii(body, digits);
    return body;
}

// Parses a conversion starting after '%'; returns the position after it, or npos when malformed.
std::size_t parseSpec(std::u16string_view f, std::size_t i, Spec& spec) {
    for (; i < f.size(); ++i) {
        const char16_t c = f[i];
        if (c == u'-') spec.left = true;
        else if (c == u'0') spec.zero = true;
        else if (c == u'+') spec.plus = true;
        else if (c == u' ') spec.space = true;
        else break;
    }
    for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i) spec.width = spec.width * 10 + (f[i] - u'0');
    if (i < f.size() && f[i] == u'.') {
        spec.precision = 0;
        for (++i; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i)
            spec.precision = spec.precision * 10 + (f[i] - u'0');
    }
    if (spec.width > 4096 || spec.precision > 4096) return std::u16string_view::npos;
    if (f.substr(i, 3) == u"I64") i += 3;
    else
        while (i < f.size() && (f[i] == u'l' || f[i] == u'h')) ++i;
    if (i >= f.size()) return std::u16string_view::npos;
    spec.conversion = f[i];
    return i + 1;
}

// Formats one conversion with its value; false when the value does not fit the conversion.
bool formatOne(std::u16string& out, const Spec& spec, const FormatArg& arg) {
    using K = FormatArg::Kind;
    switch (spec.conversion) {
    case u'd':
    case u'i':
        if (arg.kind() == K::Signed) {
            const long long v = arg.asSigned();
            const unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
            appendPadded(out, integerBody(mag, v < 0, 10, false, spec), spec, true);
            return true;
        }
        if (arg.kind() == K::Unsigned) {
            appendPadded(out, integerBody(arg.asUnsigned(), false, 10, false, spec), spec, true);
            return true;
        }
        return false;
    case u'u':
    case u'x':
    case u'X': {
        if (arg.kind() != K::Signed && arg.kind() != K::Unsigned) return false;
        unsigned long long v = arg.kind() == K::Unsigned ? arg.asUnsigned()
                                                           : static_cast<unsigned long long>(arg.asSigned());
        // A negative int shows as its 32-bit pattern, as the platform's formatter does.
        if (arg.kind() == K::Signed && arg.asSigned() < 0 && arg.asSigned() >= INT32_MIN) v &= 0xFFFFFFFFull;
        const int base = spec.conversion == u'u' ? 10 : 16;
        Spec s = spec;
        s.plus = s.space = false;
        appendPadded(out, integerBody(v, false, base, spec.conversion == u'X', s), s, true);
        return true;
    }
    case u'f':
    case u'F':
        if (arg.kind() == K::Floating) {
            appendPadded(out, floatingBody(arg.asFloating(), spec), spec, true);
            return true;
        }
        return false;
    case u's':
    case u'S':
        if (arg.kind() == K::Text) {
            std::u16string body(arg.asText());
            if (spec.precision >= 0 && body.size() > static_cast<std::size_t>(spec.precision))
                body.resize(static_cast<std::size_t>(spec.precision));
            appendPadded(out, std::move(body), spec, false);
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
        Spec spec;
        const std::size_t end = parseSpec(format, i + 1, spec);
        if (end == std::u16string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        if (next < args.size() && formatOne(out, spec, args[next])) {
            ++next;
        } else {
            out.append(format.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

std::u16string formatWithValue(std::u16string_view text, std::u16string_view value) {
    std::u16string out(text);
    const auto pos = out.find(u"%s");
    if (pos != std::u16string::npos) out.replace(pos, 2, value);
    return out;
}

} // namespace platform
