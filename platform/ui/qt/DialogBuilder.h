#pragma once
// Inside the framework: a dialog's window and controls from its template, laid out from dialog
// units with the dialog font's base units as the platform does.

#include "platform/ui/Resources.h"
#include "platform/ui/qt/WindowObject.h"

#include <QFont>

class CDialog;

namespace platform::ui {

// The base units of a font: the average width of the Latin letters (rounded as the platform
// rounds it) and the character cell height.
SIZE baseUnitsOf(const QFont& font);

// Creates the dialog window (hidden) with every control of tpl, owned by owner and attached to
// dialog; null when the template names a control class the framework does not have.
HWND createDialogWindow(const platform::DialogTemplate& tpl, HWND owner, CDialog* dialog);

// The same window and controls without widgets, for the windowless backend: their texts, styles and
// rectangles as data, laid out with the base units of the platform's dialog font (no font is made).
HWND createWindowlessDialog(const platform::DialogTemplate& tpl, HWND owner, CDialog* dialog);

// The icon resource id that an icon static's text names ("#129"), or 0.
UINT iconIdOfText(const std::u16string& text);

} // namespace platform::ui
