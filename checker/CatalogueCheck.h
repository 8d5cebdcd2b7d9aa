#pragma once
// The checks of a loaded catalogue: base address, components, attributes and language sections.

#include "catalogue/COMPONENT.h"
#include "checker/CheckReport.h"
#include "platform/xml/XmlDocument.h"

#include <string>
#include <vector>

namespace checker {

// A component as Fennick reads it, with where it stands.
struct CatalogueComponent {
    COMPONENT component;
    Position where;
};

struct CatalogueContent {
    std::u16string strBaseUri;
    std::vector<CatalogueComponent> components;
};

// Reads the catalogue as Fennick reads it and reports what is wrong or likely unintended in it.
CatalogueContent checkCatalogue(const platform::XmlDocument& doc, const std::u16string& file,
                                CheckReport& report);

// Says which language section Fennick would choose for this machine's user language.
void noteChosenSection(const platform::XmlDocument& doc, const std::u16string& file, CheckReport& report);

} // namespace checker
