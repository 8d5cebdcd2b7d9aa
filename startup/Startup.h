#pragma once
// What the application object runs at start-up: the program's dialogs in their order.

#include "app/FennickApp.h"

// Registers the common controls, loads the texts, looks up the task dialog, then runs the proxy
// dialog ("/proxy" on the command line) or the connection test and the main dialog; always FALSE,
// as every dialog has run by then.
BOOL FennickStartup(CFennickApp& app);
