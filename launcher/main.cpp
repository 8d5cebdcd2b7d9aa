// Kivrel's entry: the arguments as the invoking shell split them.
#include "launcher/Launcher.h"

#include "platform/base/WideString.h"
#include "platform/kernel/StandardOutput.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: Kivrel VERB FILE [SW_SHOWNORMAL|SW_SHOWMAXIMIZED|SW_SHOWMINIMIZED]\n"
    "       Kivrel --help | --version\n"
    "\n"
    "Asks the shell to carry out VERB (open, edit, explore, print) on FILE and ends at once with\n"
    "exit status 0; a failure is told in one line on standard error. The window state reaches the\n"
    "started program in FENNICK_SHOW_COMMAND (1 normal, 2 minimized, 3 maximized). See Kivrel(1).\n";

int run(int argc, char** argv) {
    // Exactly one of the two words: no verb is named so, and a verb needs a file after it.
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::fputs("Kivrel " KIVREL_VERSION "\n", stdout);
        return 0;
    }
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::toWide(argv[i]));
    return runLauncher(arguments);
}

} // namespace

int main(int argc, char** argv) {
    const int exitCode = run(argc, argv);
    // The one failure that is not the shell's: an answer that never reached its reader.
    return platform::finishStandardOutput("Kivrel") ? exitCode : 1;
}
