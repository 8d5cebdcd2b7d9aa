#pragma once
// One test download of the connection test.

#include "platform/base/WinTypes.h"

#include <string>

class ProxySettings;

// Downloads url without writing a file; TRUE when it succeeded with expectedSize bytes. A failure's
// message text goes to *errorText; *proxyRequired (when given) tells whether a proxy demanded
// credentials while none was configured; *diagnosticText (when given) the failure in English.
BOOL TestUrl(std::u16string url, const ProxySettings* settings, ULONGLONG expectedSize,
             std::u16string* errorText, BOOL* proxyRequired, std::u16string* diagnosticText = nullptr);
