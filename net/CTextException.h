#pragma once
// A download failure described by a text of its own, thrown by pointer; the catcher deletes it.

#include <string>

class CTextException {
public:
    CTextException(std::u16string operation, std::u16string text)
        : m_strOperation(std::move(operation)), m_strText(std::move(text)) {}

    // The text, after the operation name and CR LF and two blanks when there is an operation name.
    std::u16string GetMessageText() const {
        return m_strOperation.empty() ? m_strText : m_strOperation + u"\r\n  " + m_strText;
    }

    std::u16string m_strOperation;
    std::u16string m_strText;
};
