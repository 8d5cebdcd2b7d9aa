#pragma once
// Inside the window backend: the Qt widgets behind dialogs and controls. Each counts its paints, and a
// control asks its dialog for its colours (WM_CTLCOLORxxx) before it paints, as the platform's
// controls do.

#include "platform/ui/qt/Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace platform::ui {

struct ImageListData;

// Has the framework send the colour message of a control to its dialog, and applies the answer to
// the control's widget.
ControlPaint prepareControlPaint(HWND hwnd, QWidget* widget);

// The face of a dialog: its painting goes through WM_PAINT, its close box and right click become
// the platform's system commands.
class DialogWidget : public QWidget {
public:
    DialogWidget(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags) {}
    HWND hwnd = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

template <class Base> class ControlWidget : public Base {
public:
    using Base::Base;
    HWND hwnd = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override {
        prepareControlPaint(hwnd, this);
        Base::paintEvent(event);
    }
};

// A static text; with an opaque background mode its text cells get the background colour.
class LabelWidget : public ControlWidget<QLabel> {
public:
    using ControlWidget::ControlWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A static icon (SS_ICON).
using IconWidget = ControlWidget<QLabel>;
using ButtonWidget = ControlWidget<QPushButton>;
using CheckBoxWidget = ControlWidget<QCheckBox>;
using EditWidget = ControlWidget<QLineEdit>;
using LinkWidget = ControlWidget<QLabel>;

// SS_WHITERECT and SS_ETCHEDHORZ.
class FrameWidget : public QWidget {
public:
    FrameWidget(QWidget* parent, DWORD type) : QWidget(parent), m_type(type) {}
    HWND hwnd = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DWORD m_type;
};

// The progress bar: shows the range and position its window keeps (WindowData); repaints (paced,
// as every paint asked for at once), and only when the filled width changes.
class ProgressWidget : public QWidget {
public:
    explicit ProgressWidget(QWidget* parent) : QWidget(parent) {}
    HWND hwnd = nullptr;

    // After a change of range or position.
    void repaintIfMoved();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int fillWidth() const;
    int m_drawnFill = -1;
};

// The list view in report view.
class ListWidget : public QTreeWidget {
public:
    explicit ListWidget(QWidget* parent) : QTreeWidget(parent) {}
    HWND hwnd = nullptr;
    std::shared_ptr<ImageListData> smallImages;
    int columns = 0; // columns inserted so far
    void refreshImages();
    QIcon iconFor(int image) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform::ui
