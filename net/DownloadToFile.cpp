#include "net/DownloadToFile.h"

#include "app/BuiltInTexts.h"
#include "app/FennickApp.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/LocalFile.h"
#include "net/ProxySettings.h"
#include "net/TransferPolicy.h"

#include "platform/base/TextFormat.h"
#include "platform/inet/Internet.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::UniqueInternetHandle;

constexpr const char16_t* kUserAgent = u"Tarvena Fennick";
constexpr DWORD kBlockSize = 4096;
constexpr DWORD kConnectedBits = INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN |
                                 INTERNET_CONNECTION_PROXY | INTERNET_CONNECTION_CONFIGURED;
// The platform's buffers hold 260 units with the terminator.
constexpr std::size_t kMaxSettingLength = 259;

// A value that does not fit its buffer is refused, never cut; textKey names the refusal's text.
void RequireFits(const std::u16string& value, const char16_t* operation, const char16_t* textKey) {
    if (value.size() > kMaxSettingLength)
        throw new CTextException(operation, theApp.GetText(textKey),
                                 std::u16string(operation) + u": " + EnglishText(textKey));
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
    // Whoever reads standard error learns the machine's state, not the call's name.
    const char16_t* words = (flags & INTERNET_CONNECTION_MODEM_BUSY) ? u"the modem is busy"
                            : (flags & INTERNET_CONNECTION_OFFLINE)
                                ? u"this machine is offline: no network interface other than loopback is up"
                                : u"this machine has no connection of a kind Fennick knows";
    throw new CTextException(u"InternetGetConnectedState", text, words);
}

HINTERNET OpenRequest(HINTERNET internet, const std::u16string& url, const TransferRequest& shape) {
    const bool extra = !shape.headers.empty();
    HINTERNET request = InternetOpenUrlW(internet, url.c_str(), extra ? shape.headers.c_str() : nullptr,
                                         extra ? static_cast<DWORD>(-1) : 0, shape.flags, 0);
    if (request == nullptr)
        throw new CSystemException(u"InternetOpenUrl");
    return request;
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

// One try of a download: the request, its answer and the body into the file, with the transfer
// policy's part at each step.
class DownloadTry {
public:
    DownloadTry(HINTERNET internet, const std::u16string& url, const ProxySettings& settings, LocalFile& file,
                DOWNLOAD_PROGRESS_CALLBACK callback, void* context, TransferPolicy& policy)
        : m_internet(internet), m_url(url), m_settings(settings), m_file(file), m_callback(callback),
          m_context(context), m_policy(policy) {}

    // Steps 4 to 12; the body bytes received in all. Throws the try's failure.
    ULONGLONG Run();

private:
    // Steps 8 to 12, for a final answer of that use; false when the body is to be fetched again.
    bool Receive(HINTERNET request, AnswerUse use);
    void Transfer(HINTERNET request, ULONGLONG total);

    HINTERNET m_internet;
    const std::u16string& m_url;
    const ProxySettings& m_settings;
    LocalFile& m_file;
    DOWNLOAD_PROGRESS_CALLBACK m_callback;
    void* m_context;
    TransferPolicy& m_policy;
};

ULONGLONG DownloadTry::Run() {
    for (;;) {
        // 4. Request: one on the wire, with the header lines the policy asks for.
        UniqueInternetHandle request(OpenRequest(m_internet, m_url, m_policy.NextRequest()));

        // 5.-6. Proxy authentication, at most once.
        if (IsHttpRequest(request.get()))
            AnswerProxyDemand(request.get(), m_settings);

        // 7. Final status: a 200, or the rest of a body that an earlier try began.
        const DWORD status = QueryStatus(request.get());
        const AnswerUse use = m_policy.TakeAnswer(request.get(), status);
        if (use == AnswerUse::Again)
            continue; // the whole body is asked for at once
        if (use == AnswerUse::Refused)
            throw new CTextException(u"HttpQueryInfo", platform::formatString(u"HTTP Status %u", status));
        if (Receive(request.get(), use))
            return m_policy.Received();
        // A cache's copy that is not the file: the server's own is asked for.
    }
}

bool DownloadTry::Receive(HINTERNET request, AnswerUse use) {
    // 8. Local file: created for a whole body, continued for the rest of one.
    if (m_file.Named() && use == AnswerUse::Whole)
        m_file.Create();
    m_policy.BeginBody();

    // 9.-11. Availability, total size and transfer.
    const DWORD available = QueryDataAvailable(request);
    Transfer(request, m_policy.Total(available));

    // 12. A file counts as written only once its last bytes are on disk.
    m_file.Flush();
    return m_policy.Finish();
}

// The body, block by block, into the file.
void DownloadTry::Transfer(HINTERNET request, ULONGLONG total) {
    std::vector<BYTE> buffer(kBlockSize);
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, buffer.data(), kBlockSize, &read))
            throw new CSystemException(u"InternetReadFile");
        if (read == 0)
            return;
        if (m_file.IsOpen())
            m_file.Write(buffer.data(), read);
        const bool readOn = m_policy.TakeBlock(buffer.data(), read);
        if (m_callback != nullptr)
            m_callback(m_policy.Received(), total, m_context);
        if (!readOn)
            return;
    }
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

    // 4.-12. One try, and more as the transfer policy allows.
    LocalFile file(localPath);
    TransferPolicy policy(url, options, file);
    policy.Prepare(internet.get());
    DownloadTry attempt(internet.get(), url, *settings, file, callback, context, policy);
    const ULONGLONG received = policy.Run([&] { return attempt.Run(); });
    if (policy.LeftUnread())
        return FALSE; // longer than any size the caller reads
    return expectedSize == 0 || received == expectedSize ? TRUE : FALSE;
}
