#pragma once
// What the commands of fennick-reg share: the key names of the command line, the view, the
// messages and the questions.

#include "platform/kernel/KernelObject.h"
#include "platform/registry/Registry.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// A key as named on the command line or in a file: its root and the path below it.
struct RegKeyName {
    HKEY root = nullptr;
    std::u16string subKey;  // as written, without the root
    std::u16string display; // the root's full name, then "\" and the sub-key
};

// "HKLM\..." or "HKEY_LOCAL_MACHINE\..." (and the same for HKCU and HKCR), case ignored.
std::optional<RegKeyName> parseRegKeyName(std::u16string_view text);

// The key below a key's name: its path with one more name.
RegKeyName childKeyName(const RegKeyName& parent, const std::u16string& child);

// One command's session: its streams, its view, and the transaction that makes all it changes
// one change of each hive, written when the command succeeds.
class RegToolSession {
public:
    RegToolSession(std::istream& in, std::ostream& out, std::ostream& err);

    std::ostream& out() { return m_out; }

    // The command's transaction, for opening and creating keys.
    HANDLE transaction() const { return m_transaction.get(); }

    // "ERROR: " and the text; always 1.
    int fail(const std::string& text);
    // "fennick-reg: ", the hive files of roots and the platform's text for a registry result, or
    // for a damaged hive the line that is wrong; always 1.
    int failWith(LONG code, HKEY root);
    int failWith(LONG code, const std::vector<HKEY>& roots);
    // Commits the transaction, then "The operation completed successfully." and 0; when the
    // commit fails, its failure for the hives of roots and 1.
    int succeed(const std::vector<HKEY>& roots);
    int succeed(HKEY root) { return succeed(std::vector<HKEY>{root}); }
    // Asks a Yes/No question; true for an answer starting with y or Y.
    bool confirm(const std::string& question);

    REGSAM view = 0; // KEY_WOW64_32KEY or KEY_WOW64_64KEY from /reg:32 or /reg:64

private:
    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
    platform::UniqueHandle m_transaction;
};

// The commands; args hold everything after the command's name.
int regQuery(RegToolSession& session, const std::vector<std::string>& args);
int regAdd(RegToolSession& session, const std::vector<std::string>& args);
int regDelete(RegToolSession& session, const std::vector<std::string>& args);
int regImport(RegToolSession& session, const std::vector<std::string>& args);
int regExport(RegToolSession& session, const std::vector<std::string>& args);

// The options after the leading positional arguments: "/v" with its value, "/f" alone, ...
class RegOptions {
public:
    // Reads args from index first on; false (with the bad option in error) for an unknown option,
    // a missing value or a repeated option.
    bool read(const std::vector<std::string>& args, std::size_t first,
              const std::vector<std::string>& withValue, const std::vector<std::string>& flags,
              std::string& error);
    bool has(const std::string& option) const;
    std::u16string value(const std::string& option) const;

private:
    std::vector<std::pair<std::string, std::u16string>> m_options; // lower-case option, value
};
