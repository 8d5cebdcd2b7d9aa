#include "platform/ui/qt/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform::ui {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(1000000 / 60);

struct Pacer {
    std::vector<QPointer<QWidget>> heldBack; // top-level windows with marked widgets
    Clock::time_point lastPaint{};
};

Pacer& pacer() {
    static Pacer p;
    return p;
}

} // namespace

std::optional<std::chrono::milliseconds> paceIdleWork(bool longWait) {
    if (pacer().heldBack.empty())
        return std::nullopt;
    const auto since = Clock::now() - pacer().lastPaint;
    if (longWait || since >= kFrame) {
        paintHeldBack();
        return std::nullopt;
    }
    return std::chrono::ceil<std::chrono::milliseconds>(kFrame - since);
}

void paintSoon(QWidget* marked) {
    auto& held = pacer().heldBack;
    QWidget* window = marked->window();
    if (std::find(held.begin(), held.end(), window) == held.end())
        held.emplace_back(window);
    if (Clock::now() - pacer().lastPaint >= kFrame)
        paintHeldBack();
}

void paintHeldBack() {
    // Taken first: a paint may mark more windows, which then wait for the next frame.
    std::vector<QPointer<QWidget>> windows;
    windows.swap(pacer().heldBack);
    pacer().lastPaint = Clock::now();
    // A window's update request paints all its marked widgets in one pass and one flush.
    for (const auto& window : windows)
        if (window && window->isVisible())
            QCoreApplication::sendPostedEvents(window.data(), QEvent::UpdateRequest);
}

} // namespace platform::ui
