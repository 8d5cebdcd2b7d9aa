#include "catalogue/LoadPrerequisite.h"

#include "app/Diagnostics.h"
#include "catalogue/MachineFacts.h"
#include "platform/base/NumberText.h"
#include "platform/base/TextFormat.h"
#include "platform/kernel/Language.h"

#include <optional>

namespace {

BOOL hasAttribute(const platform::XmlNode& node, std::u16string_view name) {
    return node.attributeText(name) ? TRUE : FALSE;
}

// The number of the attribute's word, matched exactly; the default for an absent or unknown word.
int wordAttribute(const platform::XmlNode& node, std::u16string_view name, std::span<const WORD_VALUE> words,
                  int nDefault) {
    const auto text = node.attributeText(name);
    if (!text)
        return nDefault;
    for (const auto& [word, value] : words)
        if (*text == word)
            return value;
    return nDefault;
}

void readTextAttribute(const platform::XmlNode& node, std::u16string_view name, std::u16string& member) {
    if (const auto text = node.attributeText(name))
        member = *text;
}

} // namespace

std::unique_ptr<CCondition> ReadCondition(const platform::XmlNode& node) {
    auto pCondition = std::make_unique<CCondition>();
    pCondition->m_nType = wordAttribute(node, u"type", CONDITION_TYPES, CCondition::TYPE_NONE);
    pCondition->m_nCheck = wordAttribute(node, u"check", CONDITION_CHECKS, CCondition::CHECK_NOT_GIVEN);
    static constexpr WORD_VALUE kTrue[] = {{u"true", TRUE}};
    pCondition->m_bWow6432 = wordAttribute(node, u"wow6432", kTrue, FALSE);
    readTextAttribute(node, u"path", pCondition->m_strPath);
    readTextAttribute(node, u"name", pCondition->m_strName);
    readTextAttribute(node, u"value", pCondition->m_strValue);
    pCondition->m_nOperator = wordAttribute(node, u"operator", CONDITION_OPERATORS, CCondition::OPERATOR_E);
    pCondition->m_nCompare = wordAttribute(node, u"compare", CONDITION_COMPARES, CCondition::COMPARE_TEXT);
    return pCondition;
}

std::unique_ptr<CPrereqFile> ReadPrereqFile(const platform::XmlNode& node) {
    auto pFile = std::make_unique<CPrereqFile>();
    pFile->m_strFile = node.text();
    if (const auto language = node.attributeText(u"winLanguage"))
        pFile->m_wLanguage = static_cast<WORD>(_wtoi(*language));
    if (const auto version = node.attributeText(u"winVersion"))
        pFile->m_dWinVersion = _wtof(*version);
    pFile->m_nEnvironment =
        wordAttribute(node, u"environment", FILE_ENVIRONMENTS, CPrereqFile::ENVIRONMENT_ANY);
    pFile->m_bMainFile = hasAttribute(node, u"isMainFile");
    if (const auto digest = node.attributeText(u"sha256"))
        pFile->m_strSha256 = ReadDigestText(*digest).value_or(u"");
    return pFile;
}

BOOL selectPrereqFile(const CPrereqFile& file) {
    BOOL bKeep = TRUE;
    if (file.m_wLanguage != 0) {
        const LANGID language = GetUserDefaultLangID();
        if ((language & file.m_wLanguage) != file.m_wLanguage)
            bKeep = FALSE;
    }
    if (file.m_dWinVersion > 0 && file.m_dWinVersion > osVersionNumber())
        bKeep = FALSE;
    if (file.m_nEnvironment != CPrereqFile::ENVIRONMENT_ANY &&
        (file.m_nEnvironment == CPrereqFile::ENVIRONMENT_X64) != (is64BitSystem() == TRUE))
        return FALSE;
    return bKeep;
}

std::optional<std::u16string> ReadDigestText(std::u16string_view text) {
    if (text.size() != 64)
        return std::nullopt;
    std::u16string digest(text);
    for (auto& c : digest) {
        if (c >= u'A' && c <= u'F')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
        else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return digest;
}

bool ExceedsPathLimit(std::u16string_view name) {
    return name.size() >= MAX_PATH;
}

std::u16string OverlongNameText(std::u16string_view name) {
    return platform::formatString(u"a name of %u characters, longer than the %u a path may have",
                                  static_cast<unsigned>(name.size()), static_cast<unsigned>(MAX_PATH - 1));
}

std::unique_ptr<CPrerequisite> LoadPrerequisite(const std::u16string& path, std::u16string* pstrLoadError,
                                                DESCRIPTION_FAULT* pFault) {
    // Without the XML component the document stays empty, as for a file that cannot be loaded.
    auto pDocument = platform::XmlDocument::create();
    std::u16string strLoadError;
    if (!pDocument)
        strLoadError = u"the XML component is not available";
    else if (!pDocument->load(path))
        strLoadError = ParseErrorText(pDocument->parseError());
    else if (pDocument->getElementsByTagName(u"html").length() > 0)
        // A sign-in page in place of the description: what it lacks must not read as "present".
        strLoadError = path + u": an HTML page, not a description";
    if (!strLoadError.empty()) {
        if (pstrLoadError != nullptr)
            *pstrLoadError = strLoadError;
        return ReadPrerequisite(nullptr, selectPrereqFile);
    }
    DESCRIPTION_FAULT fault;
    auto pPrerequisite = ReadPrerequisite(pDocument.get(), selectPrereqFile, &fault);
    if (fault.textKey.empty())
        return pPrerequisite;
    // A digest that cannot be checked must not let its file through unchecked.
    if (pFault != nullptr)
        *pFault = fault;
    return ReadPrerequisite(nullptr, selectPrereqFile);
}

std::unique_ptr<CPrerequisite> ReadPrerequisite(const platform::XmlDocument* pDocument,
                                                BOOL (*select)(const CPrereqFile&),
                                                DESCRIPTION_FAULT* pFault) {
    auto pPrerequisite = std::make_unique<CPrerequisite>();
    const auto noteFault = [pFault](std::u16string_view textKey, std::u16string strDetail) {
        if (pFault != nullptr && pFault->textKey.empty())
            *pFault = {textKey, std::move(strDetail)};
    };
    const auto elements = [&](std::u16string_view name) {
        return pDocument ? pDocument->getElementsByTagName(name) : platform::XmlNodeList();
    };

    pPrerequisite->m_pConditions = std::make_unique<std::vector<std::unique_ptr<CCondition>>>();
    const auto conditions = elements(u"condition");
    for (long i = 0; i < conditions.length(); ++i)
        pPrerequisite->m_pConditions->push_back(ReadCondition(conditions.item(i)));

    pPrerequisite->m_pFiles = std::make_unique<std::vector<std::unique_ptr<CPrereqFile>>>();
    const auto files = elements(u"file");
    for (long i = 0; i < files.length(); ++i) {
        auto pFile = ReadPrereqFile(files.item(i));
        const auto digest = files.item(i).attributeText(u"sha256");
        // Such a name is told by its length alone, here and wherever the fault is told.
        if (ExceedsPathLimit(pFile->m_strFile))
            noteFault(u"E_DESCRIPTION_NAME_TOO_LONG_0",
                      platform::formatString(u"file %d: ", static_cast<int>(i + 1)) +
                          OverlongNameText(pFile->m_strFile));
        else if (digest && pFile->m_strSha256.empty())
            noteFault(u"E_DESCRIPTION_INVALID_DIGEST_0", u"file \"" + pFile->m_strFile + u"\": sha256 \"" +
                                                             *digest + u"\" is not 64 hexadecimal digits");
        if (!select(*pFile))
            continue;
        if (pFile->m_bMainFile)
            pPrerequisite->m_pMainFile = pFile.get();
        pPrerequisite->m_pFiles->push_back(std::move(pFile));
    }

    const auto runs = elements(u"run");
    for (long i = 0; i < runs.length(); ++i) {
        const platform::XmlNode run = runs.item(i);
        pPrerequisite->m_strRun = run.text();
        readTextAttribute(run, u"cmdLine", pPrerequisite->m_strCmdLine);
        if (hasAttribute(run, u"mainFile"))
            pPrerequisite->m_bUseMainFile = TRUE;
    }

    if (pPrerequisite->m_strRun.empty() && pPrerequisite->m_bUseMainFile &&
        pPrerequisite->m_pMainFile != nullptr)
        pPrerequisite->m_strRun = pPrerequisite->m_pMainFile->m_strFile;
    if (ExceedsPathLimit(pPrerequisite->m_strRun))
        noteFault(u"E_DESCRIPTION_NAME_TOO_LONG_0",
                  u"the run entry: " + OverlongNameText(pPrerequisite->m_strRun));
    return pPrerequisite;
}
