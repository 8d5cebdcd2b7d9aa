// The Fennick program. The framework runs the one application object, theApp, through
// AfxGetApp; naming it here puts it into the program.
#include "app/CommandLineInfo.h"
#include "app/FennickApp.h"

#include "platform/ui/WinMain.h"

CFennickApp& g_fennickApp = theApp;

int main(int argc, char** argv) {
    // Answered before the framework starts: no window, no connection test, no trace.
    if (const std::optional<int> exitCode = answerCommandLineInfo(argc, argv))
        return *exitCode;
    return platform::runProgram(argc, argv);
}
