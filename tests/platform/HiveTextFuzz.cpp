// Fuzzer for the hive text: any bytes are read without harm, whatever reads writes back to a
// text that reads the same, and a hive whose values stay in the text until they are needed
// reads, looks up, changes and writes exactly as one read value by value.
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

bool sameValue(const std::optional<platform::HiveValue>& a, const std::optional<platform::HiveValue>& b) {
    if (!a || !b)
        return !a && !b;
    return a->name == b->name && a->type == b->type && a->data == b->data;
}

// Every key of eager has the same values in lazy, looked up one by one before they are read,
// also under a name in other case and under a name no value has.
void compareLookups(const platform::HiveKey& eager, const platform::HiveKey& lazy) {
    for (const auto& value : eager.values()) {
        if (!sameValue(lazy.value(value.name), value))
            __builtin_trap();
        std::u16string upper = value.name;
        for (auto& c : upper)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - (u'a' - u'A'));
        if (!sameValue(lazy.value(upper), eager.value(upper)))
            __builtin_trap();
    }
    if (!sameValue(lazy.value(u"no such value \""), eager.value(u"no such value \"")) ||
        !sameValue(lazy.value(u""), eager.value(u"")))
        __builtin_trap();
    if (eager.childCount() != lazy.childCount())
        __builtin_trap();
    for (std::size_t i = 0; i < eager.childCount(); ++i)
        compareLookups(eager.childAt(i), lazy.childAt(i));
}

// The same change on both, through copies as a transaction makes them; then both write alike.
void compareChange(const platform::HiveKey& eager, const platform::HiveKey& lazy, std::u16string_view name) {
    platform::HiveKey eagerCopy(eager);
    platform::HiveKey lazyCopy(lazy);
    const std::vector<BYTE> data = {'x', 0, 0, 0};
    for (platform::HiveKey* root : {&eagerCopy, &lazyCopy}) {
        platform::HiveKey* key = root->childCount() > 0 ? root->child(root->childAt(0).name()) : root;
        key->setValue(std::u16string(name), REG_SZ, data);
        key->setValue(u"added after", REG_DWORD, {1, 2, 3, 4});
    }
    if (platform::writeHiveText(eagerCopy) != platform::writeHiveText(lazyCopy))
        __builtin_trap();
}

} // namespace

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
    const auto error = platform::readHiveText(text, root);
    auto shared = std::make_shared<const std::string>(text);
    platform::HiveKey lazy(u"HKEY_LOCAL_MACHINE");
    const auto lazyError = platform::readHiveText(shared, lazy);
    if (error.has_value() != lazyError.has_value() ||
        (error && (error->line != lazyError->line || error->reason != lazyError->reason)))
        __builtin_trap();
    if (error)
        return 0;

    const std::string written = platform::writeHiveText(root);
    platform::HiveKey back(u"HKEY_LOCAL_MACHINE");
    if (platform::readHiveText(written, back) || platform::writeHiveText(back) != written)
        __builtin_trap();

    // Written before and after its values are looked up, the lazy hive is the same text.
    if (platform::writeHiveText(lazy) != written)
        __builtin_trap();
    platform::HiveKey fresh(u"HKEY_LOCAL_MACHINE");
    platform::readHiveText(shared, fresh);
    compareLookups(root, fresh);
    if (platform::writeHiveText(fresh) != written)
        __builtin_trap();
    platform::HiveKey forChange(u"HKEY_LOCAL_MACHINE");
    platform::readHiveText(shared, forChange);
    const std::u16string firstName = root.childCount() > 0 && !root.childAt(0).values().empty()
                                         ? root.childAt(0).values()[0].name
                                         : u"new";
    compareChange(root, forChange, firstName);
    compareChange(root, forChange, u"NEW value");
    return 0;
}
