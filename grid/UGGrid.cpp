/*
 * Implements the grid's cell-area window. Painting works through draw hints: callers add cell
 * ranges to m_drawHints, and drawGrid walks the shown rows and columns, draws only the hinted
 * cells through their cell types, and clears the hints. OnPaint turns the update rectangle into
 * hints. moved, which every redraw request goes through, scrolls the pixels already shown by the
 * distance the view moved when that is small enough, then hints the exposed strips and the old and
 * new current cells. An optional back-buffer bitmap, remade on each resize, takes the drawing
 * before a single copy to the screen.
 */
#include "UGGrid.h"

#include "CDC.h"
#include "GdiApi.h"
#include "InputApi.h"
#include "PaintApi.h"
#include "UGCtrl.h"
#include "UGTipsAndHelp.h"
#include "UGXPThemes.h"
#include "WinGdiConstants.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUGGrid, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CUGGrid::~CUGGrid() { m_drawHints.clear(); }

// Clipping keeps the grid from drawing over its children, such as the in-cell editor.
BOOL CUGGrid::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

LRESULT CUGGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Every cell is drawn into the DC that comes with the message. Double buffering is switched
    // off for the call, so drawGrid writes straight to that DC, and is restored afterwards.
    if (message == WM_PRINT) {
        Invalidate(TRUE);
        m_drawHints.addRange(0, 0, m_info->m_colCount, m_info->m_rowCount);
        const int mode = m_doubleBufferMode;
        m_doubleBufferMode = 0;
        drawGrid(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), nullptr);
        m_doubleBufferMode = mode;
        return 0;
    }
    // A theme change is handled by UGXPThemes::cleanUp alone; the message is not passed on.
    if (message == WM_THEMECHANGED) {
        UGXPThemes::cleanUp();
        return 0;
    }
    LRESULT result = 0;
    if (m_ctrl) {
        // For tips, the cell lookup is true when the point lies on a cell.
        const ugtips::TipWindow window{*this, *m_ctrl, UG_GRID, [this](CPoint p, int* col, int* row) {
                                           return m_ctrl->cellFromPoint(p.x, p.y, col, row) == 0;
                                       }};
        // Messages that ugtips handles return its result without the default processing.
        if (ugtips::handleTipOrHelp(window, message, wParam, lParam, &result))
            return result;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CUGGrid::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    int col = -1, row = -1;
    // -1 means the point lies over no tool.
    if (!m_ctrl || m_ctrl->cellFromPoint(point.x, point.y, &col, &row) != 0)
        return -1;
    return ugtips::hitTest(*this, ugtips::lastCell(ugtips::TipWindowKind::CellArea), col, row, info);
}

// With themes, TRUE reports the background as erased without painting it; without themes the
// default erase runs.
BOOL CUGGrid::OnEraseBkgnd(CDC*) { return UGXPThemes::themesActive() ? TRUE : FALSE; }

void CUGGrid::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The back buffer is remade at the new client size.
    if (m_doubleBufferMode != 0)
        setDoubleBuffering(m_doubleBufferMode);
}

void CUGGrid::OnSetFocus(CWnd* old) {
    CWnd::OnSetFocus(old);
    m_hasFocus = 1;
    // Each focus gain clears any cell-type capture and the key-repeat count.
    m_cellTypeCapture = 0;
    m_keyRepeat = 0;
    if (m_ctrl)
        m_ctrl->onFocusGained(UG_GRID);
    // The grid is repainted at once; drawGrid draws the focus frame only while m_hasFocus is set.
    paintNow();
}

void CUGGrid::OnKillFocus(CWnd* next) {
    CWnd::OnKillFocus(next);
    m_hasFocus = 0;
    if (m_ctrl) {
        m_ctrl->onFocusLostTo(UG_GRID, next);
        // The current cell is hinted and redrawn so that its focus frame goes away.
        hintCurrentCell(m_info->m_curCol, m_info->m_curRow);
        moved();
    }
}

// ---- painting -------------------------------------------------------------

void CUGGrid::hintCurrentCell(int col, int row) {
    // With row highlight, drawGrid draws every cell of the current row as current, so the whole
    // row is hinted.
    if (m_info->m_rowHighlight)
        m_drawHints.addRange(0, row, m_info->m_colCount, row);
    else
        m_drawHints.addCell(col, row);
}

// Every paint message validates the window, its frame included (a frame
// left pending would bring the message back at once); the cells are drawn
// outside the paint context.
void CUGGrid::OnPaint() {
    RECT update{};
    // The update rectangle is read before CPaintDC validates it, because the validation empties
    // it.
    const BOOL pending = ::GetUpdateRect(m_hWnd, &update, FALSE);
    {
        CPaintDC validate(this);
    }
    if (!m_ctrl || !m_info || !m_info->m_paintEnabled || !pending)
        return;
    CUGGridInfo* info = m_info;
    // An empty update rectangle hints the whole grid.
    if (update.left == 0 && update.top == 0 && update.right == 0 && update.bottom == 0) {
        m_drawHints.addRange(0, 0, info->m_colCount, info->m_rowCount);
    } else {
        int startCol = 0, startRow = 0, endCol = info->m_colCount, endRow = info->m_rowCount;
        int c, r;
        // Each corner of the update rectangle is mapped to a cell. A corner that lies on no cell
        // keeps the start at 0 or the end at the counts.
        if (m_ctrl->cellFromPoint(update.left, update.top, &c, &r) == 0) {
            startCol = c;
            startRow = r;
        }
        if (m_ctrl->cellFromPoint(update.right, update.bottom, &c, &r) == 0) {
            endCol = c;
            endRow = r;
            CUGCell cell;
            m_ctrl->readCell(endCol, endRow, &cell);
            int origin, dc, dr;
            // When the bottom-right cell is part of a join, the end moves by the offsets
            // getJoinOrigin reports for it.
            if (cell.getJoinOrigin(&origin, &dc, &dr) == 0) {
                endCol += dc;
                endRow += dr;
            }
        }
        m_drawHints.addRange(startCol, startRow, endCol, endRow);
        // The test is true only when the range is exactly the current cell; any other range also
        // hints the current cell.
        const bool onlyCurrent = startCol >= info->m_curCol && endCol <= info->m_curCol &&
                                 startRow >= info->m_curRow && endRow <= info->m_curRow;
        if (!onlyCurrent)
            hintCurrentCell(info->m_curCol, info->m_curRow);
    }
    CDC* dc = GetDC();
    CDC buffer;
    // Buffering needs the mode, a bitmap and a memory DC. If any one is missing, drawing goes
    // straight to the window's DC.
    const bool buffered = m_doubleBufferMode && m_backBuffer && buffer.CreateCompatibleDC(dc);
    CBitmap* old = buffered ? buffer.SelectObject(m_backBuffer.get()) : nullptr;
    drawGrid(dc, buffered ? &buffer : nullptr);
    // Only cells hinted before this call are drawn; the hints are cleared afterwards.
    m_drawHints.clear();
    if (buffered)
        buffer.SelectObject(old);
    ReleaseDC(dc);
}

// The whole client area is invalidated without erasing, then painted at once, so OnPaint hints
// every cell from the update rectangle.
void CUGGrid::paintNow() {
    if (!GetSafeHwnd())
        return;
    InvalidateRect(nullptr, FALSE);
    UpdateWindow();
}

// Walks the shown rows from the top and, within each row, the columns from 0, adding up x and y.
// m_rightCol and m_bottomRow become the first column and row that pass the grid's width and
// height, or stay at the counts when everything fits. Only hinted cells are drawn.
void CUGGrid::drawGrid(CDC* screen, CDC* buffer) {
    CUGGridInfo* info = m_info;
    CUGCtrl* ctrl = m_ctrl;
    RECT focus{-1, -1, -1, -1};
    int rightGap = -1, bottomGap = -1, lastRowEnd = 0;
    const bool buffered = m_doubleBufferMode && buffer;
    CDC* dc = buffered ? buffer : screen;
    CFont* oldScreenFont = info->m_defaultFont ? screen->SelectObject(info->m_defaultFont) : nullptr;
    CFont* oldBufferFont = buffered && info->m_defaultFont ? buffer->SelectObject(info->m_defaultFont) : nullptr;
    ctrl->onPrepareDC(screen, buffered ? buffer : nullptr, UG_GRID);
    info->m_rightCol = info->m_colCount;
    info->m_bottomRow = info->m_rowCount;
    CUGCell cell;
    int y = 0;
    for (int row = info->shownRowAfter(-1); row < info->m_rowCount; row = info->shownRowAfter(row)) {
        const int h = ctrl->rowHeight(row);
        // A row with zero height takes no space and is skipped without moving y.
        if (h <= 0)
            continue;
        int x = 0;
        for (int col = 0; col < info->m_colCount; ++col) {
            // After the locked columns the walk jumps to the first scrolled column. Example: with
            // 2 locked columns and left column 7, it visits 0, 1, 7, 8 and so on.
            if (col == info->m_lockedCols && col < info->m_leftCol)
                col = info->m_leftCol;
            if (col >= info->m_colCount)
                break;
            const int w = ctrl->columnWidth(col);
            if (w <= 0)
                continue;
            if (m_drawHints.isInRange(col, row)) {
                RECT rect{x, y, x + w, y + h};
                int drawCol = col, drawRow = row;
                ctrl->readComposedCell(col, row, &cell);
                ++m_cellsDrawn;
                bool skip = false;
                // A joined range is drawn once, over the range's whole rectangle, from its start
                // cell. Its other cells are skipped through the drawn list.
                if (info->m_joinsEnabled && cell.hasProperty(CELLPROP_JOIN)) {
                    int startCol = col, startRow = row, endCol = col, endRow = row;
                    if (ctrl->getJoinedRange(&startCol, &startRow, &endCol, &endRow) == 0) {
                        if (m_drawHints.isDrawn(startCol, startRow)) {
                            skip = true;
                        } else {
                            m_drawHints.addDrawn(startCol, startRow);
                            ctrl->getRangeRect(startCol, startRow, endCol, endRow, &rect);
                            drawCol = startCol;
                            drawRow = startRow;
                            ctrl->readComposedCell(drawCol, drawRow, &cell);
                        }
                    }
                }
                if (!skip) {
                    CUGCellType* type = ctrl->getCellTypeByIndex(cell.getCellTypeIndex());
                    const int saved = dc->SaveDC();
                    // A cell counts as current if it is the current cell or, with row highlight,
                    // any cell of the current row.
                    const bool current = (drawRow == info->m_curRow && drawCol == info->m_curCol) ||
                                         (info->m_rowHighlight && drawRow == info->m_curRow);
                    int selected = 0, block = 0;
                    // selected is the block number plus 1, so block 0 still gives a non-zero
                    // value. Current cells are never drawn as selected.
                    if (!current && info->m_multiSelect && info->m_selection->isSelected(drawCol, drawRow, &block))
                        selected = block + 1;
                    const RECT before = rect;
                    type->draw(dc, &rect, drawCol, drawRow, &cell, selected, current ? 1 : 0);
                    // The rectangle is restored because the cell type's draw may change it.
                    rect = before;
                    // Black lines mark where the locked columns meet the scrolled ones, and
                    // likewise for rows.
                    if (info->m_lockedCols > 0) {
                        dc->SelectStockObject(BLACK_PEN);
                        if (col == info->m_leftCol) {
                            dc->MoveTo(rect.left - 1, rect.top);
                            dc->LineTo(rect.left - 1, rect.bottom + 1);
                        }
                        if (col == info->m_lockedCols - 1) {
                            dc->MoveTo(rect.right - 1, rect.top);
                            dc->LineTo(rect.right - 1, rect.bottom + 1);
                        }
                    }
                    if (info->m_lockedRows > 0) {
                        dc->SelectStockObject(BLACK_PEN);
                        if (row == info->m_topRow) {
                            dc->MoveTo(rect.left, rect.top - 1);
                            dc->LineTo(rect.right + 1, rect.top - 1);
                        }
                        if (row == info->m_lockedRows - 1) {
                            dc->MoveTo(rect.left, rect.bottom - 1);
                            dc->LineTo(rect.right + 1, rect.bottom - 1);
                        }
                    }
                    dc->RestoreDC(saved);
                    // With row highlight, the focus rectangle widens over each current cell that
                    // is drawn.
                    if (current)
                        focus = info->m_rowHighlight && focus.left >= 0
                                    ? RECT{std::min(focus.left, rect.left), rect.top, std::max(focus.right, rect.right),
                                           rect.bottom}
                                    : rect;
                }
            }
            x += w;
            // The first column whose right edge passes the grid width ends the row and is recorded
            // as m_rightCol.
            if (x > info->m_gridWidth) {
                info->m_rightCol = col;
                break;
            }
        }
        lastRowEnd = x;
        // rightGap marks where an unused strip begins, and is set only when every column fit.
        if (x < info->m_gridWidth && info->m_rightCol == info->m_colCount)
            rightGap = x;
        y += h;
        if (y > info->m_gridHeight) {
            info->m_bottomRow = row;
            break;
        }
        // At the last row, validateTargetRow may add rows. A new row is hinted, so the loop goes
        // on to draw it.
        if (row >= info->m_rowCount - 1) {
            const int before = info->m_rowCount;
            int next = row + 1;
            ctrl->validateTargetRow(&next);
            if (info->m_rowCount > before)
                m_drawHints.addRange(0, row + 1, info->m_colCount - 1, row + 1);
        }
    }
    m_drawHints.clear();
    if (info->m_colCount == 0)
        rightGap = 0;
    if (y < info->m_gridHeight && info->m_bottomRow == info->m_rowCount)
        bottomGap = y;
    RECT client;
    GetClientRect(&client);
    const COLORREF back = ctrl->getDefaultBackColor(UG_GRID);
    if (rightGap >= 0) {
        const RECT gap{rightGap, client.top, client.right, client.bottom};
        dc->FillSolidRect(&gap, back);
    }
    if (bottomGap >= 0) {
        const RECT gap{0, bottomGap, client.right, client.bottom};
        dc->FillSolidRect(&gap, back);
    }
    // The finished buffer is copied to the screen in one BitBlt.
    if (buffered)
        screen->BitBlt(0, 0, info->m_gridWidth, info->m_gridHeight, buffer, 0, 0, SRCCOPY);
    // The focus frame is drawn on the screen after the copy, only while the grid has the focus or
    // a find is running, and never during an edit. m_skipFocusFrame suppresses it for one draw.
    if (!m_skipFocusFrame && (m_hasFocus || ctrl->m_findRunning) && !ctrl->m_editing) {
        // A row-highlight frame starts at 0 and ends where the drawn row ends. If the row reached
        // the grid width, it ends at the full width with the extend option, or else at the width
        // of the columns from m_leftCol on.
        if (info->m_rowHighlight && focus.left >= 0) {
            focus.left = 0;
            if (lastRowEnd < info->m_gridWidth)
                focus.right = lastRowEnd;
            else if (info->m_rowHighlightExtend)
                focus.right = info->m_gridWidth;
            else
                focus.right = widthFromLeftColumn();
        }
        ctrl->drawFocusFrame(screen, &focus);
    }
    m_skipFocusFrame = 0;
    if (oldScreenFont)
        screen->SelectObject(oldScreenFont);
    if (oldBufferFont)
        buffer->SelectObject(oldBufferFont);
}

// The sum stops once it passes the grid width, so the result is at most one column wider than the
// grid.
int CUGGrid::widthFromLeftColumn() const {
    long long sum = 0;
    for (int c = m_info->m_leftCol; c < m_info->m_colCount && sum <= m_info->m_gridWidth; ++c)
        sum += m_ctrl->columnWidth(c);
    return static_cast<int>(sum);
}

// ---- fast repaint ----------------------------------------------------------

// Whether a sibling above this window, or the active window, covers part of it.
bool CUGGrid::coveredBySomething() {
    RECT own;
    GetWindowRect(&own);
    // The windows above this one in the z-order are walked; any visible one that overlaps the grid
    // counts.
    for (HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
        RECT other, overlap;
        ::GetWindowRect(above, &other);
        if (::IsWindowVisible(above) && IntersectRect(&overlap, &own, &other))
            return true;
    }
    HWND active = GetActiveWindow();
    // The active window counts only when it overlaps part of the grid but not all of it.
    if (active && active != m_hWnd && ::IsWindowVisible(active) && !::IsChild(active, m_hWnd)) {
        RECT other, overlap;
        ::GetWindowRect(active, &other);
        if (IntersectRect(&overlap, &own, &other) && !EqualRect(&overlap, &own))
            return true;
    }
    return false;
}

// Gives the signed pixel distance between the left edges of two columns. Example: widths 40 and 60
// give 100 going from column 3 to 5, and -100 going from 5 to 3. A distance over the grid width
// sets tooFar and returns 0.
int CUGGrid::columnDistance(int from, int to, bool& tooFar) const {
    long long sum = 0;
    const int sign = to >= from ? 1 : -1;
    for (int c = std::min(from, to); c < std::max(from, to); ++c) {
        sum += m_ctrl->columnWidth(c);
        if (sum > m_info->m_gridWidth) {
            tooFar = true;
            return 0;
        }
    }
    return sign * static_cast<int>(sum);
}

int CUGGrid::rowDistance(int from, int to, bool& tooFar) const {
    long long sum = 0;
    const int sign = to >= from ? 1 : -1;
    for (int r = std::min(from, to); r < std::max(from, to); ++r) {
        sum += m_ctrl->rowHeight(r);
        if (sum > m_info->m_gridHeight) {
            tooFar = true;
            return 0;
        }
    }
    return sign * static_cast<int>(sum);
}

void CUGGrid::moved() {
    if (!GetSafeHwnd() || !m_info->m_paintEnabled)
        return;
    RECT pending;
    // When an update is already pending, it is painted normally instead of scrolled.
    if (::GetUpdateRect(m_hWnd, &pending, FALSE)) {
        UpdateWindow();
        return;
    }
    // In these cases the whole window is invalidated and repainted instead of scrolled.
    if (m_ctrl->m_findRunning || m_info->m_vScrollTooltips || m_info->m_hScrollTooltips || coveredBySomething()) {
        Invalidate(TRUE);
        UpdateWindow();
        return;
    }
    CUGGridInfo* info = m_info;
    bool tooFar = false;
    int dx = 0, dy = 0;
    if (info->m_prevLeftCol != info->m_leftCol)
        dx = columnDistance(info->m_prevLeftCol, info->m_leftCol, tooFar);
    if (!tooFar && info->m_prevTopRow != info->m_topRow)
        dy = rowDistance(info->m_prevTopRow, info->m_topRow, tooFar);
    // A move of more than one grid's width or height hints every cell and scrolls nothing.
    if (tooFar) {
        dx = dy = 0;
        m_drawHints.addRange(0, 0, info->m_colCount, info->m_rowCount);
    }
    CDC* dc = GetDC();
    CDC buffer;
    const bool buffered = m_doubleBufferMode && m_backBuffer && buffer.CreateCompatibleDC(dc);
    CBitmap* old = buffered ? buffer.SelectObject(m_backBuffer.get()) : nullptr;
    CDC* target = buffered ? &buffer : dc;
    if (dx != 0 || dy != 0) {
        RECT scroll;
        GetClientRect(&scroll);
        // A purely vertical scroll leaves the locked rows in place, and a purely horizontal one
        // leaves the locked columns.
        if (dx == 0)
            scroll.top += info->m_lockedRowsHeight;
        if (dy == 0)
            scroll.left += info->m_lockedColsWidth;
        target->ScrollDC(-dx, -dy, &scroll, &scroll, nullptr, nullptr);
        // The strips that the scroll exposes are hinted, using m_rightCol and m_bottomRow from the
        // last draw and the previous left column and top row.
        if (dx > 0)
            m_drawHints.addRange(info->m_rightCol, 0, info->m_colCount, info->m_rowCount);
        if (dx < 0)
            m_drawHints.addRange(0, 0, info->m_prevLeftCol, info->m_rowCount);
        if (dy > 0)
            m_drawHints.addRange(0, info->m_bottomRow, info->m_colCount, info->m_rowCount);
        if (dy < 0)
            m_drawHints.addRange(0, 0, info->m_colCount, info->m_prevTopRow);
    }
    // Both the old and the new current cell are hinted, so the highlight and the frame move.
    hintCurrentCell(info->m_prevCol, info->m_prevRow);
    hintCurrentCell(info->m_curCol, info->m_curRow);
    drawGrid(dc, buffered ? &buffer : nullptr);
    if (buffered)
        buffer.SelectObject(old);
    ReleaseDC(dc);
}

// ---- redraw requests ---------------------------------------------------------

void CUGGrid::repaintAll() {
    if (!GetSafeHwnd())
        return;
    Invalidate(TRUE);
    UpdateWindow();
}

// Each redraw request adds its hints and then goes through moved.
void CUGGrid::redrawCell(int col, int row) {
    m_drawHints.addCell(col, row);
    moved();
}

void CUGGrid::redrawRow(int row) {
    m_drawHints.addRange(0, row, m_info->m_colCount - 1, row);
    moved();
}

void CUGGrid::redrawColumn(int col) {
    m_drawHints.addRange(col, 0, col, m_info->m_rowCount - 1);
    moved();
}

void CUGGrid::redrawRange(int startCol, int startRow, int endCol, int endRow) {
    m_drawHints.addRange(startCol, startRow, endCol, endRow);
    moved();
}

int CUGGrid::setDoubleBuffering(int mode) {
    // The old bitmap is always released. Any mode other than 1 means no buffering, and 0 is
    // returned.
    m_backBuffer.reset();
    m_doubleBufferMode = mode;
    if (mode != 1)
        return 0;
    // With no window, or when the bitmap cannot be made, buffering is switched off and 1 is
    // returned.
    if (!GetSafeHwnd()) {
        m_doubleBufferMode = 0;
        return 1;
    }
    RECT client;
    GetClientRect(&client);
    CDC* dc = GetDC();
    auto bitmap = std::make_unique<CBitmap>();
    // The bitmap is at least 1 by 1 even when the client area has zero size.
    const bool ok = bitmap->CreateCompatibleBitmap(dc, std::max<int>(1, client.right - client.left),
                                                   std::max<int>(1, client.bottom - client.top));
    ReleaseDC(dc);
    if (!ok) {
        m_doubleBufferMode = 0;
        return 1;
    }
    m_backBuffer = std::move(bitmap);
    return 0;
}
