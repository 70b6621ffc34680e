/*
 * Hosts the channels grid in a dialog that fills its bar. OnInitDialog must run before fitToBar:
 * it lays the grid over the placeholder and records the template's client size as both the
 * starting and the smallest size, the full-screen size as the largest, and the grid's rectangle in
 * client coordinates. Every grid message in the map is reposted to the main window with its own
 * parameters, and fitToBar stretches the grid by as much as the dialog grows.
 */
#include "CVolChannelMngrDlg.h"

#include "CWinApp.h"
#include "PrivateMessages.h"
#include "Win32.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CVolChannelMngrDlg, CDialog)
    ON_MESSAGE(UWM_VOL_CHANNEL_SELECTED, forwardToFrame)
    ON_MESSAGE(UWM_VOL_CHANNEL_ACTIVE, forwardToFrame)
    ON_MESSAGE(UWM_VOL_CHANNEL_LABEL, forwardToFrame)
    ON_MESSAGE(UWM_VOL_CHANNEL_WEIGHT, forwardToFrame)
    ON_MESSAGE(UWM_VOL_CHANNEL_COLOR, forwardToFrame)
    ON_MESSAGE(UWM_ALL_VOL_CHANNELS_ACTIVE, forwardToFrame)
    ON_MESSAGE(UWM_ALL_VOL_CHANNELS_INACTIVE, forwardToFrame)
    ON_MESSAGE(UWM_RESET_VOL_CHANNEL_WEIGHTS, forwardToFrame)
    ON_MESSAGE(UWM_VOL_CHANNEL_CUTTING_MODE, forwardToFrame)
    ON_MESSAGE(UWM_TOGGLE_CUTTING_MODES, forwardToFrame)
END_MESSAGE_MAP()

BOOL CVolChannelMngrDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_grid.attachToDialogItem(idPlaceholder, this);
    CRect client;
    GetClientRect(&client);
    m_initialSize = client.Size();
    m_minSize = m_initialSize;
    m_maxSize = CSize(::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
    if (m_grid.GetSafeHwnd()) {
        m_grid.GetWindowRect(&m_gridRect);
        ScreenToClient(&m_gridRect);
    }
    UpdateData(FALSE);
    UpdateDialogControls(this, FALSE);
    return TRUE;
}

// The message being handled is the one to pass on; the label's string goes
// with it to the frame, which deletes it.
LRESULT CVolChannelMngrDlg::forwardToFrame(WPARAM wParam, LPARAM lParam)
{
    // GetCurrentMessage gives the ID that reached this handler, so one handler serves every entry
    // of the map; posting returns before the frame acts on it.
    const MSG* current = GetCurrentMessage();
    if (CWnd* frame = AfxGetMainWnd(); frame && current)
        frame->PostMessage(current->message, wParam, lParam);
    return 0;
}

void CVolChannelMngrDlg::fitToBar(int cx, int cy)
{
    // A width or height with bit 15 set, such as -1 or 40000, leaves the dialog and the grid as
    // they are.
    if ((cx & 0x8000) || (cy & 0x8000))
        return;
    const int w = std::min(std::max(cx, static_cast<int>(m_minSize.cx)), static_cast<int>(m_maxSize.cx));
    const int h = std::min(std::max(cy, static_cast<int>(m_minSize.cy)), static_cast<int>(m_maxSize.cy));
    CRect client;
    GetClientRect(&client);
    if (GetExStyle() & WS_EX_STATICEDGE) {
        client.right += ::GetSystemMetrics(SM_CXEDGE);
        client.bottom += ::GetSystemMetrics(SM_CYEDGE);
    }
    // The grid's right and bottom edges move by the dialog's growth: with client.right 300 and w
    // 350, a grid right edge at 280 goes to 330, keeping its 20-pixel margin.
    const int growX = w - client.right;
    const int growY = h - client.bottom;
    CRect moved = m_gridRect;
    moved.right += growX;
    moved.bottom += growY;
    const CRect bounds(0, 0, w, h);
    CRect inside;
    inside.IntersectRect(&moved, &bounds);
    // The grid is clipped to the new client area; when nothing of it would remain, the grid and
    // its stored rectangle stay unchanged.
    if (!moved.IsRectEmpty() && !inside.IsRectEmpty()) {
        m_gridRect = inside;
        if (m_grid.GetSafeHwnd())
            m_grid.MoveWindow(m_gridRect.left, m_gridRect.top, std::min(m_gridRect.Width(), maxGridWidth),
                              std::min(m_gridRect.Height(), maxGridHeight), TRUE);
    }
    MoveWindow(0, 0, w, h, TRUE);
    Invalidate();
}
