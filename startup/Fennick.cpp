// The Fennick program. The framework runs the one application object, theApp, through
// AfxGetApp; this file puts it into the program and gives it the program's start-up.
#include "startup/CommandLineInfo.h"
#include "startup/Startup.h"

#include "platform/kernel/StandardOutput.h"
#include "platform/ui/WinMain.h"

CFennickApp& g_fennickApp = theApp;

namespace {
const bool g_bStartupInstalled = (g_pfnFennickStartup = &FennickStartup, true);
} // namespace

int main(int argc, char** argv) {
    // Answered before the framework starts: no window, no connection test, no trace.
    const std::optional<int> info = answerCommandLineInfo(argc, argv);
    const int exitCode = info ? *info : platform::runProgram(argc, argv);
    return platform::finishStandardOutput("Fennick") ? exitCode : 1;
}
