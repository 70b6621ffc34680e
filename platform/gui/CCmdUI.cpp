/*
 * Carries out an update handler's requests on whatever is being updated. When m_pMenu is set, the
 * item at m_nIndex is changed by position and items that open a submenu are left alone; otherwise
 * the m_pOther window is changed. DoUpdate asks the target through OnCmdMsg and, if allowed, falls
 * back on whether a command handler exists.
 */
#include "CCmdUI.h"

#include "CMenu.h"
#include "CWnd.h"
#include "FrameworkConstants.h"
#include "Win32.h"
#include "WinControlTypes.h"

void CCmdUI::Enable(BOOL on) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control losing its enabled state must not keep the focus.
        if (!on && ::GetFocus() == m_pOther->m_hWnd) {
            // WM_NEXTDLGCTL with wParam 0 and lParam FALSE moves the focus to the next control in
            // the parent's tab order.
            if (HWND parent = ::GetParent(m_pOther->m_hWnd))
                ::SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(on);
    }
    // Set even when nothing changed (a submenu item), so DoUpdate sees that a handler made the
    // decision.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetRadio(BOOL on) {
    if (!m_pMenu || m_pSubMenu) {
        SetCheck(on ? 1 : 0);
        return;
    }
    MENUITEMINFOW info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE))
        return;
    // MFT_RADIOCHECK makes the item show a bullet instead of a tick; MFS_CHECKED alone is set or
    // cleared and the other state bits stay.
    info.fType |= MFT_RADIOCHECK;
    info.fState = on ? (info.fState | MFS_CHECKED) : (info.fState & ~UINT(MFS_CHECKED));
    m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
}

void CCmdUI::SetText(LPCWSTR text) {
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        // Only the text changes: state, type and item bitmap stay.
        MENUITEMINFOW info;
        info.fMask = MIIM_STRING;
        // A null text becomes an empty string rather than leaving the item's text unchanged.
        info.dwTypeData = const_cast<LPWSTR>(text ? text : L"");
        m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
    } else if (m_pOther) {
        m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    // Ids 0 and 0xFFFF name no command (separators, static texts).
    if (!target || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    // Cleared first, so only an Enable call made during this update counts as the handler
    // deciding.
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // If no update handler called Enable, the item is enabled exactly when a command handler
    // exists; the handler-info query only looks for one and does not call it.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
        handled = TRUE;
    }
    return handled;
}
