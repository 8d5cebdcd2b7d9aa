// Fuzzer for the hive text: any bytes are read without harm, and whatever reads writes back to
// a text that reads the same.
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveText.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const platform::RegTextParse parsed = platform::parseRegText(text);
    if (!parsed.error) {
        const platform::RegTextParse again = platform::parseRegText(platform::writeRegText(parsed.keys));
        if (again.error || again.keys.size() != parsed.keys.size())
            __builtin_trap();
        for (std::size_t i = 0; i < parsed.keys.size(); ++i)
            if (!again.keys[i].sameContent(parsed.keys[i]))
                __builtin_trap();
    }

    platform::HiveKey root(u"HKEY_LOCAL_MACHINE");
    if (!platform::readHiveText(text, root)) {
        const std::string written = platform::writeHiveText(root);
        platform::HiveKey back(u"HKEY_LOCAL_MACHINE");
        if (platform::readHiveText(written, back) || platform::writeHiveText(back) != written)
            __builtin_trap();
    }
    return 0;
}
