#include "net/CSystemException.h"

#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/LastError.h"

CSystemException::CSystemException(std::u16string operation)
    : m_strOperation(std::move(operation)), m_dwError(GetLastError()) {}

std::u16string CSystemException::GetMessageText() const {
    WCHAR szMessage[1024] = {0};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, m_dwError, 0, szMessage, 1024, nullptr);
    const std::u16string message = szMessage;
    return m_strOperation.empty() ? message : m_strOperation + u"\r\n  " + message;
}
