#pragma once
// One install condition of a component description: a registry value (or key), an installed package
// or a file, and what it must hold.

#include "platform/base/WinTypes.h"

#include <string>

class CCondition {
public:
    // The codes of m_nType, from the attribute "type".
    static constexpr int TYPE_NONE = 0;
    static constexpr int TYPE_REGISTRY = 1;   // "registry"
    static constexpr int TYPE_FILESYSTEM = 2; // "filesystem"
    static constexpr int TYPE_PACKAGE = 3;    // "package": m_strName is a package of the system
    static constexpr int TYPE_FILE = 4;       // "file": m_strPath is an absolute path or starts with ~/

    // The codes of m_nCheck, from the attribute "check".
    static constexpr int CHECK_NOT_GIVEN = 0;
    static constexpr int CHECK_ANY = 1;   // "any"
    static constexpr int CHECK_VALUE = 2; // "value"
    static constexpr int CHECK_NONE = 3;  // "none"

    // The codes of m_nOperator, from the attribute "operator".
    static constexpr int OPERATOR_GT = 1;  // "gt"
    static constexpr int OPERATOR_GTE = 2; // "gte"
    static constexpr int OPERATOR_E = 3;   // "e"
    static constexpr int OPERATOR_LTE = 4; // "lte"
    static constexpr int OPERATOR_LT = 5;  // "lt"

    // The codes of m_nCompare, from the attribute "compare".
    static constexpr int COMPARE_TEXT = 0;    // not given: as text, without case
    static constexpr int COMPARE_VERSION = 1; // "version": by the Debian rules of versions

    int m_nType = TYPE_NONE;
    int m_nCheck = CHECK_NOT_GIVEN;
    BOOL m_bWow6432 = FALSE;   // read the 32-bit view
    std::u16string m_strPath;  // root name, backslash, sub-key; a file's path
    std::u16string m_strName;  // the value's name, empty for the key itself; a package; a file's key
    std::u16string m_strValue; // the expected value text
    int m_nOperator = OPERATOR_E;
    int m_nCompare = COMPARE_TEXT;
};
