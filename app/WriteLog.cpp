#include "app/WriteLog.h"

#include "platform/base/TextFormat.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/TempPath.h"
#include "platform/kernel/Time.h"

namespace {

// One call, one line: line breaks inside a text become blanks.
void breaksToBlanks(std::u16string& text) {
    for (auto& c : text)
        if (c == u'\r' || c == u'\n')
            c = u' ';
}

// One byte per character: U+0000 to U+00FF as the byte of that value, anything above as "?".
std::string toFileBytes(const std::u16string& line) {
    std::string bytes;
    bytes.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c <= 0xFF) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        // A surrogate pair is one character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
            line[i + 1] <= 0xDFFF)
            ++i;
        bytes.push_back('?');
    }
    return bytes;
}

} // namespace

void WriteLog(std::u16string method, std::u16string step, std::u16string text) {
    breaksToBlanks(method);
    breaksToBlanks(step);
    breaksToBlanks(text);

    WCHAR szTempPath[MAX_PATH] = {0};
    WCHAR szLogFile[MAX_PATH] = {0};
    const DWORD length = GetTempPathW(MAX_PATH, szTempPath);
    if (length == 0 || length >= MAX_PATH)
        return;
    if (PathCombineW(szLogFile, szTempPath, kTraceFileName) == nullptr)
        return;

    platform::UniqueHandle file(CreateFileW(szLogFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return;

    __time64_t now = _time64(nullptr);
    std::tm local{};
    int day = 0, month = 0, year = 0, hour = -1, minute = -1, second = -1;
    if (_localtime64_s(&local, &now) == 0) {
        day = local.tm_mday;
        month = local.tm_mon + 1;
        year = local.tm_year + 1900;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    const std::u16string line = platform::formatString(u"%02d.%02d.%04d %02d:%02d:%02d\t%s\t%s\t%s\r\n", day,
                                                       month, year, hour, minute, second, method, step, text);
    // One write per line, so lines of two running instances never interleave.
    const std::string bytes = toFileBytes(line);
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
