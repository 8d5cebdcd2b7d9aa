/*
 * Collects the requested control class bits in one process-wide mask.
 */
#include "platform/ui/CommCtrl.h"

namespace platform::ui {
DWORD& registeredClasses() {
    static DWORD classes = 0;
    return classes;
}
} // namespace platform::ui

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    // Earlier bits stay set: 0x01 and then 0x20 gives 0x21.
    platform::ui::registeredClasses() |= init->dwICC;
    return TRUE;
}
