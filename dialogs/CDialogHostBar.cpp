#include "CDialogHostBar.h"

#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDialogHostBar, CSizingControlBarCF)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The caption band and the line below it.
int captionHeight() { return ::GetSystemMetrics(SM_CYSMCAPTION) + 1; }

} // namespace

// The bar's frame around its client area comes from its own layout, so
// that the client area holds the whole dialog and no control lies under
// the sizing edge.
void CDialogHostBar::fitToDialog(CSize dialogSize)
{
    CRect probe(0, 0, 1000, 1000);
    layoutClientArea(&probe, AFX_IDW_DOCKBAR_LEFT);
    dialogSize.cx += 1000 - probe.Width();
    dialogSize.cy += 1000 - probe.Height() + captionHeight();
    m_sizeHorz = dialogSize;
    m_sizeVert = dialogSize;
    m_sizeFloat = dialogSize;
}

void CDialogHostBar::fitToDialog(CSize dialogSize, CSize minimumSize)
{
    fitToDialog(dialogSize);
    m_minDialogSize = minimumSize;
}

// The dialog's least length plus what the bar's caption band and edges
// take in its docked place.
int CDialogHostBar::minLength() const
{
    RECT window{}, client{};
    if (m_minDialogSize == CSize(0, 0) || !::GetWindowRect(m_hWnd, &window) || !::GetClientRect(m_hWnd, &client))
        return CSizingControlBarCF::minLength();
    const int own = isDockedHorizontally()
                        ? m_minDialogSize.cx + (window.right - window.left) - client.right
                        : m_minDialogSize.cy + (window.bottom - window.top) - client.bottom;
    return std::max(CSizingControlBarCF::minLength(), own);
}

void CDialogHostBar::OnDestroy()
{
    if (m_hosted.GetSafeHwnd())
        m_hosted.DestroyWindow();
    CSizingControlBarCF::OnDestroy();
}
