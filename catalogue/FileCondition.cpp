// A file condition: does the path exist, and what does the file say: the value of a KEY=VALUE line
// (the form of /etc/os-release) or its first line.
#include "catalogue/ConditionReading.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/HomeFolder.h"
#include "platform/kernel/KernelObject.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

// No file is read further than this, however large it is.
constexpr std::size_t kMostRead = 1024 * 1024;
constexpr DWORD kBlock = 64 * 1024;

// The path with a leading "~/" in the user's home folder; empty when it is not absolute.
std::u16string absolutePathOf(const std::u16string& strPath) {
    std::u16string strAbsolute = strPath;
    if (strAbsolute.starts_with(u"~/"))
        strAbsolute = platform::toWide(platform::userHomeFolder()) + strAbsolute.substr(1);
    return strAbsolute.starts_with(u"/") ? strAbsolute : std::u16string();
}

struct FILE_START {
    std::string bytes;
    bool bCut = false; // the bound was reached: the file may go on
};

// The file's first bytes, at most kMostRead; with bFirstLine only as far as the block that holds
// the first line break. nullopt when it cannot be read (a folder, no permission, or a pipe or a
// device, whose bytes might never come and are no file's text).
std::optional<FILE_START> readFileStart(const std::u16string& strPath, bool bFirstLine) {
    platform::UniqueHandle file(CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::nullopt;
    FILE_START start;
    std::string& bytes = start.bytes;
    while (bytes.size() < kMostRead) {
        const std::size_t nOld = bytes.size();
        const DWORD nWanted = static_cast<DWORD>(std::min<std::size_t>(kBlock, kMostRead - nOld));
        bytes.resize(nOld + nWanted);
        DWORD nRead = 0;
        if (!ReadFile(file.get(), bytes.data() + nOld, nWanted, &nRead, nullptr))
            return std::nullopt;
        bytes.resize(nOld + nRead);
        if (nRead == 0 || (bFirstLine && bytes.find('\n', nOld) != std::string::npos))
            break;
    }
    start.bCut = bytes.size() == kMostRead;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    return start;
}

// The next line of the text without its LF or CR LF; the text moves past it.
std::string_view nextLine(std::string_view& text) {
    const std::size_t nEnd = text.find('\n');
    std::string_view line = text.substr(0, nEnd);
    text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A value as the shell reads it: inside double quotes a backslash escapes " \ $ and `; inside
// single quotes nothing is escaped; what follows the closing quote is left out, and so is a
// comment after an unquoted value.
std::string valueText(std::string_view text) {
    text = trimmed(text);
    if (text.empty())
        return {};
    const char quote = text.front();
    if (quote != '"' && quote != '\'') {
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i] == '#' && (text[i - 1] == ' ' || text[i - 1] == '\t'))
                return std::string(trimmed(text.substr(0, i)));
        return std::string(text);
    }
    std::string value;
    for (std::size_t i = 1; i < text.size() && text[i] != quote; ++i) {
        if (quote == '"' && text[i] == '\\' && i + 1 < text.size() &&
            std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
            ++i;
        value += text[i];
    }
    return value;
}

// The value of the last line "name=value"; blank lines, comment lines (#) and lines without "="
// are skipped. nullopt when no line sets name.
std::optional<std::string> keyValue(std::string_view text, bool bCut, const std::string& strName) {
    if (bCut)
        text = text.substr(0, text.rfind('\n') + 1);
    std::optional<std::string> value;
    while (!text.empty()) {
        const std::string_view line = trimmed(nextLine(text));
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t nEquals = line.find('=');
        if (nEquals != std::string_view::npos && trimmed(line.substr(0, nEquals)) == strName)
            value = valueText(line.substr(nEquals + 1));
    }
    return value;
}

} // namespace

CONDITION_READING ReadFileCondition(const CCondition& condition) {
    CONDITION_READING reading;
    reading.rules = RulesOf(condition);
    const std::u16string strPath = absolutePathOf(condition.m_strPath);
    // A file or a folder, reached through links; a link that leads nowhere is nothing.
    if (strPath.empty() || GetFileAttributesW(strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        return reading;
    reading.bOpened = TRUE;
    const bool bFirstLine = condition.m_strName.empty();
    const std::optional<FILE_START> start = readFileStart(strPath, bFirstLine);
    if (bFirstLine) {
        // The path itself is what check "any" asks for; a folder has no first line to compare.
        reading.bFound = TRUE;
        if (start) {
            std::string_view text = start->bytes;
            reading.strText = platform::toWide(nextLine(text));
        }
        return reading;
    }
    if (!start)
        return reading;
    const auto value = keyValue(start->bytes, start->bCut, platform::toUtf8(condition.m_strName));
    reading.bFound = value.has_value();
    if (value)
        reading.strText = platform::toWide(*value);
    return reading;
}
