#pragma once
// The reading of a loaded catalogue: its base address and its component entries.

#include "catalogue/COMPONENT.h"
#include "platform/xml/XmlDocument.h"

#include <span>
#include <string>
#include <string_view>

// The baseUri text of the first components element; empty without one.
std::u16string ReadBaseUri(const platform::XmlDocument& doc);

// Whether the first components element asks for downloads ahead (downloadAhead="true").
bool ReadDownloadAhead(const platform::XmlDocument& doc);

// One entry of the component list from a component element: its name attribute and its text.
COMPONENT ReadComponent(const platform::XmlNode& element);

// The attributes the reader takes from these elements; any other is not read.
inline constexpr std::u16string_view COMPONENTS_ATTRIBUTES[] = {u"baseUri", u"downloadAhead"};
inline constexpr std::u16string_view COMPONENT_ATTRIBUTES[] = {u"name"};
