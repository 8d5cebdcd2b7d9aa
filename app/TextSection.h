#pragma once
// The language sections of a catalogue: which one the user's language chooses and the texts it holds.

#include "platform/base/WinTypes.h"
#include "platform/xml/XmlDocument.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

using TEXT_TABLE = std::map<std::u16string, std::u16string>;

// The language section for user language L: the first whose bits are all in L, else the last
// one that has bits 0 and 3 set; none when neither exists.
std::optional<platform::XmlNode> ChooseSection(const platform::XmlDocument& doc, LANGID langId);

// Stores the text of every element child of the section under its id (the later of two equal ids
// counts; a child without id is stored under the empty key).
void FillFromSection(TEXT_TABLE& table, const platform::XmlNode& section);

// The attributes read from a language element and from its text elements; any other is not read.
inline constexpr std::u16string_view LANGUAGE_ATTRIBUTES[] = {u"win"};
inline constexpr std::u16string_view TEXT_ATTRIBUTES[] = {u"id"};
