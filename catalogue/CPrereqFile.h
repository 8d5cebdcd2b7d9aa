#pragma once
// One file of a component description, with what it asks of the machine.

#include "platform/base/WinTypes.h"

#include <string>

class CPrereqFile {
public:
    // The codes of m_nEnvironment, from the attribute "environment".
    static constexpr int ENVIRONMENT_ANY = 1;
    static constexpr int ENVIRONMENT_X86 = 2; // "x86": 32-bit systems only
    static constexpr int ENVIRONMENT_X64 = 3; // "x64": 64-bit systems only

    WORD m_wLanguage = 0;       // language bits the user's language must have; 0 for every language
    double m_dWinVersion = 0.0; // least system version as major.minor; 0 or less for every version
    int m_nEnvironment = ENVIRONMENT_ANY;
    BOOL m_bMainFile = FALSE; // marked as the main file
    std::u16string m_strFile; // the address relative to the catalogue's base address
    // The SHA-256 digest the file must have, 64 lower-case hexadecimal digits; empty: none named.
    std::u16string m_strSha256;
};
