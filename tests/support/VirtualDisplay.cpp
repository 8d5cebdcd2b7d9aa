/*
 * Starts Xvfb as a child process and works the windows on it by running xdotool for each action.
 * The constructor waits for the display number and builds the name that every xdotool run gets as
 * DISPLAY. The waiting methods poll and return a window id as text, which the methods for keys and
 * text take to set the focus.
 */
#include "VirtualDisplay.h"

#include "RunProgram.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

std::vector<std::string> displayEnvironment(const std::string& display) {
    return {"DISPLAY=" + display};
}

} // namespace

// Xvfb picks a free display itself and tells its number on the descriptor given.
VirtualDisplay::VirtualDisplay()
    : m_server({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}) {
    // Xvfb writes the number once it accepts connections, so clients can connect as soon as this
    // line is read.
    const std::string number = m_server.readLine(std::chrono::seconds(20));
    m_name.reserve(number.size() + 1);
    m_name.push_back(':');
    m_name.append(number);
}

std::string VirtualDisplay::waitForWindow(const std::string& title, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // xdotool matches a regular expression anywhere in the title; without the anchors "Setup"
        // would also find "Setup log".
        const auto run =
            runProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, ".",
                       displayEnvironment(m_name));
        // xdotool prints one id a line; of "41\n57\n" this returns "41".
        if (run.exitCode == 0 && !run.output.empty())
            return run.output.substr(0, run.output.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
}

std::string VirtualDisplay::waitForLatestWindow(const std::string& title, std::size_t count,
                                                std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto run =
            runProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, ".",
                       displayEnvironment(m_name));
        std::vector<unsigned long> ids;
        std::istringstream in(run.output);
        for (unsigned long id = 0; in >> id;)
            ids.push_back(id);
        // With count 2, finding only 41 waits on, while 41 and 57 give "57" in whichever order
        // they are printed.
        if (run.exitCode == 0 && ids.size() >= count)
            return std::to_string(*std::max_element(ids.begin(), ids.end()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
}

void VirtualDisplay::pressKeys(const std::string& window, const std::vector<std::string>& keys) const {
    // The key command names no window, so keys go to whatever has the focus; --sync waits until
    // the change has happened.
    runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", window}, ".", displayEnvironment(m_name));
    for (const auto& key : keys) {
        runProgram("/usr/bin/xdotool", {"key", "--clearmodifiers", key}, ".", displayEnvironment(m_name));
        // The program takes each key before the next one comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void VirtualDisplay::typeText(const std::string& window, const std::string& text) const {
    runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", window}, ".", displayEnvironment(m_name));
    runProgram("/usr/bin/xdotool", {"type", "--delay", "20", text}, ".", displayEnvironment(m_name));
}

} // namespace testsupport
