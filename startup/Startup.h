#pragma once
// What the application object runs at start-up: the program's dialogs in their order.

#include "app/FennickApp.h"

// Takes the unattended switch off the command line and opens the display (exit code 1 when there
// is none), registers the common controls, loads the texts, looks up the task dialog, then runs the
// proxy dialog ("/proxy" on the command line) or the connection test and the main dialog; always
// FALSE, as every dialog has run by then. An unattended run ends with the exit status of its outcome.
BOOL FennickStartup(CFennickApp& app);
