/*
 * Spin button cell type. A column m_buttonWidth wide (the system's vertical scroll bar width) sits
 * at the cell's right, split into an up half and a down half, with the text drawn to its left. A
 * press in that column records the cell and half, reports UGCT_SPINBUTTONUP or UGCT_SPINBUTTONDOWN
 * and redraws. Moves with the button held show the half as pressed only while the pointer stays in
 * it, and the release clears the state. A double click counts as another press.
 */
#include "UGSpinButtonType.h"

#include "CDC.h"
#include "GdiApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinGdiConstants.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

namespace {

const unsigned char kGuid[16] = {0x53, 0x70, 0x69, 0x6e, 0x42, 0x75, 0x74, 0x74,
                                 0x6f, 0x6e, 0x54, 0x79, 0x70, 0x65, 0x00, 0x05};

bool inside(const RECT& r, const POINT& p) {
    // All four edges count as inside, unlike PtInRect, which excludes the right and bottom edges.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

CUGSpinButtonType::CUGSpinButtonType() : m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL)) {
    m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

CUGSpinButtonType::~CUGSpinButtonType() = default;

const void* CUGSpinButtonType::getTypeGuid() { return kGuid; }

int CUGSpinButtonType::adjustEditArea(RECT* rect) {
    // The edit area loses the button plus the 1-pixel separator that draw paints left of it.
    rect->right -= m_buttonWidth + 1;
    return 1;
}

int CUGSpinButtonType::onLeftClick(int col, int row, int down, RECT* rect, POINT* point) {
    if (!rect || !point)
        return 0;
    if (down) {
        // Presses left of the button column are left to default handling.
        if (point->x <= rect->right - m_buttonWidth)
            return 0;
        m_pressedRect = *rect;
        m_pressedRect.left = rect->right - m_buttonWidth;
        m_pressedCol = col;
        m_pressedRow = row;
        // Example: top 0 and bottom 21 give middle 10, so y below 10 is the up half, and
        // m_pressedRect is cut down to that half.
        const int middle = rect->top + (rect->bottom - rect->top) / 2;
        const bool up = point->y < middle;
        m_upPressed = up ? 1 : 0;
        m_downPressed = up ? 0 : 1;
        m_pressedHalf = up ? 1 : 2;
        (up ? m_pressedRect.bottom : m_pressedRect.top) = middle;
        // One event is raised per press, never on a move or a release.
        notifyControl(m_typeIndex, col, row, up ? UGCT_SPINBUTTONUP : UGCT_SPINBUTTONDOWN, 0);
    } else {
        // A release with nothing pressed is not handled.
        if (!m_upPressed && !m_downPressed)
            return 0;
        m_upPressed = m_downPressed = m_pressedHalf = 0;
    }
    if (m_ctrl)
        m_ctrl->redrawOneCell(col, row);
    return 1;
}

int CUGSpinButtonType::onDoubleClick(int col, int row, RECT* rect, POINT* point) {
    return onLeftClick(col, row, 1, rect, point);
}

int CUGSpinButtonType::onMouseMove(int, int, POINT* point, UINT keyFlags) {
    // Once the button is up, the pressed flags clear without a redraw.
    if (!(keyFlags & MK_LBUTTON)) {
        m_upPressed = m_downPressed = 0;
        return 0;
    }
    if (!point)
        return 0;
    bool changed = false;
    // m_pressedHalf outlasts leaving the rectangle, so coming back shows that half pressed again;
    // only a change redraws the pressed cell.
    if (!inside(m_pressedRect, *point)) {
        changed = m_upPressed || m_downPressed;
        m_upPressed = m_downPressed = 0;
    } else if (m_pressedHalf == 1 && !m_upPressed) {
        m_upPressed = changed = true;
    } else if (m_pressedHalf == 2 && !m_downPressed) {
        m_downPressed = changed = true;
    }
    if (changed && m_ctrl)
        m_ctrl->redrawOneCell(m_pressedCol, m_pressedRow);
    return 0;
}

void CUGSpinButtonType::drawHalf(CDC* dc, RECT half, CUGCell* cell, int selected, int current, bool up,
                                 int innerHeight) {
    const HDC hdc = dc->GetSafeHdc();
    // The pressed look appears only on the current cell.
    const bool pressed = (up ? m_upPressed : m_downPressed) && current;
    int state = UGXPThemes::stateFromFlags(selected > 0 || current > 0, false);
    if (pressed)
        state = 16;
    cell->setBorderStyle(pressed ? UG_BDR_RECESSED : UG_BDR_RAISED);
    RECT inner = half;
    paintBorder(dc, &half, &inner, cell);
    const HWND wnd = m_ctrl && m_ctrl->m_cellArea ? m_ctrl->m_cellArea->GetSafeHwnd() : nullptr;
    const int element = up ? XPCellTypeSpinUp : XPCellTypeSpinDown;
    // The down half's face is filled before the theme is tried; the up half's face is filled only
    // when the theme does not draw.
    if (!up) {
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        FillRect(hdc, &inner, static_cast<HBRUSH>(m_faceBrush));
    }
    if (m_useThemes && UGXPThemes::drawElement(wnd, hdc, element, state, &inner, nullptr))
        return;
    if (up) {
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        FillRect(hdc, &inner, static_cast<HBRUSH>(m_faceBrush));
    }
    // innerHeight is the whole cell's height, and arrows appear only above 9 pixels.
    if (innerHeight <= 9)
        return;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    // The arrow is 5 pixels wide and centred in the button; a width of 17 puts x at half.left + 6.
    const int x = half.left + (m_buttonWidth - 5) / 2;
    if (up) {
        // LineTo stops short of its end point, so the rows are 5 pixels at y + 2, 3 at y + 1 and 1
        // at y; the down arrow below mirrors this from y to y + 2.
        const int y = half.top + (half.bottom - half.top - 3) / 2;
        line(hdc, x, y + 2, x + 5, y + 2);
        line(hdc, x + 1, y + 1, x + 4, y + 1);
        line(hdc, x + 2, y, x + 2, y + 1);
    } else {
        const int y = half.top + (half.bottom - half.top - 3) / 2 + 1;
        line(hdc, x, y, x + 5, y);
        line(hdc, x + 1, y + 1, x + 4, y + 1);
        line(hdc, x + 2, y + 2, x + 2, y + 1);
    }
    SelectObject(hdc, old);
}

// Printing draws these cells like the screen.
void CUGSpinButtonType::draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    if (!m_themeSettingFixed)
        m_useThemes = cell->getUseThemes();
    const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
    // A hidden-button style on a cell that is not current draws it like the base type.
    if ((style & UGCT_SPINBUTTONHIDEBUTTON) && !current) {
        CUGCellType::draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    paintBorder(dc, rect, rect, cell);
    const int left = rect->left;
    const int h = rect->bottom - rect->top;
    RECT button = *rect;
    button.left = button.right - m_buttonWidth;
    RECT upper = button;
    // Example: height 21 gives the upper half rows 0 to 10 and the lower half 10 to 21, both as
    // offsets from the top.
    upper.bottom = upper.top + (upper.bottom - upper.top) / 2;
    RECT lower = button;
    lower.top = upper.bottom;
    drawHalf(dc, upper, cell, selected, current, true, h);
    drawHalf(dc, lower, cell, selected, current, false, h);
    const HDC hdc = dc->GetSafeHdc();
    HGDIOBJ old = SelectObject(hdc, m_facePen.GetSafeHandle());
    // A separator in the button face colour runs one pixel left of the button.
    line(hdc, button.left - 1, button.top, button.left - 1, button.bottom);
    SelectObject(hdc, old);
    RECT text = *rect;
    text.left = left;
    text.right -= m_buttonWidth + 1;
    // drawHalf left a raised or recessed border style on the cell; it is cleared before the text
    // is painted.
    cell->clearProperty(CELLPROP_BORDERSTYLE);
    paintText(dc, &text, 0, col, row, cell, selected, current);
}

void CUGSpinButtonType::measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) {
    CUGCellType::measureBestSize(dc, size, cell);
    const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
    // The best size leaves room for the button unless the hidden-button style is set.
    if (!(style & UGCT_SPINBUTTONHIDEBUTTON))
        size->cx += m_buttonWidth;
}
