/*
 * Shows a one-line text pop-up for the grid control. The window is made once with
 * createHintWindow, after which setters change its text, colours, alignment and font. moveHint
 * sizes the window from the measured text and lineHeight, places it by the alignment bits against
 * a point in the control's client coordinates, keeps it inside that area and shows it without
 * activation. OnPaint fills the window with backColor and centres the text in it.
 */
#include "UGHint.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "CursorApi.h"
#include "PaintApi.h"
#include "UGCtrl.h"
#include "WinMessages.h"
#include "WinStyles.h"
#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUGHint, CUGChildWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

int CUGHint::createHintWindow(CWnd* parent, HBRUSH background) {
    // CS_SAVEBITS keeps the screen beneath the pop-up, so hiding it does not make the windows
    // under it repaint. Without a given brush, the system tooltip background is used.
    LPCWSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW),
                                      background ? background : GetSysColorBrush(COLOR_INFOBK));
    if (!cls)
        return 0;
    const RECT none{0, 0, 0, 0};
    // The window is created with an empty rectangle; moveHint gives it its size and place.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, L"", WS_POPUP | WS_BORDER, none, parent, 0))
        return 0;
    hintText.Empty();
    textColor = 0;
    backColor = RGB(255, 255, 224);
    alignment = 1;
    hintFont = nullptr;
    CDC* dc = GetDC();
    // The line height is measured with the default font until setHintFont measures again.
    lineHeight = dc->GetTextExtent(L"X", 1).cy;
    ReleaseDC(dc);
    return 1;
}

int CUGHint::setHintText(const wchar_t* text, int redraw) {
    hintText = text ? text : L"";
    if (redraw && GetSafeHwnd())
        Invalidate(TRUE);
    return 0;
}

int CUGHint::setHintTextColor(COLORREF colour) {
    textColor = colour;
    return 0;
}

int CUGHint::setHintBackColor(COLORREF colour) {
    backColor = colour;
    return 0;
}

int CUGHint::setHintAlignment(int value) {
    alignment = value;
    return 0;
}

int CUGHint::setHintFont(CFont* font) {
    hintFont = font;
    if (font && GetSafeHwnd()) {
        CDC* dc = GetDC();
        CFont* old = dc->SelectObject(font);
        // With a font, the height of "Xy" plus 3 pixels becomes the line height; a null font keeps
        // the previous height.
        lineHeight = dc->GetTextExtent(L"Xy", 2).cy + 3;
        dc->SelectObject(old);
        ReleaseDC(dc);
    }
    return 0;
}

int CUGHint::measureText(const wchar_t* text) {
    CDC* dc = GetDC();
    CFont* old = hintFont ? dc->SelectObject(hintFont) : nullptr;
    const int width = dc->GetTextExtent(text, static_cast<int>(wcslen(text))).cx;
    if (old)
        dc->SelectObject(old);
    ReleaseDC(dc);
    return width;
}

int CUGHint::moveHint(int x, int y, int minWidth) {
    if (!GetSafeHwnd() || !m_ctrl)
        return 0;
    const int width = std::max(minWidth, measureText(hintText.GetString()) + 4);
    RECT r{};
    // Example: alignment 0x14, x 100 and width 60 give left 70. With y 200 and lineHeight 16, the
    // 0x10 bit gives top 184.
    r.left = (alignment & 4) ? x - width / 2 : (alignment & 2) ? x - width : x;
    r.right = r.left + width;
    r.top = (alignment & 0x20) ? y - lineHeight / 2 : (alignment & 0x10) ? y - lineHeight : y;
    r.bottom = r.top + lineHeight;
    RECT client;
    m_ctrl->GetClientRect(&client);
    auto shift = [&r](int dx, int dy) { OffsetRect(&r, dx, dy); };
    // Each shift moves the whole rectangle. The right and bottom checks come last, so a hint
    // larger than the client area keeps its right and bottom edges inside it.
    if (r.left < 0)
        shift(-r.left, 0);
    if (r.top < 0)
        shift(0, -r.top);
    if (r.right > client.right)
        shift(client.right - r.right, 0);
    if (r.bottom > client.bottom)
        shift(0, client.bottom - r.bottom);
    // The pop-up is a top-level window, so its rectangle is converted to screen coordinates.
    m_ctrl->ClientToScreen(&r);
    // Hiding before the move and showing with SW_SHOWNA places the hint without taking activation
    // from the grid; UpdateWindow then paints it at once.
    ShowWindow(SW_HIDE);
    MoveWindow(&r, FALSE);
    ShowWindow(SW_SHOWNA);
    Invalidate(TRUE);
    UpdateWindow();
    return 0;
}

int CUGHint::hideHint() {
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    return 0;
}

int CUGHint::showHint() {
    if (GetSafeHwnd() && !IsWindowVisible())
        ShowWindow(SW_SHOWNA);
    return 0;
}

void CUGHint::OnPaint() {
    // The paint context is made before the early return, so the update region is validated even
    // when painting is off.
    CPaintDC paint(this);
    if (!m_info || !m_info->m_paintEnabled)
        return;
    RECT client;
    GetClientRect(&client);
    CFont* old = hintFont ? paint.SelectObject(hintFont) : nullptr;
    paint.FillSolidRect(&client, backColor);
    paint.SetTextColor(textColor);
    paint.SetBkColor(backColor);
    paint.SetBkMode(OPAQUE);
    paint.DrawText(hintText.GetString(), hintText.GetLength(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old)
        paint.SelectObject(old);
}
