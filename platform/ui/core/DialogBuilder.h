#pragma once
// Inside the framework: a dialog's window and controls from its template, laid out from dialog
// units with the dialog font's base units as the platform does.

#include "platform/ui/Resources.h"
#include "platform/ui/core/WindowObject.h"

class CDialog;

namespace platform::ui {

// Creates the dialog window (hidden) with every control of tpl, owned by owner and attached to
// dialog; null when the template names a control class the framework does not have. With a
// backend the windows get its widgets; in the windowless backend they keep their texts, styles and
// rectangles as data, laid out with the base units of the platform's dialog font (no font is made).
HWND createDialogWindow(const platform::DialogTemplate& tpl, HWND owner, CDialog* dialog);

// The icon resource id that an icon static's text names ("#129"), or 0.
UINT iconIdOfText(const std::u16string& text);

} // namespace platform::ui
