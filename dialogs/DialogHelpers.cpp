#include "DialogHelpers.h"

#include "CDialog.h"
#include "ColorDialog.h"
#include "DialogApi.h"
#include "Win32.h"

bool chooseColour(CWnd* owner, COLORREF& colour)
{
    CColorDialog dialog(colour, CC_FULLOPEN | CC_RGBINIT, owner);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

void alignWithFileNameLabel(CDialog& options, int optionId)
{
    CWnd* files = options.GetParent();
    CWnd* label = files ? files->GetDlgItem(IDC_FILE_NAME_LABEL) : nullptr;
    CWnd* option = options.GetDlgItem(optionId);
    if (!label || !option)
        return;
    CRect labelRect, optionRect;
    label->GetWindowRect(&labelRect);
    options.ScreenToClient(&labelRect);
    option->GetWindowRect(&optionRect);
    options.ScreenToClient(&optionRect);
    option->SetWindowPos(nullptr, labelRect.left, optionRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}
