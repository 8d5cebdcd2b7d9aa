#include "platform/registry/HiveText.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/registry/Registry.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::size_t kHexLineWidth = 77; // with the "\" the lines stay within 78 columns

void appendQuotedUtf8(std::string& out, std::string_view utf8) {
    for (char c : utf8) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
}

// Appends the ASCII code units of text in quotes, backslashes and quotation marks escaped, in
// one step: the size first, then the characters.
template <class Units> void appendQuotedAscii(std::string& out, const Units& text, std::size_t escapes) {
    std::size_t at = out.size();
    out.resize(at + text.size() + escapes + 2);
    char* to = out.data();
    to[at++] = '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(text[i]);
        if (c == '\\' || c == '"')
            to[at++] = '\\';
        to[at++] = c;
    }
    to[at] = '"';
}

// The text in quotes, backslashes and quotation marks escaped; ASCII goes as it is.
void appendQuoted(std::string& out, std::u16string_view text) {
    std::size_t escapes = 0;
    for (char16_t c : text) {
        if (c >= 0x80) {
            out.push_back('"');
            appendQuotedUtf8(out, toUtf8(text));
            out.push_back('"');
            return;
        }
        escapes += c == u'\\' || c == u'"';
    }
    appendQuotedAscii(out, text, escapes);
}

// The code units of UTF-16LE bytes, read in place.
class Utf16LeUnits {
public:
    Utf16LeUnits(const BYTE* bytes, std::size_t count) : m_bytes(bytes), m_count(count) {}
    std::size_t size() const { return m_count; }
    char16_t operator[](std::size_t i) const {
        return static_cast<char16_t>(m_bytes[2 * i] | (m_bytes[2 * i + 1] << 8));
    }

private:
    const BYTE* m_bytes;
    std::size_t m_count;
};

// The text of a string value that the quoted form keeps exactly: one terminator at the end, no
// other zero, nothing that would break the line.
std::optional<std::u16string> quotableString(const std::vector<BYTE>& data) {
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    if (data[data.size() - 2] != 0 || data.back() != 0)
        return std::nullopt;
    std::u16string text(data.size() / 2 - 1, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (!isWritableRegName(text))
        return std::nullopt;
    return text;
}

// The text of a string value in quotes, when the quoted form keeps it exactly; false, with
// nothing appended, when it does not. ASCII texts, the usual ones, are written from the bytes.
bool appendQuotedString(std::string& out, const std::vector<BYTE>& data) {
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 2] != 0 || data.back() != 0)
        return false;
    const Utf16LeUnits units(data.data(), data.size() / 2 - 1);
    std::size_t escapes = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c >= 0x80 || c == u'\0' || c == u'\r' || c == u'\n') {
            const auto text = quotableString(data);
            if (!text)
                return false;
            appendQuoted(out, *text);
            return true;
        }
        escapes += c == u'\\' || c == u'"';
    }
    appendQuotedAscii(out, units, escapes);
    return true;
}

// The bytes as hexadecimal pairs after what the line holds so far (lineStart is where it
// begins in out), continued with "\" and an indent before the line grows too wide.
void appendHexData(std::string& out, std::size_t lineStart, const std::vector<BYTE>& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::size_t lineLength = out.size() - lineStart;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t itemLength = i + 1 < data.size() ? 3 : 2;
        if (lineLength + itemLength > kHexLineWidth && i > 0) {
            out += "\\\r\n  ";
            lineLength = 2;
        }
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0xF]);
        if (i + 1 < data.size())
            out.push_back(',');
        lineLength += itemLength;
    }
}

} // namespace

void appendRegTextQuoted(std::string& out, std::string_view utf8) {
    appendQuotedUtf8(out, utf8);
}

void appendRegTextValue(std::string& out, std::u16string_view name, bool remove, DWORD type,
                        const std::vector<BYTE>& data) {
    const std::size_t lineStart = out.size();
    if (name.empty())
        out.push_back('@');
    else
        appendQuoted(out, name);
    out.push_back('=');
    if (remove) {
        out += "-\r\n";
        return;
    }
    if (type == REG_SZ && appendQuotedString(out, data)) {
        out += "\r\n";
        return;
    }
    if (type == REG_DWORD && data.size() == 4) {
        const DWORD v = data[0] | (data[1] << 8) | (data[2] << 16) | (DWORD(data[3]) << 24);
        out += toUtf8(formatString(u"dword:%08x", v)) + "\r\n";
        return;
    }
    out += type == REG_BINARY ? std::string("hex:") : toUtf8(formatString(u"hex(%x):", type));
    appendHexData(out, lineStart, data);
    out += "\r\n";
}

void appendRegTextKeyLine(std::string& out, std::u16string_view path, bool remove) {
    out += remove ? "[-" : "[";
    out += toUtf8(path);
    out += "]\r\n";
}

std::string regTextHeader() {
    return std::string(kHeader) + "\r\n\r\n";
}

std::string writeRegText(const std::vector<RegTextKey>& keys) {
    std::string out = regTextHeader();
    for (const auto& key : keys) {
        appendRegTextKeyLine(out, key.path, key.remove);
        for (const auto& value : key.values)
            appendRegTextValue(out, value.name, value.remove, value.type, value.data);
        out += "\r\n";
    }
    return out;
}

bool isWritableRegName(std::u16string_view name) {
    bool ascii = true;
    for (char16_t c : name) {
        if (c == u'\0' || c == u'\r' || c == u'\n')
            return false;
        ascii = ascii && c < 0x80;
    }
    return ascii || toWide(toUtf8(name)) == name;
}

} // namespace platform
