// The window backend's dialogs: the face and the controls' widgets, made from the template as the
// framework laid it out.
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/ControlWidgets.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace platform::ui {

namespace {

// CustomizeWindowHint switches off Qt's default title bar buttons, so the system menu, close,
// minimize and maximize hints appear just where the template's style bits ask for them.
Qt::WindowFlags windowFlagsOf(const platform::DialogTemplate& tpl) {
    // An application window becomes an ordinary top-level window even when it has an owner; others
    // get the dialog type, which Qt keeps above the owner.
    Qt::WindowFlags flags = (tpl.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tpl.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tpl.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (tpl.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Centres a dialog over its owner, else on the screen.
void centre(QWidget* widget, QWidget* owner) {
    // Stays invalid when there is neither an owner nor a screen, and the dialog then keeps its
    // position.
    QRect area;
    if (owner != nullptr)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    // An owner frame of 800 by 600 at (100, 100) has its centre at (499, 399), so a dialog of 300
    // by 200 moves to (349, 299).
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

// Works for any widget class with an hwnd member and returns the same type, so the makers below
// can construct, link and keep the widget in one expression.
template <class W> W* adopt(W* widget, HWND hwnd) {
    widget->hwnd = hwnd;
    return widget;
}

// Tells the dialog that the control was clicked, as the control's own notification does.
void notifyClicked(HWND hwnd) {
    // The window must be checked before hwnd->parent is read, because a click may arrive for a
    // window that is already gone. BN_CLICKED is 0, so for a control with id 5 wParam is simply 5.
    if (host().isLiveWindow(hwnd))
        host().sendMessage(hwnd->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(hwnd->id), BN_CLICKED),
                           reinterpret_cast<LPARAM>(hwnd));
}

QWidget* makeStatic(const platform::DialogItemTemplate& item, QWidget* face, HWND hwnd) {
    // The mask separates the kind of static from flags such as SS_NOTIFY that share the same style
    // word.
    const DWORD type = item.style & SS_TYPEMASK;
    if (type == SS_WHITERECT || type == SS_ETCHEDHORZ)
        return adopt(new FrameWidget(face, type), hwnd);
    if (type == SS_ICON)
        return adopt(new IconWidget(face), hwnd);
    auto* label = adopt(new LabelWidget(face), hwnd);
    // A label fills itself with its colour brush, so what lies behind it need not be painted.
    label->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this QLabel guesses the format, and a text that looks like markup would lose its
    // tags.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                         : type == SS_RIGHT ? Qt::AlignRight
                                            : Qt::AlignLeft) |
                        Qt::AlignTop);
    // Every static text wraps at its width except the one kind that forbids it.
    label->setWordWrap(type != SS_LEFTNOWORDWRAP);
    return label;
}

QWidget* makeCheckBox(const platform::DialogItemTemplate& item, QWidget* face, HWND hwnd) {
    const DWORD type = item.style & BS_TYPEMASK;
    auto* box = adopt(new CheckBoxWidget(face), hwnd);
    // Qt has already toggled the box when clicked arrives, and checked is the new state. A plain
    // BS_CHECKBOX is put back first, so the dialog's handler sees the old state and decides
    // itself. setChecked does not emit clicked, so this does not call itself again. The
    // notification comes last because the handler may destroy the box.
    QObject::connect(box, &QAbstractButton::clicked, [hwnd, box, type](bool checked) {
        if (type == BS_CHECKBOX)
            box->setChecked(!checked); // only an automatic box toggles itself
        notifyClicked(hwnd);
    });
    return box;
}

QWidget* makeButton(const platform::DialogItemTemplate& item, QWidget* face, HWND hwnd) {
    auto* button = adopt(new ButtonWidget(face), hwnd);
    // Qt makes push buttons in a QDialog auto-default, which would let a focused button take over
    // the Enter key. Here the template alone names the default button.
    button->setAutoDefault(false);
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        button->setDefault(true);
    QObject::connect(button, &QAbstractButton::clicked, [hwnd] { notifyClicked(hwnd); });
    return button;
}

QWidget* makeEdit(const platform::DialogItemTemplate& item, QWidget* face, HWND hwnd) {
    auto* edit = adopt(new EditWidget(face), hwnd);
    edit->setEchoMode((item.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    edit->setReadOnly((item.style & ES_READONLY) != 0);
    // Either border style gives the same Qt frame; with neither, the field is drawn bare.
    edit->setFrame((item.style & WS_BORDER) != 0 || (item.exStyle & WS_EX_CLIENTEDGE) != 0);
    return edit;
}

QWidget* makeListView(const platform::DialogItemTemplate& item, QWidget* face, HWND hwnd) {
    auto* list = adopt(new ListWidget(face), hwnd);
    // Qt's tree has a column even while the list view has none. It is kept at zero width until
    // listInsertColumn takes it over as the first real column.
    list->setColumnCount(1);
    list->setColumnWidth(0, 0);
    list->setHeaderHidden((item.style & LVS_NOCOLUMNHEADER) != 0);
    list->header()->setSectionsClickable((item.style & LVS_NOSORTHEADER) == 0);
    // Otherwise Qt would widen the last column to fill the view, and listColumnWidth would not
    // report the width that was set.
    list->header()->setStretchLastSection(false);
    // Together with the two settings below, this turns the tree into a flat list: no expander, no
    // unfolding on double click and no space before the first column.
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setIndentation(0);
    // Lets Qt measure one row and use its height for the rest, which holds as long as rows do not
    // differ in height.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode((item.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
    // The client edge wins when a template sets both it and WS_BORDER.
    if (item.exStyle & WS_EX_CLIENTEDGE) {
        list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else if (item.style & WS_BORDER) {
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
        QPalette palette = list->palette();
        // A plain frame is drawn in the WindowText colour, so changing that colour is what makes
        // the border grey.
        palette.setColor(QPalette::WindowText, QColor(130, 135, 144));
        list->setPalette(palette);
    } else {
        list->setFrameStyle(QFrame::NoFrame);
    }
    return list;
}

QWidget* makeProgress(const platform::DialogItemTemplate&, QWidget* face, HWND hwnd) {
    return adopt(new ProgressWidget(face), hwnd);
}

QWidget* makeLink(const platform::DialogItemTemplate&, QWidget* face, HWND hwnd) {
    auto* link = adopt(new LinkWidget(face), hwnd);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, activating a link emits linkActivated instead of opening the target in a
    // browser.
    link->setOpenExternalLinks(false);
    link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = link->palette();
    palette.setColor(QPalette::Link, toQColor(systemColor(COLOR_HOTLIGHT)));
    link->setPalette(palette);
    // The first character of the href is dropped and the rest read as the link's number: "#2"
    // gives 2, and a rest that is not a number gives 0.
    QObject::connect(link, &QLabel::linkActivated,
                     [hwnd](const QString& href) { host().clickLink(hwnd, href.mid(1).toInt()); });
    return link;
}

// The widget of a control of hwnd's kind.
QWidget* makeControl(const platform::DialogItemTemplate& item, QWidget* face, HWND hwnd) {
    // The kind must already be set on the window. Any kind not named here gets a link widget, so a
    // new kind needs its own case.
    switch (hwnd->kind) {
    case WindowKind::Static:
        return makeStatic(item, face, hwnd);
    case WindowKind::Button:
        return makeButton(item, face, hwnd);
    case WindowKind::CheckBox:
        return makeCheckBox(item, face, hwnd);
    case WindowKind::Edit:
        return makeEdit(item, face, hwnd);
    case WindowKind::ListView:
        return makeListView(item, face, hwnd);
    case WindowKind::Progress:
        return makeProgress(item, face, hwnd);
    default:
        return makeLink(item, face, hwnd);
    }
}

// WS_TABSTOP allows focus by both Tab and click. Without it a control can still be clicked into
// focus, except a static, which takes none.
Qt::FocusPolicy focusPolicyOf(HWND hwnd) {
    if (hwnd->style & WS_TABSTOP)
        return Qt::StrongFocus;
    return hwnd->kind == WindowKind::Static ? Qt::NoFocus : Qt::ClickFocus;
}

} // namespace

NativeWidget* QtBackend::createDialog(HWND hwnd, const platform::DialogTemplate& tpl,
                                      const NativeObject& font, SIZE client) {
    QWidget* owner = hwnd->parent != nullptr ? widgetOf(hwnd->parent) : nullptr;
    auto* face = new DialogWidget(owner, windowFlagsOf(tpl));
    face->hwnd = hwnd;
    enterWidget(face, hwnd);
    face->setFont(fontOf(font));
    // The size has to be set before centre is called, which reads it to find the top left corner.
    face->resize(client.cx, client.cy);
    if ((tpl.style & WS_THICKFRAME) == 0)
        face->setFixedSize(client.cx, client.cy);
    // Blocks input to the application's other windows while the dialog is open. Qt ignores a
    // change of modality on a visible window, so it belongs here, before the dialog is shown.
    face->setWindowModality(Qt::ApplicationModal);
    centre(face, owner);
    return nativeOf(face);
}

NativeWidget* QtBackend::createControl(HWND hwnd, const platform::DialogItemTemplate& item, RECT rect,
                                       HICON icon, int iconSize) {
    // The parent's widget becomes the Qt parent, so the dialog's face must exist before its
    // controls, and it deletes them with itself.
    QWidget* widget = makeControl(item, widgetOf(hwnd->parent), hwnd);
    enterWidget(widget, hwnd);
    widget->setGeometry(rect.left, rect.top, rect.right, rect.bottom);
    widget->setFocusPolicy(focusPolicyOf(hwnd));
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    const bool mouseTransparent =
        hwnd->kind == WindowKind::Static && (item.style & SS_NOTIFY) == 0; // clicks reach the dialog face
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, mouseTransparent);
    // The kind must be tested as well, because style bits mean different things for each control:
    // SS_ICON and BS_AUTOCHECKBOX are both 3. The cast below relies on makeStatic having made an
    // IconWidget under the same condition.
    if ((item.style & SS_TYPEMASK) == SS_ICON && hwnd->kind == WindowKind::Static) {
        widget->resize(iconSize, iconSize); // an icon static takes the icon's size
        if (icon != nullptr)
            static_cast<IconWidget*>(widget)->setPixmap(iconOf(icon).pixmap(iconSize, iconSize));
    }
    return nativeOf(widget);
}

void QtBackend::destroyWidget(HWND hwnd) {
    // Runs while the widgets still exist. The delete that follows also removes the widget's Qt
    // children, so destroying a dialog takes its controls' widgets along.
    forgetWidgets(hwnd);
    delete widgetOf(hwnd);
}

} // namespace platform::ui
