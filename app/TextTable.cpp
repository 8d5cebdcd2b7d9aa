// The text table of the application object: loading it and looking texts up.
#include "app/BuiltInTexts.h"
#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "app/TextSection.h"

#include "platform/base/NumberText.h"
#include "platform/kernel/Language.h"
#include "platform/xml/Com.h"
#include "platform/xml/XmlDocument.h"

#include <optional>

using platform::XmlDocument;
using platform::XmlNode;

std::optional<XmlNode> ChooseSection(const XmlDocument& doc, LANGID langId) {
    const auto sections = doc.getElementsByTagName(u"language");
    std::optional<XmlNode> fallback;
    for (long i = 0; i < sections.length(); ++i) {
        const XmlNode section = sections.item(i);
        // A section without "win" reads as 0, like a value without digits.
        const unsigned w = static_cast<unsigned>(_wtoi(section.attributeText(u"win").value_or(u"")));
        if ((w & 9) == 9)
            fallback = section;
        if ((langId & w) == w)
            return section;
    }
    return fallback;
}

void FillFromSection(TEXT_TABLE& table, const XmlNode& section) {
    const auto children = section.childNodes();
    for (long i = 0; i < children.length(); ++i) {
        const XmlNode child = children.item(i);
        if (!child.isElement())
            continue;
        // A text element without "id" is stored under the empty key.
        table[child.attributeText(u"id").value_or(u"")] = child.text();
    }
}

namespace {

bool IsBuiltInGerman(LANGID langId) {
    return (langId & 7) == 7;
}

void FillBuiltIn(TEXT_TABLE& table, LANGID langId) {
    const bool german = IsBuiltInGerman(langId);
    for (const auto& text : BuiltInTexts())
        table[std::u16string(text.key)] = std::u16string(german ? text.german : text.english);
    table[u"TITLE"] = std::u16string(BUILTIN_TITLE);
}

// A section that lacks keys shows their names in place of texts; say which, once, on standard error.
void ReportMissingKeys(const TEXT_TABLE& table, const std::u16string& file) {
    if (table.empty())
        return; // the built-in texts are used
    std::u16string missing;
    for (const auto& text : BuiltInTexts())
        if (table.find(std::u16string(text.key)) == table.end())
            missing += (missing.empty() ? u"" : u", ") + std::u16string(text.key);
    if (table.find(u"TITLE") == table.end())
        missing += (missing.empty() ? u"" : u", ") + std::u16string(u"TITLE");
    if (!missing.empty())
        Diagnose(u"the language section of " + file + u" lacks the texts " + missing);
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::u16string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

} // namespace

void CFennickApp::LoadTexts(std::u16string path) {
    m_pTexts = std::make_unique<TEXT_TABLE>();
    TEXT_TABLE& table = *m_pTexts;
    const LANGID langId = GetUserDefaultLangID();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (auto doc = XmlDocument::create()) {
        const bool bNamed = doc->load(path);
        if (bNamed || doc->load(u"Prerequisites.xml")) {
            if (const auto section = ChooseSection(*doc, langId)) {
                FillFromSection(table, *section);
                m_textsLangId = static_cast<LANGID>(_wtoi(section->attributeText(u"win").value_or(u"")));
                ReportMissingKeys(table, bNamed ? path : u"Prerequisites.xml");
            }
        }
    }
    if (table.empty()) {
        FillBuiltIn(table, langId);
        m_textsLangId = langId;
    }
    CoUninitialize();
}

std::u16string CFennickApp::GetStepText(std::u16string key) const {
    if (m_pTexts && !m_pTexts->contains(key)) {
        const bool german = IsBuiltInGerman(m_textsLangId);
        for (const auto& builtIn : BuiltInTexts())
            if (builtIn.key == key)
                return std::u16string(german ? builtIn.german : builtIn.english);
    }
    return GetText(key);
}

std::u16string CFennickApp::GetText(std::u16string key) const {
    std::u16string result = key;
    if (!m_pTexts)
        return result;
    const auto it = m_pTexts->find(key);
    if (it == m_pTexts->end())
        return result;
    result = it->second;
    ReplaceAll(result, u"\\r\\n", u"\r\n");
    ReplaceAll(result, u"\\r", u"\r");
    ReplaceAll(result, u"\\n", u"\n");
    ReplaceAll(result, u"\\t", u"\t");
    return result;
}

std::u16string EnglishText(std::u16string_view key) {
    for (const auto& builtIn : BuiltInTexts())
        if (builtIn.key == key)
            return std::u16string(builtIn.english);
    return std::u16string(key);
}

std::u16string TableText(std::u16string_view key) {
    std::u16string text = theApp.GetText(std::u16string(key));
    if (text != key)
        return text;
    const bool german = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN;
    for (const auto& builtIn : BuiltInTexts())
        if (builtIn.key == key)
            return std::u16string(german ? builtIn.german : builtIn.english);
    return text;
}
