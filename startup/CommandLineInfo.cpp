#include "startup/CommandLineInfo.h"
#include "startup/EnvironmentSettings.h"

#include "res/Version.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Usage: Fennick [CATALOGUE]\n"
    "       Fennick /proxy\n"
    "       Fennick --quiet | --passive [--] [CATALOGUE]\n"
    "       Fennick --help | --version\n"
    "\n"
    "Installs the prerequisites the catalogue lists, in order. The whole command line is the path\n"
    "of the catalogue; when it cannot be loaded, Prerequisites.xml in the working folder is used.\n"
    "With \"/proxy\" anywhere on the command line, only the proxy settings dialog is shown.\n"
    "--passive answers every message with its default button; --quiet also shows no window and\n"
    "tells the progress on stderr.\n"
    "\n"
    "Exit status: 1 when the run was aborted, else 0; with --quiet or --passive 0 done, 1 failed or\n"
    "aborted, 2 connection test failed, 3 reboot required.\n"
    "\n"
    "Environment:\n";

// One line for each variable: its name, what it means, its default.
void PrintEnvironment() {
    for (const ENVIRONMENT_SETTING& setting : EnvironmentSettings())
        std::printf("  %.*s: %.*s (default: %.*s)\n", static_cast<int>(setting.name.size()),
                    setting.name.data(), static_cast<int>(setting.meaning.size()), setting.meaning.data(),
                    static_cast<int>(setting.defaultValue.size()), setting.defaultValue.data());
}

} // namespace

std::optional<int> answerCommandLineInfo(int argc, char** argv) {
    if (argc != 2)
        return std::nullopt;
    const std::string_view argument = argv[1];
    if (argument == "--help") {
        std::fputs(kUsage, stdout);
        PrintEnvironment();
        std::fputs("See Fennick(1).\n", stdout);
    } else if (argument == "--version")
        std::fputs("Fennick " FENNICK_VERSION "\n", stdout);
    else
        return std::nullopt;
    return 0;
}
