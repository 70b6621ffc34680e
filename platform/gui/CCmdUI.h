#pragma once
// The command-update object: for each menu item, control or toolbar button
// that shows a command, the framework asks the command's update handler
// (ON_UPDATE_COMMAND_UI) through this object to enable, check or rename it.
// Control bars derive their own kinds for their buttons and panes.

#include "WinTypes.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;          // the item's position in m_pMenu
    CMenu* m_pMenu = nullptr;   // the menu being updated, else null
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;   // the control (or bar) being updated, else null
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCWSTR text);
    // Lets the next command target's handler decide as well.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks target for the state. When no update handler changes the enabled
    // state and disableIfNoHandler is set, the item is enabled exactly when
    // the target has a command handler for it. TRUE when it was handled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// Records only whether a command is enabled: the framework's check that a
// command has not been disabled before it is carried out.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL on) override {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCWSTR) override {}
};
