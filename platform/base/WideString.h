#pragma once
// UTF-16 strings and their conversions to and from UTF-8, used at the edge of the platform layer.

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16. Invalid sequences become U+FFFD.
std::u16string toWide(std::string_view utf8);

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view wide);

// ISO 8859-1 bytes to UTF-16 (each byte is the code point of the same value).
std::u16string latin1ToWide(std::string_view bytes);

} // namespace platform
