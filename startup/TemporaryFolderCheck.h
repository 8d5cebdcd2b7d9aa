#pragma once
// The check of the user's temporary folder before the program writes or fetches anything.

#include "app/FennickApp.h"

// TRUE when the temporary folder is safe to use. Otherwise tells the user (a message and one line
// on standard error naming the folder and what is wrong with it) and returns FALSE.
BOOL CheckTemporaryFolder(CFennickApp& app);
