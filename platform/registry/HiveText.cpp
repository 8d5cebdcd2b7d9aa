#include "platform/registry/HiveText.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/registry/Registry.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kHexLineWidth = 77; // with the "\" the lines stay within 78 columns

struct Line {
    int number;
    std::string_view text;
};

std::vector<Line> physicalLines(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    std::vector<Line> lines;
    int number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({number++, line});
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool isUtf8(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return toUtf8(toWide(s)) == s;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A hexadecimal number of 1 to maxDigits digits, the whole of s.
std::optional<DWORD> hexNumber(std::string_view s, std::size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    DWORD value = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<DWORD>(d);
    }
    return value;
}

void appendUtf16Le(std::vector<BYTE>& out, std::u16string_view text) {
    std::size_t at = out.size();
    out.resize(at + 2 * text.size());
    for (char16_t c : text) {
        out[at++] = static_cast<BYTE>(c & 0xFF);
        out[at++] = static_cast<BYTE>(c >> 8);
    }
}

class LineReader {
public:
    // Collects the keys in the result, or hands them to sink when there is one.
    explicit LineReader(std::string_view text, RegTextSink* sink = nullptr)
        : m_lines(physicalLines(text)), m_sink(sink) {}

    RegTextParse read() {
        if (!readHeader())
            return std::move(m_result);
        while (m_next < m_lines.size() && !m_result.error)
            readLine();
        return std::move(m_result);
    }

private:
    bool fail(int line, std::string reason) {
        if (!m_result.error)
            m_result.error = RegTextError{line, std::move(reason)};
        return false;
    }

    bool readHeader() {
        while (m_next < m_lines.size() && trimmed(m_lines[m_next].text).empty())
            ++m_next;
        if (m_next == m_lines.size() || trimmed(m_lines[m_next].text) != kHeader)
            return fail(m_next < m_lines.size() ? m_lines[m_next].number : 1,
                        "the first line is not \"Windows Registry Editor Version 5.00\"");
        ++m_next;
        return true;
    }

    void readLine() {
        const Line line = m_lines[m_next++];
        const std::string_view text = trimmed(line.text);
        if (text.empty() || text.front() == ';')
            return;
        if (text.front() == '[')
            readKey(line.number, text);
        else if (text.front() == '"' || text.front() == '@')
            readValue(line.number, text);
        else
            fail(line.number, "neither a key in brackets nor a value");
    }

    void readKey(int number, std::string_view text) {
        if (text.back() != ']') {
            fail(number, "the key has no closing bracket");
            return;
        }
        RegTextKey key;
        key.line = number;
        std::string_view path = text.substr(1, text.size() - 2);
        if (!path.empty() && path.front() == '-') {
            key.remove = true;
            path.remove_prefix(1);
        }
        if (!isUtf8(path)) {
            fail(number, "the key name is not UTF-8");
            return;
        }
        key.path = toWide(path);
        if (key.path.empty() || key.path.front() == u'\\' || key.path.back() == u'\\' ||
            key.path.find(u"\\\\") != std::u16string::npos) {
            fail(number, "the key path has an empty name in it");
            return;
        }
        m_haveKey = true;
        if (!m_sink)
            m_result.keys.push_back(std::move(key));
        else if (auto error = m_sink->key(key))
            fail(error->line, std::move(error->reason));
    }

    // The wide form of UTF-8 bytes read at line number; most texts are ASCII, which widens as it is.
    std::optional<std::u16string> wideText(int number, std::string_view bytes) {
        std::u16string wide(bytes.size(), u'\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                if (!isUtf8(bytes)) {
                    fail(number, "the text is not UTF-8");
                    return std::nullopt;
                }
                return toWide(bytes);
            }
            wide[i] = static_cast<char16_t>(bytes[i]);
        }
        return wide;
    }

    // UTF-8 bytes as the UTF-16LE data of a string value with its terminator; ASCII directly.
    bool utf16LeText(int number, std::string_view bytes, std::vector<BYTE>& data) {
        data.assign(2 * bytes.size() + 2, 0);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
                const auto text = wideText(number, bytes);
                if (!text)
                    return false;
                data.clear();
                appendUtf16Le(data, *text);
                appendUtf16Le(data, std::u16string_view(u"\0", 1));
                return true;
            }
            data[2 * i] = static_cast<BYTE>(bytes[i]);
        }
        return true;
    }

    // The bytes of a quoted text starting at text[pos] == '"', escapes undone: a piece of text,
    // or for a text with escapes the scratch buffer. pos ends after the closing quote.
    std::optional<std::string_view> quotedBytes(int number, std::string_view text, std::size_t& pos) {
        m_scratch.clear();
        ++pos;
        while (true) {
            std::size_t stop = pos;
            while (stop < text.size() && text[stop] != '\\' && text[stop] != '"')
                ++stop;
            if (stop == text.size()) {
                fail(number, "the text has no closing quotation mark");
                return std::nullopt;
            }
            const std::string_view piece = text.substr(pos, stop - pos);
            pos = stop + 1;
            // A text without escapes, the usual one, needs no copy of its bytes.
            if (text[stop] == '"' && m_scratch.empty())
                return piece;
            m_scratch.append(piece);
            if (text[stop] == '"')
                return std::string_view(m_scratch);
            if (pos == text.size() || (text[pos] != '\\' && text[pos] != '"')) {
                fail(number, "a backslash in quotes must be followed by \\ or \"");
                return std::nullopt;
            }
            m_scratch.push_back(text[pos++]);
        }
    }

    std::optional<std::u16string> quoted(int number, std::string_view text, std::size_t& pos) {
        const auto bytes = quotedBytes(number, text, pos);
        if (!bytes)
            return std::nullopt;
        return wideText(number, *bytes);
    }

    // The data part of a hex value with its continuation lines: each line but the last ends in "\".
    std::optional<std::string> joinedHexData(int number, std::string_view data) {
        std::string joined(data);
        while (!joined.empty() && joined.back() == '\\') {
            joined.pop_back();
            if (m_next == m_lines.size()) {
                fail(number, "the value is continued past the end of the file");
                return std::nullopt;
            }
            joined += trimmed(m_lines[m_next++].text);
        }
        return joined;
    }

    std::optional<std::vector<BYTE>> hexBytes(int number, std::string_view list) {
        std::vector<BYTE> bytes;
        if (trimmed(list).empty())
            return bytes;
        while (true) {
            const std::size_t comma = list.find(',');
            const auto value = hexNumber(trimmed(list.substr(0, comma)), 2);
            if (!value) {
                fail(number, "the bytes must be pairs of hexadecimal digits separated by commas");
                return std::nullopt;
            }
            bytes.push_back(static_cast<BYTE>(*value));
            if (comma == std::string_view::npos)
                return bytes;
            list.remove_prefix(comma + 1);
        }
    }

    bool readData(int number, std::string_view data, RegTextValue& value) {
        if (data == "-") {
            value.remove = true;
            return true;
        }
        if (!data.empty() && data.front() == '"') {
            std::size_t pos = 0;
            const auto bytes = quotedBytes(number, data, pos);
            if (!bytes)
                return false;
            if (!trimmed(data.substr(pos)).empty())
                return fail(number, "text follows the closing quotation mark");
            value.type = REG_SZ;
            return utf16LeText(number, *bytes, value.data);
        }
        if (startsWith(data, "dword:")) {
            const auto number32 = hexNumber(trimmed(data.substr(6)), 8);
            if (!number32)
                return fail(number, "a dword needs 1 to 8 hexadecimal digits");
            value.type = REG_DWORD;
            for (int shift = 0; shift < 32; shift += 8)
                value.data.push_back(static_cast<BYTE>(*number32 >> shift));
            return true;
        }
        std::string_view list;
        if (startsWith(data, "hex:")) {
            value.type = REG_BINARY;
            list = data.substr(4);
        } else if (startsWith(data, "hex(")) {
            const std::size_t close = data.find("):");
            const auto type =
                close == std::string_view::npos ? std::nullopt : hexNumber(data.substr(4, close - 4), 8);
            if (!type)
                return fail(number, "hex( needs a hexadecimal type and \"):\"");
            value.type = *type;
            list = data.substr(close + 2);
        } else {
            return fail(number, "the data is neither a text, dword: nor hex:");
        }
        auto bytes = hexBytes(number, list);
        if (!bytes)
            return false;
        value.data = std::move(*bytes);
        return true;
    }

    void readValue(int number, std::string_view text) {
        if (!m_haveKey) {
            fail(number, "a value before the first key");
            return;
        }
        RegTextValue value;
        std::size_t pos = 1;
        if (text.front() == '"') {
            pos = 0;
            auto name = quoted(number, text, pos);
            if (!name)
                return;
            value.name = std::move(*name);
        }
        std::string_view rest = trimmed(text.substr(pos));
        if (rest.empty() || rest.front() != '=') {
            fail(number, "the value name is not followed by =");
            return;
        }
        std::string_view data = trimmed(rest.substr(1));
        std::string joined;
        if (startsWith(data, "hex")) {
            auto all = joinedHexData(number, data);
            if (!all)
                return;
            joined = std::move(*all);
            data = joined;
        }
        if (!readData(number, data, value))
            return;
        if (!m_sink)
            m_result.keys.back().values.push_back(std::move(value));
        else if (auto error = m_sink->value(std::move(value)))
            fail(error->line, std::move(error->reason));
    }

    std::vector<Line> m_lines;
    std::size_t m_next = 0;
    RegTextSink* m_sink;
    bool m_haveKey = false;
    RegTextParse m_result;
    std::string m_scratch;
};

void appendQuotedUtf8(std::string& out, std::string_view utf8) {
    for (char c : utf8) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
}

// The text in quotes, backslashes and quotation marks escaped; ASCII goes as it is.
void appendQuoted(std::string& out, std::u16string_view text) {
    out.push_back('"');
    const std::size_t start = out.size();
    for (char16_t c : text) {
        if (c >= 0x80) {
            out.resize(start);
            appendQuotedUtf8(out, toUtf8(text));
            break;
        }
        if (c == u'\\' || c == u'"')
            out.push_back('\\');
        out.push_back(static_cast<char>(c));
    }
    out.push_back('"');
}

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
    if (type == REG_SZ) {
        if (const auto text = quotableString(data)) {
            appendQuoted(out, *text);
            out += "\r\n";
            return;
        }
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

RegTextParse parseRegText(std::string_view text) {
    return LineReader(text).read();
}

std::optional<RegTextError> parseRegText(std::string_view text, RegTextSink& sink) {
    return LineReader(text, &sink).read().error;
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
