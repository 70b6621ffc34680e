/*
 * A child window in the heading corner: it paints the corner cell (-1, -1) through that cell's
 * type and lets the user resize the headings by dragging its edges. While no button is down, mouse
 * moves look for the 4-pixel sizing zones and set the cursor. A left press in a zone captures the
 * mouse and starts sizing; each move then sets the heading size from the pointer and lays the
 * control out again. The release ends the capture and reports the final size, and clicks of every
 * kind go on to the control's corner notifications.
 */
#include "UGCnrBtn.h"

#include "CDC.h"
#include "CursorApi.h"
#include "InputApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGTipsAndHelp.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUGCnrBtn, CUGChildWnd)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void CUGCnrBtn::repaintAll() {
    // Invalidating with erase and then updating repaints the window now, not at the next paint
    // message.
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CUGCnrBtn::OnPaint() {
    // The paint DC is made first, so the update region is validated even while painting is off;
    // otherwise the paint message would keep coming back.
    CPaintDC paint(this);
    if (!m_ctrl || !m_info || !m_info->m_paintEnabled)
        return;
    m_ctrl->onPrepareDC(&paint, nullptr, UG_CORNERBUTTON);
    drawCorner(&paint);
}

LRESULT CUGCnrBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_ctrl && m_info && message == WM_PRINT) {
        Invalidate(TRUE);
        // WM_PRINT draws the corner into the DC handed over in wParam.
        drawCorner(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return 0;
    }
    LRESULT result = 0;
    if (m_ctrl) {
        // Every point of the corner maps to cell (-1, -1) for hints and help.
        const ugtips::TipWindow window{*this, *m_ctrl, UG_CORNERBUTTON, [](CPoint, int* col, int* row) {
                                           *col = *row = -1;
                                           return true;
                                       }};
        if (ugtips::handleTipOrHelp(window, message, wParam, lParam, &result))
            return result;
    }
    return CUGChildWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CUGCnrBtn::OnToolHitTest(CPoint, TOOLINFO* info) const {
    return m_ctrl ? ugtips::hitTest(*this, ugtips::lastCell(ugtips::TipWindowKind::Corner), -1, -1, info) : -1;
}

void CUGCnrBtn::drawCorner(CDC* dc) {
    RECT rect;
    GetClientRect(&rect);
    CUGCell cell;
    // The corner is drawn from the composed cell (-1, -1), in the default font when the control
    // has one; the DC's previous font is then put back.
    m_ctrl->readComposedCell(-1, -1, &cell);
    CUGCellType* type = m_ctrl->getCellTypeByIndex(cell.getCellTypeIndex());
    CFont* oldFont = m_info->m_defaultFont ? dc->SelectObject(m_info->m_defaultFont) : nullptr;
    type->draw(dc, &rect, -1, -1, &cell, 0, 0);
    if (oldFont)
        dc->SelectObject(oldFont);
}

// The right edge is tested first, so it wins in the bottom right corner.
void CUGCnrBtn::testSizingZone(CPoint point) {
    m_overSizingZone = m_sizingSideHeading = m_sizingTopHeading = 0;
    RECT client;
    GetClientRect(&client);
    // A point within 4 pixels of the right edge starts side heading sizing, and one within 4
    // pixels of the bottom starts top heading sizing, each only when the control allows that
    // resize.
    if (point.x > client.right - 4 && m_ctrl->canResizeRowHeading()) {
        m_overSizingZone = m_sizingSideHeading = 1;
        SetCursor(m_info->m_sizeWECursor);
    } else if (point.y > client.bottom - 4 && m_ctrl->canResizeColumnHeading()) {
        m_overSizingZone = m_sizingTopHeading = 1;
        SetCursor(m_info->m_sizeNSCursor);
    }
}

BOOL CUGCnrBtn::OnSetCursor(CWnd*, UINT, UINT) {
    // The cursor follows the flags left by the last zone test, and is an arrow outside the zones.
    SetCursor(m_sizingSideHeading && m_overSizingZone  ? m_info->m_sizeWECursor
              : m_sizingTopHeading && m_overSizingZone ? m_info->m_sizeNSCursor
                                                       : m_info->m_arrowCursor);
    return TRUE;
}

void CUGCnrBtn::OnMouseMove(UINT flags, CPoint point) {
    if (!m_sizing) {
        if (!(flags & MK_LBUTTON) && m_info->m_userSizing > 0)
            testSizingZone(point);
        return;
    }
    if (m_sizingTopHeading) {
        // The pointer's client coordinate becomes the new size, clamped at 0: y = 35 sets a height
        // of 35, and y = -5 sets 0. The resizing notification gets the value by pointer and can
        // change it before it is applied.
        int height = std::max(0, static_cast<int>(point.y));
        m_ctrl->onColumnHeadingResizing(&height);
        m_ctrl->setTopHeadingHeight(height);
    } else {
        int width = std::max(0, static_cast<int>(point.x));
        m_ctrl->onRowHeadingResizing(&width);
        m_ctrl->setSideHeadingTotalWidth(width);
    }
    m_ctrl->adjustLayout();
}

void CUGCnrBtn::OnLButtonDown(UINT, CPoint point) {
    CUGGrid* area = m_ctrl->m_cellArea;
    // A press in the corner first gives the focus to the cell area.
    if (area->GetSafeHwnd() && CWnd::GetFocus() != area)
        area->SetFocus();
    int handled = 0;
    if (m_overSizingZone) {
        m_sizing = 1;
        // The capture keeps mouse moves arriving while the pointer leaves the corner during a
        // drag.
        SetCapture();
        handled = 1;
    }
    // `handled` tells the notification whether the press started a resize.
    m_ctrl->onCornerButtonClick(1, &m_info->m_cornerRect, &point, handled);
}

void CUGCnrBtn::OnLButtonUp(UINT, CPoint point) {
    int handled = 0;
    if (m_sizing) {
        m_sizing = 0;
        ReleaseCapture();
        // The resized notification gets the heading size as m_info now holds it, by pointer.
        if (m_sizingTopHeading)
            m_ctrl->onColumnHeadingResized(&m_info->m_topHdgHeight);
        else
            m_ctrl->onRowHeadingResized(&m_info->m_sideHdgWidth);
        handled = 1;
    }
    m_ctrl->onCornerButtonClick(0, &m_info->m_cornerRect, &point, handled);
}

void CUGCnrBtn::OnLButtonDblClk(UINT, CPoint point) {
    m_ctrl->onCornerButtonDoubleClick(&m_info->m_cornerRect, &point, 0);
}

void CUGCnrBtn::OnRButtonDown(UINT, CPoint point) {
    m_ctrl->onCornerButtonRightClick(1, &m_info->m_cornerRect, &point, 0);
    if (m_info->m_menuEnabled) {
        // The menu is placed in screen coordinates and shown for cell (-1, -1) in the corner
        // section.
        POINT screen = point;
        ClientToScreen(&screen);
        m_ctrl->showContextMenu(-1, -1, &screen, UG_CORNERBUTTON);
    }
}

void CUGCnrBtn::OnRButtonUp(UINT, CPoint point) {
    m_ctrl->onCornerButtonRightClick(0, &m_info->m_cornerRect, &point, 0);
}
