#pragma once
// CLinkCtrl: a text with links; the parts between "<a>" and "</a>" are links, and activating one
// (mouse, Enter, Space) sends NM_CLICK with an NMLINK to the parent.

#include "platform/ui/CommCtrl.h"
#include "platform/ui/Wnd.h"

class CLinkCtrl : public CWnd {
public:
    // The text with the markup removed, as the control shows it.
    std::u16string GetDisplayText() const;
    // Activates link iLink as a click would.
    void ClickLink(int iLink);
};
