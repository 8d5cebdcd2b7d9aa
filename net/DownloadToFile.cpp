#include "net/DownloadToFile.h"

#include "app/BuiltInTexts.h"
#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DigestMismatch.h"
#include "net/DownloadTuning.h"
#include "net/ProxySettings.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/crypt/FileDigest.h"
#include "platform/inet/Internet.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LastError.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::UniqueHandle;
using platform::UniqueInternetHandle;
using Clock = std::chrono::steady_clock;

constexpr const char16_t* kUserAgent = u"Tarvena Fennick";
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
constexpr DWORD kBlockSize = 4096;
constexpr DWORD kConnectedBits = INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN |
                                 INTERNET_CONNECTION_PROXY | INTERNET_CONNECTION_CONFIGURED;
// The platform's buffers hold 260 units with the terminator.
constexpr std::size_t kMaxSettingLength = 259;
// Tries after the first one, each after twice the pause of the one before.
constexpr int kMaxRetries = 3;
// The free space is looked at again after this many bytes are written.
constexpr ULONGLONG kSpaceCheckInterval = 256 * 1024;

// A value that does not fit its buffer is refused, never cut; textKey names the refusal's text.
void RequireFits(const std::u16string& value, const char16_t* operation, const char16_t* textKey) {
    if (value.size() > kMaxSettingLength)
        throw new CTextException(operation, theApp.GetText(textKey));
}

HINTERNET OpenInternet(const ProxySettings& settings) {
    HINTERNET internet = nullptr;
    if (settings.m_bUseProxy) {
        RequireFits(settings.m_strAddress, u"InternetOpen", u"E_PROXY_ADDRESS_TOO_LONG");
        internet =
            InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PROXY, settings.m_strAddress.c_str(), nullptr, 0);
    } else {
        internet = InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    }
    if (internet == nullptr)
        throw new CSystemException(u"InternetOpen");
    return internet;
}

void CheckConnectedState() {
    DWORD flags = 0;
    if (!InternetGetConnectedState(&flags, 0))
        throw new CSystemException(u"InternetGetConnectedState");
    if (flags & kConnectedBits)
        return;
    const char16_t* text = (flags & INTERNET_CONNECTION_MODEM_BUSY) ? u"INTERNET_CONNECTION_MODEM_BUSY"
                           : (flags & INTERNET_CONNECTION_OFFLINE)  ? u"INTERNET_CONNECTION_OFFLINE"
                                                                    : u"UNKNOWN_ERROR";
    throw new CTextException(u"InternetGetConnectedState", text);
}

// A silent answer counts as a cut connection after this long, so that it is tried again.
void SetStallTimeout(HINTERNET internet, std::chrono::milliseconds timeout) {
    DWORD milliseconds = static_cast<DWORD>(timeout.count());
    if (milliseconds != 0 &&
        !InternetSetOptionW(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds, sizeof milliseconds))
        throw new CSystemException(u"InternetSetOption");
}

void SendAgain(HINTERNET request) {
    if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0))
        throw new CSystemException(u"HttpSendRequest");
}

DWORD QueryStatus(HINTERNET request) {
    DWORD status = 0;
    DWORD length = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr))
        throw new CSystemException(u"HttpQueryInfo");
    return status;
}

// A text field of the response (HTTP_QUERY_CUSTOM: the field called name); empty when it has none.
std::u16string QueryText(HINTERNET request, DWORD level, const std::u16string& name = u"") {
    std::u16string buffer(std::max<std::size_t>(name.size() + 1, 128), u'\0');
    for (int pass = 0; pass < 2; ++pass) {
        buffer.replace(0, name.size() + 1, name.c_str(), name.size() + 1);
        DWORD length = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        if (HttpQueryInfoW(request, level, buffer.data(), &length, nullptr)) {
            buffer.resize(length / sizeof(char16_t));
            return buffer;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.assign(length / sizeof(char16_t) + name.size() + 1, u'\0');
    }
    return u"";
}

// What an If-Range can name so that a changed body is sent whole: a strong entity tag, else the
// modification date.
std::u16string ResumeValidator(HINTERNET request) {
    const std::u16string tag = QueryText(request, HTTP_QUERY_ETAG);
    if (!tag.empty() && tag.rfind(u"W/", 0) != 0)
        return tag;
    return QueryText(request, HTTP_QUERY_LAST_MODIFIED);
}

// Whether a partial answer carries the body from offset on.
bool StartsAt(HINTERNET request, ULONGLONG offset) {
    const std::u16string range = QueryText(request, HTTP_QUERY_CUSTOM, u"Content-Range");
    return range.rfind(u"bytes " + platform::toWide(std::to_string(offset)) + u"-", 0) == 0;
}

std::optional<ULONGLONG> ContentLength(HINTERNET request) {
    ULONGLONG length = 0;
    DWORD size = sizeof length;
    if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, &length, &size,
                       nullptr))
        return length;
    return std::nullopt;
}

DWORD QueryDataAvailable(HINTERNET request) {
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request, &available, 0, 0))
        throw new CSystemException(u"InternetQueryDataAvailable");
    return available;
}

bool IsHttpRequest(HINTERNET request) {
    DWORD type = 0;
    DWORD length = sizeof type;
    if (!InternetQueryOptionW(request, INTERNET_OPTION_HANDLE_TYPE, &type, &length))
        throw new CSystemException(u"InternetQueryOption");
    return type == INTERNET_HANDLE_TYPE_HTTP_REQUEST || type == INTERNET_HANDLE_TYPE_CONNECT_HTTP;
}

void SetCredential(HINTERNET request, DWORD option, const std::u16string& value, const char16_t* textKey) {
    RequireFits(value, u"InternetSetOption", textKey);
    std::u16string copy = value;
    if (!InternetSetOptionW(request, option, copy.data(), static_cast<DWORD>(copy.size())))
        throw new CSystemException(u"InternetSetOption");
}

// Answers one demand for proxy authentication with the record's credentials.
void AnswerProxyDemand(HINTERNET request, const ProxySettings& settings) {
    if (QueryStatus(request) != 407)
        return;
    if (!settings.m_bUseProxy)
        throw new CProxyExpectedException();
    // The proxy's own answer is read to its end and discarded.
    std::vector<BYTE> answer(QueryDataAvailable(request));
    DWORD read = 0;
    do {
        read = 0;
        InternetReadFile(request, answer.data(), static_cast<DWORD>(answer.size()), &read);
    } while (read != 0);
    SetCredential(request, INTERNET_OPTION_PROXY_USERNAME, settings.m_strUserName,
                  u"E_PROXY_USERNAME_TOO_LONG");
    SetCredential(request, INTERNET_OPTION_PROXY_PASSWORD, settings.m_strPassword,
                  u"E_PROXY_PASSWORD_TOO_LONG");
    SendAgain(request);
}

// Written front to back and flushed at the end: the write-back runs while the body arrives.
HANDLE CreateLocalFile(const std::u16string& localPath) {
    HANDLE file = CreateFileW(localPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        throw new CSystemException(u"CreateFile");
    return file;
}

// Writes one block of the body to the local file.
void WriteBlock(HANDLE file, const BYTE* data, DWORD size) {
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr))
        throw new CSystemException(u"WriteFile");
}

std::u16string NumberText(ULONGLONG value) {
    return platform::toWide(std::to_string(value));
}

// Whether a transfer keeps the low-speed limit, averaged over windows of the limit's time.
class SpeedWatch {
public:
    SpeedWatch(const DownloadTuning& tuning, ULONGLONG received)
        : m_limit(tuning.lowSpeedLimit), m_window(tuning.lowSpeedTime), m_start(Clock::now()),
          m_bytesAtStart(received) {}

    bool TooSlow(ULONGLONG received) {
        const auto now = Clock::now();
        if (m_limit == 0 || m_window.count() <= 0 || now - m_start < m_window)
            return false;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        const bool slow =
            static_cast<double>(received - m_bytesAtStart) < static_cast<double>(m_limit) * seconds;
        m_start = now;
        m_bytesAtStart = received;
        return slow;
    }

private:
    ULONGLONG m_limit;
    std::chrono::milliseconds m_window;
    Clock::time_point m_start;
    ULONGLONG m_bytesAtStart;
};

// One download across its tries: the local file as far as it is written, and what a request for
// the rest of the body needs.
class Download {
public:
    Download(HINTERNET internet, const std::u16string& url, const ProxySettings& settings,
             const std::u16string& localPath, DOWNLOAD_PROGRESS_CALLBACK callback, void* context,
             const DownloadOptions& options, const DownloadTuning& tuning)
        : m_internet(internet), m_url(url), m_settings(settings), m_localPath(localPath),
          m_callback(callback), m_context(context), m_options(options), m_tuning(tuning) {}

    // One request and its body; the body bytes received in all. Throws the try's failure.
    ULONGLONG Try();
    // Whether the last try's failure was the server's answer that another try may mend.
    bool ServerFailed() const { return m_serverFailed; }
    // Whether the last try failed for a transfer below the low-speed limit.
    bool TooSlow() const { return m_tooSlow; }

private:
    HINTERNET OpenRequest(bool resuming);
    [[noreturn]] void FailStatus(DWORD status, bool resuming);
    void Transfer(HINTERNET request, ULONGLONG total);
    void CheckBounds(ULONGLONG& nextSpaceCheck, SpeedWatch& speed);
    void CheckFreeSpace();
    void CheckDigest();
    void DiscardFile();
    [[noreturn]] void FailLeavingNothing(const char16_t* operation, const std::u16string& text);

    HINTERNET m_internet;
    const std::u16string& m_url;
    const ProxySettings& m_settings;
    const std::u16string& m_localPath;
    DOWNLOAD_PROGRESS_CALLBACK m_callback;
    void* m_context;
    const DownloadOptions& m_options;
    const DownloadTuning& m_tuning;

    UniqueHandle m_file;
    bool m_fileOnDisk = false; // a regular file, whose file system's free space counts
    ULONGLONG m_received = 0;
    ULONGLONG m_announced = 0; // the whole body's announced size, 0 when unknown
    std::u16string m_validator;
    // The digest of the m_received bytes written, kept across a cut: a resumed file is continued
    // through the same open handle, so these are exactly the bytes it holds.
    platform::Sha256 m_digest;
    bool m_serverFailed = false;
    bool m_tooSlow = false;
};

HINTERNET Download::OpenRequest(bool resuming) {
    std::u16string headers;
    if (resuming)
        headers = u"Range: bytes=" + NumberText(m_received) + u"-\r\nIf-Range: " + m_validator + u"\r\n";
    HINTERNET request = InternetOpenUrlW(m_internet, m_url.c_str(), resuming ? headers.c_str() : nullptr,
                                         resuming ? static_cast<DWORD>(-1) : 0, kOpenFlags, 0);
    if (request == nullptr)
        throw new CSystemException(u"InternetOpenUrl");
    return request;
}

// A status that is neither a whole body nor the rest asked for fails the try.
void Download::FailStatus(DWORD status, bool resuming) {
    // A server that breaks a resumed answer gets the next try without a range.
    if (resuming)
        m_validator.clear();
    m_serverFailed = status / 100 == 5 || resuming;
    throw new CTextException(u"HttpQueryInfo", platform::formatString(u"HTTP Status %u", status));
}

ULONGLONG Download::Try() {
    m_serverFailed = false;
    m_tooSlow = false;
    const bool resuming = m_received > 0 && !m_validator.empty();

    // 4. Request: one on the wire; after a cut, one for the rest of the body.
    UniqueInternetHandle request(OpenRequest(resuming));

    // 5.-6. Proxy authentication, at most once.
    if (IsHttpRequest(request.get()))
        AnswerProxyDemand(request.get(), m_settings);

    // 7. Only a 200, or the rest of the body asked for, has a body worth keeping.
    const DWORD status = QueryStatus(request.get());
    const bool resumed = resuming && status == 206 && StartsAt(request.get(), m_received);
    if (!resumed) {
        if (status != 200)
            FailStatus(status, resuming);
        m_received = 0;
        m_digest.reset();
        m_validator = ResumeValidator(request.get());
    }
    const std::optional<ULONGLONG> length = ContentLength(request.get());
    m_announced = length ? m_received + *length : 0;
    if (m_options.maxBodySize != 0 && m_announced > m_options.maxBodySize)
        FailLeavingNothing(u"InternetReadFile", platform::formatWithValue(TableText(u"E_DOWNLOAD_TOO_LARGE"),
                                                                          NumberText(m_options.maxBodySize)));

    // 8. Local file: created for a whole body, continued for the rest of one.
    if (!m_localPath.empty() && !resumed) {
        m_file.reset();
        m_file.reset(CreateLocalFile(m_localPath));
        std::error_code error;
        m_fileOnDisk = std::filesystem::is_regular_file(platform::nativePath(m_localPath), error);
    }
    CheckFreeSpace();

    // 9.-11. Size and transfer.
    const DWORD available = QueryDataAvailable(request.get());
    Transfer(request.get(), length ? m_announced : m_received + available);

    // 12. A file counts as written only once its last bytes are on disk.
    if (m_file.valid() && !FlushFileBuffers(m_file.get()))
        throw new CSystemException(u"WriteFile");
    CheckDigest();
    return m_received;
}

// The body, block by block, into the file.
void Download::Transfer(HINTERNET request, ULONGLONG total) {
    std::vector<BYTE> buffer(kBlockSize);
    ULONGLONG nextSpaceCheck = m_received + kSpaceCheckInterval;
    SpeedWatch speed(m_tuning, m_received);
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, buffer.data(), kBlockSize, &read))
            throw new CSystemException(u"InternetReadFile");
        if (read == 0)
            return;
        if (m_file.valid())
            WriteBlock(m_file.get(), buffer.data(), read);
        if (!m_options.sha256.empty())
            m_digest.update(buffer.data(), read);
        m_received += read;
        CheckBounds(nextSpaceCheck, speed);
        if (m_callback != nullptr)
            m_callback(m_received, total, m_context);
    }
}

void Download::CheckBounds(ULONGLONG& nextSpaceCheck, SpeedWatch& speed) {
    if (m_options.maxBodySize != 0 && m_received > m_options.maxBodySize)
        FailLeavingNothing(u"InternetReadFile", platform::formatWithValue(TableText(u"E_DOWNLOAD_TOO_LARGE"),
                                                                          NumberText(m_options.maxBodySize)));
    if (m_received >= nextSpaceCheck) {
        CheckFreeSpace();
        nextSpaceCheck = m_received + kSpaceCheckInterval;
    }
    if (m_options.retry && speed.TooSlow(m_received)) {
        m_tooSlow = true;
        SetLastError(ERROR_INTERNET_TIMEOUT);
        throw new CSystemException(u"InternetReadFile");
    }
}

// The file's file system keeps the reserve, with room for what is still to come.
void Download::CheckFreeSpace() {
    if (!m_fileOnDisk)
        return;
    std::error_code error;
    const auto space = std::filesystem::space(platform::nativePath(m_localPath), error);
    if (error)
        return;
    const ULONGLONG remaining = m_announced > m_received ? m_announced - m_received : 0;
    const ULONGLONG needed = remaining + m_tuning.diskReserve;
    if (space.available >= needed)
        return;
    const std::u16string text = platform::formatWithValue(
        platform::formatWithValue(TableText(u"E_NOT_ENOUGH_DISK_SPACE"), NumberText(needed)),
        NumberText(space.available));
    FailLeavingNothing(u"WriteFile", text);
}

// A whole body that is not the one named is refused and not kept.
void Download::CheckDigest() {
    if (m_options.sha256.empty())
        return;
    const std::string digest = m_digest.hex();
    const std::u16string actual(digest.begin(), digest.end());
    if (actual == m_options.sha256)
        return;
    DiscardFile();
    throw DigestMismatch(m_url, m_options.sha256, actual);
}

void Download::DiscardFile() {
    if (m_file.valid()) {
        m_file.reset();
        DeleteFileW(m_localPath.c_str());
    }
}

// A download over a bound takes back what it wrote.
void Download::FailLeavingNothing(const char16_t* operation, const std::u16string& text) {
    DiscardFile();
    throw new CTextException(operation, text);
}

void ReportRetry(const std::u16string& url, const std::u16string& failure, bool tooSlow,
                 const DownloadTuning& tuning, int retry, std::chrono::milliseconds pause) {
    std::u16string line = url + u": " + OneLine(failure);
    if (tooSlow)
        line += platform::formatString(u" (less than %u bytes a second over %u ms)",
                                       static_cast<unsigned long long>(tuning.lowSpeedLimit),
                                       static_cast<unsigned long long>(tuning.lowSpeedTime.count()));
    line += platform::formatString(u"; retry %d of %d in %u ms", retry, kMaxRetries,
                                   static_cast<unsigned long long>(pause.count()));
    Diagnose(line);
}

// Whether a transfer failure may go away with another try: the connection failed, was cut or reset,
// or stayed silent; a wrong address, name or certificate, and the local file, stay as they are.
bool IsTransient(const CSystemException& failure) {
    const std::u16string& operation = failure.m_strOperation;
    if (operation != u"InternetOpenUrl" && operation != u"HttpSendRequest" &&
        operation != u"InternetQueryDataAvailable" && operation != u"InternetReadFile")
        return false;
    switch (failure.m_dwError) {
    case ERROR_INTERNET_TIMEOUT:
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return true;
    default:
        return false;
    }
}

// The pause before the next try; a stop ends it early, and the try then fails at once.
void Pause(std::chrono::milliseconds pause, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock<std::mutex> lock(mutex);
    woken.wait_for(lock, stop, pause, [] { return false; });
}

} // namespace

BOOL DownloadToFile(std::u16string url, const ProxySettings* settings, std::u16string localPath,
                    ULONGLONG expectedSize, DOWNLOAD_PROGRESS_CALLBACK callback, void* context,
                    const DownloadOptions& options) {
    // 1. Settings: the stored ones unless the caller brings a record.
    std::optional<ProxySettings> stored;
    if (settings == nullptr) {
        stored.emplace();
        stored->Load();
        settings = &*stored;
    }

    const platform::InternetStopScope stopScope(options.stop);

    // 2.-3. Internet handle and connection state.
    UniqueInternetHandle internet(OpenInternet(*settings));
    CheckConnectedState();

    // A stall is a reason to try again, so only a download that retries looks for one.
    const DownloadTuning tuning = DownloadTuning::FromEnvironment();
    if (options.retry)
        SetStallTimeout(internet.get(), tuning.stallTimeout);

    // 4.-12. One try, and for a transient failure up to kMaxRetries more.
    Download download(internet.get(), url, *settings, localPath, callback, context, options, tuning);
    for (int retry = 1;; ++retry) {
        const auto pause = tuning.retryPause * (1 << (retry - 1));
        try {
            const ULONGLONG received = download.Try();
            return expectedSize == 0 || received == expectedSize ? TRUE : FALSE;
        } catch (CSystemException* e) {
            if (!options.retry || retry > kMaxRetries || !IsTransient(*e))
                throw;
            ReportRetry(url, e->GetMessageText(), download.TooSlow(), tuning, retry, pause);
            delete e;
        } catch (CTextException* e) {
            if (!options.retry || retry > kMaxRetries || !download.ServerFailed())
                throw;
            ReportRetry(url, e->GetMessageText(), false, tuning, retry, pause);
            delete e;
        }
        Pause(pause, options.stop);
    }
}
