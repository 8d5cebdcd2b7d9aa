/*
 * Checks a loaded description, the file that names a component's conditions, its files and the
 * installer to run. checkDescription goes through element names, conditions and files, and then
 * the run entry, which is looked up in the file list gathered just before. The findings go to the
 * report, and what was read is returned even when it has errors. noteMachineChoice is separate: it
 * reads the document with the program's own file selection and tells what would happen on this
 * machine. Most tests call the same functions as the loader or the installer, so that both agree
 * on what is accepted.
 */
#include "checker/DescriptionCheck.h"

#include "app/WriteLog.h"
#include "catalogue/LoadPrerequisite.h"
#include "catalogue/RegistryRoot.h"
#include "checker/ConditionCheck.h"
#include "checker/ElementCheck.h"
#include "install/DownloadNames.h"
#include "platform/base/CaseCompare.h"

#include <algorithm>
#include <vector>

namespace checker {

namespace {

using platform::XmlNode;

std::u16string quoted(const std::u16string& text) {
    return u"\"" + text + u"\"";
}

bool isWordOf(const std::u16string& text, std::span<const WORD_VALUE> words) {
    // Compared exactly, so a word in other capitals counts as unknown.
    return std::ranges::any_of(words, [&](const WORD_VALUE& word) { return word.first == text; });
}

std::u16string wordsOf(std::span<const WORD_VALUE> words) {
    std::u16string text;
    for (const auto& word : words)
        text += (text.empty() ? u"" : u", ") + std::u16string(word.first);
    return text;
}

// An error when the attribute holds a word the reader does not know; consequence says what Fennick
// does then.
void checkWord(const XmlNode& element, std::u16string_view name, std::span<const WORD_VALUE> words,
               const std::u16string& consequence, const std::u16string& file, CheckReport& report) {
    // An absent attribute is no fault here. Where one is required, as with a condition's type, the
    // caller must test for it.
    const auto text = element.attributeText(name);
    if (!text || isWordOf(*text, words))
        return;
    std::vector<std::u16string_view> names;
    for (const auto& word : words)
        names.push_back(word.first);
    // May be empty when no known word is close enough, and the message then ends without a
    // suggestion.
    const std::u16string_view nearest = nearestName(*text, names);
    report.error(positionOf(file, element, name),
                 u"unknown " + std::u16string(name) + u" " + quoted(*text) + u" (" + wordsOf(words) + u"): " +
                     consequence +
                     (nearest.empty() ? u"" : u"; did you mean " + quoted(std::u16string(nearest)) + u"?"));
}

// True when the text starts, after white space and a sign, with a digit: a number the reader takes.
bool startsWithNumber(const std::u16string& text, bool decimalPoint) {
    // Only the start counts: " -5" and "6.x" pass, "x6" and an empty text do not. ".5" passes only
    // with decimalPoint set. Each index is tested against the size first, so a text that ends
    // early gives false.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (decimalPoint && i < text.size() && text[i] == u'.')
        ++i;
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

void checkCondition(const XmlNode& element, const std::u16string& file, CheckReport& report) {
    const Position where = positionOf(file, element);
    // Needed beside checkWord, which stays silent when the attribute is absent.
    if (!element.attributeText(u"type"))
        report.error(where, u"condition without type: Fennick ignores it");
    // The words are checked on the raw attributes, because after reading, an unknown word can no
    // longer be told from the value that replaces it.
    checkWord(element, u"type", CONDITION_TYPES, u"Fennick ignores the condition", file, report);
    checkWord(element, u"check", CONDITION_CHECKS, u"Fennick treats it as none", file, report);
    checkWord(element, u"operator", CONDITION_OPERATORS, u"Fennick compares with e", file, report);
    checkWord(element, u"compare", CONDITION_COMPARES, u"Fennick compares as text", file, report);
    // From here on the tests use the condition as the loader reads it, including what it puts in
    // place of missing or unknown words.
    const auto pCondition = ReadCondition(element);
    if (pCondition->m_nType == CCondition::TYPE_FILESYSTEM)
        report.warning(where, u"filesystem conditions are not tested: this one always holds (type=\"file\" "
                              u"tests a path)");
    checkSystemCondition(*pCondition, where, report);
    if (pCondition->m_nType == CCondition::TYPE_REGISTRY &&
        FindRegistryRoot(pCondition->m_strPath) == nullptr)
        report.error(positionOf(file, element, u"path"),
                     u"registry path " + quoted(pCondition->m_strPath) +
                         u" starts with no root Fennick knows (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, "
                         u"HKEY_LOCAL_MACHINE): the condition never holds");
}

DescribedFile checkFile(const XmlNode& element, const std::u16string& file, CheckReport& report) {
    const auto pFile = ReadPrereqFile(element);
    // The digest starts unset and is filled only from a readable sha256 attribute, so a caller can
    // tell a file without a digest from one with it.
    DescribedFile described{pFile->m_strFile, std::nullopt, positionOf(file, element)};
    // Both names refer into described, which is returned at the end, so its name must not change
    // while the tests run.
    const Position& where = described.where;
    const std::u16string& name = described.strName;
    // Used for the folder test, so that a slash at the very start is not taken for a folder part.
    // "tools/setup.exe" has its first separator after "tools", and the warning names that folder.
    const std::u16string strLocal = WithoutLeadingSlashes(name);
    // Only the first matching test reports. The length test comes before those that quote the
    // name, so an overlong name is described and not printed in full.
    if (name.empty())
        report.error(where, u"file without a name");
    else if (ExceedsPathLimit(name))
        report.error(where, u"file with " + OverlongNameText(name) + u": Fennick refuses the description");
    else if (leavesFolder(name))
        report.error(where,
                     u"file name " + quoted(name) + u" leaves the temporary folder: Fennick refuses it");
    else if (NamesTraceFile(u"/", name))
        report.error(where, u"file name " + quoted(name) +
                                u" is the name of Fennick's trace file: Fennick refuses it");
    else if (const auto slash = std::ranges::find_if(strLocal, IsSeparator); slash != strLocal.end())
        report.warning(where, u"file name " + quoted(name) +
                                  u" has a folder part: Fennick refuses it unless the folder " +
                                  quoted(std::u16string(strLocal.begin(), slash)) +
                                  u" already exists in its temporary folder");
    // A missing attribute is accepted without a finding, and the same holds for winLanguage,
    // winVersion and sha256 below.
    const auto environment = element.attributeText(u"environment");
    if (environment && !isWordOf(*environment, FILE_ENVIRONMENTS))
        report.warning(positionOf(file, element, u"environment"),
                       u"environment " + quoted(*environment) + u" is neither " + wordsOf(FILE_ENVIRONMENTS) +
                           u": Fennick keeps the file on every architecture");
    // Called without a decimal point, so ".5" is rejected here although winVersion accepts it.
    if (const auto language = element.attributeText(u"winLanguage");
        language && !startsWithNumber(*language, false))
        report.error(positionOf(file, element, u"winLanguage"),
                     u"winLanguage " + quoted(*language) +
                         u" is not a number: Fennick reads 0 and keeps the file for every language");
    if (const auto version = element.attributeText(u"winVersion");
        version && !startsWithNumber(*version, true))
        report.error(positionOf(file, element, u"winVersion"),
                     u"winVersion " + quoted(*version) +
                         u" is not a number: Fennick reads 0 and keeps the file for every version");
    // An unreadable digest is reported and leaves sha256 unset, as if no digest had been given.
    if (const auto digest = element.attributeText(u"sha256")) {
        if (const auto text = ReadDigestText(*digest))
            described.sha256 = *text;
        else
            report.error(positionOf(file, element, u"sha256"),
                         u"sha256 " + quoted(*digest) + u" is not 64 hexadecimal digits");
    }
    return described;
}

// The file selection for checkRun. ReadPrerequisite asks it about each file, and keeping them all
// makes the run entry independent of the machine the check runs on.
BOOL keepEveryFile(const CPrereqFile&) {
    return TRUE;
}

bool hasFile(const std::vector<DescribedFile>& files, const std::u16string& name) {
    // Compared letter by letter, so "Setup.exe" does not match "setup.exe".
    return std::ranges::any_of(files, [&](const DescribedFile& f) { return f.strName == name; });
}

void checkRun(const platform::XmlDocument& doc, DescriptionContent& content, const std::u16string& file,
              CheckReport& report) {
    const auto runs = doc.getElementsByTagName(u"run");
    // With several run elements the findings point at the last one. Without one there is no item
    // to ask for, and the position is the file alone.
    content.runWhere = runs.length() > 0 ? positionOf(file, runs.item(runs.length() - 1)) : Position{file};
    // Set before the first return, so the caller finds strRun and runWhere filled whichever test
    // below ends the check.
    content.strRun = ReadPrerequisite(&doc, keepEveryFile)->m_strRun;
    if (runs.length() == 0) {
        report.error(content.runWhere, u"no run element: Fennick would have no installer to start");
        return;
    }
    // Each of these tests ends the function, because the ones after it would only repeat the same
    // fault in other words.
    if (content.strRun.empty()) {
        report.error(content.runWhere,
                     u"the run entry is empty (a run element without text, and no file marked "
                     u"isMainFile for its mainFile)");
        return;
    }
    if (ExceedsPathLimit(content.strRun)) {
        report.error(content.runWhere, u"the run entry has " + OverlongNameText(content.strRun) +
                                           u": Fennick refuses the description");
        return;
    }
    // For the entry "setup.exe" the list must hold both "setup.exe" and "setup.exe.p7s". A missing
    // installer is reported alone, and its signature is looked for only once the installer itself
    // is found.
    if (!hasFile(content.files, content.strRun))
        report.error(content.runWhere,
                     u"the run entry " + quoted(content.strRun) + u" is not in the file list");
    else if (!hasFile(content.files, content.strRun + u".p7s"))
        report.error(content.runWhere,
                     u"the signature " + quoted(content.strRun + u".p7s") +
                         u" of the run entry is not in the file list: Fennick would refuse to "
                         u"start it");
}

} // namespace

bool leavesFolder(const std::u16string& name) {
    // Leading slashes are dropped first, so a name is judged by the part that follows them.
    return !IsSafeRelativeName(WithoutLeadingSlashes(name));
}

DescriptionContent checkDescription(const platform::XmlDocument& doc, const std::u16string& file,
                                    CheckReport& report) {
    DescriptionContent content;
    checkNames(doc, DESCRIPTION_ELEMENTS, file, report);
    const auto conditions = doc.getElementsByTagName(u"condition");
    for (long i = 0; i < conditions.length(); ++i)
        checkCondition(conditions.item(i), file, report);
    const auto files = doc.getElementsByTagName(u"file");
    // Must run before checkRun, which searches content.files. With an empty list, every run entry
    // would be reported as missing.
    for (long i = 0; i < files.length(); ++i)
        content.files.push_back(checkFile(files.item(i), file, report));
    checkRun(doc, content, file, report);
    return content;
}

void noteMachineChoice(const platform::XmlDocument& doc, const std::u16string& file,
                       const std::u16string& component, CheckReport& report) {
    // Uses selectPrereqFile in place of keepEveryFile, so m_pFiles holds only the files chosen for
    // this machine.
    const auto pPrerequisite = ReadPrerequisite(&doc, selectPrereqFile);
    // Each condition as Fennick reads it, up to the first that fails: Fennick reads no further.
    const auto elements = doc.getElementsByTagName(u"condition");
    // Starts as TRUE, so a description without conditions goes straight to the note that the
    // component counts as present.
    BOOL bPresent = TRUE;
    // The loop relies on the conditions read and the condition elements standing in the same
    // order, one for one, since index i picks from both. Numbers in the notes start at 1. The
    // failing condition still gets its note before the loop ends.
    for (std::size_t i = 0; bPresent && i < pPrerequisite->m_pConditions->size(); ++i)
        bPresent = noteConditionHere(*(*pPrerequisite->m_pConditions)[i], static_cast<int>(i + 1),
                                     positionOf(file, elements.item(static_cast<long>(i))), report);
    if (bPresent) {
        report.note(Position{file},
                    u"component " + quoted(component) +
                        u": every condition holds here, so Fennick would count it as present and "
                        u"install nothing");
        return;
    }
    // Joined with commas in the order of the description. An overlong name is replaced by its
    // description in brackets to keep the line readable.
    std::u16string chosen;
    for (const auto& pFile : *pPrerequisite->m_pFiles)
        chosen += (chosen.empty() ? u"" : u", ") + (ExceedsPathLimit(pFile->m_strFile)
                                                        ? u"(" + OverlongNameText(pFile->m_strFile) + u")"
                                                        : pFile->m_strFile);
    const std::u16string& run = pPrerequisite->m_strRun;
    // Reached only after a condition has failed. The note names the files and the run entry but
    // downloads and starts nothing.
    report.note(Position{file}, u"component " + quoted(component) +
                                    u": a condition fails here, so Fennick would install it: files " +
                                    (chosen.empty() ? u"(none)" : chosen) + u"; run entry " +
                                    (ExceedsPathLimit(run) ? u"with " + OverlongNameText(run) : quoted(run)));
}

} // namespace checker
