#pragma once
// A registry value read as a caller with a fixed buffer reads it: into a zero-filled buffer of a
// given size, a value that does not fit counting as absent.

#include "platform/registry/Registry.h"

#include <string>

namespace platform {

struct BoundedValue {
    DWORD type = REG_NONE;
    std::u16string text; // the data as text, whatever the type: up to the first terminator, never
                         // beyond the data read
    DWORD number = 0;    // a REG_DWORD value's number
};

// Reads the value name of key into a buffer of bufferBytes bytes; false when it cannot be read or
// is longer than the buffer.
bool readBoundedValue(HKEY key, const WCHAR* name, DWORD bufferBytes, BoundedValue& value);

} // namespace platform
