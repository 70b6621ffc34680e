/*
 * Shared behaviour of the grid's top and side headings, built on the subclass's cellFromPoint,
 * drawHeading and hintAllCells. Mouse handlers map a point to a heading cell and let that cell's
 * type react first. They then pass the type's result to the control's column or row heading
 * notification, chosen by m_section. WindowProc serves WM_PRINT by hinting every cell and drawing
 * into the given context, and it routes tooltip and context-help messages through ugtips. The
 * edge-drag tracking line is XOR-drawn into the cell area's device context.
 */
#include "UGHeadingWnd.h"

#include "CDC.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGTipsAndHelp.h"
#include "WinMessages.h"

// Drops any draw hints still queued.
CUGHeadingWnd::~CUGHeadingWnd() { m_drawHints.clear(); }

LRESULT CUGHeadingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_PRINT carries the target context in wParam. The hints are filled for this one draw and
    // emptied afterwards, so later paints start from an empty list.
    if (m_ctrl && m_info && message == WM_PRINT) {
        Invalidate(TRUE);
        hintAllCells();
        drawHeading(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        m_drawHints.clear();
        return 0;
    }
    LRESULT result = 0;
    if (m_ctrl) {
        // The lambda reports a hit when cellFromPoint returns 0, which gives ugtips the heading
        // cell under a point.
        const ugtips::TipWindow window{*this, *m_ctrl, m_section, [this](CPoint p, int* col, int* row) {
                                           RECT rect;
                                           return cellFromPoint(p.x, p.y, col, row, &rect) == 0;
                                       }};
        if (ugtips::handleTipOrHelp(window, message, wParam, lParam, &result))
            return result;
    }
    return CUGChildWnd::WindowProc(message, wParam, lParam);
}

// The two headings remember their last cell apart.
INT_PTR CUGHeadingWnd::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    int col = -1, row = -1;
    RECT rect;
    // cellFromPoint is not const, so the const hit test casts const away to call it.
    auto* self = const_cast<CUGHeadingWnd*>(this);
    if (!m_ctrl || self->cellFromPoint(point.x, point.y, &col, &row, &rect) != 0)
        return -1;
    const auto kind = m_section == UG_TOPHEADING ? ugtips::TipWindowKind::TopHeading : ugtips::TipWindowKind::SideHeading;
    return ugtips::hitTest(*this, ugtips::lastCell(kind), col, row, info);
}

void CUGHeadingWnd::leftClickCell(CPoint point, int down) { clickCell(point, down, false); }

void CUGHeadingWnd::rightClickCell(CPoint point, int down) { clickCell(point, down, true); }

void CUGHeadingWnd::clickCell(CPoint point, int down, bool right) {
    int col, row;
    RECT rect;
    if (cellFromPoint(point.x, point.y, &col, &row, &rect) != 0)
        return;
    CUGCellType* type = m_ctrl->getCellTypeOfCell(col, row);
    const bool top = m_section == UG_TOPHEADING;
    if (right) {
        // The cell type handles the click first, and its return value goes on to the heading
        // notification as handled.
        const int handled = type->onRightClick(col, row, down, &rect, &point);
        if (top)
            m_ctrl->onColumnHeadingRightClick(col, row, down, &rect, &point, handled);
        else
            m_ctrl->onRowHeadingRightClick(col, row, down, &rect, &point, handled);
        return;
    }
    const int handled = type->onLeftClick(col, row, down, &rect, &point);
    if (top)
        m_ctrl->onColumnHeadingClick(col, row, down, &rect, &point, handled);
    else
        m_ctrl->onRowHeadingClick(col, row, down, &rect, &point, handled);
}

void CUGHeadingWnd::doubleClickCell(CPoint point) {
    int col, row;
    RECT rect;
    if (cellFromPoint(point.x, point.y, &col, &row, &rect) != 0)
        return;
    const int handled = m_ctrl->getCellTypeOfCell(col, row)->onDoubleClick(col, row, &rect, &point);
    if (m_section == UG_TOPHEADING)
        m_ctrl->onColumnHeadingDoubleClick(col, row, &rect, &point, handled);
    else
        m_ctrl->onRowHeadingDoubleClick(col, row, &rect, &point, handled);
}

void CUGHeadingWnd::showMenuAt(CPoint point) {
    if (!m_info->m_menuEnabled)
        return;
    int col, row;
    RECT rect;
    // The result is not checked: off any cell, column and row come back as -1 and the menu is
    // still shown for them.
    cellFromPoint(point.x, point.y, &col, &row, &rect);
    // The control receives the menu position in screen coordinates.
    POINT screen = point;
    ClientToScreen(&screen);
    m_ctrl->showContextMenu(col, row, &screen, m_section);
}

void CUGHeadingWnd::moveTrackLine(const RECT& rect) {
    CUGGrid* area = m_ctrl->m_cellArea;
    if (!area->GetSafeHwnd())
        return;
    CDC* dc = area->GetDC();
    auto shown = [](const RECT& r) { return r.left < r.right && r.top < r.bottom; };
    // Focus rectangles are XOR-drawn, so drawing the last one again erases it. The initial
    // {-1,-1,-1,-1} is empty and skips this step, and an empty new rectangle only erases.
    if (shown(m_trackRect))
        dc->DrawFocusRect(&m_trackRect);
    m_trackRect = rect;
    if (shown(m_trackRect))
        dc->DrawFocusRect(&m_trackRect);
    area->ReleaseDC(dc);
}

void CUGHeadingWnd::focusCellArea() {
    CUGGrid* area = m_ctrl->m_cellArea;
    // Focus is set only when the cell area exists and does not already have it.
    if (area->GetSafeHwnd() && CWnd::GetFocus() != area)
        area->SetFocus();
}
