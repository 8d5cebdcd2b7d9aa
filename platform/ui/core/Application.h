#pragma once
// Inside the framework: the display of the process. The window backend (WindowBackend.h) is loaded
// with the first window or when the program opens its display; a windowless run never loads it.

#include <string>

namespace platform::ui {

class WindowBackend;

// The backend, once loaded; null in the windowless backend and before the first window.
WindowBackend* loadedBackend();

// Loads the backend module; false, with the reason naming the module's file, when it cannot be
// loaded. Once loaded it stays for the rest of the process.
bool loadBackend(std::string& reason);

// The backend with its application, made when the program has not opened one (tests: on the
// offscreen platform when no display is there); null in the windowless backend. A backend that
// cannot be loaded here is said on stderr, and the framework goes on windowless.
WindowBackend* ensureApplication();

// Opens the application of the process on the user's display, as the toolkit would choose it,
// from a list of its own (programName only), so the toolkit never takes words out of the program's
// command line. false, with the reason, when the backend cannot be loaded or that display cannot
// be opened (the application then runs off screen). windowless opens no application at all: the
// framework's windows then have no widgets (the windowless backend, for the rest of the process).
// An application that is already there is kept.
bool openApplication(const char* programName, bool windowless, std::string& reason);

// Whether the windowless backend was chosen: no widget, font, image or GUI platform is made.
bool isWindowless();

// Ends the application openApplication made, as the program ends.
void closeApplication();

// Loads the toolkit's own translations (standard button captions) for the user's language; again
// only when the language changed since the last call.
void selectTranslations();

// Shows (+1) or takes back (-1) one level of the wait cursor.
void changeWaitCursor(int delta);
int waitCursorDepth();

} // namespace platform::ui
