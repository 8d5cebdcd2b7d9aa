#pragma once
// One install condition of a component description: a registry value (or key) and what it must hold.

#include "platform/base/WinTypes.h"

#include <string>

class CCondition {
public:
    int m_nType = 0;           // 1 "registry", 2 "filesystem", 0 none
    int m_nCheck = 0;          // 1 "any", 2 "value", 3 "none", 0 not given
    BOOL m_bWow6432 = FALSE;   // read the 32-bit view
    std::u16string m_strPath;  // root name, backslash, sub-key
    std::u16string m_strName;  // the value's name; empty for the key itself
    std::u16string m_strValue; // the expected value text
    int m_nOperator = 3;       // 1 "gt", 2 "gte", 3 "e", 4 "lte", 5 "lt"
};
