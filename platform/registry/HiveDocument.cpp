#include "platform/registry/HiveDocument.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"

namespace platform {

namespace {

// Appends the key's block (for the root only when it has values), then its sub-keys' blocks.
void appendKey(std::string& out, const HiveKey& key, std::u16string& path, bool isRoot) {
    if (!isRoot || !key.values().empty()) {
        appendRegTextKeyLine(out, path, false);
        for (const auto& v : key.values())
            appendRegTextValue(out, v.name, false, v.type, v.data);
        out += "\r\n";
    }
    for (std::size_t i = 0; i < key.childCount(); ++i) {
        const HiveKey& child = key.childAt(i);
        const std::size_t length = path.size();
        path += u"\\";
        path += child.name();
        appendKey(out, child, path, false);
        path.resize(length);
    }
}

std::optional<RegTextError> addBlock(RegTextKey& block, HiveKey& root) {
    std::vector<std::u16string> names = splitRegPath(block.path);
    if (block.remove)
        return RegTextError{block.line, "a hive holds no removals of keys"};
    if (names.empty() || _wcsicmp(names.front(), root.name()) != 0)
        return RegTextError{block.line, "the key lies outside " + toUtf8(root.name())};
    HiveKey* key = &root;
    for (std::size_t i = 1; i < names.size(); ++i)
        key = &key->addChild(names[i]);
    key->reserveValues(key->values().size() + block.values.size());
    for (auto& value : block.values) {
        if (value.remove)
            return RegTextError{block.line, "a hive holds no removals of values"};
        key->setValue(std::move(value.name), value.type, std::move(value.data));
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
    for (auto& block : parsed.keys)
        if (auto error = addBlock(block, root))
            return error;
    return std::nullopt;
}

std::string writeHiveText(const HiveKey& root) {
    std::string out = regTextHeader();
    std::u16string path = root.name();
    appendKey(out, root, path, true);
    return out;
}

} // namespace platform
