#include "net/EncodedText.h"

#include "platform/base/CodePage.h"

#include <cstdint>
#include <vector>

namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

std::string toAnsi(std::u16string_view text) {
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::u16string fromAnsi(std::string_view bytes) {
    const int size =
        MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string text(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    return text;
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
