// CPrerequisite::CheckConditions: the install conditions against the registry.
#include "catalogue/CPrerequisite.h"

#include "app/WriteLog.h"
#include "catalogue/RegistryRoot.h"
#include "platform/base/CaseCompare.h"
#include "platform/base/TextFormat.h"
#include "platform/registry/BoundedValue.h"
#include "platform/registry/Registry.h"

#include <cstring>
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

BOOL compareValue(const CCondition& condition, const std::u16string& strText) {
    const int c = _wcsicmp(strText, condition.m_strValue);
    WriteLog(std::u16string(kMethod), strText, u"");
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

BOOL checkCondition(const CCondition& condition) {
    if (condition.m_nType != CCondition::TYPE_REGISTRY)
        return TRUE;
    const REGSAM samDesired = condition.m_bWow6432 ? (KEY_READ | KEY_WOW64_32KEY) : KEY_READ;
    const HKEY hRoot = FindRegistryRoot(condition.m_strPath);
    if (hRoot == nullptr)
        return FALSE;
    platform::UniqueHKey key;
    if (RegOpenKeyExW(hRoot, subKeyOf(condition.m_strPath).c_str(), 0, samDesired, key.put()) !=
        ERROR_SUCCESS)
        return FALSE;

    std::u16string strText;
    BOOL bFound = TRUE;
    if (!condition.m_strName.empty())
        bFound = queryValueText(key.get(), condition.m_strName, strText);
    key.reset();

    switch (condition.m_nCheck) {
    case CCondition::CHECK_ANY:
        return bFound;
    case CCondition::CHECK_VALUE:
        return bFound && compareValue(condition, strText);
    default:
        return TRUE;
    }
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

BOOL CPrerequisite::CheckConditions() {
    BOOL bResult = TRUE;
    if (!m_pConditions)
        return bResult;
    for (const auto& pCondition : *m_pConditions)
        if (!checkCondition(*pCondition))
            return FALSE;
    return bResult;
}
