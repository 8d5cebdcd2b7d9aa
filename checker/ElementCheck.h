#pragma once
// Checks shared by the catalogue and the descriptions: elements and attributes the readers do not
// read, and the position of an element or attribute.

#include "checker/CheckReport.h"
#include "checker/KnownNames.h"
#include "platform/xml/XmlDocument.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace checker {

// The element's position in file: the line its start tag begins on (libxml2 keeps no column).
Position positionOf(const std::u16string& file, const platform::XmlNode& element);

// Where the element's attribute of that name stands; the element's position without one.
Position positionOf(const std::u16string& file, const platform::XmlNode& element,
                    std::u16string_view attribute);

// A warning for every element below the root that is not among known, and for every attribute of
// a known element that its reader does not read: the reader passes them over, so they are likely
// misspelt, or the author's own notes. The nearest known name, when one is near, is offered.
// Names with a namespace prefix belong to other readers and pass.
void checkNames(const platform::XmlDocument& doc, std::span<const KNOWN_ELEMENT> known,
                const std::u16string& file, CheckReport& report);

// The known word nearest to word when it is near enough to be a slip of the pen; empty otherwise.
std::u16string_view nearestName(std::u16string_view word, std::span<const std::u16string_view> known);

// The words of a table of words, for messages: "a, b, c".
std::u16string listed(std::span<const std::u16string_view> words);

} // namespace checker
