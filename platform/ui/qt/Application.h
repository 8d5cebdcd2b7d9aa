#pragma once
// Inside the framework: the one Qt application of the process and what the framework sets up on it.

#include <string>

namespace platform::ui {

// Creates the Qt application when the program's entry point has not (tests): on the offscreen
// platform when no display is there. Nothing in the windowless backend.
void ensureApplication();

// Opens the Qt application of the process, made from a list of its own (programName only), so Qt
// never takes words out of the program's command line, on the user's display as Qt would choose
// it. false, with the reason in Qt's words, when that display cannot be opened (the application
// then runs off screen). windowless opens no Qt application at all: the framework's windows then
// have no widgets (the windowless backend, for the rest of the process). An application that is
// already there is kept.
bool openApplication(const char* programName, bool windowless, std::string& reason);

// Whether the windowless backend was chosen: no widget, font, image or Qt GUI platform is made.
bool isWindowless();

// Ends the application openApplication made, as the program ends.
void closeApplication();

// Sets up a new Qt application for the framework (input filter, faces, translations).
void configureApplication();

// Loads Qt's own translations (standard button captions) for the user's language; again only
// when the language changed since the last call.
void selectTranslations();

// Shows (+1) or takes back (-1) one level of the wait cursor.
void changeWaitCursor(int delta);
int waitCursorDepth();

} // namespace platform::ui
