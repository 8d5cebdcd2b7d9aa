#pragma once
// A download failure described by a text of its own, thrown by pointer; the catcher deletes it.

#include <string>

class CTextException {
public:
    // diagnostic: the failure in English words for standard error, when text is in the user's
    // language or names something internal; empty: the message text serves.
    CTextException(std::u16string operation, std::u16string text, std::u16string diagnostic = {})
        : m_strOperation(std::move(operation)), m_strText(std::move(text)),
          m_strDiagnostic(std::move(diagnostic)) {}

    // The text, after the operation name and CR LF and two blanks when there is an operation name.
    std::u16string GetMessageText() const {
        return m_strOperation.empty() ? m_strText : m_strOperation + u"\r\n  " + m_strText;
    }

    // The failure for a line on standard error: the diagnostic, or else the message text.
    std::u16string GetDiagnosticText() const {
        return m_strDiagnostic.empty() ? GetMessageText() : m_strDiagnostic;
    }

    std::u16string m_strOperation;
    std::u16string m_strText;
    std::u16string m_strDiagnostic;
};
