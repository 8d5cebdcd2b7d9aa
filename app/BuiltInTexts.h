#pragma once
// The German and English texts used when the catalogue brings none for the user's language.

#include <span>
#include <string_view>

struct BUILTIN_TEXT {
    std::u16string_view key;
    std::u16string_view german;
    std::u16string_view english;
};

// Every key with its two texts; "TITLE" is not among them (see BUILTIN_TITLE).
std::span<const BUILTIN_TEXT> BuiltInTexts();

// The product title, stored after either table under "TITLE".
inline constexpr std::u16string_view BUILTIN_TITLE = u"Tarvena Fennick";
