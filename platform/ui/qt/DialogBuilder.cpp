/*
 * Turns a dialog template into a window with its controls, along one of two parallel paths.
 * createDialogWindow makes the template's font, derives base units from it and lets createControl
 * build a Qt widget per item through the kControlClasses table. createWindowlessDialog records the
 * styles, texts and rectangles as plain data, with fixed base units. On both paths the dialog's
 * base units must be set before its first control is laid out, and one item of unknown class gives
 * up the whole dialog. Clicks on the widgets come back from Qt signals as messages to the dialog.
 */
#include "platform/ui/qt/DialogBuilder.h"

#include "platform/base/CaseCompare.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/qt/ControlWidgets.h"
#include "platform/ui/qt/DefaultProc.h"
#include "platform/ui/qt/GdiObjects.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>

namespace platform::ui {

namespace {

// Holds 52 letters; baseUnitsOf divides by 26 and then by 2, so the length and that arithmetic
// must change together.
constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Falls back to 8-point MS Shell Dlg unless the template has both DS_SETFONT and a typeface. The
// height is negative, which asks for a character height rather than a cell height: 8 points at 96
// dpi give MulDiv(8, 96, 72) = 11, so lfHeight is -11.
LOGFONTW templateLogFont(const platform::DialogTemplate& tpl) {
    LOGFONTW lf{};
    const bool own = (tpl.style & DS_SETFONT) != 0 && tpl.typeface != nullptr;
    lf.lfHeight = -MulDiv(own ? tpl.pointSize : 8, screenDpi(), 72);
    lf.lfWeight = own && tpl.weight != 0 ? tpl.weight : FW_NORMAL;
    const std::u16string_view face = own ? std::u16string_view(tpl.typeface) : u"MS Shell Dlg";
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator even
    // for a name that is cut short.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return lf;
}

Qt::WindowFlags windowFlagsOf(const platform::DialogTemplate& tpl) {
    Qt::WindowFlags flags = (tpl.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint switches off Qt's default title bar buttons, so the dialog gets just
    // those that its style bits add below.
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
    QRect area;
    if (owner != nullptr)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither an owner nor a screen the rectangle is still the default, invalid one, and the
    // dialog stays where it is.
    if (!area.isValid())
        return;
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

// Gives the widget its way back to the window object and keeps the concrete type, so that the
// builders can go on to call the widget's own setters.
template <class W> W* adopt(W* widget, HWND hwnd) {
    widget->hwnd = hwnd;
    return widget;
}

// Tells the dialog that the control was clicked, as the control's own notification does.
void notifyClicked(HWND hwnd) {
    // The signal handlers hold a bare HWND, so it is checked before its parent is read.
    if (isLiveWindow(hwnd))
        SendMessageW(hwnd->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(hwnd->id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
}

// One builder per window class: it makes the control's widget and sets its kind on hwnd.
using ControlBuilder = QWidget* (*)(const platform::DialogItemTemplate& item, HWND dialog, QWidget* face,
                                    HWND hwnd);

QWidget* makeStatic(const platform::DialogItemTemplate& item, HWND, QWidget* face, HWND hwnd) {
    hwnd->kind = WindowKind::Static;
    // The type is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole. A type not named below ends up as a left-aligned label with word wrap.
    const DWORD type = item.style & SS_TYPEMASK;
    if (type == SS_WHITERECT || type == SS_ETCHEDHORZ)
        return adopt(new FrameWidget(face, type), hwnd);
    if (type == SS_ICON)
        return adopt(new IconWidget(face), hwnd);
    auto* label = adopt(new LabelWidget(face), hwnd);
    // A label fills itself with its colour brush, so what lies behind it need not be painted.
    label->setAttribute(Qt::WA_OpaquePaintEvent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                         : type == SS_RIGHT ? Qt::AlignRight
                                            : Qt::AlignLeft) |
                        Qt::AlignTop);
    label->setWordWrap(type != SS_LEFTNOWORDWRAP);
    return label;
}

bool isCheckBox(const platform::DialogItemTemplate& item) {
    const DWORD type = item.style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

QWidget* makeButton(const platform::DialogItemTemplate& item, HWND dialog, QWidget* face, HWND hwnd) {
    const DWORD type = item.style & BS_TYPEMASK;
    if (isCheckBox(item)) {
        hwnd->kind = WindowKind::CheckBox;
        auto* box = adopt(new CheckBoxWidget(face), hwnd);
        // Qt has already flipped the box when it emits clicked, and checked is the new state. For
        // a plain BS_CHECKBOX an empty box arrives here as true and is set back to false before
        // the parent is told, so the parent sees the old state and decides itself.
        QObject::connect(box, &QAbstractButton::clicked, [hwnd, box, type](bool checked) {
            if (type == BS_CHECKBOX)
                box->setChecked(!checked); // only an automatic box toggles itself
            notifyClicked(hwnd);
        });
        return box;
    }
    hwnd->kind = WindowKind::Button;
    auto* button = adopt(new ButtonWidget(face), hwnd);
    // Qt makes push buttons in a QDialog auto-default, which would let the focused button take
    // over the default role from the one the template names.
    button->setAutoDefault(false);
    if (type == BS_DEFPUSHBUTTON) {
        button->setDefault(true);
        // Records the default button's id on the dialog as well; if several items carry
        // BS_DEFPUSHBUTTON, the last one built wins.
        dialog->defId = static_cast<UINT>(item.id);
    }
    QObject::connect(button, &QAbstractButton::clicked, [hwnd] { notifyClicked(hwnd); });
    return button;
}

QWidget* makeEdit(const platform::DialogItemTemplate& item, HWND, QWidget* face, HWND hwnd) {
    hwnd->kind = WindowKind::Edit;
    auto* edit = adopt(new EditWidget(face), hwnd);
    edit->setEchoMode((item.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    edit->setReadOnly((item.style & ES_READONLY) != 0);
    edit->setFrame((item.style & WS_BORDER) != 0 || (item.exStyle & WS_EX_CLIENTEDGE) != 0);
    return edit;
}

QWidget* makeListView(const platform::DialogItemTemplate& item, HWND, QWidget* face, HWND hwnd) {
    hwnd->kind = WindowKind::ListView;
    auto* list = adopt(new ListWidget(face), hwnd);
    list->setColumnCount(1);
    list->setColumnWidth(0, 0);
    list->setHeaderHidden((item.style & LVS_NOCOLUMNHEADER) != 0);
    list->header()->setSectionsClickable((item.style & LVS_NOSORTHEADER) == 0);
    // A Qt tree view stretches its last column by default; with that off, the column keeps the
    // width it is given.
    list->header()->setStretchLastSection(false);
    // These three settings make the tree view look and act like a flat list: no expander on
    // top-level rows, no expanding and no indent.
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setIndentation(0);
    // Lets Qt measure one row and use its height for the others, so rows must not differ in
    // height.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode((item.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
    // The sunken client edge wins when an item asks for both it and a plain border.
    if (item.exStyle & WS_EX_CLIENTEDGE) {
        list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else if (item.style & WS_BORDER) {
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
        QPalette palette = list->palette();
        // Qt draws a plain box frame in the WindowText colour, so this greys the border line.
        palette.setColor(QPalette::WindowText, QColor(130, 135, 144));
        list->setPalette(palette);
    } else {
        list->setFrameStyle(QFrame::NoFrame);
    }
    return list;
}

QWidget* makeProgress(const platform::DialogItemTemplate&, HWND, QWidget* face, HWND hwnd) {
    hwnd->kind = WindowKind::Progress;
    return adopt(new ProgressWidget(face), hwnd);
}

QWidget* makeLink(const platform::DialogItemTemplate&, HWND, QWidget* face, HWND hwnd) {
    hwnd->kind = WindowKind::Link;
    auto* link = adopt(new LinkWidget(face), hwnd);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening on, QLabel would open the address itself and not emit linkActivated,
    // and the handler below would not run.
    link->setOpenExternalLinks(false);
    link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = link->palette();
    palette.setColor(QPalette::Link, toQColor(GetSysColor(COLOR_HOTLIGHT)));
    link->setPalette(palette);
    // Drops the first character of the href and reads the rest as the link's index, so "#2"
    // activates link 2. Text that is not a number reads as 0.
    QObject::connect(link, &QLabel::linkActivated,
                     [hwnd](const QString& href) { clickLink(hwnd, href.mid(1).toInt()); });
    return link;
}

// The widget path uses build, which sets the kind on the window itself; the windowless path uses
// kind directly. The two must agree for each row of the table.
struct ControlClass {
    const char16_t* name;
    ControlBuilder build;
    WindowKind kind; // a button is a check box by its style (isCheckBox)
};

const ControlClass kControlClasses[] = {
    {u"Static", &makeStatic, WindowKind::Static},
    {u"Button", &makeButton, WindowKind::Button},
    {u"Edit", &makeEdit, WindowKind::Edit},
    {WC_LISTVIEWW, &makeListView, WindowKind::ListView},
    {PROGRESS_CLASSW, &makeProgress, WindowKind::Progress},
    {WC_LINK, &makeLink, WindowKind::Link},
};

// A control's class by its window class (without regard to case); null for a class the framework
// does not know.
const ControlClass* classOf(const platform::DialogItemTemplate& item) {
    for (const ControlClass& cls : kControlClasses)
        if (_wcsicmp(item.windowClass, cls.name) == 0)
            return &cls;
    return nullptr;
}

// The widget for a control; null for a class the framework does not know.
QWidget* makeControl(const platform::DialogItemTemplate& item, HWND dialog, QWidget* face, HWND hwnd) {
    const ControlClass* cls = classOf(item);
    return cls != nullptr ? cls->build(item, dialog, face, hwnd) : nullptr;
}

// Reads the window's style and kind, so it has to run after the control's builder has set the
// kind. Without WS_TABSTOP a static takes no focus, while other controls take it by mouse but are
// skipped by the Tab key.
Qt::FocusPolicy focusPolicyOf(HWND hwnd) {
    if (hwnd->style & WS_TABSTOP)
        return Qt::StrongFocus;
    switch (hwnd->kind) {
    case WindowKind::Static:
        return Qt::NoFocus;
    default:
        return Qt::ClickFocus;
    }
}

bool isIconStatic(const platform::DialogItemTemplate& item, WindowKind kind) {
    return kind == WindowKind::Static && (item.style & SS_TYPEMASK) == SS_ICON;
}

// The platform's base units of its 8-point dialog font at 96 dots per inch.
constexpr SIZE kWindowlessBaseUnits{6, 13};

// A control of a windowless dialog: what createControl sets on the window, without its widget.
bool createWindowlessControl(const platform::DialogItemTemplate& item, HWND dialog) {
    // The class is looked up before anything is registered, so an unknown one leaves no window
    // behind to destroy.
    const ControlClass* cls = classOf(item);
    if (cls == nullptr)
        return false;
    // Both push buttons and check boxes have the class Button, and the style tells them apart.
    const WindowKind kind =
        cls->kind == WindowKind::Button && isCheckBox(item) ? WindowKind::CheckBox : cls->kind;
    HWND control = registerWindow(kind, nullptr, dialog);
    control->id = item.id;
    control->style = item.style | WS_CHILD | WS_VISIBLE;
    control->exStyle = item.exStyle;
    control->windowClass = item.windowClass;
    if (kind == WindowKind::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        dialog->defId = static_cast<UINT>(item.id);
    // The item's width and height travel in the right and bottom fields, so r.right and r.bottom
    // are sizes and are added to the origin below. With base units 6 by 13, an item at 8, 16 of
    // size 40 by 8 maps to 12, 26, 60, 13 and is stored as 12, 26, 72, 39.
    const RECT r = mapDialogRect(RECT{item.x, item.y, item.cx, item.cy}, dialog->baseUnits);
    const bool icon = isIconStatic(item, kind);
    const int size = GetSystemMetrics(SM_CXICON);
    control->data.rect =
        RECT{r.left, r.top, r.left + (icon ? size : r.right), r.top + (icon ? size : r.bottom)};
    // An icon static's text names its icon and is not shown, so it is not kept as window text.
    if (!icon)
        control->text = item.text != nullptr ? item.text : u"";
    return true;
}

bool createControl(const platform::DialogItemTemplate& item, HWND dialog, QWidget* face) {
    // Static is a provisional kind that the builder replaces. The window must exist first, because
    // the builder stores its handle in the widget and in the signal handlers.
    HWND control = registerWindow(WindowKind::Static, nullptr, dialog);
    control->id = item.id;
    control->style = item.style | WS_CHILD | WS_VISIBLE;
    control->exStyle = item.exStyle;
    control->windowClass = item.windowClass;
    QWidget* widget = makeControl(item, dialog, face, control);
    if (widget == nullptr) {
        // The window was registered before its class was known, so it is taken back here; the
        // caller then destroys the dialog.
        destroyWindow(control);
        return false;
    }
    setWidget(control, widget);
    // Read only now, since before makeControl every control still counts as Static.
    const WindowKind kind = control->kind;

    const RECT r = mapDialogRect(RECT{item.x, item.y, item.cx, item.cy}, dialog->baseUnits);
    // As the template gives sizes and not corners, r.right and r.bottom are the width and height
    // that setGeometry expects.
    widget->setGeometry(r.left, r.top, r.right, r.bottom);
    widget->setFocusPolicy(focusPolicyOf(control));
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    const bool mouseTransparent =
        kind == WindowKind::Static && (item.style & SS_NOTIFY) == 0; // clicks reach the dialog face
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, mouseTransparent);

    if (isIconStatic(item, kind)) {
        // Text that names no icon gives id 0. When no icon is found for the id, the widget keeps
        // the icon size but stays empty.
        const UINT iconId = iconIdOfText(item.text != nullptr ? item.text : u"");
        const int size = GetSystemMetrics(SM_CXICON);
        widget->resize(size, size); // an icon static takes the icon's size
        if (HICON icon = loadIconResource(iconId))
            static_cast<IconWidget*>(widget)->setPixmap(icon->icon.pixmap(size, size));
    } else {
        setWindowText(control, item.text != nullptr ? item.text : u"");
    }
    return true;
}

} // namespace

SIZE baseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
    // rounds it to the nearest pixel. A width of 330 gives 12 and then 6; a width of 338 gives 13
    // and then 7.
    const int width = metrics.horizontalAdvance(QString::fromUtf16(kAlphabet));
    return SIZE{(width / 26 + 1) / 2, metrics.height()};
}

// Accepts a '#' followed by decimal digits only: "#129" gives 129, while "129", "#" and "#12a"
// give 0. Callers therefore cannot tell "#0" from text that names no icon.
UINT iconIdOfText(const std::u16string& text) {
    if (text.size() < 2 || text[0] != u'#')
        return 0;
    UINT id = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        id = id * 10 + (text[i] - u'0');
    }
    return id;
}

HWND createDialogWindow(const platform::DialogTemplate& tpl, HWND owner, CDialog* dialog) {
    QWidget* ownerWidget = widgetOf(owner);
    auto* face = new DialogWidget(ownerWidget, windowFlagsOf(tpl));
    HWND hwnd = registerWindow(WindowKind::Dialog, face, owner);
    face->hwnd = hwnd;
    hwnd->style = tpl.style;
    hwnd->exStyle = tpl.exStyle;
    hwnd->windowClass = u"#32770";
    hwnd->attached = dialog;
    // From here the window and the CDialog point at each other, before the caption is set and the
    // controls are made.
    dialog->m_hWnd = hwnd;

    const LOGFONTW lf = templateLogFont(tpl);
    // The window owns the font, so the font lasts as long as the window object does.
    hwnd->templateFont = std::make_unique<CFont>();
    hwnd->templateFont->CreateFontIndirect(&lf);
    // value() throws when the font object holds no QFont, so this path depends on
    // CreateFontIndirect having made a real one.
    const QFont font = static_cast<HFONT>(hwnd->templateFont->m_hObject)->font.value();
    // Child widgets inherit the face's font, so the controls are drawn in the same font that their
    // layout is measured with.
    face->setFont(font);
    hwnd->baseUnits = baseUnitsOf(font);

    const RECT client = mapDialogRect(RECT{0, 0, tpl.cx, tpl.cy}, hwnd->baseUnits);
    face->resize(client.right, client.bottom);
    // Without a sizing border the user must not be able to resize the dialog, so its minimum and
    // maximum are pinned to the client size.
    if ((tpl.style & WS_THICKFRAME) == 0)
        face->setFixedSize(client.right, client.bottom);
    face->setWindowModality(Qt::ApplicationModal);
    setWindowText(hwnd, tpl.caption != nullptr ? tpl.caption : u"");

    // Qt's default tab order follows the order in which widgets are made, so the order of the
    // template's items decides how Tab moves.
    for (const auto& item : tpl.items) {
        if (!createControl(item, hwnd, face)) {
            destroyWindow(hwnd);
            return nullptr;
        }
    }
    // Needs the final size, which was set above from the template.
    centre(face, ownerWidget);
    return hwnd;
}

HWND createWindowlessDialog(const platform::DialogTemplate& tpl, HWND owner, CDialog* dialog) {
    HWND hwnd = registerWindow(WindowKind::Dialog, nullptr, owner);
    hwnd->style = tpl.style & ~WS_VISIBLE; // shown by the modal loop
    hwnd->exStyle = tpl.exStyle;
    hwnd->windowClass = u"#32770";
    hwnd->attached = dialog;
    dialog->m_hWnd = hwnd;
    // Fixed units make the layout independent of the fonts and the resolution of the machine it
    // runs on.
    hwnd->baseUnits = kWindowlessBaseUnits;
    const RECT client = mapDialogRect(RECT{0, 0, tpl.cx, tpl.cy}, hwnd->baseUnits);
    // The dialog has no place on a screen here, so its rectangle starts at the origin and holds
    // only its size.
    hwnd->data.rect = RECT{0, 0, client.right, client.bottom};
    hwnd->text = tpl.caption != nullptr ? tpl.caption : u"";
    for (const auto& item : tpl.items) {
        if (!createWindowlessControl(item, hwnd)) {
            destroyWindow(hwnd);
            return nullptr;
        }
    }
    return hwnd;
}

} // namespace platform::ui
