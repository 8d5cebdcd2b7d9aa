#pragma once
// The failures of the download path that carry a text for the user, taken in one place: each kind
// is caught by its own type, as the three share no base.

#include "net/CSystemException.h"
#include "net/CTextException.h"

#include "platform/ui/Exception.h"

#include <string>
#include <vector>

// Runs download and returns its result. When it fails with a CSystemException or CTextException
// (their GetMessageText) or the framework's own exception (its error message, at most
// frameworkTextMax - 1 characters), errorText takes that text, the failure is released and FALSE
// is returned. Every other failure, a proxy demand among them, passes on to the caller.
// diagnosticText, when given, takes the failure in English for standard error.
template <class Download>
BOOL RunTakingFailureText(Download download, std::u16string& errorText, std::size_t frameworkTextMax,
                          std::u16string* diagnosticText = nullptr) {
    std::u16string diagnostic;
    try {
        return download();
    } catch (CSystemException* e) {
        errorText = e->GetMessageText();
        diagnostic = e->GetDiagnosticText();
        delete e;
    } catch (CTextException* e) {
        errorText = e->GetMessageText();
        diagnostic = e->GetDiagnosticText();
        delete e;
    } catch (CException* e) {
        std::vector<WCHAR> message(frameworkTextMax, 0);
        e->GetErrorMessage(message.data(), static_cast<UINT>(frameworkTextMax));
        errorText = message.data();
        diagnostic = errorText;
        e->Delete();
    }
    if (diagnosticText != nullptr)
        *diagnosticText = diagnostic;
    return FALSE;
}
