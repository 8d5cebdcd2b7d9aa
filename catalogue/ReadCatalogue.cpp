/*
 * Takes single values out of a loaded catalogue, turning an absent name or baseUri into an empty
 * text.
 */
#include "catalogue/ReadCatalogue.h"

std::u16string ReadBaseUri(const platform::XmlDocument& doc) {
    // Only the first components element counts.
    const auto components = doc.getElementsByTagName(u"components");
    return components.length() > 0 ? components.item(0).attributeText(u"baseUri").value_or(u"")
                                   : std::u16string();
}

bool ReadDownloadAhead(const platform::XmlDocument& doc) {
    const auto components = doc.getElementsByTagName(u"components");
    // An absent attribute compares unequal to the word, so it gives false, as does other spelling
    // such as "True" or "1".
    return components.length() > 0 && components.item(0).attributeText(u"downloadAhead") == u"true";
}

COMPONENT ReadComponent(const platform::XmlNode& element) {
    return COMPONENT{element.attributeText(u"name").value_or(u""), element.text()};
}
