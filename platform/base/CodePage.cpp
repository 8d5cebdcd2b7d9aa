/*
 * Converts between UTF-16 and UTF-8 in steps that both directions share: input settles how much
 * text is meant, the platform helper converts all of it into a string, and deliver measures or
 * copies the result.
 */
#include "platform/base/CodePage.h"

#include "platform/base/WideString.h"

#include <cstring>
#include <string>
#include <string_view>

// The kernel's last-error value is not reachable from this library; the two failures it would
// report are told by the 0 result alone.
namespace {

bool supported(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

bool hasUnpairedSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Steps over the low half too; otherwise the next round would report a valid pair as
            // unpaired.
            ++i;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

template <class Char> std::basic_string_view<Char> input(const Char* text, int count) {
    if (text == nullptr)
        return {};
    // The terminator counts as input, so "ab" with count -1 is three units; an explicit count
    // takes exactly that many and adds none.
    if (count < 0)
        return std::basic_string_view<Char>(text, std::char_traits<Char>::length(text) + 1);
    return std::basic_string_view<Char>(text, static_cast<std::size_t>(count));
}

template <class Char> int deliver(const std::basic_string<Char>& out, Char* buffer, int size) {
    if (size == 0)
        return static_cast<int>(out.size());
    // All or nothing: four bytes for a size of 3 leave the buffer untouched and give 0.
    if (buffer == nullptr || out.size() > static_cast<std::size_t>(size))
        return 0;
    std::memcpy(buffer, out.data(), out.size() * sizeof(Char));
    return static_cast<int>(out.size());
}

} // namespace

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR buffer, int size,
                        LPCSTR defaultChar, LPBOOL usedDefault) {
    if (!supported(codePage) || text == nullptr || size < 0)
        return 0;
    const std::u16string_view in = input(text, count);
    // Judged from the input alone, so it is set even when only the size is asked for or the buffer
    // proves too small.
    if (usedDefault)
        *usedDefault = hasUnpairedSurrogate(in) ? TRUE : FALSE;
    return deliver(platform::toUtf8(in), buffer, size);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int count, LPWSTR buffer, int size) {
    if (!supported(codePage) || bytes == nullptr || size < 0)
        return 0;
    return deliver(platform::toWide(input(bytes, count)), buffer, size);
}
