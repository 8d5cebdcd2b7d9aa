#include "catalogue/ReadCatalogue.h"

namespace {

// The text of an attribute, empty when the element lacks it.
std::u16string AttributeText(const platform::XmlNode& element, std::u16string_view name) {
    const auto attributes = element.attributes();
    const auto attribute = attributes ? attributes->getNamedItem(name) : std::nullopt;
    return attribute ? attribute->text() : std::u16string();
}

} // namespace

std::u16string ReadBaseUri(const platform::XmlDocument& doc) {
    // Only the first components element counts.
    const auto components = doc.getElementsByTagName(u"components");
    return components.length() > 0 ? AttributeText(components.item(0), u"baseUri") : std::u16string();
}

COMPONENT ReadComponent(const platform::XmlNode& element) {
    return COMPONENT{AttributeText(element, u"name"), element.text()};
}
