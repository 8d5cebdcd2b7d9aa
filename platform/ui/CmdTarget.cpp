/*
 * Routes messages through static tables: the virtual GetMessageMap picks the most derived class's
 * map, and DispatchToMap walks from there towards the base, so a derived entry wins over an
 * inherited one.
 */
#include "platform/ui/CmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The null pfn ends the scan of entries, and the null base map below ends the walk up the
    // classes.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    LRESULT result = 0;
    return DispatchToMap(WM_COMMAND, WM_COMMAND, static_cast<UINT>(nCode), nID,
                         MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)), 0, &result);
}

BOOL CCmdTarget::DispatchToMap(UINT mapMessage, UINT message, UINT code, UINT id, WPARAM wParam,
                               LPARAM lParam, LRESULT* result) {
    // Code and id range count only for commands and notifications; other entries match on the
    // message alone.
    const bool routed = mapMessage == WM_COMMAND || mapMessage == WM_NOTIFY;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            if (entry->nMessage != mapMessage)
                continue;
            if (routed && (entry->nCode != code || id < entry->nID || id > entry->nLastID))
                continue;
            *result = entry->pfn(this, message, wParam, lParam);
            return TRUE;
        }
    }
    return FALSE;
}
