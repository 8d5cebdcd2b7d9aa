#include "platform/registry/HiveText.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/registry/Registry.h"

#include "platform/registry/ByteSearch.h"

#include <functional>

namespace platform {

namespace {

using bytesearch::firstMarked;
using bytesearch::foldedHash;
using bytesearch::foldedLetter;
using bytesearch::NotPlain;
using bytesearch::NotPlainMarks;
using bytesearch::QuoteOrBackslash;

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Line {
    int number;
    std::string_view text; // without its line end
    std::size_t start;     // where it starts, as an offset in the text read
    bool crlf;             // it ends with CR LF
};

// The lines of a text one by one, numbered from first on; a byte order mark before the first is
// skipped when bom says so. Offsets count from base, where text starts in the text read.
class Lines {
public:
    explicit Lines(std::string_view text, int first = 1, bool bom = true, std::size_t base = 0)
        : m_text(text), m_number(first), m_base(base) {
        if (bom && text.substr(0, kBom.size()) == kBom)
            m_at = kBom.size();
    }

    bool done() const { return m_at >= m_text.size(); }

    // The next line; only when not done.
    Line next() {
        const std::size_t start = m_at;
        const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        std::string_view line = m_text.substr(start, end - start);
        const bool crlf = end < m_text.size() && !line.empty() && line.back() == '\r';
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_at = std::min(end + 1, m_text.size());
        return {m_number++, line, m_base + start, crlf};
    }

    // Where the line after the last one read starts, as an offset in the text read.
    std::size_t position() const { return m_base + m_at; }

    // The text from the next line on.
    std::string_view rest() const { return m_text.substr(m_at); }

    // Passes over the next count lines, known to be the next length bytes.
    void skip(std::size_t length, int count) {
        m_at += length;
        m_number += count;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_number;
    std::size_t m_base;
};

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

// Inline for the short prefixes it is asked about, where a call of memcmp would cost more.
bool startsWith(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (s[i] != prefix[i])
            return false;
    return true;
}

bool isAscii(std::string_view s) {
    unsigned char any = 0;
    for (char c : s)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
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
        : m_lines(text), m_end(text.data() + text.size()), m_sink(sink) {}

    // Checks every line but makes no value: hands the value lines of each block to lineSink.
    LineReader(std::string_view text, RegTextLineSink& lineSink)
        : m_lines(text), m_end(text.data() + text.size()), m_sink(nullptr), m_lineSink(&lineSink) {}

    // Reads value lines that a check handed over, each value (or only those named onlyName,
    // case ignored) to sink.
    LineReader(std::string_view text, const RegTextValueLines& lines, RegTextSink& sink,
               std::optional<std::u16string_view> onlyName)
        : m_lines(text.substr(lines.begin, lines.end - lines.begin), lines.line, false, lines.begin),
          m_end(text.data() + text.size()), m_sink(&sink), m_haveKey(true), m_onlyName(onlyName) {
        if (onlyName) {
            // The name as the lines write it, to pass over the others by their first bytes. A
            // name that no UTF-8 spells (an unpaired surrogate) is the name of no line.
            const std::string utf8 = toUtf8(*onlyName);
            if (toWide(utf8) == *onlyName)
                appendRegTextQuoted(m_quotedName.emplace(), utf8);
        }
    }

    RegTextParse read() {
        if (!readHeader())
            return std::move(m_result);
        readLines();
        handOverValueLines();
        return std::move(m_result);
    }

    void readLines() {
        while (!m_lines.done() && !m_result.error)
            readLine(m_lines.next());
    }

private:
    // How many bytes from the start of piece on, a piece of the text read, may be read.
    std::size_t readable(std::string_view piece) const {
        return static_cast<std::size_t>(m_end - piece.data());
    }

    bool fail(int line, std::string reason) {
        if (!m_result.error)
            m_result.error = RegTextError{line, std::move(reason)};
        return false;
    }

    bool readHeader() {
        std::optional<Line> first;
        while (!first && !m_lines.done()) {
            const Line line = m_lines.next();
            if (!trimmed(line.text).empty())
                first = line;
        }
        if (!first || trimmed(first->text) != kHeader)
            return fail(first ? first->number : 1,
                        "the first line is not \"Windows Registry Editor Version 5.00\"");
        return true;
    }

    void readLine(const Line& line) {
        const std::string_view text = trimmed(line.text);
        if (text.empty() || text.front() == ';') {
            // The writer leaves such lines out: value lines around them are not as it writes them.
            m_gap = m_block.has_value();
            return;
        }
        if (m_onlyName && !mayBeNamed(text))
            skipContinuation(text);
        else if (text.front() == '[')
            readKey(line.number, text);
        else if (text.front() == '"' || text.front() == '@')
            readValue(line, text);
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
        handOverValueLines();
        if (m_lineSink) {
            if (auto error = m_lineSink->key(key))
                fail(error->line, std::move(error->reason));
        } else if (!m_sink)
            m_result.keys.push_back(std::move(key));
        else if (auto error = m_sink->key(key))
            fail(error->line, std::move(error->reason));
    }

    // The wide form of UTF-8 bytes read at line number; most texts are ASCII, which widens as it is.
    std::optional<std::u16string> wideText(int number, std::string_view bytes) {
        if (isAscii(bytes))
            return std::u16string(bytes.begin(), bytes.end());
        if (!isUtf8(bytes)) {
            fail(number, "the text is not UTF-8");
            return std::nullopt;
        }
        return toWide(bytes);
    }

    // UTF-8 bytes as the UTF-16LE data of a string value with its terminator; ASCII directly.
    bool utf16LeText(int number, std::string_view bytes, std::vector<BYTE>& data) {
        if (!isAscii(bytes)) {
            const auto text = wideText(number, bytes);
            if (!text)
                return false;
            data.clear();
            appendUtf16Le(data, *text);
            appendUtf16Le(data, std::u16string_view(u"\0", 1));
            return true;
        }
        data.assign(2 * bytes.size() + 2, 0);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            data[2 * i] = static_cast<BYTE>(bytes[i]);
        return true;
    }

    // The bytes of a quoted text starting at text[pos] == '"', escapes undone: a piece of text,
    // or for a text with escapes the scratch buffer. pos ends after the closing quote.
    std::optional<std::string_view> quotedBytes(int number, std::string_view text, std::size_t& pos) {
        m_scratch.clear();
        ++pos;
        while (true) {
            const std::size_t stop = firstMarked<QuoteOrBackslash>(text, pos, readable(text));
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
            if (m_lines.done()) {
                fail(number, "the value is continued past the end of the file");
                return std::nullopt;
            }
            joined += trimmed(m_lines.next().text);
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
            if (m_lineSink)
                return isAscii(*bytes) || isUtf8(*bytes) || fail(number, "the text is not UTF-8");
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

    // Whether UTF-8 bytes name the value looked for; true when every value is looked for.
    bool named(std::string_view bytes) const {
        if (!m_onlyName)
            return true;
        if (!isAscii(bytes))
            return _wcsicmp(toWide(bytes), *m_onlyName) == 0;
        if (bytes.size() != m_onlyName->size())
            return false;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (foldedLetter(static_cast<char16_t>(bytes[i])) != foldedLetter((*m_onlyName)[i]))
                return false;
        return true;
    }

    // Whether a checked value line may be that of the value looked for, by its first bytes: the
    // escaping is one to one and only A to Z fold, so a line names the value only when its
    // quoted name is the looked-for name as the lines write it, A to Z folded.
    bool mayBeNamed(std::string_view text) const {
        if (!m_quotedName)
            return false;
        const std::string& name = *m_quotedName;
        if (name.empty())
            return text.front() == '@' || startsWith(text, "\"\"");
        if (text.size() < name.size() + 2 || text.front() != '"' || text[name.size() + 1] != '"')
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (foldedLetter(static_cast<unsigned char>(text[i + 1])) !=
                foldedLetter(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    }

    // Passes over the continuation lines of a checked value line that is not read: only hex
    // data ends in a backslash.
    void skipContinuation(std::string_view text) {
        while (text.back() == '\\' && !m_lines.done()) {
            text = trimmed(m_lines.next().text);
            if (text.empty())
                return;
        }
    }

    // Passes over a value that is not looked for: its data with any continuation lines, which
    // a check read before.
    void skipValue(std::string_view text, std::size_t pos) {
        const std::size_t equals = text.find('=', pos);
        std::string_view last = trimmed(text.substr(std::min(equals + 1, text.size())));
        if (!startsWith(last, "hex"))
            return;
        while (!last.empty() && last.back() == '\\' && !m_lines.done())
            last = trimmed(m_lines.next().text);
    }

    // Whether a value line that was read, trimmed to text with its name ending before namePos,
    // is what appendRegTextValue writes for its value: then a writer may copy it as it is.
    static bool asWritten(const Line& line, std::string_view text, std::size_t namePos,
                          const RegTextValue& value) {
        const bool named = text.front() == '"';
        // Nothing around the line, "=" right after a name that is not empty (@ names the default).
        if (!line.crlf || text.size() != line.text.size() || (named && namePos < 3) ||
            namePos >= text.size() || text[namePos] != '=')
            return false;
        const std::string_view data = text.substr(namePos + 1);
        if (value.type == REG_SZ && !data.empty() && data.front() == '"')
            return data.find('\0') == std::string_view::npos && data.find('\r') == std::string_view::npos;
        if (value.type == REG_DWORD && data.size() == 14 && startsWith(data, "dword:")) {
            for (char c : data.substr(6))
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                    return false;
            return true;
        }
        return false; // hex data: written in lines of its own width
    }

    // Checks the usual value line, "name"="text" with plain ASCII between the quotation marks,
    // as readValue would; false, having done nothing, for any other line.
    bool checkPlainString(const Line& line, std::string_view text) {
        if (text.front() != '"')
            return false;
        const std::size_t nameEnd = firstMarked<NotPlain>(text, 1, readable(text));
        if (nameEnd + 2 >= text.size() || text[nameEnd] != '"' || text[nameEnd + 1] != '=' ||
            text[nameEnd + 2] != '"')
            return false;
        const std::size_t dataEnd = firstMarked<NotPlain>(text, nameEnd + 3, readable(text));
        if (dataEnd + 1 != text.size() || text[dataEnd] != '"')
            return false;
        // As written when the line has nothing around it and a name.
        const bool asWritten = line.crlf && text.size() == line.text.size() && nameEnd > 1;
        const std::string_view name = text.substr(1, nameEnd - 1);
        noteValueLines(line.start, line.number, asWritten, foldedHash(name, readable(name)));
        checkPlainRun();
        return true;
    }

    // Checks the lines from the next one on that are "name"="text" CR LF as the writer writes
    // them (a name, plain ASCII between the quotation marks), the usual content of a hive, in
    // one loop; stops before any other line, which readLine reads. The block's lines so far are
    // as written (checkPlainString noted the first of them), and stay so.
    void checkPlainRun() {
        RegTextValueLines& block = *m_block;
        const std::string_view text = m_lines.rest();
        const std::size_t base = m_lines.position(); // where text lies in the text read
        std::size_t at = 0;
        int count = 0;
        bool naming = block.named();
        while (at < text.size() && text[at] == '"') {
            const std::string_view rest(text.data() + at, text.size() - at);
            const NotPlainMarks marks(rest, readable(rest));
            const std::size_t nameEnd = marks.from(1);
            if (nameEnd < 2 || nameEnd + 2 >= rest.size() || rest[nameEnd] != '"' ||
                rest[nameEnd + 1] != '=' || rest[nameEnd + 2] != '"')
                break;
            const std::size_t dataEnd = marks.from(nameEnd + 3);
            if (dataEnd + 2 >= rest.size() || rest[dataEnd] != '"' || rest[dataEnd + 1] != '\r' ||
                rest[dataEnd + 2] != '\n')
                break;
            const std::string_view name(rest.data() + 1, nameEnd - 1);
            const std::size_t offset = base + at - block.begin;
            naming = naming && offset <= UINT32_MAX;
            if (naming)
                block.names.push_back({foldedHash(name, readable(name)), static_cast<std::uint32_t>(offset)});
            block.values += 1;
            at += dataEnd + 3;
            if (++count == kLinesToForesee && naming)
                foreseeNames(block, base + at, text.size() - at);
        }
        m_lines.skip(at, count);
        block.end = m_lines.position();
    }

    void readValue(const Line& line, std::string_view text) {
        const int number = line.number;
        const std::size_t start = line.start;
        if (!m_haveKey) {
            fail(number, "a value before the first key");
            return;
        }
        if (m_lineSink && checkPlainString(line, text))
            return;
        RegTextValue value;
        std::size_t pos = 1;
        std::uint32_t nameHash = foldedHash({}, 0);
        if (text.front() == '@' && !named({})) {
            skipValue(text, pos);
            return;
        }
        if (text.front() == '"') {
            pos = 0;
            const auto bytes = quotedBytes(number, text, pos);
            if (!bytes)
                return;
            if (m_lineSink) {
                if (!isAscii(*bytes) && !isUtf8(*bytes)) {
                    fail(number, "the text is not UTF-8");
                    return;
                }
                // Unescaped, the name lies in the scratch buffer, which ends with it.
                const bool inScratch = !m_scratch.empty() && bytes->data() == m_scratch.data();
                nameHash = foldedHash(*bytes, inScratch ? bytes->size() : readable(*bytes));
            } else {
                if (!named(*bytes)) {
                    skipValue(text, pos);
                    return;
                }
                auto name = wideText(number, *bytes);
                if (!name)
                    return;
                value.name = std::move(*name);
            }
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
        if (m_lineSink) {
            noteValueLines(start, number, asWritten(line, text, pos, value), nameHash);
            if (!value.remove)
                return;
            if (auto error = m_lineSink->checkedRemoval())
                fail(error->line, std::move(error->reason));
        } else if (!m_sink)
            m_result.keys.back().values.push_back(std::move(value));
        else if (auto error = m_sink->value(std::move(value)))
            fail(error->line, std::move(error->reason));
    }

    // The value lines of the current block now reach up to the lines read so far; the value
    // read last began at start on line number, written as the writer would write it or not,
    // its name's hash nameHash.
    void noteValueLines(std::size_t start, int number, bool asWritten, std::uint32_t nameHash) {
        if (!m_block)
            m_block = RegTextValueLines{start, 0, number, 0, true, {}};
        m_block->asWritten = m_block->asWritten && asWritten && !m_gap;
        const std::size_t at = start - m_block->begin;
        if (m_block->named() && at <= UINT32_MAX)
            m_block->names.push_back({nameHash, static_cast<std::uint32_t>(at)});
        m_block->values += 1;
        m_block->end = m_lines.position();
        m_gap = false;
    }

    // After this many lines of a run a block is taken to be a large one, such as a hive's key
    // that holds thousands of values.
    static constexpr int kLinesToForesee = 64;

    // Room in block's names for as many as its lines so far would fill the rest of the text with
    // (left bytes after offset end): a large key's lines, mostly alike, then fill one array that
    // is never copied as it grows, each page of it touched once.
    static void foreseeNames(RegTextValueLines& block, std::size_t end, std::size_t left) {
        const std::size_t length = (end - block.begin) / block.values + 1;
        const std::size_t more = left / length;
        block.names.reserve(block.names.size() + more + more / 4);
    }

    // Hands the value lines of the block read last to the line sink; names foreseen for more
    // lines than came are given back.
    void handOverValueLines() {
        if (m_block && m_block->names.capacity() > 2 * m_block->names.size() + kLinesToForesee)
            m_block->names.shrink_to_fit();
        if (m_block && m_lineSink && !m_result.error)
            m_lineSink->valueLines(std::move(*m_block));
        m_block.reset();
        m_gap = false;
    }

    Lines m_lines;
    const char* m_end; // of the whole text read, of which every piece searched is a part
    RegTextSink* m_sink;
    RegTextLineSink* m_lineSink = nullptr;
    bool m_haveKey = false;
    std::optional<std::u16string_view> m_onlyName;
    std::optional<std::string> m_quotedName;  // as the lines write it, when they can
    std::optional<RegTextValueLines> m_block; // the current block's value lines so far
    bool m_gap = false;                       // a blank line or comment since its last value
    RegTextParse m_result;
    std::string m_scratch;
};

} // namespace

RegTextParse parseRegText(std::string_view text) {
    return LineReader(text).read();
}

std::optional<RegTextError> parseRegText(std::string_view text, RegTextSink& sink) {
    return LineReader(text, &sink).read().error;
}

std::optional<RegTextError> checkRegText(std::string_view text, RegTextLineSink& sink) {
    return LineReader(text, sink).read().error;
}

void readRegTextValueLines(std::string_view text, const RegTextValueLines& lines, RegTextSink& sink,
                           std::optional<std::u16string_view> onlyName) {
    if (!onlyName || !lines.named()) {
        LineReader(text, lines, sink, onlyName).readLines();
        return;
    }
    // Only the lines whose name has the hash of the name looked for are read, each alone (up to
    // the next value line), and they check the name itself. A name that no UTF-8 spells (an
    // unpaired surrogate) is the name of no line.
    const std::string utf8 = toUtf8(*onlyName);
    if (toWide(utf8) != *onlyName)
        return;
    const std::uint32_t hash = foldedHash(utf8, utf8.size());
    for (std::size_t i = 0; i < lines.names.size(); ++i) {
        if (lines.names[i].hash != hash)
            continue;
        const std::size_t next = i + 1 < lines.names.size() ? lines.begin + lines.names[i + 1].at : lines.end;
        // Numbered as the block's first line: checked lines make no error that would tell it.
        const RegTextValueLines one{
            lines.begin + lines.names[i].at, next, lines.line, 1, lines.asWritten, {}};
        LineReader(text, one, sink, onlyName).readLines();
    }
}

} // namespace platform
