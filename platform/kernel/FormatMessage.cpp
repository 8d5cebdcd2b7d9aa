/*
 * Looks up the text of a system error code in German or English and copies it, terminated, into
 * the caller's buffer. FormatMessageW checks its arguments, gets a view of the text from
 * systemMessageText, and writes to the buffer only once the whole text is known to fit. Each
 * failure sets the last error and returns 0; success leaves the last error alone.
 */
#include "platform/kernel/FormatMessage.h"

#include "platform/kernel/Language.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/MessageTable.h"

namespace platform {

std::u16string_view systemMessageText(DWORD messageId, DWORD languageId) {
    const LANGID language = languageId != 0 ? static_cast<LANGID>(languageId) : GetUserDefaultLangID();
    // The low ten bits hold the language without its territory, so 0x0C07 (Austria) gives 0x07 and
    // reads German just as 0x0407 does. A language other than German gets the English text.
    const bool german = PRIMARYLANGID(language) == LANG_GERMAN;
    for (const auto& entry : systemMessages())
        if (entry.code == messageId)
            return german ? entry.german : entry.english;
    // An empty view means "no such code", so a table entry with an empty text would count as not
    // found.
    return {};
}

} // namespace platform

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments) {
    // source and arguments are not read; other flags beside FORMAT_MESSAGE_FROM_SYSTEM change
    // nothing.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view text = platform::systemMessageText(messageId, languageId);
    if (text.empty()) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // The extra unit is for the terminator: "The file exists." with CR LF has 18 units, so size
    // must be at least 19, and 18 is returned.
    if (size < text.size() + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, text.size());
    // The view's copy writes no terminator, so it is added here.
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}
