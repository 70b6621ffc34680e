/*
 * Wraps steps that several dialogs share over the platform layer: string resources, path
 * splitting, the load confirmation, the colour dialog, and window placement and focus drawing.
 * confirmLoad reads its text and the application title through resourceString and hands the
 * message box result to takeLoadAnswer, which is the only place dontAskAgain is set.
 */
#include "DialogHelpers.h"

#include "CDC.h"
#include "CDialog.h"
#include "ColorDialog.h"
#include "DialogApi.h"
#include "InputApi.h"
#include "Resources.h"
#include "Win32.h"
#include "XMessageBox.h"

#include <algorithm>

namespace {

constexpr UINT IDS_APP_TITLE = 57344;

} // namespace

std::wstring resourceString(UINT id)
{
    return platform::loadResourceString(id).value_or(L"");
}

std::wstring folderWithSeparator(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"/\\");
    // Keeps everything up to and including the last slash or backslash: "C:\data\a.vol" gives
    // "C:\data\".
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool takeLoadAnswer(int answer, bool& dontAskAgain)
{
    const bool yes = xmbButton(answer) == IDYES;
    // The answer carries both the pressed button and the state of the check box, and the box
    // counts only together with Yes.
    if (yes && xmbChecked(answer, XMB_CHECK_DONT_SHOW))
        dontAskAgain = true;
    return yes;
}

bool confirmLoad(HWND owner, UINT textId, bool& dontAskAgain)
{
    if (dontAskAgain)
        return true;
    XMessageBoxParams params;
    params.options = XMB_OPT_NARROW;
    const std::wstring text = resourceString(textId);
    const std::wstring caption = resourceString(IDS_APP_TITLE);
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter declines the load.
    const int answer = XMessageBox(owner, text.c_str(), caption.c_str(),
                                   MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2 | XMB_CHECK_DONT_SHOW, &params);
    return takeLoadAnswer(answer, dontAskAgain);
}

bool chooseColour(CWnd* owner, COLORREF& colour)
{
    // CC_RGBINIT makes the dialog open on the passed colour; on Cancel, colour is left unchanged.
    CColorDialog dialog(colour, CC_FULLOPEN | CC_RGBINIT, owner);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

void alignWithFileNameLabel(CDialog& options, int optionId)
{
    // The options template is a child of the file dialog, so the label is looked up in the parent.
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
    // Both rectangles are in the options' client coordinates; only x moves, to the label's left
    // edge, and the option keeps its own top.
    option->SetWindowPos(nullptr, labelRect.left, optionRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

void placeBesideOwnerCentre(CWnd& window, FirstPlace place)
{
    constexpr int gap = 8;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Without an owner, the window is centred on the work area instead.
    RECT owner = work;
    if (const HWND ownerWindow = ::GetWindow(window.m_hWnd, GW_OWNER))
        ::GetWindowRect(ownerWindow, &owner);
    CRect self;
    window.GetWindowRect(&self);
    const int centreX = (owner.left + owner.right) / 2;
    // With the owner spanning 0 to 1000 and a window 300 wide, the centre is 500: the left place
    // gives x = 500 - 4 - 300 = 196 and the right place gives x = 504, leaving the 8-pixel gap
    // between them.
    int x = place == FirstPlace::LeftOfOwnerCentre ? centreX - gap / 2 - self.Width() : centreX + gap / 2;
    int y = (owner.top + owner.bottom - self.Height()) / 2;
    // Clamped so the window lies within the work area; when the window is larger than the work
    // area, its left and top edges win.
    x = std::max<int>(work.left, std::min<int>(x, work.right - self.Width()));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - self.Height()));
    window.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void drawFocusInside(const CWnd& window, CDC& dc, SIZE size)
{
    // Below 3 pixels in either direction, the inset rectangle would be empty or inverted.
    if (!window.GetSafeHwnd() || ::GetFocus() != window.GetSafeHwnd() || size.cx < 3 || size.cy < 3)
        return;
    const RECT inside{1, 1, size.cx - 1, size.cy - 1};
    dc.DrawFocusRect(&inside);
}
