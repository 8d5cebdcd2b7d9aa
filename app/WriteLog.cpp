#include "app/WriteLog.h"

#include "platform/base/TextFormat.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/TempPath.h"
#include "platform/kernel/Time.h"

#include <mutex>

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

// The trace file stays open for the run: opening it for every line cost more than the line.
// It is opened again only when the temporary folder changes. The handle appends, and each line
// goes to the file with one write as it is made, so a crash loses no line, another reader sees
// each line at once, and two running instances interleave whole lines.
class TraceFile {
public:
    HANDLE at(const std::u16string& path) {
        if (m_file.valid() && path == m_path)
            return m_file.get();
        m_file.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        m_path = m_file.valid() ? path : std::u16string();
        return m_file.get();
    }

private:
    std::u16string m_path;
    platform::UniqueHandle m_file;
};

} // namespace

std::u16string TraceFilePath() {
    WCHAR szTempPath[MAX_PATH] = {0};
    WCHAR szLogFile[MAX_PATH] = {0};
    const DWORD length = GetTempPathW(MAX_PATH, szTempPath);
    if (length == 0 || length >= MAX_PATH || PathCombineW(szLogFile, szTempPath, kTraceFileName) == nullptr)
        return u"";
    return szLogFile;
}

void WriteLog(std::u16string method, std::u16string step, std::u16string text) {
    breaksToBlanks(method);
    breaksToBlanks(step);
    breaksToBlanks(text);

    const std::u16string strLogFile = TraceFilePath();
    if (strLogFile.empty())
        return;

    static std::mutex lock;
    // Open until the process ends, when the system closes it: every line is in the file already,
    // and a close at exit could come after the platform's handle table is gone.
    static TraceFile* const trace = new TraceFile;
    const std::lock_guard<std::mutex> held(lock);
    const HANDLE file = trace->at(strLogFile);
    if (file == INVALID_HANDLE_VALUE)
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
    const std::string bytes = toFileBytes(line);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
