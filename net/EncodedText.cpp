#include "net/EncodedText.h"

#include "platform/base/CodePage.h"

#include <cstdint>
#include <vector>

namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

std::string codePageBytes(std::u16string_view text) {
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::u16string codePageText(std::string_view bytes) {
    const int size =
        MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string text(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    return text;
}

bool isSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

bool isHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The three bytes that UTF-8's pattern gives a surrogate standing alone; the code page (UTF-8)
// has no form for it and would put its default character in its place.
bool isLoneSurrogateBytes(std::string_view bytes, std::size_t i) {
    return i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xED &&
           (static_cast<unsigned char>(bytes[i + 1]) & 0xE0) == 0xA0 &&
           (static_cast<unsigned char>(bytes[i + 2]) & 0xC0) == 0x80;
}

// The text's bytes in the thread's code page, a surrogate standing alone in UTF-8's pattern
// for it, so that every text comes back exactly as it went in.
std::string toAnsi(std::u16string_view text) {
    std::string bytes;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1])) {
            ++i;
            continue;
        }
        if (!isSurrogate(text[i]))
            continue;
        bytes += codePageBytes(text.substr(start, i - start));
        bytes.push_back(static_cast<char>(0xE0 | (text[i] >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((text[i] >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (text[i] & 0x3F)));
        start = i + 1;
    }
    return bytes + codePageBytes(text.substr(start));
}

std::u16string fromAnsi(std::string_view bytes) {
    std::u16string text;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!isLoneSurrogateBytes(bytes, i))
            continue;
        text += codePageText(bytes.substr(start, i - start));
        text.push_back(static_cast<char16_t>(((bytes[i] & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                             (bytes[i + 2] & 0x3F)));
        i += 2;
        start = i + 1;
    }
    return text + codePageText(bytes.substr(start));
}

int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The four characters of one group of up to three bytes, padded with "=".
void appendGroup(std::u16string& out, const unsigned char* bytes, std::size_t count) {
    const std::uint32_t bits = (std::uint32_t(bytes[0]) << 16) |
                               (count > 1 ? std::uint32_t(bytes[1]) << 8 : 0) |
                               (count > 2 ? std::uint32_t(bytes[2]) : 0);
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(i <= count ? kAlphabet[(bits >> (18 - 6 * i)) & 0x3F] : u'=');
}

// The bytes of as many sextets as were gathered: (6 x count) / 8 of them.
void appendBytes(std::string& out, std::uint32_t bits, int count) {
    bits <<= 6 * (4 - count);
    const int bytes = 6 * count / 8;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((bits >> (16 - 8 * i)) & 0xFF));
}

} // namespace

std::u16string encodeText(std::u16string_view text) {
    const std::string bytes = toAnsi(text);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 3 * 3;
    std::u16string out;
    for (std::size_t i = 0; i < whole; i += 3) {
        appendGroup(out, data + i, 3);
        // A line break after every full line; with no bytes left the text ends in one.
        if ((i / 3 + 1) * 4 % kLineLength == 0)
            out += u"\r\n";
    }
    if (whole < bytes.size())
        appendGroup(out, data + whole, bytes.size() - whole);
    return out;
}

std::u16string decodeText(std::u16string_view encoded) {
    const std::string characters = toAnsi(encoded);
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : characters) {
        const int sextet = sextetOf(c);
        if (sextet < 0)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        if (++count == 4) {
            appendBytes(bytes, bits, 4);
            bits = 0;
            count = 0;
        }
    }
    if (count > 0)
        appendBytes(bytes, bits, count);
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    return fromAnsi(bytes);
}
