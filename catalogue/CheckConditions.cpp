// CPrerequisite::CheckConditions: the install conditions against the registry, the installed
// packages and the files of this machine.
#include "catalogue/CPrerequisite.h"

#include "app/Diagnostics.h"
#include "app/WriteLog.h"
#include "catalogue/ConditionReading.h"
#include "catalogue/RegistryRoot.h"
#include "platform/base/TextFormat.h"
#include "platform/registry/BoundedValue.h"
#include "platform/registry/Registry.h"

#include <string_view>

namespace {

constexpr std::u16string_view kMethod = u"CPrerequisite::CheckConditions";

struct REGISTRY_ROOT {
    std::u16string_view strName;
    HKEY hKey;
};

// Only the full names, in this order.
const REGISTRY_ROOT kRoots[] = {
    {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
};

// The characters after the first backslash, as written; the whole path when there is none.
std::u16string subKeyOf(const std::u16string& strPath) {
    const std::size_t nSlash = strPath.find(u'\\');
    return nSlash == std::u16string::npos ? strPath : strPath.substr(nSlash + 1);
}

// Reads the value into a buffer of 1024 bytes: a string's text, a 32-bit number in decimal, and
// an empty text for every other type. FALSE when it cannot be read.
BOOL queryValueText(HKEY hKey, const std::u16string& strName, std::u16string& strText) {
    platform::BoundedValue value;
    if (!platform::readBoundedValue(hKey, strName.c_str(), 1024, value))
        return FALSE;
    if (value.type == REG_SZ)
        strText = value.text;
    else if (value.type == REG_DWORD)
        strText = platform::formatString(u"%u", value.number);
    return TRUE;
}

BOOL compareValue(const CCondition& condition, const CONDITION_READING& reading) {
    const int c = CompareVersions(reading.rules, reading.strText, condition.m_strValue);
    WriteLog(std::u16string(kMethod), reading.strText, u"");
    WriteLog(std::u16string(kMethod), condition.m_strValue, u"");
    BOOL bSatisfied = FALSE;
    switch (condition.m_nOperator) {
    case CCondition::OPERATOR_GT:
        bSatisfied = c > 0;
        break;
    case CCondition::OPERATOR_GTE:
        bSatisfied = c >= 0;
        break;
    case CCondition::OPERATOR_E:
        bSatisfied = c == 0;
        break;
    case CCondition::OPERATOR_LTE:
        bSatisfied = c <= 0;
        break;
    case CCondition::OPERATOR_LT:
        bSatisfied = c < 0;
        break;
    }
    if (condition.m_nOperator == CCondition::OPERATOR_GTE)
        WriteLog(std::u16string(kMethod), u"GTE", bSatisfied ? u"TRUE" : u"FALSE");
    return bSatisfied;
}

} // namespace

HKEY FindRegistryRoot(const std::u16string& strPath) {
    std::u16string strUpper = strPath;
    for (auto& c : strUpper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
    for (const auto& root : kRoots)
        if (strUpper.starts_with(root.strName))
            return root.hKey;
    return nullptr;
}

VERSION_RULES RulesOf(const CCondition& condition) {
    return condition.m_nCompare == CCondition::COMPARE_VERSION ? VERSION_RULES::Debian : VERSION_RULES::Text;
}

CONDITION_READING ReadRegistryCondition(const CCondition& condition) {
    CONDITION_READING reading;
    reading.rules = RulesOf(condition);
    const REGSAM samDesired = condition.m_bWow6432 ? (KEY_READ | KEY_WOW64_32KEY) : KEY_READ;
    const HKEY hRoot = FindRegistryRoot(condition.m_strPath);
    if (hRoot == nullptr)
        return reading;
    platform::UniqueHKey key;
    if (RegOpenKeyExW(hRoot, subKeyOf(condition.m_strPath).c_str(), 0, samDesired, key.put()) !=
        ERROR_SUCCESS)
        return reading;
    reading.bOpened = TRUE;
    reading.bFound = TRUE;
    if (!condition.m_strName.empty())
        reading.bFound = queryValueText(key.get(), condition.m_strName, reading.strText);
    return reading;
}

BOOL IsTestedCondition(const CCondition& condition) {
    return condition.m_nType == CCondition::TYPE_REGISTRY || condition.m_nType == CCondition::TYPE_PACKAGE ||
           condition.m_nType == CCondition::TYPE_FILE;
}

CONDITION_READING ReadConditionOnMachine(const CCondition& condition) {
    switch (condition.m_nType) {
    case CCondition::TYPE_REGISTRY:
        return ReadRegistryCondition(condition);
    case CCondition::TYPE_PACKAGE:
        return ReadPackageCondition(condition);
    case CCondition::TYPE_FILE:
        return ReadFileCondition(condition);
    }
    return {};
}

BOOL JudgeCondition(const CCondition& condition, const CONDITION_READING& reading) {
    if (!reading.bOpened)
        return FALSE;
    switch (condition.m_nCheck) {
    case CCondition::CHECK_ANY:
        return reading.bFound;
    case CCondition::CHECK_VALUE:
        return reading.bFound && compareValue(condition, reading);
    default:
        return TRUE;
    }
}

BOOL CPrerequisite::CheckConditions() {
    BOOL bResult = TRUE;
    if (!m_pConditions)
        return bResult;
    for (const auto& pCondition : *m_pConditions) {
        // "filesystem" conditions and those without a known type hold without a test.
        if (!IsTestedCondition(*pCondition))
            continue;
        const CONDITION_READING reading = ReadConditionOnMachine(*pCondition);
        if (!reading.strProblem.empty())
            Diagnose(reading.strProblem);
        if (!JudgeCondition(*pCondition, reading))
            return FALSE;
    }
    return bResult;
}
