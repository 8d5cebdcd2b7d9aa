#include "app/WriteLog.h"

#include "platform/kernel/Files.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/TempPath.h"
#include "platform/kernel/Time.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

// The bytes of one text appended to line: one byte per character, U+0000 to U+00FF as the byte of
// that value, anything above as "?"; line breaks as blanks, so one call is one line.
void appendFileBytes(std::string& line, const std::u16string& text) {
    // At most one byte a code unit: written in place, then cut to what was written.
    const std::size_t start = line.size();
    line.resize(start + text.size());
    char* out = line.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c <= 0xFF) {
            *out++ = (c == u'\r' || c == u'\n') ? ' ' : static_cast<char>(c);
            continue;
        }
        // A surrogate pair is one character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        *out++ = '?';
    }
    line.resize(static_cast<std::size_t>(out - line.data()));
}

// Two decimal digits (or "-1", which the platform writes for a time it could not convert).
void appendTwoDigits(std::string& line, int value) {
    if (value < 0) {
        line += "-1";
        return;
    }
    line.push_back(static_cast<char>('0' + value / 10 % 10));
    line.push_back(static_cast<char>('0' + value % 10));
}

// "dd.mm.yyyy hh:mm:ss", the local time at now; zeros and -1 when it cannot be converted.
std::string timeStamp(__time64_t now) {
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
    std::string stamp;
    appendTwoDigits(stamp, day);
    stamp.push_back('.');
    appendTwoDigits(stamp, month);
    stamp.push_back('.');
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%04d", year);
    stamp.append(digits, static_cast<std::size_t>(length));
    stamp.push_back(' ');
    appendTwoDigits(stamp, hour);
    stamp.push_back(':');
    appendTwoDigits(stamp, minute);
    stamp.push_back(':');
    appendTwoDigits(stamp, second);
    return stamp;
}

// The trace file stays open for the run: opening it for every line cost more than the line.
// It is opened again only when the temporary folder changes, so the file's path is joined once per
// folder, not per line. The handle appends, and each line goes to the file with one write as it is
// made, so a crash loses no line, another reader sees each line at once, and two running instances
// interleave whole lines.
class TraceFile {
public:
    HANDLE in(std::u16string_view folder) {
        if (m_file.valid() && folder == m_folder)
            return m_file.get();
        m_folder.clear();
        WCHAR szLogFile[MAX_PATH] = {0};
        const std::u16string path(folder);
        if (PathCombineW(szLogFile, path.c_str(), kTraceFileName) == nullptr) {
            m_file.reset();
            return INVALID_HANDLE_VALUE;
        }
        m_file.reset(CreateFileW(szLogFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (m_file.valid())
            m_folder = path;
        return m_file.get();
    }

    // The time stamp of the line: a run writes many lines a second, and converting the time was
    // the larger part of a line's cost, so the stamp is made again only when the second changes.
    const std::string& stampAt(__time64_t now) {
        if (!m_stampSecond || *m_stampSecond != now) {
            m_stamp = timeStamp(now);
            m_stampSecond = now;
        }
        return m_stamp;
    }

    // The line being written; its memory is kept from line to line.
    std::string line;

private:
    std::u16string m_folder;
    platform::UniqueHandle m_file;
    std::optional<__time64_t> m_stampSecond;
    std::string m_stamp;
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
    WCHAR szTempPath[MAX_PATH] = {0};
    const DWORD length = GetTempPathW(MAX_PATH, szTempPath);
    if (length == 0 || length >= MAX_PATH)
        return;

    static std::mutex lock;
    // Open until the process ends, when the system closes it: every line is in the file already,
    // and a close at exit could come after the platform's handle table is gone.
    static TraceFile* const trace = new TraceFile;
    const std::lock_guard<std::mutex> held(lock);
    const HANDLE file = trace->in(std::u16string_view(szTempPath, length));
    if (file == INVALID_HANDLE_VALUE)
        return;

    std::string& line = trace->line;
    line.clear();
    line += trace->stampAt(_time64(nullptr));
    line.push_back('\t');
    appendFileBytes(line, method);
    line.push_back('\t');
    appendFileBytes(line, step);
    line.push_back('\t');
    appendFileBytes(line, text);
    line += "\r\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
