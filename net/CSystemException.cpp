#include "net/CSystemException.h"

#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/Language.h"
#include "platform/kernel/LastError.h"

CSystemException::CSystemException(std::u16string operation)
    : m_strOperation(std::move(operation)), m_dwError(GetLastError()) {}

namespace {

std::u16string MessageText(const std::u16string& operation, DWORD dwError, DWORD dwLanguageId) {
    WCHAR szMessage[1024] = {0};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, dwError, dwLanguageId, szMessage, 1024, nullptr);
    const std::u16string message = szMessage;
    return operation.empty() ? message : operation + u"\r\n  " + message;
}

} // namespace

std::u16string CSystemException::GetMessageText() const {
    return MessageText(m_strOperation, m_dwError, 0);
}

std::u16string CSystemException::GetDiagnosticText() const {
    return MessageText(m_strOperation, m_dwError, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
}
