#pragma once
// Comparison without case by the platform's rule: the letters A to Z count as a to z, every other
// character by its UTF-16 code; a text that ends first sorts first.

#include "platform/base/WinTypes.h"

#include <string_view>

// Negative, zero or positive as a sorts before, equal to or after b.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsicmp(std::u16string_view a, std::u16string_view b);
