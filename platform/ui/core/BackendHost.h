#pragma once
// Inside the framework: the framework's side of the window backend (WindowBackend.h's WindowHost).

namespace platform::ui {

class WindowHost;

// The one host, handed to the backend as it is loaded.
WindowHost& backendHost();

} // namespace platform::ui
