#pragma once
// Reading local files through the platform, and the platform's words for why that failed.

#include "platform/base/WinTypes.h"

#include <string>

namespace checker {

// The file opened for reading (shared with other readers); INVALID_HANDLE_VALUE with the last
// error set when it cannot be.
HANDLE openForReading(const std::u16string& path);

// The system's text for a platform error code, on one line; "error 0x..." when it has none.
std::u16string systemText(unsigned long code);

} // namespace checker
