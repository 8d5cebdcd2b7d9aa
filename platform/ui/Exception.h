#pragma once
// The framework's own exceptions, thrown by pointer: the catcher asks for the text and calls Delete.

#include "platform/base/WinTypes.h"

class CException {
public:
    virtual ~CException() = default;

    // Copies the exception's text (at most maxLength - 1 characters) into buffer; FALSE when it has none.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const;

    // Releases the exception; only for exceptions made on the heap by the thrower.
    void Delete() { delete this; }

protected:
    // The exception's text, empty when it has none.
    virtual const char16_t* MessageText() const { return u""; }
};

// The framework could not get the memory it needed.
class CMemoryException : public CException {
protected:
    const char16_t* MessageText() const override;
};

// Throws a new CMemoryException.
[[noreturn]] void AfxThrowMemoryException();
