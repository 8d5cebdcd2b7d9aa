#pragma once
// A virtual X display (Xvfb) for one test, so the real program shows real windows that the test
// answers with keystrokes (xdotool). Started by the constructor, stopped by the destructor.

#include "ChildProcess.h"

#include <chrono>
#include <string>

namespace testsupport {

class VirtualDisplay {
public:
    VirtualDisplay();

    // ":<number>", for DISPLAY.
    const std::string& name() const { return m_name; }

    // Waits (at most timeout) for a visible window whose title is exactly title; its id, or "".
    std::string waitForWindow(const std::string& title,
                              std::chrono::seconds timeout = std::chrono::seconds(20)) const;

    // Waits (at most timeout) until count visible windows have exactly this title; the id of the
    // one made last (the highest), or "". For a message over a window of the same title.
    std::string waitForLatestWindow(const std::string& title, std::size_t count,
                                    std::chrono::seconds timeout = std::chrono::seconds(20)) const;
    // Gives the window the keyboard focus and types the keys (xdotool key names, e.g. "Return",
    // "Tab", "space"), one after the other.
    void pressKeys(const std::string& window, const std::vector<std::string>& keys) const;

    // Gives the window the keyboard focus and types text into the focused control.
    void typeText(const std::string& window, const std::string& text) const;

private:
    std::string m_name;
    ChildProcess m_server;
};

} // namespace testsupport
