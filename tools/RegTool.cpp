#include "tools/RegTool.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"
#include "platform/kernel/FormatMessage.h"
#include "platform/registry/Transaction.h"
#include "tools/RegToolSession.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr const char* kUsage =
    "fennick-reg: records and inspects registry keys and values.\n"
    "\n"
    "  fennick-reg query KEY [/v NAME | /ve] [/s] [/reg:32 | /reg:64]\n"
    "  fennick-reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f] [/reg:32 | /reg:64]\n"
    "  fennick-reg delete KEY [/v NAME | /ve | /va] [/f] [/reg:32 | /reg:64]\n"
    "  fennick-reg import FILE [/reg:32 | /reg:64]\n"
    "  fennick-reg export KEY FILE [/y] [/reg:32 | /reg:64]\n"
    "  fennick-reg --help | -h | /?\n"
    "  fennick-reg --version\n"
    "\n"
    "KEY is ROOT\\SUBKEY with ROOT one of HKLM, HKCU, HKCR or their full names.\n"
    "TYPE is REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY or "
    "REG_NONE.\n"
    "/reg:32 and /reg:64 choose the view of HKLM\\SOFTWARE; the default is the 32-bit view that Fennick "
    "sees.\n"
    "/f, /y: change without asking. Files are in the format \"Windows Registry Editor Version 5.00\".\n"
    "Each command is one change of each hive it touches: all of it or, when it fails, nothing.\n";

struct Command {
    const char* name;
    int (*run)(RegToolSession&, const std::vector<std::string>&);
};

constexpr Command kCommands[] = {
    {"query", regQuery}, {"add", regAdd}, {"delete", regDelete}, {"import", regImport}, {"export", regExport},
};

struct Root {
    std::u16string_view shortName, fullName;
    HKEY key;
};

const Root kRoots[] = {
    {u"HKLM", u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {u"HKCU", u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {u"HKCR", u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

constexpr const char* kProgram = "fennick-reg";

bool isHelp(const std::string& arg) {
    return arg == "/?" || arg == "-?" || arg == "/h" || arg == "-h" || arg == "--help";
}

// The hive files behind the roots, each once, joined by ", ".
std::string hiveFiles(const std::vector<HKEY>& roots) {
    std::vector<std::string> files;
    for (HKEY root : roots)
        if (const std::string file = platform::hiveFileOf(root);
            std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    std::string joined;
    for (const auto& file : files)
        joined += (joined.empty() ? "" : ", ") + file;
    return joined;
}

} // namespace

std::optional<RegKeyName> parseRegKeyName(std::u16string_view text) {
    const std::size_t slash = text.find(u'\\');
    const std::u16string_view rootName = text.substr(0, slash);
    for (const auto& root : kRoots) {
        if (_wcsicmp(rootName, root.shortName) != 0 && _wcsicmp(rootName, root.fullName) != 0)
            continue;
        RegKeyName name{root.key, std::u16string(), std::u16string(root.fullName)};
        if (slash != std::u16string_view::npos)
            name.subKey = std::u16string(text.substr(slash + 1));
        while (!name.subKey.empty() && name.subKey.back() == u'\\')
            name.subKey.pop_back();
        if (!name.subKey.empty())
            name.display += u"\\" + name.subKey;
        return name;
    }
    return std::nullopt;
}

RegKeyName childKeyName(const RegKeyName& parent, const std::u16string& child) {
    RegKeyName name = parent;
    name.subKey = parent.subKey.empty() ? child : parent.subKey + u"\\" + child;
    name.display += u"\\" + child;
    return name;
}

RegToolSession::RegToolSession(std::istream& in, std::ostream& out, std::ostream& err)
    : m_in(in), m_out(out), m_err(err),
      m_transaction(CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr)) {}

int RegToolSession::fail(const std::string& text) {
    m_err << "ERROR: " << text << "\n";
    return 1;
}

int RegToolSession::failWith(LONG code, HKEY root) {
    return failWith(code, std::vector<HKEY>{root});
}

int RegToolSession::failWith(LONG code, const std::vector<HKEY>& roots) {
    if (code == static_cast<LONG>(ERROR_REGISTRY_CORRUPT)) {
        for (HKEY root : roots)
            if (const std::string damage = platform::hiveDamage(root); !damage.empty()) {
                m_err << kProgram << ": the registry hive cannot be read: " << damage << "\n";
                return 1;
            }
    }
    std::string text = code == static_cast<LONG>(ERROR_FILE_NOT_FOUND)
                           ? "The system was unable to find the specified registry key or value."
                           : platform::toUtf8(platform::systemMessageText(static_cast<DWORD>(code), 0));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    m_err << kProgram << ": " << hiveFiles(roots) << ": "
          << (text.empty() ? "registry error " + std::to_string(code) : text) << "\n";
    return 1;
}

int RegToolSession::succeed(const std::vector<HKEY>& roots) {
    if (!CommitTransaction(m_transaction.get()))
        return failWith(static_cast<LONG>(GetLastError()), roots);
    m_out << "The operation completed successfully.\n";
    return 0;
}

bool RegToolSession::confirm(const std::string& question) {
    m_out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    if (!std::getline(m_in, answer))
        return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

bool RegOptions::read(const std::vector<std::string>& args, std::size_t first,
                      const std::vector<std::string>& withValue, const std::vector<std::string>& flags,
                      std::string& error) {
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string option = lower(args[i]);
        const bool takesValue = std::find(withValue.begin(), withValue.end(), option) != withValue.end();
        const bool isFlag = std::find(flags.begin(), flags.end(), option) != flags.end();
        if ((!takesValue && !isFlag) || has(option) || (takesValue && i + 1 == args.size())) {
            error = "Invalid syntax at \"" + args[i] + "\". Type \"fennick-reg /?\" for usage.";
            return false;
        }
        m_options.emplace_back(option, takesValue ? platform::toWide(args[++i]) : std::u16string());
    }
    if (has("/reg:32") && has("/reg:64")) {
        error = "Invalid syntax: /reg:32 and /reg:64 exclude each other.";
        return false;
    }
    return true;
}

bool RegOptions::has(const std::string& option) const {
    return std::any_of(m_options.begin(), m_options.end(), [&](const auto& o) { return o.first == option; });
}

std::u16string RegOptions::value(const std::string& option) const {
    for (const auto& [name, value] : m_options)
        if (name == option)
            return value;
    return {};
}

int runRegTool(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
    RegToolSession session(in, out, err);
    if (args.empty()) {
        err << kUsage;
        return 1;
    }
    if (isHelp(args[0]) || (args.size() > 1 && isHelp(args[1]))) {
        out << kUsage;
        return 0;
    }
    if (args[0] == "--version") {
        out << kProgram << " " << FENNICK_VERSION << "\n";
        return 0;
    }
    const std::string command = lower(args[0]);
    for (const auto& c : kCommands)
        if (command == c.name)
            return c.run(session, std::vector<std::string>(args.begin() + 1, args.end()));
    return session.fail("Unknown command \"" + args[0] + "\". Type \"fennick-reg /?\" for usage.");
}
