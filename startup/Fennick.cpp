// The Fennick program. The framework's entry point runs the one application object, theApp,
// through AfxGetApp; this file puts it into the program and gives it the program's start-up.
#include "startup/Startup.h"

CFennickApp& g_fennickApp = theApp;

namespace {
const bool g_bStartupInstalled = (g_pfnFennickStartup = &FennickStartup, true);
} // namespace
