#include "platform/registry/HiveDocument.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"

namespace platform {

namespace {

void collectKeys(const HiveKey& key, const std::u16string& path, bool isRoot, std::vector<RegTextKey>& out) {
    if (!isRoot || !key.values().empty()) {
        RegTextKey block;
        block.path = path;
        for (const auto& v : key.values())
            block.values.push_back({v.name, false, v.type, v.data});
        out.push_back(std::move(block));
    }
    for (const HiveKey* child : key.children())
        collectKeys(*child, path + u"\\" + child->name(), false, out);
}

std::optional<RegTextError> addBlock(const RegTextKey& block, HiveKey& root) {
    std::vector<std::u16string> names = splitRegPath(block.path);
    if (block.remove)
        return RegTextError{block.line, "a hive holds no removals of keys"};
    if (names.empty() || _wcsicmp(names.front(), root.name()) != 0)
        return RegTextError{block.line, "the key lies outside " + toUtf8(root.name())};
    HiveKey* key = &root;
    for (std::size_t i = 1; i < names.size(); ++i)
        key = &key->addChild(names[i]);
    for (const auto& value : block.values) {
        if (value.remove)
            return RegTextError{block.line, "a hive holds no removals of values"};
        key->setValue(value.name, value.type, value.data);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::u16string> splitRegPath(std::u16string_view path) {
    std::vector<std::u16string> names;
    while (!path.empty()) {
        const std::size_t slash = path.find(u'\\');
        if (slash != 0)
            names.emplace_back(path.substr(0, slash));
        if (slash == std::u16string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return names;
}

std::optional<RegTextError> readHiveText(std::string_view text, HiveKey& root) {
    RegTextParse parsed = parseRegText(text);
    if (parsed.error)
        return parsed.error;
    for (const auto& block : parsed.keys)
        if (auto error = addBlock(block, root))
            return error;
    return std::nullopt;
}

std::string writeHiveText(const HiveKey& root) {
    std::vector<RegTextKey> keys;
    collectKeys(root, root.name(), true, keys);
    return writeRegText(keys);
}

} // namespace platform
