#pragma once
// Inside the framework: the one Qt application of the process and what the framework sets up on it.

namespace platform::ui {

// Creates the Qt application when the program's entry point has not (tests): on the offscreen
// platform when no display is there.
void ensureApplication();

// Sets up a new Qt application for the framework (input filter, faces, translations).
void configureApplication();

// Loads Qt's own translations (standard button captions) for the user's language; again only
// when the language changed since the last call.
void selectTranslations();

// Shows (+1) or takes back (-1) one level of the wait cursor.
void changeWaitCursor(int delta);
int waitCursorDepth();

} // namespace platform::ui
