/*
 * Checks a loaded catalogue and writes each finding to the report while collecting the base
 * address and the components for the caller. checkCatalogue runs the checks in turn: element
 * names, base address, components, then each language section. A finding does not stop the checks
 * after it, so one run reports them all. Values come through the same readers ReadCatalogue.h
 * offers the program, so the checks judge what is really read. noteChosenSection stands apart and
 * only adds a note about this machine.
 */
#include "checker/CatalogueCheck.h"

#include "app/BuiltInTexts.h"
#include "app/TextSection.h"
#include "catalogue/ReadCatalogue.h"
#include "checker/ElementCheck.h"
#include "platform/base/TextFormat.h"
#include "platform/kernel/Language.h"

#include <set>

namespace checker {

namespace {

using platform::XmlNode;

// Every key Fennick looks up: the built-in table and the title.
std::set<std::u16string> usedKeys() {
    // TITLE is added by hand beside the table. The set folds duplicates together and keeps the
    // keys sorted, so messages list them in a stable order.
    std::set<std::u16string> keys{std::u16string(u"TITLE")};
    for (const auto& text : BuiltInTexts())
        keys.insert(std::u16string(text.key));
    return keys;
}

std::u16string sectionName(const XmlNode& section) {
    const auto win = section.attributeText(u"win");
    return win ? u"language section win=\"" + *win + u"\"" : std::u16string(u"language section without win");
}

void checkBaseAddress(const platform::XmlDocument& doc, const std::u16string& file, CheckReport& report) {
    const auto components = doc.getElementsByTagName(u"components");
    if (components.length() == 0) {
        // There is no element to point at, so the finding carries the file name alone, with line
        // and column 0.
        report.error(Position{file}, u"no <components> element, so no base address (baseUri): Fennick would "
                                     u"download every description from \"/\" followed by its name");
        return;
    }
    const XmlNode first = components.item(0);
    // ReadBaseUri gives an empty text both for a missing attribute and for an empty one, so this
    // one test covers both.
    if (ReadBaseUri(doc).empty())
        report.error(positionOf(file, first),
                     u"the first <components> element has no base address (baseUri)");
    // Starts at 1 because item 0 is the one that counts. With three elements, the second and the
    // third each get a warning.
    for (long i = 1; i < components.length(); ++i)
        report.warning(positionOf(file, components.item(i)),
                       u"only the first <components> element counts; this one's baseUri is not read");
}

std::vector<CatalogueComponent> checkComponents(const platform::XmlDocument& doc, const std::u16string& file,
                                                CheckReport& report) {
    std::vector<CatalogueComponent> result;
    const auto elements = doc.getElementsByTagName(u"component");
    for (long i = 0; i < elements.length(); ++i) {
        const XmlNode element = elements.item(i);
        // The position is stored with the entry, so later findings about this component can still
        // name its place in the catalogue.
        CatalogueComponent entry{ReadComponent(element), positionOf(file, element)};
        if (entry.component.strFile.empty())
            report.error(entry.where,
                         u"component \"" + entry.component.strName + u"\" has no description file name");
        if (entry.component.strName.empty())
            report.warning(entry.where, u"component without a name: Fennick shows an empty line for it");
        // An entry with an error is kept too, so the result has one entry for each component
        // element, in document order. The entry is moved from here and must not be used
        // afterwards.
        result.push_back(std::move(entry));
    }
    if (elements.length() == 0)
        report.warning(Position{file}, u"no <component> element: Fennick would install nothing");
    return result;
}

// The texts of one section: what Fennick would show as key names, and what it never shows.
void checkSection(const XmlNode& section, const std::u16string& file, CheckReport& report) {
    if (!section.attributeText(u"win"))
        report.warning(positionOf(file, section),
                       u"language section without win: it reads as 0 and matches every "
                       u"language");
    // The table holds the texts by key as FillFromSection reads them. The child elements are
    // walked separately because only they give a position for each finding.
    TEXT_TABLE table;
    FillFromSection(table, section);
    const auto children = section.childNodes();
    for (long i = 0; i < children.length(); ++i) {
        const XmlNode child = children.item(i);
        // Child nodes can also be white space or comments, which carry no id and would otherwise
        // be reported as texts without one.
        if (!child.isElement())
            continue;
        if (!child.attributeText(u"id"))
            report.warning(positionOf(file, child), u"text without id: Fennick never shows it");
    }
    if (table.empty()) {
        report.warning(positionOf(file, section), sectionName(section) +
                                                      u" holds no texts: when it is chosen Fennick uses its "
                                                      u"built-in texts");
        // Leaving here keeps an empty section to the one warning. Otherwise every key in use would
        // also be listed as missing.
        return;
    }
    const auto used = usedKeys();
    std::u16string missing;
    int nMissing = 0;
    for (const auto& key : used)
        if (!table.contains(key)) {
            // Builds one list for a single finding: with keys A and B absent it becomes "A, B" and
            // the count 2, reported as "lacks 2 texts".
            missing += (missing.empty() ? u"" : u", ") + key;
            ++nMissing;
        }
    if (nMissing > 0)
        report.error(positionOf(file, section),
                     sectionName(section) + platform::formatString(u" lacks %d ", nMissing) +
                         (nMissing == 1 ? u"text" : u"texts") +
                         u", which Fennick would show as their key names: " + missing);
    for (long i = 0; i < children.length(); ++i) {
        const XmlNode child = children.item(i);
        // Non-elements get no id, and elements without one were already reported in the first
        // loop, so both are passed over here.
        const auto id = child.isElement() ? child.attributeText(u"id") : std::nullopt;
        if (id && !id->empty() && !used.contains(*id))
            report.warning(positionOf(file, child), u"text \"" + *id + u"\" is never used by Fennick");
    }
}

} // namespace

CatalogueContent checkCatalogue(const platform::XmlDocument& doc, const std::u16string& file,
                                CheckReport& report) {
    CatalogueContent content;
    checkNames(doc, CATALOGUE_ELEMENTS, file, report);
    checkBaseAddress(doc, file, report);
    // Read again after its check, and possibly empty: the check reports a missing address but does
    // not stop the run.
    content.strBaseUri = ReadBaseUri(doc);
    content.components = checkComponents(doc, file, report);
    const auto sections = doc.getElementsByTagName(u"language");
    for (long i = 0; i < sections.length(); ++i)
        checkSection(sections.item(i), file, report);
    return content;
}

void noteChosenSection(const platform::XmlDocument& doc, const std::u16string& file, CheckReport& report) {
    const LANGID langId = GetUserDefaultLangID();
    const auto section = ChooseSection(doc, langId);
    TEXT_TABLE table;
    if (section)
        FillFromSection(table, *section);
    // Four hexadecimal digits with leading zeros: language 1033 shows as 0x0409.
    const std::u16string language = platform::formatString(u"0x%04X", static_cast<unsigned>(langId));
    // A chosen section that yields no texts counts like no section at all, matching the warning
    // checkSection gives for an empty one.
    if (section && !table.empty())
        report.note(positionOf(file, *section), u"for this user's language " + language +
                                                    u" Fennick would show the " + sectionName(*section));
    else
        report.note(Position{file},
                    u"for this user's language " + language + u" Fennick would show its built-in texts");
}

} // namespace checker
