// The Fennick program. The framework's entry point runs the one application object, theApp,
// through AfxGetApp; naming it here puts it into the program.
#include "app/FennickApp.h"

CFennickApp& g_fennickApp = theApp;
