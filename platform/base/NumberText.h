#pragma once
// The platform's rules for reading numbers from text: leading white space and a sign are accepted,
// reading stops at the first character that does not fit, and a text without digits gives 0.
// The decimal point is always ".", whatever the locale.

#include "platform/base/WinTypes.h"

#include <string_view>

// Decimal integer; values beyond the range of int are clamped to INT_MIN or INT_MAX.
int _wtoi(const WCHAR* text);
int _wtoi(std::u16string_view text);

// Decimal floating-point number (digits, an optional fraction and exponent, or inf / nan).
double _wtof(const WCHAR* text);
double _wtof(std::u16string_view text);
