#include "app/RunReport.h"

#include "app/Diagnostics.h"
#include "app/JsonWriter.h"
#include "res/Version.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/SystemInfo.h"

#include <chrono>
#include <cstdlib>
#include <utility>

namespace {

const char16_t* OutcomeName(RunReport::Outcome outcome) {
    switch (outcome) {
    case RunReport::Outcome::Present:
        return u"present";
    case RunReport::Outcome::Installed:
        return u"installed";
    case RunReport::Outcome::Failed:
        return u"failed";
    case RunReport::Outcome::RebootRequired:
        return u"rebootRequired";
    case RunReport::Outcome::RebootInitiated:
        return u"rebootInitiated";
    case RunReport::Outcome::NotReached:
        break;
    }
    return u"notReached";
}

bool IsRebootRequest(RunReport::Outcome outcome) {
    return outcome == RunReport::Outcome::RebootRequired || outcome == RunReport::Outcome::RebootInitiated;
}

// A moment as RFC 3339 gives it, in UTC: "2024-05-01T09:30:00Z".
std::u16string TimeText(__time64_t t) {
    using namespace std::chrono;
    const sys_seconds moment{seconds{t}};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    return platform::formatString(
        u"%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
}

std::u16string SystemText(DWORD dwError) {
    WCHAR szText[1024] = {0};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, szText,
                   1024, nullptr);
    return szText[0] != 0 ? OneLine(szText) : platform::formatString(u"error %u", dwError);
}

// Writes text into a new file at strPath, flushed to disk; FALSE with the last error set.
BOOL WriteWholeFile(const std::u16string& strPath, const std::string& text) {
    platform::UniqueHandle file(CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return FALSE;
    DWORD written = 0;
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        !FlushFileBuffers(file.get()))
        return FALSE;
    return CloseHandle(file.release());
}

} // namespace

void RunReport::Start() {
    const char* path = std::getenv(kReportVariable);
    if (path == nullptr || *path == 0)
        return;
    m_path = platform::toWide(path);
    m_startedAt = _time64(nullptr);
}

void RunReport::SetCatalogue(const std::u16string& path, const std::vector<std::u16string>& components) {
    if (!Active() || m_catalogue)
        return;
    m_catalogue = path;
    for (const std::u16string& name : components)
        m_components.push_back(Component{.name = name});
}

RunReport::Component* RunReport::Current() {
    if (m_current < 0 || m_current >= static_cast<int>(m_components.size()))
        return nullptr;
    return &m_components[static_cast<std::size_t>(m_current)];
}

void RunReport::StartComponent(int index) {
    m_current = index;
}

void RunReport::AddFile(File file) {
    if (Component* component = Current())
        component->files.push_back(std::move(file));
}

void RunReport::InstallerEnded(std::optional<DWORD> status, Outcome outcome) {
    if (Component* component = Current()) {
        component->installerStatus = status;
        component->outcome = outcome;
    }
}

void RunReport::EndComponent(Outcome outcome) {
    if (Component* component = Current(); component != nullptr && !IsRebootRequest(component->outcome))
        component->outcome = outcome;
    m_current = -1;
}

void RunReport::MessageShown(const std::u16string& mainInstruction, const std::u16string& content) {
    if (!Active())
        return;
    // As the message reads on stderr in an unattended run: one line.
    const std::u16string text =
        OneLine(content.empty() ? mainInstruction : mainInstruction + u": " + content);
    Component* component = Current();
    (component != nullptr ? component->failure : m_failure) = text;
}

void RunReport::SetRunFailure(const std::u16string& text) {
    if (Active())
        m_failure = text;
}

std::string RunReport::Text(int exitStatus, __time64_t endedAt) const {
    JsonWriter json;
    json.BeginObject();
    json.Key(u"version");
    json.String(std::u16string_view(platform::toWide(FENNICK_VERSION)));
    json.Key(u"catalogue");
    json.String(m_catalogue);
    json.Key(u"started");
    json.String(std::u16string_view(TimeText(m_startedAt)));
    json.Key(u"ended");
    json.String(std::u16string_view(TimeText(endedAt)));
    json.Key(u"exitStatus");
    json.Number(exitStatus);
    json.Key(u"failure");
    json.String(m_failure);
    json.Key(u"components");
    json.BeginArray();
    for (const Component& component : m_components) {
        json.BeginObject();
        json.Key(u"name");
        json.String(std::u16string_view(component.name));
        json.Key(u"outcome");
        json.String(std::u16string_view(OutcomeName(component.outcome)));
        json.Key(u"installerStatus");
        if (component.installerStatus)
            json.Number(static_cast<ULONGLONG>(*component.installerStatus));
        else
            json.Null();
        json.Key(u"failure");
        json.String(component.failure);
        json.Key(u"files");
        json.BeginArray();
        for (const File& file : component.files) {
            json.BeginObject();
            json.Key(u"address");
            json.String(std::u16string_view(file.address));
            json.Key(u"bytes");
            json.Number(file.bytes);
            json.Key(u"sha256");
            if (file.sha256.empty())
                json.Null();
            else
                json.String(std::u16string_view(platform::toWide(file.sha256)));
            json.Key(u"retries");
            json.Number(file.retries);
            json.Key(u"seconds");
            json.Number(file.seconds);
            // Only a run that downloads ahead has the mark: any other report is as it always was.
            if (file.fetchedAhead) {
                json.Key(u"fetchedAhead");
                json.Bool(true);
            }
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

void RunReport::Write(int exitStatus) const {
    if (!Active())
        return;
    // Beside the report, so that the rename stays on one file system; named for this process, so
    // that two runs never write into one file.
    const std::u16string strTemporary =
        m_path + platform::formatString(u".%u.partial", static_cast<unsigned>(GetCurrentProcessId()));
    if (WriteWholeFile(strTemporary, Text(exitStatus, _time64(nullptr))) &&
        MoveFileExW(strTemporary.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    const DWORD dwError = GetLastError();
    DeleteFileW(strTemporary.c_str());
    Diagnose(u"the report " + m_path + u" could not be written: " + SystemText(dwError));
}
