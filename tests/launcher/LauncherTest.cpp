// Kivrel's arguments: what reaches the shell for each command line.
#include "launcher/Launcher.h"

#include "platform/base/WideString.h"
#include "platform/shell/ShellApi.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Checks what runLauncher makes of a command line without starting a program. A FakeShell takes
// over the ShellExecute handler and notes each call as a ShellCall, and the table of ArgumentCase
// pairs the arguments with the one call expected, or with none. As calls compare by value, a wrong
// verb, file or show state fails the test, and so does an owner, parameters or folder that should
// not be there.
struct ShellCall {
    HWND hwnd;
    std::u16string verb, file;
    bool hasParameters, hasDirectory;
    int nShowCmd;
    bool operator==(const ShellCall&) const = default;
};

void PrintTo(const ShellCall& c, std::ostream* os) {
    *os << platform::toUtf8(c.verb) << " " << platform::toUtf8(c.file) << " show " << c.nShowCmd
        << (c.hwnd || c.hasParameters || c.hasDirectory ? " with owner, parameters or folder" : "");
}

// Records the calls in place of the shell, and answers each with a failure.
class FakeShell {
public:
    // The handler keeps a pointer to this object, so the object has to stay where it is for as
    // long as the handler is set.
    FakeShell() {
        platform::testing::setShellExecuteHandler([this](HWND hwnd, LPCWSTR verb, LPCWSTR file,
                                                         LPCWSTR parameters, LPCWSTR directory,
                                                         int nShowCmd) {
            calls.push_back({hwnd, verb, file, parameters != nullptr, directory != nullptr, nShowCmd});
            // ShellExecute reports failure as a small number in the handle; runLauncher must
            // return 0 in spite of it.
            return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(SE_ERR_FNF));
        });
    }
    // Takes the handler out again, as it would otherwise write into a destroyed vector.
    ~FakeShell() { platform::testing::setShellExecuteHandler({}); }

    std::vector<ShellCall> calls;
};

// An empty expected value means that the shell must not be called at all.
struct ArgumentCase {
    const char* name;
    std::vector<std::u16string> arguments;
    std::optional<ShellCall> expected;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << c.name;
}

ShellCall call(std::u16string verb, std::u16string file, int nShowCmd) {
    return {nullptr, std::move(verb), std::move(file), false, false, nShowCmd};
}

class LauncherArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(LauncherArguments, ReachTheShellAndEndWithZero) {
    FakeShell shell;
    EXPECT_EQ(runLauncher(GetParam().arguments), 0);
    std::vector<ShellCall> expected;
    if (GetParam().expected)
        expected.push_back(*GetParam().expected);
    // Comparing whole lists also catches a second call.
    EXPECT_EQ(shell.calls, expected);
}

// A state counts only when spelled exactly: small letters or a trailing space fall back to
// SW_SHOWNORMAL, without an error. The names are letters only because they become part of the test
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, LauncherArguments,
    testing::Values(
        ArgumentCase{"None", {}, std::nullopt}, ArgumentCase{"VerbOnly", {u"open"}, std::nullopt},
        ArgumentCase{"VerbAndFile", {u"open", u"my file.txt"}, call(u"open", u"my file.txt", SW_SHOWNORMAL)},
        ArgumentCase{"VerbUnchanged", {u"PrInT", u"a"}, call(u"PrInT", u"a", SW_SHOWNORMAL)},
        ArgumentCase{"Normal", {u"open", u"a", u"SW_SHOWNORMAL"}, call(u"open", u"a", SW_SHOWNORMAL)},
        ArgumentCase{
            "Maximized", {u"open", u"a", u"SW_SHOWMAXIMIZED"}, call(u"open", u"a", SW_SHOWMAXIMIZED)},
        ArgumentCase{
            "Minimized", {u"open", u"a", u"SW_SHOWMINIMIZED"}, call(u"open", u"a", SW_SHOWMINIMIZED)},
        ArgumentCase{
            "SmallLetters", {u"open", u"a", u"sw_showminimized"}, call(u"open", u"a", SW_SHOWNORMAL)},
        ArgumentCase{
            "UnknownState", {u"open", u"a", u"SW_SHOWMINIMIZED "}, call(u"open", u"a", SW_SHOWNORMAL)},
        ArgumentCase{"FourthIgnored",
                     {u"explore", u"/tmp", u"SW_SHOWMAXIMIZED", u"SW_SHOWMINIMIZED"},
                     call(u"explore", u"/tmp", SW_SHOWMAXIMIZED)}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

} // namespace
