#pragma once
// The text format of the platform's registry editor, "Windows Registry Editor Version 5.00",
// read and written as UTF-8: key blocks "[path]" (or "[-path]" to remove a key) followed by
// value lines ("name"= or @= with a string, dword:, hex: or hex(type): data, or - to remove).

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegTextValue {
    std::u16string name; // empty: the key's default value
    bool remove = false;
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const RegTextValue&) const = default;
};

struct RegTextKey {
    std::u16string path; // the full path, root name first, as written
    bool remove = false;
    std::vector<RegTextValue> values;
    int line = 0; // where the block starts in the text it was read from

    bool sameContent(const RegTextKey& other) const {
        return path == other.path && remove == other.remove && values == other.values;
    }
};

struct RegTextError {
    int line = 0;
    std::string reason;
};

struct RegTextParse {
    std::vector<RegTextKey> keys;
    std::optional<RegTextError> error; // set when the text cannot be read; keys are then incomplete
};

// Reads a whole text; the first line that fails stops the reading.
RegTextParse parseRegText(std::string_view text);

// Takes a text's keys and values as they are read, in place of collecting them.
class RegTextSink {
public:
    virtual ~RegTextSink() = default;
    // A key's line, before its values; an error to stop the reading.
    virtual std::optional<RegTextError> key(const RegTextKey& key) = 0;
    virtual std::optional<RegTextError> value(RegTextValue&& value) = 0;
};

// Reads a whole text into sink; the first line that fails, or that sink refuses, stops it.
std::optional<RegTextError> parseRegText(std::string_view text, RegTextSink& sink);

// One value line of a block: the hash of its name (its UTF-8 bytes, escapes undone, A to Z
// folded) and where the line starts, counted from the block's begin.
struct RegTextNamedLine {
    std::uint32_t hash = 0;
    std::uint32_t at = 0;
};

// Where the value lines of one block lie in a text: from offset begin to offset end, the first
// of them numbered line.
struct RegTextValueLines {
    std::size_t begin = 0;
    std::size_t end = 0;
    int line = 0;
    std::size_t values = 0; // how many values they hold
    // Each line is what appendRegTextValue writes for its value, with nothing between them.
    bool asWritten = false;
    // The names of the lines in their order, noted while they were checked, so that a lookup
    // and the test for repeated names need not look through the lines again.
    std::vector<RegTextNamedLine> names;

    // Whether every line has its entry in names (a block that reaches past 4 GiB has none).
    bool named() const { return names.size() == values; }
};

// Takes a text's keys as they are read and, of each block, only where its value lines lie, so
// that the values are made when they are needed.
class RegTextLineSink {
public:
    virtual ~RegTextLineSink() = default;
    // A key's line, before its values; an error to stop the reading.
    virtual std::optional<RegTextError> key(const RegTextKey& key) = 0;
    // A value line of that key that removes its value was checked.
    virtual std::optional<RegTextError> checkedRemoval() = 0;
    // The value lines of the block of the last key, once its last one is read; not called for
    // a block without values or after an error.
    virtual void valueLines(RegTextValueLines&& lines) = 0;
};

// Checks a whole text as parseRegText reads it, with the same first error, making no value.
std::optional<RegTextError> checkRegText(std::string_view text, RegTextLineSink& sink);

// Whether two of the value lines, each as appendRegTextValue writes it (see asWritten), name
// the same value, case ignored; true also when a run has not its names.
bool regTextNamesRepeat(std::string_view text, const std::vector<RegTextValueLines>& runs);

// Reads value lines of text that checkRegText handed over, each value to sink, or only the
// values whose name equals onlyName without case (of named lines only those whose hash is the
// name's).
void readRegTextValueLines(std::string_view text, const RegTextValueLines& lines, RegTextSink& sink,
                           std::optional<std::u16string_view> onlyName = std::nullopt);

// Writes the header and the blocks, one value per line, with CR LF line ends.
std::string writeRegText(const std::vector<RegTextKey>& keys);

// The pieces of that text, for writers that hold their keys in another form: the header with
// the blank line after it, a key's line, a value's line (each with its CR LF).
std::string regTextHeader();
void appendRegTextKeyLine(std::string& out, std::u16string_view path, bool remove);
void appendRegTextValue(std::string& out, std::u16string_view name, bool remove, DWORD type,
                        const std::vector<BYTE>& data);

// Appends UTF-8 bytes as they stand between quotation marks: backslashes and quotation marks escaped.
void appendRegTextQuoted(std::string& out, std::string_view utf8);

// True when a key or value name can stand in the text: no CR, LF, NUL or unpaired surrogate.
bool isWritableRegName(std::u16string_view name);

} // namespace platform
