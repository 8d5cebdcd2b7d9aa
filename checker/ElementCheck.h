#pragma once
// Checks shared by the catalogue and the descriptions: attributes the readers do not read, and
// the position of an element.

#include "checker/CheckReport.h"
#include "platform/xml/XmlDocument.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace checker {

// The element's position in file (its line; libxml2 keeps no column for elements).
Position positionOf(const std::u16string& file, const platform::XmlNode& element);

// An error for each attribute of the element that is not among known: the reader passes it over,
// so it is likely misspelt. Attributes with a namespace prefix belong to other readers and pass.
void checkAttributes(const platform::XmlNode& element, std::span<const std::u16string_view> known,
                     const std::u16string& file, CheckReport& report);

// The words of a table of words, for messages: "a, b, c".
std::u16string listed(std::span<const std::u16string_view> words);

} // namespace checker
