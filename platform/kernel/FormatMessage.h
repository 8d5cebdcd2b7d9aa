#pragma once
// The system message table: a text, English or German, for each code the layer produces.

#include "platform/base/WinTypes.h"

#include <string_view>

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Copies the text of messageId (ending in CR LF) into buffer and returns its length; 0 with
// ERROR_MR_MID_NOT_FOUND when the table has no text for the code, 0 with
// ERROR_INSUFFICIENT_BUFFER when it does not fit. Language 0 takes the user's language.
// Only FORMAT_MESSAGE_FROM_SYSTEM is served; inserts are never expanded.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments);

namespace platform {

// The table's text for a code in the given language (0: the user's), empty when there is none.
std::u16string_view systemMessageText(DWORD messageId, DWORD languageId);

} // namespace platform
