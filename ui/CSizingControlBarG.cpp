/*
 * Paints two kinds of sizing bars that fill the band between their client area and border while
 * docked. layoutClientArea runs first: it takes m_gripperWidth pixels from the left or top of the
 * client area and moves the close button, whose origin is kept relative to the window.
 * paintCaptionArea then draws the gripper lines or the caption, with the button on top. Hit
 * testing turns the button's square into HTCLOSE, and a button-up on it hides the bar. The idle
 * update polls the cursor, mouse button and focus, and repaints the nonclient area only when the
 * button or caption state changes.
 */
#include "CSizingControlBarG.h"

#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "InputApi.h"
#include "TextApi.h"
#include "Win32.h"

namespace {

// The caption colour of strip i of 64, per channel.
COLORREF blend(COLORREF from, COLORREF to, int i) {
    // Weights the two colours by (64 - i) and i, then divides by 64: with a = 200, b = 0 and i =
    // 16, (200 * 48) >> 6 gives 150.
    auto channel = [&](int shift) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        return static_cast<COLORREF>(((a * (64 - i) + b * i) >> 6) & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// Returning 0 ends the enumeration at the first family found, so EnumFontFamiliesW then returns 0.
int stopAtFirstFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) {
    return 0;
}

} // namespace

void BarCloseButton::paint(CDC* dc) const {
    const CRect r = rect();
    if (pressed)
        dc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (hovered)
        dc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    const COLORREF oldText = dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont font;
    // CreatePointFont converts tenths of a point at the DC's DPI, so scaling by 96 / DPI first
    // keeps a fixed pixel size. At 120 DPI this asks for 48, which is as many pixels as 60 at 96
    // DPI.
    font.CreatePointFont(MulDiv(60, 96, dc->GetDeviceCaps(LOGPIXELSY)), L"Marlett", dc);
    CFont* oldFont = dc->SelectObject(&font);
    dc->TextOut(origin.x + 2, origin.y + 2, CString(L"r"));
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
}

// ---- gripper bar ----

BEGIN_MESSAGE_MAP(CSizingControlBarG, CSizingControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

void CSizingControlBarG::layoutClientArea(LPRECT rect, UINT dockSide) {
    // The window rectangle is kept from before the base shrinks it, so that the button's origin
    // can be made relative to the window.
    const CRect window(*rect);
    CSizingControlBar::layoutClientArea(rect, dockSide);
    if (!showsGripper())
        return;
    CPoint origin;
    // Docked at the top or bottom, the band is a column on the left and the button sits at its
    // top. Docked at the left or right, the band is a row on top and the button sits at its right
    // end, 12 pixels in from the client area's right edge.
    if (dockSide == AFX_IDW_DOCKBAR_TOP || dockSide == AFX_IDW_DOCKBAR_BOTTOM) {
        rect->left += m_gripperWidth;
        origin = CPoint(rect->left - 13, rect->top);
    } else {
        rect->top += m_gripperWidth;
        origin = CPoint(rect->right - 12, rect->top - 13);
    }
    m_closeButton.moveTo(CPoint(origin.x - window.left, origin.y - window.top));
}

void CSizingControlBarG::paintCaptionArea(CDC* dc, const CRect& clientRect) {
    if (!showsGripper())
        return;
    CRect grip = clientRect;
    grip.DeflateRect(1, 1);
    const CRect button = m_closeButton.rect();
    const BOOL horz = isDockedHorizontally();
    if (horz) {
        // The two 3-pixel lines run down the band's column, starting 3 pixels below the button.
        // The second line is offset by 3, so the lines lie side by side.
        grip.left -= m_gripperWidth;
        grip.right = grip.left + 3;
        grip.top = button.bottom + 3;
    } else {
        // Docked vertically, the lines run along the band's row and stop 3 pixels short of the
        // button.
        grip.top -= m_gripperWidth;
        grip.bottom = grip.top + 3;
        grip.right = button.left - 3;
    }
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc->Draw3dRect(&grip, light, shadow);
    grip.OffsetRect(horz ? 3 : 0, horz ? 0 : 3);
    dc->Draw3dRect(&grip, light, shadow);
    m_closeButton.paint(dc);
}

LRESULT CSizingControlBarG::OnNcHitTest(CPoint point) {
    const LRESULT hit = CSizingControlBar::OnNcHitTest(point);
    if (hit != HTCLIENT || !showsGripper())
        return hit;
    CRect window;
    GetWindowRect(&window);
    CRect button = m_closeButton.rect();
    // The button's rectangle is relative to the window, while the hit-test point is in screen
    // coordinates.
    button.OffsetRect(window.left, window.top);
    return button.PtInRect(point) ? HTCLOSE : HTCLIENT;
}

void CSizingControlBarG::OnNcLButtonUp(UINT hitTest, CPoint point) {
    // Hides the bar through its docking frame without delay, then lets the base finish the
    // button-up.
    if (hitTest == HTCLOSE)
        if (CFrameWnd* frame = GetDockingFrame())
            frame->ShowControlBar(this, FALSE, FALSE);
    CSizingControlBar::OnNcLButtonUp(hitTest, point);
}

void CSizingControlBarG::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    if (!showsGripper())
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The cursor is in screen coordinates, as WM_NCHITTEST expects. A negative GetKeyState result
    // means the left button is down.
    const bool over = SendMessage(WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y)) == HTCLOSE;
    const bool down = ::GetKeyState(VK_LBUTTON) < 0;
    const BOOL pressed = over && down;
    const BOOL hovered = over && !down;
    // Repaints only on a change, because this runs at every idle pass.
    if (pressed != m_closeButton.pressed || hovered != m_closeButton.hovered) {
        m_closeButton.pressed = pressed;
        m_closeButton.hovered = hovered;
        SendMessage(WM_NCPAINT);
    }
}

// ---- flat-caption bar ----

BEGIN_MESSAGE_MAP(CSizingControlBarCF, CSizingControlBarG)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CSizingControlBarCF::CSizingControlBarCF() {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    // A 0 result means Tahoma was enumerated; any other result makes the caption use Arial.
    const int found = ::EnumFontFamiliesW(screen.GetSafeHdc(), L"Tahoma", stopAtFirstFamily, 0);
    m_captionFontFace = found == 0 ? L"Tahoma" : L"Arial";
}

void CSizingControlBarCF::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CSizingControlBarG::OnUpdateCmdUI(target, disableIfNoHandler);
    if (!showsGripper())
        return;
    const HWND focus = ::GetFocus();
    // The caption counts as active while the window holding the focus is a descendant of the bar.
    const BOOL active = focus && ::IsChild(m_hWnd, focus);
    if (active != m_captionActive) {
        m_captionActive = active;
        SendMessage(WM_NCPAINT);
    }
}

void CSizingControlBarCF::paintCaptionArea(CDC* dc, const CRect& clientRect) {
    if (!showsGripper())
        return;
    CRect band = clientRect;
    const CRect button = m_closeButton.rect();
    const BOOL horz = isDockedHorizontally();
    if (horz) {
        // The caption band is 11 pixels, widened by one pixel on each side to 13. It lies where
        // the gripper lines would be and stops 3 pixels short of the button.
        band.left = band.left - m_gripperWidth - 1;
        band.right = band.left + 11;
        band.top = button.bottom + 3;
        band.InflateRect(1, 0);
    } else {
        band.top = band.top - m_gripperWidth - 1;
        band.bottom = band.top + 11;
        band.right = button.left - 3;
        band.InflateRect(0, 1);
    }
    const COLORREF first = ::GetSysColor(m_captionActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    BOOL gradient = FALSE;
    ::SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
    if (gradient) {
        const COLORREF second =
            ::GetSysColor(m_captionActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        const int h = band.Height();
        const int w = band.Width();
        // Splits the band into 64 strips with integer edges. For h = 200, strip 0 covers rows 0 to
        // 3 from the bottom. For a band narrower than 64 pixels some strips are empty and are
        // skipped.
        for (int i = 0; i < 64; ++i) {
            // Vertical captions start at the bottom, horizontal ones at the left.
            const CRect strip = horz ? CRect(band.left, band.bottom - ((h * (i + 1)) >> 6), band.right,
                                             band.bottom - ((h * i) >> 6))
                                     : CRect(band.left + ((w * i) >> 6), band.top, band.left + ((w * (i + 1)) >> 6),
                                             band.bottom);
            if (strip.Width() > 0 && strip.Height() > 0)
                dc->FillSolidRect(&strip, blend(first, second, i));
        }
    } else {
        dc->FillSolidRect(&band, first);
    }

    CFont font;
    // If the font cannot be made, the band is left without text, but the button is still painted.
    if (font.CreatePointFont(MulDiv(85, 96, dc->GetDeviceCaps(LOGPIXELSY)), m_captionFontFace, dc)) {
        const COLORREF oldText =
            dc->SetTextColor(::GetSysColor(m_captionActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        if (horz) {
            // The text runs upwards along a vertical caption.
            LOGFONTW logFont{};
            font.GetLogFont(&logFont);
            // lfEscapement is in tenths of a degree, so 900 turns the text by 90 degrees. The font
            // is then made again from the changed description.
            logFont.lfEscapement = 900;
            font.DeleteObject();
            font.CreateFontIndirect(&logFont);
        }
        CFont* oldFont = dc->SelectObject(&font);
        CString text;
        GetWindowText(text);
        // ExtTextOut clips the text to the band, so a long title is cut off at the button's end.
        const CPoint at = horz ? CPoint(band.left - 1, band.bottom - 3) : CPoint(band.left + 3, band.top - 1);
        dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &band, text, nullptr);
        dc->SelectObject(oldFont);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldText);
    }
    m_closeButton.paint(dc);
}

LRESULT CSizingControlBarCF::OnSetText(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CSizingControlBar::OnSetText(wParam, lParam);
    // Repaints the nonclient area so that the caption shows the new text.
    SendMessage(WM_NCPAINT);
    return result;
}
