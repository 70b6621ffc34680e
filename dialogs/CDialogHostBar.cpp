#include "CDialogHostBar.h"

#include "WindowApi.h"

BEGIN_MESSAGE_MAP(CDialogHostBar, CSizingControlBarCF)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CDialogHostBar::fitToDialog(CSize dialogSize)
{
    // The caption band and the line below it.
    dialogSize.cy += ::GetSystemMetrics(SM_CYSMCAPTION) + 1;
    m_sizeHorz = dialogSize;
    m_sizeVert = dialogSize;
    m_sizeFloat = dialogSize;
}

void CDialogHostBar::OnDestroy()
{
    if (m_hosted.GetSafeHwnd())
        m_hosted.DestroyWindow();
    CSizingControlBarCF::OnDestroy();
}
