#pragma once
// The encoded text form of stored settings: the text's bytes in the thread's ANSI code page
// (UTF-8; a surrogate standing alone in UTF-8's three-byte pattern for it, so that it comes back),
// in Base64 (RFC 4648 alphabet, "=" padding) with a CR LF after every 76 characters of the
// complete groups, and the final incomplete group directly after.

#include <string>
#include <string_view>

// The encoded form of a text; the empty text encodes as the empty text.
std::u16string encodeText(std::u16string_view text);

// The text of an encoded form. Every character outside the alphabet is skipped, each run of up
// to four alphabet characters gives (6 x count) / 8 bytes, and the bytes end at the first zero
// byte. Never fails.
std::u16string decodeText(std::u16string_view encoded);
