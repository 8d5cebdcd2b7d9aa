#pragma once
// The internet library's error codes, as the platform numbers them. FormatMessageW has a text for each.

#include "platform/base/WinTypes.h"

constexpr DWORD INTERNET_ERROR_BASE = 12000;

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;                // no answer in time
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;         // the library itself failed
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;            // the address is malformed
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;    // not http or https
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;      // server or proxy name unknown
constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;         // option not known for this handle
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;    // the caller stopped the request
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;  // the call needs another kind of handle
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;         // no connection to server or proxy
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;     // the peer ended the connection early
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;       // the peer reset the connection
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;           // the response has no such header
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;    // the answer is not HTTP
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;            // too many redirects, or to another scheme
constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157; // the secure channel could not be set up
constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;         // the server's certificate is not trusted
