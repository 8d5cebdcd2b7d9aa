#pragma once
// A download failure of a platform call, carrying the call's last-error value; thrown by pointer,
// the catcher deletes it.

#include "platform/base/WinTypes.h"

#include <string>

class CSystemException {
public:
    // Takes the calling thread's last-error value, so it must be made right after the failed call.
    explicit CSystemException(std::u16string operation);

    // The system's text for the code, after the operation name and CR LF and two blanks when there
    // is an operation name; the system text keeps its own CR LF.
    std::u16string GetMessageText() const;

    // The same with the system's English text, for a line on standard error.
    std::u16string GetDiagnosticText() const;

    std::u16string m_strOperation;
    DWORD m_dwError;
};
