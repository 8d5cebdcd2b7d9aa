/*
 * Copies an exception's text into the caller's buffer, and throws the memory exception as a heap
 * object that the catcher must release.
 */
#include "platform/ui/Exception.h"

#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/LastError.h"

#include <string_view>

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxLength, UINT* helpContext) const {
    if (helpContext != nullptr)
        *helpContext = 0;
    if (buffer == nullptr || maxLength == 0)
        return FALSE;
    const std::u16string_view text = MessageText();
    // One place is kept for the terminator: with maxLength 4, a text of 10 characters is cut to 3.
    const std::size_t n = text.size() < maxLength - 1 ? text.size() : maxLength - 1;
    text.copy(buffer, n);
    buffer[n] = 0;
    return text.empty() ? FALSE : TRUE;
}

const char16_t* CMemoryException::MessageText() const {
    return platform::systemMessageText(ERROR_NOT_ENOUGH_MEMORY, 0).data();
}

void AfxThrowMemoryException() {
    throw new CMemoryException();
}
