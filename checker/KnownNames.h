#pragma once
// The elements Fennick reads in each kind of file and the attributes it reads of each: what a
// name in a catalogue or description is checked against. A new element or attribute of a reader
// is one more entry here (attribute lists live with their readers).

#include "app/TextSection.h"
#include "catalogue/LoadPrerequisite.h"
#include "catalogue/ReadCatalogue.h"

#include <span>
#include <string_view>

namespace checker {

struct KNOWN_ELEMENT {
    std::u16string_view name;
    std::span<const std::u16string_view> attributes;
};

// The root element of either file is not looked for by name, so any name serves there.
inline constexpr KNOWN_ELEMENT CATALOGUE_ELEMENTS[] = {
    {u"components", COMPONENTS_ATTRIBUTES},
    {u"component", COMPONENT_ATTRIBUTES},
    {u"language", LANGUAGE_ATTRIBUTES},
    {u"text", TEXT_ATTRIBUTES},
};

inline constexpr KNOWN_ELEMENT DESCRIPTION_ELEMENTS[] = {
    {u"condition", CONDITION_ATTRIBUTES},
    {u"file", FILE_ATTRIBUTES},
    {u"run", RUN_ATTRIBUTES},
};

} // namespace checker
