#pragma once
// Reading a component description file into a CPrerequisite.

#include "catalogue/CCondition.h"
#include "catalogue/CPrereqFile.h"
#include "catalogue/CPrerequisite.h"
#include "platform/xml/XmlDocument.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// A fault of a description that loads: the key of the text that tells the user (its "%s" takes
// the description's name) and what a diagnostic says of it; both empty when there is none.
struct DESCRIPTION_FAULT {
    std::u16string_view textKey;
    std::u16string strDetail;
};

// A new description from the file at path, keeping only the files that suit this machine; never
// null. A file that cannot be loaded gives a description without conditions, files or run entry;
// then *pstrLoadError, when given, says why. A description with a fault of its own (a file's
// sha256 that is not a digest, a name no path can hold) is as empty too, and *pFault, when given,
// names the fault. Both stay empty for a description that loads.
std::unique_ptr<CPrerequisite> LoadPrerequisite(const std::u16string& path,
                                                std::u16string* pstrLoadError = nullptr,
                                                DESCRIPTION_FAULT* pFault = nullptr);

// Reads the conditions, the files that select keeps and the run entry of a loaded document; a
// null document gives a description without conditions, files or run entry. Everything is read
// also past a fault of the description, the first of which *pFault, when given, then names.
std::unique_ptr<CPrerequisite> ReadPrerequisite(const platform::XmlDocument* pDocument,
                                                BOOL (*select)(const CPrereqFile&),
                                                DESCRIPTION_FAULT* pFault = nullptr);

// Whether a name of a description (a file or the run entry) is longer than any path the platform
// holds (MAX_PATH units with the terminator): it could never be joined to a folder, and a name of
// megabytes would be copied into every line that names it, so it fails the description unread.
bool ExceedsPathLimit(std::u16string_view name);

// What a finding says in place of such a name: "a name of N characters, longer than ...".
std::u16string OverlongNameText(std::u16string_view name);

// The digest a sha256 attribute names, in lower case; nullopt when the text is not exactly 64
// hexadecimal digits.
std::optional<std::u16string> ReadDigestText(std::u16string_view text);

// A condition element read by its attributes; unknown words leave the defaults.
std::unique_ptr<CCondition> ReadCondition(const platform::XmlNode& node);

// A file element read by its text and attributes; unknown words leave the defaults.
std::unique_ptr<CPrereqFile> ReadPrereqFile(const platform::XmlNode& node);

// TRUE when the file suits this machine's language, system version and architecture.
BOOL selectPrereqFile(const CPrereqFile& file);

// The words an attribute may hold, each with the number it reads as; any other word leaves the
// member's default.
using WORD_VALUE = std::pair<std::u16string_view, int>;
inline constexpr WORD_VALUE CONDITION_TYPES[] = {
    {u"registry", 1}, {u"filesystem", 2}, {u"package", 3}, {u"file", 4}};
inline constexpr WORD_VALUE CONDITION_CHECKS[] = {{u"any", 1}, {u"value", 2}, {u"none", 3}};
inline constexpr WORD_VALUE CONDITION_OPERATORS[] = {
    {u"gt", 1}, {u"gte", 2}, {u"e", 3}, {u"lte", 4}, {u"lt", 5}};
inline constexpr WORD_VALUE CONDITION_COMPARES[] = {{u"version", 1}};
inline constexpr WORD_VALUE FILE_ENVIRONMENTS[] = {{u"x86", 2}, {u"x64", 3}};

// The attributes read from each element of a description; any other is not read. A file's
// sha256 is its digest, 64 hexadecimal digits.
inline constexpr std::u16string_view CONDITION_ATTRIBUTES[] = {u"type", u"check", u"wow6432",  u"path",
                                                               u"name", u"value", u"operator", u"compare"};
inline constexpr std::u16string_view FILE_ATTRIBUTES[] = {u"winLanguage", u"winVersion", u"environment",
                                                          u"isMainFile", u"sha256"};
inline constexpr std::u16string_view RUN_ATTRIBUTES[] = {u"cmdLine", u"mainFile"};
