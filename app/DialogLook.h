#pragma once
// The look both dialogs share: the main instruction in 11.5 points, "Segoe UI" from platform
// version 6 on and "Tahoma" before, dark blue; the labels of the upper area on white.

#include "platform/ui/GdiObject.h"

class CDC;
class CWnd;

// Creates font as the main instruction's font for the device context of pDialog.
void CreateMainInstructionFont(CFont& font, CWnd* pDialog);

// The answer to a control-colour message: every control draws its text transparently; a control
// on the white area gets brushWhite (created on first use), the main instruction also its blue;
// any other control keeps hbrDefault.
HBRUSH LabelColors(CDC* pDC, HBRUSH hbrDefault, bool bOnWhite, bool bMainInstruction, CBrush& brushWhite);
