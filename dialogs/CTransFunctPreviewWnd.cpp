/*
 * Paints the colour bar from a bitmap cached in m_bar and rebuilds that bitmap only when the cache
 * is empty. Each change that alters the bar (the transfer function, the range while a function is
 * set, or the opacity-weighted toggle) deletes the cache through refresh() and invalidates the
 * window, so the next paint redraws it. Focus changes only repaint, because the focus rectangle is
 * drawn over the cached bar on each paint. A double-click or the menu's reset command posts a
 * reset request to the parent.
 */
#include "CTransFunctPreviewWnd.h"

#include "CDC.h"
#include "CMemDC.h"
#include "CMenu.h"
#include "DialogHelpers.h"
#include "TransFunctEditorHost.h"
#include "TransFunctMessages.h"
#include "TransferFunction.h"
#include "Win32.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The menu resource whose first submenu is the bar's context menu.
constexpr UINT kContextMenuId = 200;

// 0xFFRRGGBB to a COLORREF.
COLORREF toColorRef(std::uint32_t argb)
{
    // Alpha is dropped: 0xFF336699 gives RGB(0x33, 0x66, 0x99).
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

} // namespace

BEGIN_MESSAGE_MAP(CTransFunctPreviewWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CTransFunctPreviewWnd::repaint()
{
    // The window may not exist yet or any more when the editor calls in, so invalidation waits for
    // a live handle.
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CTransFunctPreviewWnd::refresh()
{
    m_bar.DeleteObject();
    repaint();
}

void CTransFunctPreviewWnd::setTransFunct(TransferFunction* transFunct)
{
    m_transFunct = transFunct;
    refresh();
}

void CTransFunctPreviewWnd::clear()
{
    m_transFunct = nullptr;
    m_lo = 0.0f;
    m_hi = 1.0f;
    refresh();
}

// Without a function the bar is plain background, so a new range need not rebuild it.
void CTransFunctPreviewWnd::setRange(float lo, float hi)
{
    m_lo = lo;
    m_hi = hi;
    if (m_transFunct)
        refresh();
}

// Posted rather than sent: the parent handles the reset after this click or command has returned.
void CTransFunctPreviewWnd::requestRangeReset()
{
    ::PostMessageW(::GetParent(m_hWnd), UWM_RESET_TRANS_FUNCT_RANGE, 0, 0);
}

void CTransFunctPreviewWnd::OnLButtonDown(UINT, CPoint)
{
    // The keys follow the mouse, so that Shift+F10 or the menu key then
    // opens this window's menu.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    // The default handling still runs after the focus has moved.
    Default();
}

void CTransFunctPreviewWnd::OnLButtonDblClk(UINT, CPoint)
{
    requestRangeReset();
    Default();
}

bool CTransFunctPreviewWnd::buildContextMenu(CMenu& menu) const
{
    if (!menu.LoadMenu(kContextMenuId))
        return false;
    // The check mark mirrors the current mode each time the menu is built.
    menu.GetSubMenu(0)->CheckMenuItem(cmdOpacityWeighted,
                                      MF_BYCOMMAND | (m_opacityWeighted ? MF_CHECKED : MF_UNCHECKED));
    return true;
}

void CTransFunctPreviewWnd::OnContextMenu(CWnd*, CPoint screenPoint)
{
    // A menu asked for from the keyboard arrives as (-1, -1).
    if (screenPoint.x == -1 && screenPoint.y == -1) {
        // Asked from the keyboard: at the bar's top-left corner.
        screenPoint = CPoint(0, 0);
        ClientToScreen(&screenPoint);
    }
    CMenu menu;
    if (buildContextMenu(menu))
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

// The bar is a tab stop: the focus shows as a dotted rectangle.
void CTransFunctPreviewWnd::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    repaint();
}

void CTransFunctPreviewWnd::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    repaint();
}

BOOL CTransFunctPreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case cmdResetRange:
        requestRangeReset();
        return TRUE;
    case cmdOpacityWeighted:
        m_opacityWeighted = !m_opacityWeighted;
        refresh();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

// Builds a fresh bitmap the size of the client area, with at least 1×1 so that a collapsed window
// still gets a valid bitmap. The function is sampled once per pixel column over [m_lo, m_hi]. The
// loop also stops at the end of the returned colours, so a shorter vector leaves the rest as
// background. A blend mode other than 0 leaves only the background, and so does a missing
// function; with no host the mode counts as 0.
void CTransFunctPreviewWnd::drawBar(CDC& target)
{
    m_bar.DeleteObject();
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    CDC dc;
    dc.CreateCompatibleDC(&target);
    m_bar.CreateCompatibleBitmap(&target, std::max(1, w), std::max(1, h));
    CBitmap* old = dc.SelectObject(&m_bar);
    dc.FillSolidRect(0, 0, w, h, m_backgroundColor);
    const int blendMode = m_host ? m_host->getBlendMode() : 0;
    if (m_transFunct && blendMode == 0 && w > 0) {
        const std::vector<std::uint32_t> colors =
            m_opacityWeighted ? m_transFunct->getAssocPreviewColors(static_cast<std::uint32_t>(w), m_lo, m_hi)
                              : m_transFunct->getPreviewColors(static_cast<std::uint32_t>(w), m_lo, m_hi);
        for (int x = 0; x < w && x < static_cast<int>(colors.size()); ++x)
            dc.FillSolidRect(x, 0, 1, h, toColorRef(colors[static_cast<std::size_t>(x)]));
    }
    dc.SelectObject(old);
}

void CTransFunctPreviewWnd::OnPaint()
{
    CPaintDC paint(this);
    // Drawing goes through a memory DC, so the bar is copied in one step.
    Qz::CMemDC dc(&paint, false, true, false);
    if (!hasCachedBar())
        drawBar(dc);
    CRect client;
    GetClientRect(&client);
    CDC cache;
    cache.CreateCompatibleDC(&dc);
    CBitmap* old = cache.SelectObject(&m_bar);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &cache, 0, 0, SRCCOPY);
    cache.SelectObject(old);
    // Drawn after the blit on every paint so it never becomes part of the cached bar.
    drawFocusInside(*this, dc, client.Size());
}
