#pragma once
// The user's default language identifier, taken from the locale (LC_ALL, then LC_MESSAGES, then LANG).

#include "platform/base/WinTypes.h"

#include <string_view>

constexpr WORD PRIMARYLANGID(LANGID id) {
    return static_cast<WORD>(id & 0x3FF);
}
constexpr WORD SUBLANGID(LANGID id) {
    return static_cast<WORD>(id >> 10);
}
constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
    return static_cast<LANGID>((sub << 10) | primary);
}

constexpr WORD LANG_GERMAN = 0x07;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;

// The identifier of the current user's locale; "C", "POSIX" and unknown languages give 0x0409.
LANGID GetUserDefaultLangID();

namespace platform {

// The identifier of a locale name such as "de_AT.UTF-8" or "en_GB@euro".
LANGID languageIdOfLocale(std::string_view locale);

} // namespace platform
