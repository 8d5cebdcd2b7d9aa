#pragma once
// The German and English texts used when the catalogue brings none for the user's language.

#include <span>
#include <string>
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

// The text of key from the loaded table. A catalogue's own texts replace the built-in ones as a
// whole, and one written before a key existed lacks it: the built-in text in the user's language
// stands in.
std::u16string TableText(std::u16string_view key);

// The built-in English text of key, whatever the user's language: for lines on standard error,
// which are English. The key itself when there is no such text.
std::u16string EnglishText(std::u16string_view key);
