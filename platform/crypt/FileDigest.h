#pragma once
// The digest of a file's bytes.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform {

// The SHA-256 digest of the bytes readable from file (an open kernel file handle, from its current
// position to its end), as 64 lower-case hexadecimal digits; empty when the file cannot be read.
// Streams the file, so its size costs no memory.
std::string sha256Hex(HANDLE file);

} // namespace platform
