// Fuzzer for the encoded text form: decoding takes anything, and every text decodes back from
// its encoded form up to its first zero character.
#include "net/EncodedText.h"
#include "platform/base/WideString.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = platform::toWide(std::string_view(reinterpret_cast<const char*>(data), size));
    static_cast<void>(decodeText(text));
    if (decodeText(encodeText(text)) != text.substr(0, text.find(u'\0')))
        __builtin_trap();
    return 0;
}
