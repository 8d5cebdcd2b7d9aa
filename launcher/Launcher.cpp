#include "launcher/Launcher.h"

#include "launcher/Diagnostics.h"
#include "platform/base/TextFormat.h"
#include "platform/base/WinTypes.h"
#include "platform/shell/ShellApi.h"

#include <cstdint>
#include <string>

namespace {

// What a failed shell call means, in words, for the file and verb it was asked to carry out.
std::u16string shellFailure(std::uintptr_t result, const std::u16string& verb, const std::u16string& file) {
    switch (result) {
    case SE_ERR_FNF:
        return file + u": the file was not found";
    case SE_ERR_PNF:
        return file + u": the path was not found";
    case SE_ERR_ACCESSDENIED:
        return file + u": access is denied";
    case SE_ERR_OOM:
        return file + u": not enough memory to carry out \"" + verb + u"\"";
    case SE_ERR_NOASSOC:
        return file + u": nothing carries out the verb \"" + verb +
               u"\" on it (the file does not offer that verb, or no program is associated with it)";
    default:
        return file + platform::formatString(u": the shell could not carry out \"%s\" (result %u)", verb,
                                             static_cast<unsigned>(result));
    }
}

} // namespace

int showCommandFromName(std::u16string_view text) {
    if (text == u"SW_SHOWNORMAL")
        return SW_SHOWNORMAL;
    if (text == u"SW_SHOWMAXIMIZED")
        return SW_SHOWMAXIMIZED;
    if (text == u"SW_SHOWMINIMIZED")
        return SW_SHOWMINIMIZED;
    return SW_SHOWNORMAL;
}

int runLauncher(std::span<const std::u16string> arguments) {
    if (arguments.size() < 2) {
        diagnose(u"missing arguments: a verb and a file are needed");
        diagnose(u"usage: Kivrel VERB FILE [SW_SHOWNORMAL|SW_SHOWMAXIMIZED|SW_SHOWMINIMIZED]");
        return 0;
    }
    int nShowCmd = SW_SHOWNORMAL;
    if (arguments.size() > 2)
        nShowCmd = showCommandFromName(arguments[2]);
    // Whatever the shell answers, the exit code stays 0; a failure is only told on standard error.
    const auto result = reinterpret_cast<std::uintptr_t>(
        ShellExecuteW(nullptr, arguments[0].c_str(), arguments[1].c_str(), nullptr, nullptr, nShowCmd));
    if (result <= 32)
        diagnose(shellFailure(result, arguments[0], arguments[1]));
    return 0;
}
