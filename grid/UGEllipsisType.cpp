/*
 * Draws a text cell with a "..." button along its right edge and turns a press and release of that
 * button into a UGCT_ELLIPSISBUTTONCLICK notification. onLeftClick records the pressed cell and
 * its button strip on the press. onMouseMove, while the left button is held, switches the pressed
 * look as the pointer leaves or re-enters that strip. The release reports the event only if the
 * button is still pressed. draw paints the button raised or recessed, through the theme when it
 * can and otherwise through drawButtonFace, then draws the text beside it.
 */
#include "UGEllipsisType.h"

#include "CDC.h"
#include "GdiApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinGdiConstants.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

namespace {

// The identifier that getTypeGuid returns for this type.
const unsigned char kGuid[16] = {0x45, 0x6c, 0x6c, 0x69, 0x70, 0x73, 0x69, 0x73,
                                 0x54, 0x79, 0x70, 0x65, 0x00, 0x00, 0x00, 0x06};

// All four edges count as inside.
bool inside(const RECT& r, const POINT& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// A cell with no type style set gives 0.
int styleOf(CUGCell* cell) { return cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0; }

} // namespace

// The button is as wide as the system's vertical scroll bar.
CUGEllipsisType::CUGEllipsisType() : m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL)) {
    m_canOverflow = 0;
    m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

CUGEllipsisType::~CUGEllipsisType() = default;

const void* CUGEllipsisType::getTypeGuid() { return kGuid; }

// The editor stops one pixel short of the button strip.
int CUGEllipsisType::adjustEditArea(RECT* rect) {
    rect->right -= m_buttonWidth + 1;
    return 0;
}

int CUGEllipsisType::onLeftClick(int col, int row, int down, RECT* rect, POINT* point) {
    if (!rect || !point)
        return 0;
    // A press left of the button strip returns 0 and clears the pressed cell, so the grid treats
    // it as an ordinary click.
    if (down) {
        if (point->x <= rect->right - m_buttonWidth) {
            m_pressedCol = m_pressedRow = -1;
            return 0;
        }
        // The button strip is saved so that onMouseMove can hit-test against it.
        m_pressedRect = *rect;
        m_pressedRect.left = rect->right - m_buttonWidth;
        m_buttonPressed = 1;
        m_pressedCol = col;
        m_pressedRow = row;
    } else {
        // A release does nothing unless the button was pressed and the pointer stayed on it or
        // came back.
        if (!m_buttonPressed)
            return 0;
        // The event is sent while the button still shows pressed; the state is cleared afterwards.
        notifyControl(m_typeIndex, col, row, UGCT_ELLIPSISBUTTONCLICK, 0);
        m_buttonPressed = 0;
        m_pressedCol = m_pressedRow = -1;
    }
    // The cell is redrawn so the button shows its new state.
    if (m_ctrl)
        m_ctrl->redrawOneCell(col, row);
    return 1;
}

int CUGEllipsisType::onMouseMove(int, int, POINT* point, UINT keyFlags) {
    if (!(keyFlags & MK_LBUTTON) || !point)
        return 0;
    const bool over = inside(m_pressedRect, *point);
    // The cell is redrawn only when the pressed state changes. The method returns 1 while the
    // pointer is over the button.
    if (over != (m_buttonPressed != 0)) {
        m_buttonPressed = over ? 1 : 0;
        if (m_ctrl)
            m_ctrl->redrawOneCell(m_pressedCol, m_pressedRow);
    }
    return over ? 1 : 0;
}

void CUGEllipsisType::draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    if (!m_themeSettingFixed)
        m_useThemes = cell->getUseThemes();
    // The printer scale multiplies every pixel size used below.
    const double s = printerScale(dc);
    // With the hide style, a cell that is not current draws as plain text.
    if ((styleOf(cell) & UGCT_ELLIPSISHIDEBUTTON) && !current) {
        CUGCellType::draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    paintBorder(dc, rect, rect, cell);
    const int left = rect->left;
    const int buttonWidth = static_cast<int>(m_buttonWidth * s);
    RECT button = *rect;
    button.left = button.right - buttonWidth;
    // When printing, the button is inset by the scale on each side; for example, a scale of 6
    // gives a 6-unit inset.
    if (dc->IsPrinting()) {
        const int shrink = static_cast<int>(s);
        button = {button.left + shrink, button.top + shrink, button.right - shrink, button.bottom - shrink};
    }
    int state = UGXPThemes::stateFromFlags(selected >= 1, current >= 1);
    const bool pressed = m_buttonPressed && current;
    if (pressed)
        state = 16;
    // The cell's border style is borrowed to draw the button's raised or recessed edge. It is then
    // restored, or cleared if the cell had none, so the cell's properties end as they began.
    const short savedBorder = cell->getBorderStyle();
    const int hadBorder = cell->hasProperty(CELLPROP_BORDERSTYLE);
    cell->setBorderStyle(pressed ? UG_BDR_RECESSED : UG_BDR_RAISED);
    RECT inner = button;
    paintBorder(dc, &button, &inner, cell);
    const HWND wnd = m_ctrl && m_ctrl->m_cellArea ? m_ctrl->m_cellArea->GetSafeHwnd() : nullptr;
    const HDC hdc = dc->GetSafeHdc();
    // If any theme step fails, the classic face is drawn instead.
    if (!(m_useThemes && UGXPThemes::themesActive() &&
          UGXPThemes::drawElement(wnd, hdc, XPCellTypeButton, state, &inner, nullptr) &&
          UGXPThemes::drawElementText(wnd, hdc, XPCellTypeButton, state, L"...", 3, DT_CENTER, &inner)))
        drawButtonFace(dc, button, inner, s);
    // The text part keeps the cell's own border.
    if (hadBorder)
        cell->setBorderStyle(savedBorder);
    else
        cell->clearProperty(CELLPROP_BORDERSTYLE);
    RECT text = *rect;
    // The text sits left of the button and one scaled unit clear of it.
    text.left = left;
    text.right -= buttonWidth + static_cast<int>(s);
    paintText(dc, &text, 0, col, row, cell, selected, current);
}

void CUGEllipsisType::drawButtonFace(CDC* dc, const RECT& button, const RECT& inner, double s) {
    const HDC hdc = dc->GetSafeHdc();
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    FillRect(hdc, &inner, static_cast<HBRUSH>(m_faceBrush));
    HGDIOBJ old = SelectObject(hdc, m_facePen.GetSafeHandle());
    // A line in the button-face colour runs just left of the button.
    MoveToEx(hdc, button.left - 1, button.top, nullptr);
    LineTo(hdc, button.left - 1, button.bottom);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    // Three dots 2 units tall and 3 units apart are centred on a 7-unit span, at three quarters of
    // the button's height. Example: width 17 at scale 1 gives x0 = left+5, with dots at +5, +8 and
    // +11.
    const int x0 = button.left + (static_cast<int>(m_buttonWidth * s) - static_cast<int>(7 * s)) / 2;
    const int y0 = button.top + ((button.bottom - button.top) / 4) * 3;
    for (int d : {0, 3, 6}) {
        const int x = x0 + static_cast<int>(d * s);
        MoveToEx(hdc, x, y0, nullptr);
        LineTo(hdc, x, y0 + static_cast<int>(2 * s));
    }
    SelectObject(hdc, old);
}

void CUGEllipsisType::measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) {
    CUGCellType::measureBestSize(dc, size, cell);
    // The best size includes the button only when the style does not hide it.
    if (!(styleOf(cell) & UGCT_ELLIPSISHIDEBUTTON))
        size->cx += m_buttonWidth;
}
