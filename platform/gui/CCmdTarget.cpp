/*
 * Dispatches commands through message maps: OnCmdMsg turns command, update-UI and notify requests
 * into a search of the object's message map and then of each base map in turn. The search calls
 * the first matching entry that handles the message. A map ends at an entry with a null thunk, and
 * the base CCmdTarget map holds only that end entry and no base.
 */
#include "CCmdTarget.h"

#include "Win32.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

bool CCmdTarget::dispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                               LRESULT* result, AFX_CMDHANDLERINFO* query) {
    // For commands and notifications an entry must also match the code and have the id within
    // nID..nLastID; other messages match by the message alone.
    const bool command = message == WM_COMMAND || message == WM_NOTIFY;
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->thunk; ++e) {
            if (e->nMessage != message)
                continue;
            if (command && (e->nCode != code || id < e->nID || id > e->nLastID))
                continue;
            // With a query, the first matching entry reports this object as the target without
            // being run.
            if (query) {
                query->pTarget = this;
                return true;
            }
            // A thunk that returns false lets the search go on to later entries and base maps.
            if (e->thunk(this, wParam, lParam, result))
                return true;
        }
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    LRESULT ignored = 0;
    // pExtra goes to the update handler as its lParam.
    if (nCode == CN_UPDATE_COMMAND_UI)
        return dispatchToMap(WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), nID, nID,
                             reinterpret_cast<LPARAM>(pExtra), &ignored, pHandlerInfo)
                   ? TRUE
                   : FALSE;
    // A notify request carries WM_NOTIFY in the high word of nCode and an AFX_NOTIFY in pExtra.
    // The handler gets the NMHDR and writes its result through pResult, or into a local that is
    // thrown away when pResult is null.
    if (HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY && pExtra) {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        if (!notify->pNMHDR)
            return FALSE;
        LRESULT* result = notify->pResult ? notify->pResult : &ignored;
        return dispatchToMap(WM_NOTIFY, notify->pNMHDR->code, nID, nID,
                             reinterpret_cast<LPARAM>(notify->pNMHDR), result)
                   ? TRUE
                   : FALSE;
    }
    return dispatchToMap(WM_COMMAND, static_cast<UINT>(nCode), nID, nID, 0, &ignored, pHandlerInfo) ? TRUE
                                                                                                    : FALSE;
}
