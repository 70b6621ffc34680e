// The cell area's input: keys move the current cell (faster while a key is
// held, with key ballistics), mouse buttons make a cell current and reach
// its cell type and the control's notifications, a drag with the left
// button selects and scrolls the view when it leaves the cells (faster the
// further out, with mouse ballistics), the wheel scrolls three rows a
// notch, and scroll messages go on to the control.

#include "UGGrid.h"

#include "CursorApi.h"
#include "InputApi.h"
#include "Time.h"
#include "UGCtrl.h"
#include "UGSideHdg.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>
#include <cmath>

// Waits for at most kMaxInputPause: a delay of 200 waits 50 ms, and zero or a negative delay
// returns at once; the m_pause hook replaces Sleep when it is set.
void CUGGrid::pauseInput(int milliseconds) {
    milliseconds = std::clamp(milliseconds, 0, kMaxInputPause);
    if (milliseconds == 0)
        return;
    if (m_pause)
        m_pause(milliseconds);
    else
        Sleep(static_cast<DWORD>(milliseconds));
}

// ---- keyboard ------------------------------------------------------------------

void CUGGrid::OnKeyDown(UINT key, UINT, UINT) {
    CUGGridInfo* info = m_info;
    info->m_selectOp = 0;
    // With key ballistics, m_keyRepeat counts key-downs since the last key-up and the step grows
    // as n³+1. With m_keyBallistics 4, repeats 1 to 3 give n=0 and step 1, repeat 4 gives step 2,
    // repeat 8 gives 9 and repeat 12 gives 28.
    int step = 1;
    if (info->m_keyBallistics > 0) {
        ++m_keyRepeat;
        const int n = m_keyRepeat / info->m_keyBallistics;
        step = n * n * n + 1;
        // The pause applies only to held repeats that still step by one, so the first press never
        // waits.
        if (info->m_keyBallisticsDelay > 0 && n == 0 && m_keyRepeat > 1)
            pauseInput(info->m_keyBallisticsDelay);
    }
    // The current cell's type sees the key first and may change it through the pointer; the
    // control learns whether it was handled, and the switch below acts on the possibly changed key
    // either way.
    const int handled = m_ctrl->getCellTypeOfCell(info->m_curCol, info->m_curRow)
                            ->onKeyDown(info->m_curCol, info->m_curRow, &key);
    m_ctrl->onGridKeyDown(&key, handled);
    // A negative key state means Ctrl is down; then Home and End go to the first or last row
    // instead of the first or last column.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: moveByArrow(key, step); break;
    case VK_PRIOR: m_ctrl->moveRow(UG_PAGEUP); break;
    case VK_NEXT: m_ctrl->moveRow(UG_PAGEDOWN); break;
    case VK_HOME: control ? m_ctrl->moveRow(UG_TOP) : m_ctrl->moveColumn(UG_TOP); break;
    case VK_END: control ? m_ctrl->moveRow(UG_BOTTOM) : m_ctrl->moveColumn(UG_BOTTOM); break;
    default: break;
    }
}

// An arrow key moves by `step`; into a joined block it lands on the block's
// origin, and out of one it starts from the block's far side.
int CUGGrid::moveByArrow(UINT key, int step) {
    CUGGridInfo* info = m_info;
    const int col = info->m_curCol, row = info->m_curRow;
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    if (key == VK_RIGHT || key == VK_DOWN) {
        // When the current cell is in a joined block, the step forward is lengthened by the
        // block's extent: at column 2 of a block spanning columns 2 to 4, a step of 1 becomes 3
        // and lands on column 5.
        int c = col, r = row, endCol = 0, endRow = 0;
        if (m_ctrl->getJoinedRange(&c, &r, &endCol, &endRow) == 0)
            step += horizontal ? endCol - c : endRow - r;
    } else {
        step = -step;
    }
    int candCol = horizontal ? col + step : col;
    int candRow = horizontal ? row : row + step;
    // A move left or up past index 0 skips the join lookup and is left to moveToColumn or
    // moveToRow.
    const bool inside = horizontal ? (step > 0 || candCol >= 0) : (step > 0 || candRow >= 0);
    // When the candidate lies in a joined block, toJoinStart moves it to the block's origin, and
    // the same offset is applied to the target. Example: current and target column 5, left arrow
    // gives 4, the origin is 2, so the move goes to 5 − 3 = 2.
    if (inside && m_ctrl->toJoinStart(&candCol, &candRow) == 0)
        return m_ctrl->moveToCell(info->m_targetCol - (col - candCol), info->m_targetRow - (row - candRow));
    // Otherwise the step is counted from the target cell, not the current one.
    return horizontal ? m_ctrl->moveToColumn(info->m_targetCol + step) : m_ctrl->moveToRow(info->m_targetRow + step);
}

void CUGGrid::OnKeyUp(UINT key, UINT, UINT) {
    // Releasing any key ends ballistics, so the next press starts again with a step of 1.
    m_keyRepeat = 0;
    const int handled =
        m_ctrl->getCellTypeOfCell(m_info->m_curCol, m_info->m_curRow)->onKeyUp(m_info->m_curCol, m_info->m_curRow, &key);
    m_ctrl->onGridKeyUp(&key, handled);
}

void CUGGrid::OnChar(UINT key, UINT, UINT) {
    const int handled = m_ctrl->getCellTypeOfCell(m_info->m_curCol, m_info->m_curRow)
                            ->onCharacter(m_info->m_curCol, m_info->m_curRow, &key);
    m_ctrl->onGridChar(&key, handled);
}

UINT CUGGrid::OnGetDlgCode() {
    // When a child window of the cell area, such as an editor, has the focus, the default answer
    // is left out; in both cases arrows and all keys reach OnKeyDown instead of dialog navigation.
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus))
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

// ---- mouse buttons ----------------------------------------------------------------

void CUGGrid::OnLButtonDown(UINT flags, CPoint point) {
    if (::GetFocus() != m_hWnd)
        SetFocus();
    // A click while editing is ignored and m_buttonDown stays 0, so the matching button-up and any
    // drag do nothing.
    if (m_ctrl->m_editing)
        return;
    // Capture keeps button-up and mouse moves arriving when the pointer leaves the window, which
    // the drag's automatic scrolling needs.
    SetCapture();
    // m_selectOp and m_selectKeys tell the control what caused the move and which keys and buttons
    // were down; they are reset to 0 once the click has been reported.
    m_info->m_selectOp = 1;
    m_info->m_selectKeys = static_cast<int>(flags);
    int col = -1, row = -1, handled = 0;
    RECT rect{};
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row, &rect) == 0) {
        m_ctrl->moveToCell(col, row);
        handled = m_ctrl->getCellTypeOfCell(col, row)->onLeftClick(col, row, 1, &rect, &point);
        // A cell type that handles the press receives all mouse moves until the button is
        // released.
        if (handled)
            m_cellTypeCapture = 1;
    } else {
        // A click outside the cells reaches onCellClick as column and row -1.
        col = row = -1;
    }
    m_ctrl->onCellClick(col, row, 1, &rect, &point, handled);
    m_info->m_selectOp = 0;
    m_buttonDown = 1;
}

void CUGGrid::OnLButtonUp(UINT, CPoint point) {
    // Acts only after a button-down that got past the editing check.
    if (m_buttonDown != 1)
        return;
    int col = -1, row = -1, handled = 0;
    RECT rect{};
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        handled = m_ctrl->getCellTypeOfCell(col, row)->onLeftClick(col, row, 0, &rect, &point);
    else
        col = row = -1;
    m_ctrl->onCellClick(col, row, 0, &rect, &point, handled);
    ReleaseCapture();
    // The target returns to the current cell, so the next key or drag starts from it.
    m_info->m_targetCol = m_info->m_curCol;
    m_info->m_targetRow = m_info->m_curRow;
    m_cellTypeCapture = 0;
    m_buttonDown = 0;
}

void CUGGrid::OnLButtonDblClk(UINT, CPoint point) {
    int col = -1, row = -1, handled = 0;
    RECT rect{};
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        handled = m_ctrl->getCellTypeOfCell(col, row)->onDoubleClick(col, row, &rect, &point);
    else
        col = row = -1;
    m_ctrl->onCellDoubleClick(col, row, &rect, &point, handled);
}

void CUGGrid::OnRButtonDown(UINT flags, CPoint point) {
    if (m_ctrl->m_editing)
        return;
    m_info->m_selectOp = 2;
    m_info->m_selectKeys = static_cast<int>(flags);
    int col = -1, row = -1, handled = 0;
    RECT rect{};
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row, &rect) == 0) {
        m_ctrl->moveToCell(col, row);
        handled = m_ctrl->getCellTypeOfCell(col, row)->onRightClick(col, row, 1, &rect, &point);
    } else {
        col = row = -1;
    }
    m_ctrl->onCellRightClick(col, row, 1, &rect, &point, handled);
    m_info->m_selectOp = 0;
    // The context menu takes screen coordinates, so the client point is converted first.
    if (m_info->m_menuEnabled) {
        POINT screen = point;
        ClientToScreen(&screen);
        m_ctrl->showContextMenu(col, row, &screen, UG_GRID);
    }
    // The right button sets the same m_buttonDown flag as the left one.
    m_buttonDown = 1;
}

void CUGGrid::OnRButtonUp(UINT, CPoint point) {
    if (m_buttonDown != 1)
        return;
    int col = -1, row = -1, handled = 0;
    RECT rect{};
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        handled = m_ctrl->getCellTypeOfCell(col, row)->onRightClick(col, row, 0, &rect, &point);
    else
        col = row = -1;
    m_ctrl->onCellRightClick(col, row, 0, &rect, &point, handled);
    m_info->m_targetCol = m_info->m_curCol;
    m_info->m_targetRow = m_info->m_curRow;
    m_buttonDown = 0;
}

// ---- mouse moves and drags ------------------------------------------------------------

void CUGGrid::OnMouseMove(UINT flags, CPoint point) {
    CUGGridInfo* info = m_info;
    if (m_ctrl->m_editing)
        return;
    // While a cell type has captured the mouse, moves go to the current cell, not the cell under
    // the pointer, and no drag selection happens.
    if (m_cellTypeCapture) {
        const int handled = m_ctrl->getCellTypeOfCell(info->m_curCol, info->m_curRow)
                                ->onMouseMove(info->m_curCol, info->m_curRow, &point, flags);
        m_ctrl->onCellMouseMove(info->m_curCol, info->m_curRow, &point, flags, handled);
        return;
    }
    info->m_selectOp = 3;
    info->m_selectKeys = static_cast<int>(flags);
    int col = -1, row = -1;
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row) == 0) {
        const int handled = m_ctrl->getCellTypeOfCell(col, row)->onMouseMove(col, row, &point, flags);
        m_ctrl->onCellMouseMove(col, row, &point, flags, handled);
    }
    // Only a held left button drags; otherwise the select cause is cleared at once.
    if (flags & MK_LBUTTON)
        dragTo(flags, point);
    else
        info->m_selectOp = 0;
}

// A drag with the left button: the cell under the pointer becomes the
// target, and the view scrolls while the pointer is outside the cells.
void CUGGrid::dragTo(UINT, CPoint point) {
    CUGGridInfo* info = m_info;
    bool atRight = false, atBottom = false;
    int col = -1, row = -1;
    if (m_ctrl->cellFromPoint(point.x, point.y, &col, &row) == 0) {
        // The last shown row or column counts as an edge, so dragging onto it also scrolls.
        atBottom = row == info->m_bottomRow;
        atRight = col == info->m_rightCol;
        // Nothing happens, not even scrolling, if m_dragOntoLastCells is 0 and an edge cell is
        // reached, or if the drag did not start with a press in this window.
        if ((info->m_dragOntoLastCells == 0 && (atBottom || atRight)) || m_buttonDown != 1)
            return;
        if (info->m_lockedCols == 0 && info->m_lockedRows == 0) {
            m_ctrl->moveToCell(col, row);
        } else {
            // With locked cells, dragging from a scrollable column back over a locked one moves
            // one column back instead of jumping into the locked column; rows follow the same
            // rule.
            if (info->m_targetCol > info->m_lockedCols && col < info->m_lockedCols)
                m_ctrl->moveColumn(UG_LINEUP);
            else
                m_ctrl->moveToColumn(col);
            if (info->m_targetRow > info->m_lockedRows && row < info->m_lockedRows)
                m_ctrl->moveRow(UG_LINEUP);
            else
                m_ctrl->moveToRow(row);
        }
    }
    // Runs even when the pointer is outside the cells, which is how the view scrolls there.
    autoScroll(point, atRight, atBottom);
    info->m_selectOp = 0;
}

// With ballistics the step grows with the distance, counted in default
// cells and raised to the ballistics power; a step of one pauses a moment
// so that scrolling near the edge stays controllable.
void CUGGrid::autoScroll(CPoint point, bool atRight, bool atBottom) {
    CUGGridInfo* info = m_info;
    const int power = info->m_mouseBallistics;
    // Default sizes below 1 become 1, so the divisions below never divide by zero.
    const int colWidth = std::max(1, info->m_defColWidth);
    const int rowHeight = std::max(1, info->m_defRowHeight);
    // The distance in cells is raised to the ballistics power, capped at a million so the int cast
    // stays in range. Example: power 2, pointer 160 px left of the cells, width 75: 160/75+1 = 3
    // cells, so 9 columns.
    auto steps = [power](double cells) {
        return static_cast<int>(std::min(std::pow(cells, power), 1e6));
    };
    auto paceOne = [this, info](int n) {
        if (n == 1)
            pauseInput(info->m_mouseBallisticsDelay);
    };
    if (point.x < 0) {
        if (power) {
            const int n = steps(-point.x / colWidth + 1);
            m_ctrl->moveToColumn(info->m_targetCol - n);
            paceOne(n);
        } else {
            m_ctrl->moveColumn(UG_LINEUP);
        }
    } else if (point.x > info->m_gridWidth || atRight) {
        if (power) {
            const int n = steps(static_cast<double>(point.x - info->m_gridWidth) / colWidth + 1);
            m_ctrl->moveToColumn(info->m_targetCol + n);
            paceOne(n);
        } else {
            m_ctrl->moveColumn(UG_LINEDOWN);
        }
    }
    // The vertical check is independent of the horizontal one, so a pointer past a corner scrolls
    // both ways in one call.
    if (point.y < 0) {
        if (power) {
            const int n = steps(-point.y / rowHeight + 1);
            m_ctrl->moveToRow(info->m_targetRow - n);
            paceOne(n);
        } else {
            m_ctrl->moveRow(UG_LINEUP);
        }
    } else if (point.y > info->m_gridHeight || atBottom) {
        if (power) {
            const int n = steps((point.y - info->m_gridHeight) / rowHeight + 1);
            m_ctrl->moveToRow(info->m_targetRow + n);
            paceOne(n);
        } else {
            m_ctrl->moveRow(UG_LINEDOWN);
        }
    }
}

BOOL CUGGrid::OnMouseWheel(UINT, short delta, CPoint) {
    if (!m_ctrl->m_editing) {
        m_info->m_selectOp = 4;
        // Each whole notch of 120 moves the top row 3 rows, upwards for a positive delta: 240
        // gives −6. A delta smaller than 120 in size scrolls nothing because of integer division.
        m_ctrl->setTopRow(m_info->m_topRow - (delta / 120) * 3);
        // The side heading is repainted to follow the new top row.
        if (m_ctrl->m_sideHeading->GetSafeHwnd())
            m_ctrl->m_sideHeading->Invalidate(TRUE);
    }
    return static_cast<BOOL>(Default());
}

BOOL CUGGrid::OnSetCursor(CWnd*, UINT, UINT) {
    // Always shows the arrow; returning TRUE stops further cursor processing.
    SetCursor(m_info->m_arrowCursor);
    return TRUE;
}

int CUGGrid::OnMouseActivate(CWnd*, UINT, UINT) {
    Default();
    return MA_ACTIVATE;
}

// ---- scroll messages go on to the control ------------------------------------------------

void CUGGrid::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    // Scroll messages go to the control with the bar's window handle, or null when there is no
    // bar.
    m_ctrl->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(bar ? bar->GetSafeHwnd() : nullptr));
}

void CUGGrid::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    m_ctrl->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(bar ? bar->GetSafeHwnd() : nullptr));
}
