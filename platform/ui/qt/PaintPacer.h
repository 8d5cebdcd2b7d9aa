#pragma once
// Inside the window backend: the paints a program asks for at once (a new window text, UpdateData,
// RedrawWindow with RDW_UPDATENOW, a moving progress bar). Painting each of them at once made a
// burst of changes cost a paint and a flush of the window each, so they are paced: the windows
// paint at most once per frame (1/60 s), and what a frame held back is painted by the next change
// after it, by Qt's event loop, or when the thread is about to wait (platform/kernel/IdleWork.h),
// so the screen always ends up showing the last state.

#include <QWidget>

#include <chrono>
#include <optional>

namespace platform::ui {

// For a widget just marked for painting (QWidget::update): paints every marked window now when
// a frame has passed since the last paint, else holds the widget's window back.
void paintSoon(QWidget* marked);

// Paints what is held back, now.
void paintHeldBack();

// The thread's idle work (platform/kernel/IdleWork.h): paints what is held back when it is due.
std::optional<std::chrono::milliseconds> paceIdleWork(bool longWait);

} // namespace platform::ui
