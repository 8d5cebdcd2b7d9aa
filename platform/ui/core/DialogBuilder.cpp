/*
 * Turns a dialog template into registered windows: the dialog first, then a control for each item
 * in template order. The dialog must come first because its font gives the base units that turn
 * the controls' dialog units into pixels. A null backend marks a windowless run, in which no font
 * or widget is made and texts and rectangles stay in the window object. An item of an unknown
 * class ends the build, and the dialog is destroyed again.
 */
#include "platform/ui/core/DialogBuilder.h"

#include "platform/base/CaseCompare.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/DefaultProc.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/WindowBackend.h"

#include <algorithm>

namespace platform::ui {

namespace {

LOGFONTW templateLogFont(const platform::DialogTemplate& tpl) {
    LOGFONTW lf{};
    const bool own = (tpl.style & DS_SETFONT) != 0 && tpl.typeface != nullptr;
    // Points become pixels, negative to ask for the character height instead of the cell height: 8
    // points at 96 dpi give MulDiv(8, 96, 72) = 11, so -11.
    lf.lfHeight = -MulDiv(own ? tpl.pointSize : 8, screenDpi(), 72);
    lf.lfWeight = own && tpl.weight != 0 ? tpl.weight : FW_NORMAL;
    const std::u16string_view face = own ? std::u16string_view(tpl.typeface) : u"MS Shell Dlg";
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name is cut
    // and still ends in a zero.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return lf;
}

struct ControlClass {
    const char16_t* name;
    WindowKind kind; // a button is a check box by its style (isCheckBox)
};

const ControlClass kControlClasses[] = {
    {u"Static", WindowKind::Static},
    {u"Button", WindowKind::Button},
    {u"Edit", WindowKind::Edit},
    {WC_LISTVIEWW, WindowKind::ListView},
    {PROGRESS_CLASSW, WindowKind::Progress},
    {WC_LINK, WindowKind::Link},
};

// A control's class by its window class (without regard to case); null for a class the framework
// does not know.
const ControlClass* classOf(const platform::DialogItemTemplate& item) {
    for (const ControlClass& cls : kControlClasses)
        if (_wcsicmp(item.windowClass, cls.name) == 0)
            return &cls;
    return nullptr;
}

bool isCheckBox(const platform::DialogItemTemplate& item) {
    // The button type is a number in the low bits of the style, not a set of flags, so it is
    // masked out and compared as a whole.
    const DWORD type = item.style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

bool isIconStatic(const platform::DialogItemTemplate& item, WindowKind kind) {
    return kind == WindowKind::Static && (item.style & SS_TYPEMASK) == SS_ICON;
}

// The platform's base units of its 8-point dialog font at 96 dots per inch.
constexpr SIZE kWindowlessBaseUnits{6, 13};

bool createControl(const platform::DialogItemTemplate& item, HWND dialog, WindowBackend* backend) {
    const ControlClass* cls = classOf(item);
    // Checked before registerWindow, so a refused item leaves no window of its own behind.
    if (cls == nullptr)
        return false;
    const WindowKind kind =
        cls->kind == WindowKind::Button && isCheckBox(item) ? WindowKind::CheckBox : cls->kind;
    HWND control = registerWindow(kind, dialog);
    control->id = item.id;
    control->style = item.style | WS_CHILD | WS_VISIBLE;
    control->exStyle = item.exStyle;
    control->windowClass = item.windowClass;
    // If several items are default buttons, the last one in the template sets defId.
    if (kind == WindowKind::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        dialog->defId = static_cast<UINT>(item.id);
    // The item's width and height travel in the right and bottom fields, so r.right and r.bottom
    // are sizes here, not edges.
    const RECT r = mapDialogRect(RECT{item.x, item.y, item.cx, item.cy}, dialog->baseUnits);
    const bool icon = isIconStatic(item, kind);
    // An icon static takes the icon's size.
    const int size = GetSystemMetrics(SM_CXICON);
    const std::u16string text = item.text != nullptr ? item.text : u"";
    if (backend == nullptr) {
        // Turns the sizes into edges: r.left 10 with r.right 75 is stored as a right edge of 85.
        control->data.rect =
            RECT{r.left, r.top, r.left + (icon ? size : r.right), r.top + (icon ? size : r.bottom)};
        if (!icon)
            control->text = text;
        return true;
    }
    control->widget =
        backend->createControl(control, item, r, icon ? loadIconResource(iconIdOfText(text)) : nullptr, size);
    // The text of an icon static names its icon and is not shown, so it is not set as window text.
    if (!icon)
        setWindowText(control, text);
    return true;
}

} // namespace

UINT iconIdOfText(const std::u16string& text) {
    if (text.size() < 2 || text[0] != u'#')
        return 0;
    // "#129" runs through 1 and 12 to 129. One character that is no digit makes the whole result
    // 0, as does "#" alone.
    UINT id = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        id = id * 10 + (text[i] - u'0');
    }
    return id;
}

HWND createDialogWindow(const platform::DialogTemplate& tpl, HWND owner, CDialog* dialog) {
    WindowBackend* backend = ensureApplication();
    HWND hwnd = registerWindow(WindowKind::Dialog, owner);
    hwnd->style = backend != nullptr ? tpl.style : tpl.style & ~WS_VISIBLE; // shown by the modal loop
    hwnd->exStyle = tpl.exStyle;
    hwnd->windowClass = u"#32770";
    hwnd->attached = dialog;
    dialog->m_hWnd = hwnd;

    if (backend != nullptr) {
        const LOGFONTW lf = templateLogFont(tpl);
        // The window object owns the font, which must exist before baseUnitsOf measures it and
        // createDialog uses it.
        hwnd->templateFont = std::make_unique<CFont>();
        hwnd->templateFont->CreateFontIndirect(&lf);
        const NativeObject& font = *static_cast<HFONT>(hwnd->templateFont->m_hObject)->font;
        hwnd->baseUnits = backend->baseUnitsOf(font);
        const RECT client = mapDialogRect(RECT{0, 0, tpl.cx, tpl.cy}, hwnd->baseUnits);
        hwnd->widget = backend->createDialog(hwnd, tpl, font, SIZE{client.right, client.bottom});
    } else {
        hwnd->baseUnits = kWindowlessBaseUnits;
        const RECT client = mapDialogRect(RECT{0, 0, tpl.cx, tpl.cy}, hwnd->baseUnits);
        hwnd->data.rect = RECT{0, 0, client.right, client.bottom};
    }
    setWindowText(hwnd, tpl.caption != nullptr ? tpl.caption : u"");

    for (const auto& item : tpl.items) {
        if (!createControl(item, hwnd, backend)) {
            destroyWindow(hwnd);
            return nullptr;
        }
    }
    return hwnd;
}

} // namespace platform::ui
