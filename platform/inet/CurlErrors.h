#pragma once
// The internet error code for the way a libcurl transfer failed.

#include "platform/base/WinTypes.h"

#include <curl/curl.h>

namespace platform {

// code: the transfer's result; osError: the errno libcurl kept of the failing socket call;
// responseSeen: a status line had arrived before the failure.
DWORD internetErrorOf(CURLcode code, long osError, bool responseSeen);

} // namespace platform
