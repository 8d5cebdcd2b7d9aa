#include "launcher/Launcher.h"

#include "platform/base/WinTypes.h"
#include "platform/shell/ShellApi.h"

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
    if (arguments.size() < 2)
        return 0;
    int nShowCmd = SW_SHOWNORMAL;
    if (arguments.size() > 2)
        nShowCmd = showCommandFromName(arguments[2]);
    // Whatever the shell answers, the launcher has nothing to report.
    ShellExecuteW(nullptr, arguments[0].c_str(), arguments[1].c_str(), nullptr, nullptr, nShowCmd);
    return 0;
}
