#include "net/DownloadToFile.h"

#include "app/FennickApp.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/ProxySettings.h"

#include "platform/base/TextFormat.h"
#include "platform/inet/Internet.h"
#include "platform/kernel/Files.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

using platform::UniqueHandle;
using platform::UniqueInternetHandle;

constexpr const char16_t* kUserAgent = u"Tarvena Fennick";
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
constexpr DWORD kBlockSize = 4096;
constexpr DWORD kConnectedBits = INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN |
                                 INTERNET_CONNECTION_PROXY | INTERNET_CONNECTION_CONFIGURED;
// The platform's buffers hold 260 units with the terminator.
constexpr std::size_t kMaxSettingLength = 259;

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

HANDLE CreateLocalFile(const std::u16string& localPath) {
    HANDLE file = CreateFileW(localPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        throw new CSystemException(u"CreateFile");
    return file;
}

// The announced size, or what the availability query saw when the response announces none.
ULONGLONG TotalSize(HINTERNET request, DWORD available) {
    ULONGLONG length = 0;
    DWORD size = sizeof length;
    if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, &length, &size,
                       nullptr))
        return length;
    return available;
}

ULONGLONG Transfer(HINTERNET request, HANDLE file, ULONGLONG total, DOWNLOAD_PROGRESS_CALLBACK callback,
                   void* context) {
    std::vector<BYTE> buffer(kBlockSize);
    ULONGLONG received = 0;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, buffer.data(), kBlockSize, &read))
            throw new CSystemException(u"InternetReadFile");
        if (read == 0)
            return received;
        DWORD written = 0;
        if (file != nullptr && !WriteFile(file, buffer.data(), read, &written, nullptr))
            throw new CSystemException(u"WriteFile");
        received += read;
        if (callback != nullptr)
            callback(received, total, context);
    }
}

} // namespace

BOOL DownloadToFile(std::u16string url, const ProxySettings* settings, std::u16string localPath,
                    ULONGLONG expectedSize, DOWNLOAD_PROGRESS_CALLBACK callback, void* context) {
    // 1. Settings: the stored ones unless the caller brings a record.
    std::optional<ProxySettings> stored;
    if (settings == nullptr) {
        stored.emplace();
        stored->Load();
        settings = &*stored;
    }

    // 2.-3. Internet handle and connection state.
    UniqueInternetHandle internet(OpenInternet(*settings));
    CheckConnectedState();

    // 4. Request, opened and sent once more.
    UniqueInternetHandle request(InternetOpenUrlW(internet.get(), url.c_str(), nullptr, 0, kOpenFlags, 0));
    if (!request)
        throw new CSystemException(u"InternetOpenUrl");
    SendAgain(request.get());

    // 5.-6. Proxy authentication, at most once.
    if (IsHttpRequest(request.get()))
        AnswerProxyDemand(request.get(), *settings);

    // 7. Only a 200 has a body worth keeping.
    const DWORD status = QueryStatus(request.get());
    if (status != 200)
        throw new CTextException(u"HttpQueryInfo", platform::formatString(u"HTTP Status %u", status));

    // 8.-11. Local file, size and transfer.
    UniqueHandle file;
    if (!localPath.empty())
        file.reset(CreateLocalFile(localPath));
    const DWORD available = QueryDataAvailable(request.get());
    const ULONGLONG total = TotalSize(request.get(), available);
    const ULONGLONG received =
        Transfer(request.get(), file.valid() ? file.get() : nullptr, total, callback, context);

    // 12. A file counts as written only once its last bytes are on disk.
    if (file.valid() && !FlushFileBuffers(file.get()))
        throw new CSystemException(u"WriteFile");
    return expectedSize == 0 || received == expectedSize ? TRUE : FALSE;
}
