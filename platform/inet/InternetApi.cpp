// The internet library's calls: argument checks and the handle's object, then its operation.
#include "platform/inet/Internet.h"

#include "platform/base/WideString.h"
#include "platform/inet/HttpRequest.h"
#include "platform/inet/InternetHandle.h"
#include "platform/inet/InternetSession.h"
#include "platform/kernel/LastError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr DWORD kKnownOpenUrlFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// A text argument given as pointer and length; length -1 (or a terminator first) ends it at the zero.
std::u16string_view textOf(LPCWSTR text, DWORD length) {
    if (text == nullptr)
        return {};
    std::size_t n = 0;
    while ((length == DWORD(-1) || n < length) && text[n] != 0)
        ++n;
    return {text, n};
}

// The address's scheme in lower case, empty when it has none ("name:" before anything else).
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme = url.substr(0, colon);
    const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    if (!valid)
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Writes a number into a caller's buffer of *length bytes, as a DWORD or (flag64) a 64-bit value.
BOOL putNumber(std::uint64_t value, bool flag64, LPVOID buffer, LPDWORD length) {
    const DWORD size = flag64 ? 8 : 4;
    if (length == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    if (buffer == nullptr || *length < size) {
        *length = size;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    if (!flag64 && value > 0xFFFFFFFFu)
        return fail(ERROR_ARITHMETIC_OVERFLOW);
    if (flag64)
        std::memcpy(buffer, &value, 8);
    else {
        const DWORD small = static_cast<DWORD>(value);
        std::memcpy(buffer, &small, 4);
    }
    *length = size;
    return TRUE;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Extra request headers: "Name: value" lines separated by CR LF, of the fields that ask for part of
// a body (Range, If-Range) or tell the caches on the way what they may answer (Cache-Control).
// nullopt for any other line.
std::optional<std::vector<std::string>> headerLinesOf(std::u16string_view text) {
    std::vector<std::string> lines;
    const std::string utf8 = platform::toUtf8(text);
    std::size_t begin = 0;
    while (begin < utf8.size()) {
        const auto end = std::min(utf8.find("\r\n", begin), utf8.size());
        const std::string line = utf8.substr(begin, end - begin);
        begin = end + 2;
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        const std::string name = colon == std::string::npos ? line : line.substr(0, colon);
        const std::string field = lowerCase(name);
        if (field != "range" && field != "if-range" && field != "cache-control")
            return std::nullopt;
        if (line.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        lines.push_back(line);
    }
    return lines;
}

// A text field of the final response as UTF-16 into a caller's buffer of *length bytes: *length
// becomes the bytes written without the terminator, or (ERROR_INSUFFICIENT_BUFFER) the bytes needed
// with it. HTTP_QUERY_CUSTOM reads the field's name from the buffer.
BOOL putFieldText(const platform::ResponseHeaders& response, DWORD level, LPVOID buffer, LPDWORD length) {
    if (length == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    std::string name = level == HTTP_QUERY_ETAG            ? "ETag"
                       : level == HTTP_QUERY_LAST_MODIFIED ? "Last-Modified"
                                                           : "";
    if (level == HTTP_QUERY_CUSTOM) {
        if (buffer == nullptr)
            return fail(ERROR_INVALID_PARAMETER);
        name = platform::toUtf8(textOf(static_cast<LPCWSTR>(buffer), *length / sizeof(char16_t)));
    }
    const auto value = response.field(name);
    if (!value)
        return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    const std::u16string text = platform::toWide(*value);
    const DWORD needed = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    if (buffer == nullptr || *length < needed) {
        *length = needed;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text.c_str(), needed);
    *length = needed - sizeof(char16_t);
    return TRUE;
}

} // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags) {
    platform::SessionSettings settings;
    settings.userAgent = platform::toUtf8(textOf(agent, DWORD(-1)));
    settings.accessType = accessType;
    settings.proxies = platform::ProxyList::parse(textOf(proxy, DWORD(-1)));
    const bool knownType = accessType == INTERNET_OPEN_TYPE_PRECONFIG ||
                           accessType == INTERNET_OPEN_TYPE_DIRECT ||
                           accessType == INTERNET_OPEN_TYPE_PROXY ||
                           accessType == INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    const bool proxyMissing = accessType == INTERNET_OPEN_TYPE_PROXY && settings.proxies.empty();
    if (!knownType || proxyMissing || !textOf(proxyBypass, DWORD(-1)).empty() || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::makeInternetHandle(std::make_unique<platform::InternetSession>(std::move(settings)));
}

HINTERNET InternetOpenUrlW(HINTERNET internet, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context) {
    auto* session = platform::internetObjectAs<platform::InternetSession>(internet);
    if (session == nullptr)
        return nullptr;
    auto lines = headerLinesOf(textOf(headers, headersLength));
    if (url == nullptr || !lines || (flags & ~kKnownOpenUrlFlags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string address = platform::toUtf8(textOf(url, DWORD(-1)));
    std::string scheme = schemeOf(address);
    if (scheme != "http" && scheme != "https") {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    auto request = std::make_unique<platform::HttpRequest>(session->settings(), std::move(address),
                                                           std::move(scheme), flags, std::move(*lines));
    if (!request->send())
        return nullptr;
    return platform::makeInternetHandle(std::move(request));
}

BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength) {
    auto* http = platform::internetObjectAs<platform::HttpRequest>(request);
    if (http == nullptr)
        return FALSE;
    if (!textOf(headers, headersLength).empty() || (optional != nullptr && optionalLength != 0))
        return fail(ERROR_INVALID_PARAMETER);
    return http->send() ? TRUE : FALSE;
}

BOOL InternetQueryOptionW(HINTERNET internet, DWORD option, LPVOID buffer, LPDWORD bufferLength) {
    platform::InternetHandle* object = platform::internetObjectOf(internet);
    if (object == nullptr)
        return FALSE;
    if (option != INTERNET_OPTION_HANDLE_TYPE)
        return fail(ERROR_INTERNET_INVALID_OPTION);
    return putNumber(object->handleType(), false, buffer, bufferLength);
}

BOOL InternetSetOptionW(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
    platform::InternetHandle* object = platform::internetObjectOf(internet);
    if (object == nullptr)
        return FALSE;
    if (option == INTERNET_OPTION_RECEIVE_TIMEOUT || option == INTERNET_OPTION_TIME_LIMIT) {
        DWORD milliseconds = 0;
        if (buffer == nullptr || bufferLength < sizeof milliseconds)
            return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(&milliseconds, buffer, sizeof milliseconds);
        if (milliseconds == 0)
            return fail(ERROR_INVALID_PARAMETER);
        if (option == INTERNET_OPTION_TIME_LIMIT)
            object->setTimeLimit(std::chrono::milliseconds(milliseconds));
        else
            object->setReceiveTimeout(std::chrono::milliseconds(milliseconds));
        return TRUE;
    }
    if (option != INTERNET_OPTION_PROXY_USERNAME && option != INTERNET_OPTION_PROXY_PASSWORD)
        return fail(ERROR_INTERNET_INVALID_OPTION);
    object->setProxyCredential(option, std::u16string(textOf(static_cast<LPCWSTR>(buffer), bufferLength)));
    return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
    auto* http = platform::internetObjectAs<platform::HttpRequest>(request);
    if (http == nullptr)
        return FALSE;
    const bool flag64 = (infoLevel & HTTP_QUERY_FLAG_NUMBER64) != 0;
    const bool number = flag64 || (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
    const DWORD level = infoLevel & 0xFFFF;
    const bool knownNumber = level == HTTP_QUERY_STATUS_CODE || level == HTTP_QUERY_CONTENT_LENGTH;
    const bool knownText =
        level == HTTP_QUERY_ETAG || level == HTTP_QUERY_LAST_MODIFIED || level == HTTP_QUERY_CUSTOM;
    if ((number ? !knownNumber : !knownText) ||
        (infoLevel & ~(HTTP_QUERY_FLAG_NUMBER | HTTP_QUERY_FLAG_NUMBER64 | 0xFFFF)) != 0)
        return fail(ERROR_INVALID_PARAMETER);
    if (index != nullptr && *index != 0)
        return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    const platform::ResponseHeaders& response = http->response();
    if (!number)
        return putFieldText(response, level, buffer, bufferLength);
    if (level == HTTP_QUERY_STATUS_CODE) {
        if (response.status() == 0)
            return fail(ERROR_HTTP_HEADER_NOT_FOUND);
        return putNumber(response.status(), flag64, buffer, bufferLength);
    }
    if (!response.contentLength())
        return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    return putNumber(*response.contentLength(), flag64, buffer, bufferLength);
}

BOOL InternetQueryDataAvailable(HINTERNET request, LPDWORD bytesAvailable, DWORD flags, DWORD_PTR context) {
    auto* http = platform::internetObjectAs<platform::HttpRequest>(request);
    if (http == nullptr)
        return FALSE;
    if (bytesAvailable == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    return http->waitForBody(*bytesAvailable) ? TRUE : FALSE;
}

BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
    if (bytesRead != nullptr)
        *bytesRead = 0;
    auto* http = platform::internetObjectAs<platform::HttpRequest>(request);
    if (http == nullptr)
        return FALSE;
    if (bytesRead == nullptr || (buffer == nullptr && bytesToRead != 0))
        return fail(ERROR_INVALID_PARAMETER);
    return http->read(buffer, bytesToRead, *bytesRead) ? TRUE : FALSE;
}

BOOL InternetCloseHandle(HINTERNET internet) {
    return platform::closeInternetHandle(internet) ? TRUE : FALSE;
}
