// The five commands of fennick-reg, each through the registry calls of the platform layer.
#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"
#include "platform/registry/HiveText.h"
#include "tools/RegToolSession.h"
#include "tools/RegValueText.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

constexpr LONG kSuccess = static_cast<LONG>(ERROR_SUCCESS);
const std::vector<std::string> kViews = {"/reg:32", "/reg:64"};

std::vector<std::string> with(std::vector<std::string> list, const std::vector<std::string>& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// Reads the options after `positional` arguments and sets the session's view; 0 when all is well.
int readOptions(RegToolSession& session, const std::vector<std::string>& args, std::size_t positional,
                const std::vector<std::string>& withValue, const std::vector<std::string>& flags,
                RegOptions& options) {
    if (args.size() < positional)
        return session.fail("Invalid syntax. Type \"fennick-reg /?\" for usage.");
    std::string error;
    if (!options.read(args, positional, withValue, with(flags, kViews), error))
        return session.fail(error);
    session.view = options.has("/reg:32") ? KEY_WOW64_32KEY : options.has("/reg:64") ? KEY_WOW64_64KEY : 0;
    return 0;
}

std::optional<RegKeyName> keyArgument(RegToolSession& session, const std::string& text) {
    auto name = parseRegKeyName(platform::toWide(text));
    if (!name)
        session.fail("Invalid key name \"" + text + "\": it must start with HKLM, HKCU or HKCR.");
    return name;
}

// Opens a key of the command line in the session's transaction and view.
LONG openKey(RegToolSession& session, const RegKeyName& name, REGSAM access, platform::UniqueHKey& key) {
    return RegOpenKeyTransactedW(name.root, name.subKey.c_str(), 0, access | session.view, key.put(),
                                 session.transaction(), nullptr);
}

LONG createKey(RegToolSession& session, const RegKeyName& name, platform::UniqueHKey& key) {
    return RegCreateKeyTransactedW(name.root, name.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS | session.view, nullptr, key.put(), nullptr,
                                   session.transaction(), nullptr);
}

// Removes a key with everything below it, in the session's transaction and view.
LONG deleteKey(RegToolSession& session, const RegKeyName& name) {
    platform::UniqueHKey root;
    LONG rc = RegOpenKeyTransactedW(name.root, nullptr, 0, KEY_ALL_ACCESS | session.view, root.put(),
                                    session.transaction(), nullptr);
    if (rc == kSuccess)
        rc = RegDeleteTreeW(root.get(), name.subKey.c_str());
    return rc;
}

// The values and the sub-key names of a key.
LONG readKeyContents(RegToolSession& session, const RegKeyName& name, std::vector<RegValueRead>& values,
                     std::vector<std::u16string>& children) {
    platform::UniqueHKey key;
    LONG rc = openKey(session, name, KEY_READ, key);
    if (rc == kSuccess)
        rc = readRegValues(key.get(), values);
    if (rc == kSuccess)
        rc = readRegSubKeys(key.get(), children);
    return rc;
}

std::string valueLabel(const std::u16string& name) {
    return name.empty() ? "(Default)" : platform::toUtf8(name);
}

void showValue(std::ostream& out, const RegValueRead& value) {
    out << "    " << valueLabel(value.name) << "    " << regTypeName(value.type) << "    "
        << regDataText(value.type, value.data) << "\n";
}

// Shows one key's values, then its sub-keys: their names, or with recursive their whole blocks.
LONG showKey(RegToolSession& session, const RegKeyName& name, bool recursive) {
    std::vector<RegValueRead> values;
    std::vector<std::u16string> children;
    if (const LONG rc = readKeyContents(session, name, values, children); rc != kSuccess)
        return rc;
    session.out() << "\n" << platform::toUtf8(name.display) << "\n";
    for (const auto& value : values)
        showValue(session.out(), value);
    if (!recursive) {
        if (!children.empty())
            session.out() << "\n";
        for (const auto& child : children)
            session.out() << platform::toUtf8(childKeyName(name, child).display) << "\n";
        return kSuccess;
    }
    for (const auto& child : children)
        if (const LONG childRc = showKey(session, childKeyName(name, child), true); childRc != kSuccess)
            return childRc;
    return kSuccess;
}

// The blocks of a key and everything below it, as the text format writes them.
LONG collectKey(RegToolSession& session, const RegKeyName& name, std::vector<platform::RegTextKey>& blocks) {
    std::vector<RegValueRead> values;
    std::vector<std::u16string> children;
    if (const LONG rc = readKeyContents(session, name, values, children); rc != kSuccess)
        return rc;
    platform::RegTextKey block{name.display, false, {}};
    for (auto& v : values)
        block.values.push_back({v.name, false, v.type, std::move(v.data)});
    blocks.push_back(std::move(block));
    for (const auto& child : children)
        if (const LONG childRc = collectKey(session, childKeyName(name, child), blocks); childRc != kSuccess)
            return childRc;
    return kSuccess;
}

// /v NAME, /ve or neither: the value named on the command line.
std::optional<std::u16string> valueOption(const RegOptions& options) {
    if (options.has("/ve"))
        return std::u16string();
    if (options.has("/v"))
        return options.value("/v");
    return std::nullopt;
}

LONG applyBlock(RegToolSession& session, const platform::RegTextKey& block, const RegKeyName& name) {
    if (block.remove) {
        const LONG rc = deleteKey(session, name);
        return rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND) ? kSuccess : rc;
    }
    platform::UniqueHKey key;
    LONG rc = createKey(session, name, key);
    for (const auto& value : block.values) {
        if (rc != kSuccess)
            break;
        if (value.remove) {
            rc = RegDeleteValueW(key.get(), value.name.c_str());
            if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
                rc = kSuccess;
        } else {
            rc = RegSetValueExW(key.get(), value.name.c_str(), 0, value.type, value.data.data(),
                                static_cast<DWORD>(value.data.size()));
        }
    }
    return rc;
}

} // namespace

int regQuery(RegToolSession& session, const std::vector<std::string>& args) {
    RegOptions options;
    if (const int rc = readOptions(session, args, 1, {"/v"}, {"/ve", "/s"}, options))
        return rc;
    const auto name = keyArgument(session, args[0]);
    if (!name)
        return 1;
    const auto valueName = valueOption(options);
    if (!valueName) {
        const LONG rc = showKey(session, *name, options.has("/s"));
        if (rc != kSuccess)
            return session.failWith(rc, name->root);
        session.out() << "\n";
        return 0;
    }
    platform::UniqueHKey key;
    LONG rc = openKey(session, *name, KEY_READ, key);
    RegValueRead value;
    if (rc == kSuccess)
        rc = findRegValue(key.get(), *valueName, value);
    if (rc != kSuccess)
        return session.failWith(rc, name->root);
    session.out() << "\n" << platform::toUtf8(name->display) << "\n";
    showValue(session.out(), value);
    session.out() << "\n";
    return 0;
}

int regAdd(RegToolSession& session, const std::vector<std::string>& args) {
    RegOptions options;
    if (const int rc = readOptions(session, args, 1, {"/v", "/t", "/s", "/d"}, {"/ve", "/f"}, options))
        return rc;
    const auto name = keyArgument(session, args[0]);
    if (!name)
        return 1;
    const auto valueName = valueOption(options);
    const std::u16string typeText = options.has("/t") ? options.value("/t") : u"REG_SZ";
    const auto type = regTypeOfName(typeText);
    if (!type)
        return session.fail("Unknown type \"" + platform::toUtf8(typeText) + "\".");
    const auto data =
        regDataOfText(*type, options.value("/d"), options.has("/s") ? options.value("/s") : u"\\0");
    if (!data)
        return session.fail("The data \"" + platform::toUtf8(options.value("/d")) + "\" is no " +
                            regTypeName(*type) + ".");

    platform::UniqueHKey key;
    LONG rc = createKey(session, *name, key);
    if (rc != kSuccess)
        return session.failWith(rc, name->root);
    if (!valueName)
        return session.succeed(name->root);
    DWORD size = 0;
    const bool exists =
        RegQueryValueExW(key.get(), valueName->c_str(), nullptr, nullptr, nullptr, &size) == kSuccess;
    if (exists && !options.has("/f") &&
        !session.confirm("Value " + valueLabel(*valueName) + " exists, overwrite"))
        return session.fail("The operation was cancelled; nothing was changed.");
    rc = RegSetValueExW(key.get(), valueName->c_str(), 0, *type, data->data(),
                        static_cast<DWORD>(data->size()));
    return rc == kSuccess ? session.succeed(name->root) : session.failWith(rc, name->root);
}

int regDelete(RegToolSession& session, const std::vector<std::string>& args) {
    RegOptions options;
    if (const int rc = readOptions(session, args, 1, {"/v"}, {"/ve", "/va", "/f"}, options))
        return rc;
    const auto name = keyArgument(session, args[0]);
    if (!name)
        return 1;
    const auto valueName = valueOption(options);
    const bool allValues = options.has("/va");
    if (!valueName && !allValues) {
        if (name->subKey.empty())
            return session.fail("A root key cannot be deleted.");
        if (!options.has("/f") &&
            !session.confirm("Delete the registry key " + platform::toUtf8(name->display)))
            return session.fail("The operation was cancelled; nothing was changed.");
        const LONG rc = deleteKey(session, *name);
        return rc == kSuccess ? session.succeed(name->root) : session.failWith(rc, name->root);
    }
    platform::UniqueHKey key;
    LONG rc = openKey(session, *name, KEY_READ | KEY_WRITE, key);
    std::vector<RegValueRead> values;
    if (rc == kSuccess && allValues)
        rc = readRegValues(key.get(), values);
    if (rc != kSuccess)
        return session.failWith(rc, name->root);
    const std::string what =
        allValues ? "all values of " + platform::toUtf8(name->display) : valueLabel(*valueName);
    if (!options.has("/f") && !session.confirm("Delete the registry value " + what))
        return session.fail("The operation was cancelled; nothing was changed.");
    if (!allValues)
        values.push_back({*valueName, 0, {}});
    for (const auto& value : values)
        if ((rc = RegDeleteValueW(key.get(), value.name.c_str())) != kSuccess)
            return session.failWith(rc, name->root);
    return session.succeed(name->root);
}

int regImport(RegToolSession& session, const std::vector<std::string>& args) {
    RegOptions options;
    if (const int rc = readOptions(session, args, 1, {}, {}, options))
        return rc;
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return session.fail("Cannot read the file \"" + args[0] + "\".");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto parsed = platform::parseRegText(bytes.str());
    if (parsed.error)
        return session.fail(args[0] + ": line " + std::to_string(parsed.error->line) + ": " +
                            parsed.error->reason);
    // Every key must name a root before anything is changed.
    std::vector<RegKeyName> names;
    std::vector<HKEY> roots;
    for (const auto& block : parsed.keys) {
        auto name = parseRegKeyName(block.path);
        if (!name)
            return session.fail(args[0] + ": line " + std::to_string(block.line) +
                                ": the key has no known root");
        roots.push_back(name->root);
        names.push_back(std::move(*name));
    }
    // The whole file is one change: applied in the transaction, written by the commit.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const LONG rc = applyBlock(session, parsed.keys[i], names[i]); rc != kSuccess)
            return session.failWith(rc, names[i].root);
    return session.succeed(roots);
}

int regExport(RegToolSession& session, const std::vector<std::string>& args) {
    RegOptions options;
    if (const int rc = readOptions(session, args, 2, {}, {"/y"}, options))
        return rc;
    const auto name = keyArgument(session, args[0]);
    if (!name)
        return 1;
    std::vector<platform::RegTextKey> blocks;
    if (const LONG rc = collectKey(session, *name, blocks); rc != kSuccess)
        return session.failWith(rc, name->root);
    std::error_code ec;
    if (std::filesystem::exists(args[1], ec) && !options.has("/y") &&
        !session.confirm("File " + args[1] + " already exists. Overwrite"))
        return session.fail("The operation was cancelled; nothing was changed.");
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out << platform::writeRegText(blocks);
    out.close();
    if (!out)
        return session.fail("Cannot write the file \"" + args[1] + "\".");
    return session.succeed(name->root);
}
