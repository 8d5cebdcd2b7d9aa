/*
 * Turns a hive's text into a tree of keys below one root and back again. For reading, a parser
 * reports each key line and its values to a sink, whose KeyPlacer walks from the root to the key
 * that the following values belong to; one sink stores the values at once, the other hands over
 * their lines with the shared text. For writing, the tree is walked depth first, collecting pieces
 * that are joined only when one string is wanted.
 */
#include "platform/registry/HiveDocument.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"

namespace platform {

namespace {

// Appends the key's block (for the root only when it has values), then its sub-keys' blocks.
void appendKey(HiveTextPieces& out, const HiveKey& key, std::u16string& path, bool isRoot) {
    if (!isRoot || key.hasValues()) {
        appendRegTextKeyLine(out.own(), path, false);
        // Values still held as unread lines go out as those lines; only when the call returns
        // false are they written one by one.
        if (!key.appendUnreadValueLines(out))
            for (const auto& v : key.values())
                appendRegTextValue(out.own(), v.name, false, v.type, v.data);
        out.own() += "\r\n";
    }
    for (std::size_t i = 0; i < key.childCount(); ++i) {
        const HiveKey& child = key.childAt(i);
        const std::size_t length = path.size();
        // One path buffer serves the whole recursion: the child's name is appended for its subtree
        // and cut off again, so the next sibling starts from this key's path.
        path += u"\\";
        path += child.name();
        appendKey(out, child, path, false);
        path.resize(length);
    }
}

// Finds or makes each key below the root as its line is read.
class KeyPlacer {
public:
    explicit KeyPlacer(HiveKey& root) : m_root(root) {}

    std::optional<RegTextError> place(const RegTextKey& block) {
        m_line = block.line;
        const std::vector<std::u16string> names = splitRegPath(block.path);
        if (block.remove)
            return RegTextError{block.line, "a hive holds no removals of keys"};
        if (names.empty() || _wcsicmp(names.front(), m_root.name()) != 0)
            return RegTextError{block.line, "the key lies outside " + toUtf8(m_root.name())};
        // With root A, the path A\b\c gives the names A, b, c; the first is the root itself, so
        // the walk starts at index 1 and ends at c.
        m_key = &m_root;
        for (std::size_t i = 1; i < names.size(); ++i)
            m_key = &m_key->addChild(names[i]);
        return std::nullopt;
    }

    // A value of the current key; removals are refused at the key's line.
    std::optional<RegTextError> refuseRemoval(bool remove) const {
        if (remove)
            return RegTextError{m_line, "a hive holds no removals of values"};
        return std::nullopt;
    }

    // Valid only after place has succeeded once, since m_key is null until then.
    HiveKey& key() const { return *m_key; }

private:
    HiveKey& m_root;
    HiveKey* m_key = nullptr;
    int m_line = 0;
};

// Adds each key and value to the root as they are read.
class HiveSink : public RegTextSink {
public:
    explicit HiveSink(HiveKey& root) : m_keys(root) {}

    std::optional<RegTextError> key(const RegTextKey& block) override { return m_keys.place(block); }

    std::optional<RegTextError> value(RegTextValue&& value) override {
        if (auto error = m_keys.refuseRemoval(value.remove))
            return error;
        m_keys.key().setValue(std::move(value.name), value.type, std::move(value.data));
        return std::nullopt;
    }

private:
    KeyPlacer m_keys;
};

// Adds each key to the root as it is read, and its value lines to read when they are needed.
class HiveLineSink : public RegTextLineSink {
public:
    HiveLineSink(std::shared_ptr<const std::string> text, HiveKey& root)
        : m_text(std::move(text)), m_keys(root) {}

    std::optional<RegTextError> key(const RegTextKey& block) override { return m_keys.place(block); }
    std::optional<RegTextError> checkedRemoval() override { return m_keys.refuseRemoval(true); }
    void valueLines(RegTextValueLines&& lines) override {
        m_keys.key().addValueLines(m_text, std::move(lines));
    }

private:
    std::shared_ptr<const std::string> m_text;
    KeyPlacer m_keys;
};

} // namespace

std::vector<std::u16string> splitRegPath(std::u16string_view path) {
    std::vector<std::u16string> names;
    while (!path.empty()) {
        const std::size_t slash = path.find(u'\\');
        if (slash != 0)
            names.emplace_back(path.substr(0, slash));
        // The last name has no backslash after it; without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        if (slash == std::u16string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return names;
}

// Nothing is taken back on an error: keys and values added before the wrong line stay in root.
std::optional<RegTextError> readHiveText(std::string_view text, HiveKey& root) {
    HiveSink sink(root);
    return parseRegText(text, sink);
}

std::optional<RegTextError> readHiveText(const std::shared_ptr<const std::string>& text, HiveKey& root) {
    HiveLineSink sink(text, root);
    return checkRegText(*text, sink);
}

HiveTextPieces hiveTextPieces(const HiveKey& root, std::size_t sizeHint) {
    HiveTextPieces out(sizeHint);
    out.own() += regTextHeader();
    std::u16string path = root.name();
    appendKey(out, root, path, true);
    return out;
}

std::string writeHiveText(const HiveKey& root, std::size_t sizeHint) {
    return hiveTextPieces(root, sizeHint).joined();
}

} // namespace platform
