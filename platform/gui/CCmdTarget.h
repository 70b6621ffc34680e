#pragma once
// The base of every object that receives commands: it owns the message map
// search that CWnd and, later, frames, views and documents share.

#include "MessageMap.h"

// Given to OnCmdMsg to ask whether a handler exists without calling it;
// the target that has one is filled in.
struct AFX_CMDHANDLERINFO {
    class CCmdTarget* pTarget = nullptr;
};

// pExtra of OnCmdMsg for a WM_NOTIFY routed as a command.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // nCode: a control notification or CN_COMMAND; MAKELONG(code, WM_NOTIFY)
    // with pExtra an AFX_NOTIFY for notifications; CN_UPDATE_COMMAND_UI with
    // pExtra the CCmdUI to update. Returns TRUE when a handler took it (an
    // update handler that called ContinueRouting did not).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls the handlers for (message, code, id) from the most derived map
    // on, until one takes it.
    // With a handler-info query the handler is only found, not called.
    bool dispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result,
                       AFX_CMDHANDLERINFO* query = nullptr);
};
