#include "DialogDriver.h"

#include <gtest/gtest.h>

namespace testsupport {

DialogDriver::DialogDriver(int deadlineMilliseconds)
    : m_expiredBefore(platform::testing::modalDeadlinesExpired()) {
    platform::testing::setModalDeadline(deadlineMilliseconds);
    platform::testing::setModalWindowHook([this](HWND hwnd) {
        m_appeared.push_back(hwnd);
        if (m_steps.empty()) {
            ADD_FAILURE() << "a modal window appeared that the test has no step for; it is cancelled";
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            return;
        }
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step(hwnd);
    });
}

DialogDriver::~DialogDriver() {
    platform::testing::setModalWindowHook(nullptr);
    platform::testing::setModalDeadline(0);
    EXPECT_EQ(platform::testing::modalDeadlinesExpired(), m_expiredBefore)
        << "a modal loop ran into the deadline";
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " scripted step(s) found no window";
}

DialogDriver& DialogDriver::then(std::function<void(HWND)> step) {
    m_steps.push_back(std::move(step));
    return *this;
}

void postKey(HWND hwnd, UINT virtualKey, bool alt) {
    const LPARAM context = alt ? (LPARAM(1) << 29) : 0;
    PostMessageW(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, 1 | context);
    PostMessageW(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, 1 | context | (LPARAM(3) << 30));
}

void postCommand(HWND hwnd, int id) {
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

void savePicture(HWND hwnd, const std::string& name) {
    EXPECT_TRUE(platform::testing::renderToPng(hwnd, name)) << "could not write " << name;
}

} // namespace testsupport
