#include "checker/FileAccess.h"

#include "platform/base/TextFormat.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FormatMessage.h"

namespace checker {

HANDLE openForReading(const std::u16string& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::u16string systemText(unsigned long code) {
    WCHAR szText[1024] = {0};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(code), 0, szText, 1024, nullptr);
    std::u16string text = szText;
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
        text.pop_back();
    return text.empty() ? platform::formatString(u"error 0x%08X", static_cast<unsigned>(code)) : text;
}

} // namespace checker
