/*
 * Draws a drop button at a cell's right edge. When the button is clicked, or Enter or Ctrl+Down is
 * pressed, it opens a pop-up list box below the cell holding the lines of the cell's label, and
 * picking a line stores it as the cell text. CUGDropListType owns the one CUGLstBox and gives it
 * pointers to its m_dropCol and m_dropRow. The list sets them to -1 after it handles a choice and
 * to -2 when it loses the focus without one. Opening, choosing and storing are each reported
 * through notifyControl, and the cell area gets the focus back when the list closes.
 */
#include "UGDropListType.h"

#include "CDC.h"
#include "GdiApi.h"
#include "InputApi.h"
#include "PaintApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinControls.h"
#include "WinGdiConstants.h"
#include "WinMessages.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

#include <algorithm>

namespace {

// getTypeGuid returns the address of these bytes as this cell type's identity, so every instance
// reports the same one.
const unsigned char kGuid[16] = {0x44, 0x72, 0x6f, 0x70, 0x4c, 0x69, 0x73, 0x74,
                                 0x54, 0x79, 0x70, 0x65, 0x00, 0x00, 0x00, 0x02};

// The most items the list shows without scrolling; placeList sizes the height for at most this
// many.
constexpr int kMaxRows = 15;

// Edges count as inside, so a point on the right or bottom edge is still over the button.
bool inside(const RECT& r, const POINT& p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// GetKeyState sets the high bit while the key is down.
bool keyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Moves r up and left to stay inside c, never above or left of its top
// left corner.
void fitBottom(RECT& r, const RECT& c) {
    // Example: r from 700 to 900 inside c from 0 to 800 moves up by 100 to 600..800; with r from
    // 50 to 900 it moves only 50, to 0..850, and still overflows.
    if (r.bottom > c.bottom) {
        const int shift = std::min<int>(r.bottom - c.bottom, r.top - c.top);
        r.top -= shift;
        r.bottom -= shift;
    }
}

// Same rule as fitBottom on the horizontal axis: the shift is the smaller of the overflow and the
// room left of r.
void fitRight(RECT& r, const RECT& c) {
    if (r.right > c.right) {
        const int shift = std::min<int>(r.right - c.right, r.left - c.left);
        r.left -= shift;
        r.right -= shift;
    }
}

} // namespace

// ---- the list window ---------------------------------------------------------

CUGLstBox::~CUGLstBox() {
    // The window may already be gone after losing the focus, so it is destroyed only if it still
    // exists.
    if (GetSafeHwnd())
        DestroyWindow();
}

LRESULT CUGLstBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Capturing the mouse on focus sends clicks outside the list to it as well; opening also
    // resets m_chosen so that a fresh choice is tracked.
    case WM_SETFOCUS: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        ReleaseCapture();
        SetCapture();
        m_open = 1;
        m_chosen = 0;
        return result;
    }
    // A button release with a selected item chooses it, so a single click picks an item.
    case WM_LBUTTONUP: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        ReleaseCapture();
        if (GetSafeHwnd() && GetCurSel() != LB_ERR)
            chooseSelectedItem();
        return result;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            closeToCellArea();
            return 0;
        }
        // Enter with no selection closes the list the way Escape does; otherwise it chooses the
        // selected item.
        if (wParam == VK_RETURN) {
            if (GetCurSel() == LB_ERR) {
                m_open = 0;
                closeToCellArea();
            } else {
                chooseSelectedItem();
            }
            return 0;
        }
        break;
    // Returns without falling through, because onKillFocus already passes the message to the list
    // box.
    case WM_KILLFOCUS:
        onKillFocus(wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    // Adding these codes keeps the arrows, Enter and Escape in the list rather than letting dialog
    // navigation take them.
    case WM_GETDLGCODE:
        return CListBox::WindowProc(message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_DESTROY:
        m_open = 0;
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// The list closes by handing the focus back to the cell area; losing the
// focus destroys it.
void CUGLstBox::closeToCellArea() {
    m_open = 0;
    if (m_ctrl && m_ctrl->m_cellArea->GetSafeHwnd())
        m_ctrl->m_cellArea->SetFocus();
    if (GetSafeHwnd())
        DestroyWindow();
}

// Destroying the list moves the focus on, which reports the loss once more
// while the first report runs; that one is ignored. The cell area repaints
// once the list is gone.
void CUGLstBox::onKillFocus(WPARAM wParam, LPARAM lParam) {
    if (m_closing)
        return;
    m_closing = true;
    ReleaseCapture();
    CListBox::WindowProc(WM_KILLFOCUS, wParam, lParam);
    if (GetSafeHwnd())
        DestroyWindow();
    m_open = 0;
    // Without a choice the shared target becomes -2, which onLeftClick checks; after a choice,
    // chooseSelectedItem has already set it to -1.
    if (!m_chosen && m_colRef && m_rowRef)
        *m_colRef = *m_rowRef = -2;
    m_chosen = 0;
    if (m_ctrl && m_ctrl->m_cellArea->GetSafeHwnd())
        m_ctrl->m_cellArea->Invalidate(FALSE);
    m_closing = false;
}

// The cell is read for the check and again for the write, each time as the
// data source holds it for the write, so that nothing composed for display
// is stored with the new text.
void CUGLstBox::chooseSelectedItem() {
    if (!m_ctrl || !m_colRef || !m_rowRef)
        return;
    const int col = *m_colRef, row = *m_rowRef;
    // Set before the focus moves at the end, so the focus loss that follows keeps the -1 target
    // instead of writing -2.
    m_chosen = 1;
    CUGCell shown;
    m_ctrl->readComposedCell(col, row, &shown);
    if (!shown.getReadOnlyFlag()) {
        const int index = GetCurSel();
        CString text;
        GetText(index, text);
        // DROPLISTSELECT reports only the index; DROPLISTSELECTED gets the text by address, and a
        // zero result leaves the cell unchanged.
        m_ownerType->notifyControl(m_ownerTypeIndex, col, row, UGCT_DROPLISTSELECT, index);
        if (m_ownerType->notifyControl(m_ownerTypeIndex, col, row, UGCT_DROPLISTSELECTED,
                                       reinterpret_cast<LONG_PTR>(&text))) {
            CUGCell stored;
            m_ctrl->readCell(col, row, &stored);
            stored.setCellText(text);
            m_ctrl->writeCell(col, row, &stored);
            m_ownerType->notifyControl(m_ownerTypeIndex, col, row, UGCT_DROPLISTPOSTSELECT,
                                       reinterpret_cast<LONG_PTR>(&text));
            m_ctrl->redrawOneCell(col, row);
        }
    }
    // The target is cleared even for a read-only cell, and giving the focus to the cell area then
    // closes the list through onKillFocus.
    m_open = 0;
    *m_colRef = *m_rowRef = -1;
    if (m_ctrl->m_cellArea->GetSafeHwnd())
        m_ctrl->m_cellArea->SetFocus();
}

// ---- the cell type ---------------------------------------------------------------

CUGDropListType::CUGDropListType()
    : m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL)), m_listBox(std::make_unique<CUGLstBox>()) {
    m_canOverflow = 0;
    m_useThemes = true;
    // The button face pen and brush are made once, with the system face colour at construction.
    m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

CUGDropListType::~CUGDropListType() = default;

const void* CUGDropListType::getTypeGuid() { return kGuid; }

int CUGDropListType::adjustEditArea(RECT* rect) {
    // Keeps the editor clear of the button and of the one-pixel separator drawn just left of it.
    rect->right -= m_buttonWidth + 1;
    return 0;
}

// Each newline ends an item, so "Red\nBlue\n" gives Red and Blue, while "Red\nBlue" gives only
// Red; a null or empty label gives no items.
CUGDropListItems CUGDropListType::itemsOf(const wchar_t* label) {
    CUGDropListItems items;
    if (!label)
        return items;
    const wchar_t* start = label;
    for (const wchar_t* p = label; *p; ++p) {
        if (*p == L'\n') {
            items.emplace_back(std::wstring(start, static_cast<std::size_t>(p - start)));
            start = p + 1;
        }
    }
    return items;
}

// Uses the cell's font if it has one, then the control's default font, then the stock system font.
HFONT CUGDropListType::listFont(CUGCell* cell) {
    CFont* font = cell->getCellFont();
    if (!font && m_ctrl)
        font = m_ctrl->m_info->m_defaultFont;
    if (font)
        return static_cast<HFONT>(*font);
    return reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Measuring uses the list's own font and so needs the list window; without it the result is a flat
// 10, and otherwise 10 pixels are added to the widest item.
int CUGDropListType::getItemsWidth(const CUGDropListItems& items) {
    if (!m_listBox->GetSafeHwnd())
        return 10;
    CDC* dc = m_listBox->GetDC();
    HFONT font = reinterpret_cast<HFONT>(m_listBox->SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? SelectObject(dc->GetSafeHdc(), font) : nullptr;
    int widest = 0;
    for (const CString& item : items)
        widest = std::max<int>(widest, dc->GetTextExtent(item, item.GetLength()).cx);
    if (old)
        SelectObject(dc->GetSafeHdc(), old);
    m_listBox->ReleaseDC(dc);
    return widest + 10;
}

int CUGDropListType::openDropList() {
    if (!m_ctrl)
        return 1;
    return openFor(m_ctrl->currentColumn(), m_ctrl->currentRow());
}

// The list is a pop-up on the screen, so that no window it belongs to clips
// it: it keeps inside the desktop's work area instead of the cell area.
RECT CUGDropListType::listBounds() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Example: 20 items of 16 pixels give 15 * 16 + 6 = 246 pixels; with no items the height is 6.
void CUGDropListType::placeList(RECT& r, int count, int itemHeight) {
    r.bottom = r.top + itemHeight * std::min(count, kMaxRows) + 6;
    fitBottom(r, listBounds());
}

// The target cell is fixed before anything is read, so the read-only check
// and the choice concern the same cell.
int CUGDropListType::openFor(int col, int row) {
    // A second request while the list is showing is refused with 1.
    if (m_listBox->m_open && m_listBox->GetSafeHwnd())
        return 1;
    m_dropCol = col;
    m_dropRow = row;
    CUGCell cell;
    m_ctrl->readComposedCell(col, row, &cell);
    // A read-only cell returns 0 without opening a list.
    if (cell.getReadOnlyFlag())
        return 0;
    CUGDropListItems items = itemsOf(cell.hasProperty(CELLPROP_LABEL) ? cell.getLabelString() : L"");
    // The handler gets the items by address before they are shown, and a zero result cancels the
    // opening.
    if (!notifyControl(m_typeIndex, col, row, UGCT_DROPLISTSTART, reinterpret_cast<LONG_PTR>(&items)))
        return 1;
    HFONT font = listFont(&cell);
    int height = 12;
    LOGFONTW logFont{};
    // This is a first height guess, used only to place the window before it exists. A negative
    // lfHeight is scaled by the screen's dots per inch over 72, so -12 at 96 dpi gives 16.
    if (font && GetObjectW(font, sizeof logFont, &logFont) && logFont.lfHeight != 0) {
        height = logFont.lfHeight;
        if (height < 0) {
            HDC screen = GetDC(nullptr);
            height = MulDiv(-height, GetDeviceCaps(screen, LOGPIXELSY), 72);
            ReleaseDC(nullptr, screen);
        }
    }
    const int count = static_cast<int>(items.size());
    RECT r{};
    m_ctrl->getCellRect(col, row, &r);
    // The list starts just under the cell, shifted 10 pixels right, and is mapped to screen
    // coordinates because it is a pop-up.
    r.top = r.bottom;
    r.left += 10;
    r.right += 10;
    m_ctrl->m_cellArea->MapWindowPoints(nullptr, &r);
    placeList(r, count, height);
    const RECT bounds = listBounds();
    fitRight(r, bounds);
    m_listBox->m_ctrl = m_ctrl;
    m_listBox->m_ownerType = this;
    m_listBox->m_ownerTypeIndex = m_typeIndex;
    // Any earlier window is destroyed so that CreateEx starts a fresh list.
    if (m_listBox->GetSafeHwnd())
        m_listBox->DestroyWindow();
    // A pop-up that takes the keys without taking the activation from the
    // grid's window, as a combo box's list does.
    if (!m_listBox->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"ListBox", nullptr,
                             WS_POPUP | WS_BORDER | WS_VSCROLL, r, m_ctrl->m_cellArea, 0))
        return 1;
    m_listBox->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // Once the font is set, the list's real item height replaces the guess.
    placeList(r, count, static_cast<int>(m_listBox->SendMessage(LB_GETITEMHEIGHT, 0)));
    int extra = getItemsWidth(items) - (r.right - r.left);
    if (extra > 0) {
        // A list of 15 or more items gets the scroll bar width as well. Example: items 200 wide in
        // a 150-pixel rect widen it by 50 plus the scroll bar.
        if (count >= kMaxRows)
            extra += GetSystemMetrics(SM_CXVSCROLL);
        r.right += extra;
        fitRight(r, bounds);
    }
    m_listBox->MoveWindow(&r, FALSE);
    for (const CString& item : items)
        m_listBox->AddString(item);
    // The target pointers are handed over only after every early return, so the list writes back
    // to this type's m_dropCol and m_dropRow.
    m_listBox->m_colRef = &m_dropCol;
    m_listBox->m_rowRef = &m_dropRow;
    m_listBox->ShowWindow(SW_SHOW);
    // Focusing the list sets its mouse capture and m_open through WM_SETFOCUS.
    m_listBox->SetFocus();
    m_buttonDown = 0;
    m_ctrl->redrawOneCell(col, row);
    return 0;
}

void CUGDropListType::closeList() {
    m_dropCol = m_dropRow = -1;
    if (m_listBox->GetSafeHwnd()) {
        m_listBox->ShowWindow(SW_HIDE);
        m_listBox->DestroyWindow();
    }
}

int CUGDropListType::onLeftClick(int col, int row, int down, RECT* rect, POINT* point) {
    if (!m_ctrl || !rect || !point)
        return 0;
    // With multi-selection on, Shift and Ctrl clicks are taken here without opening the list.
    if (m_ctrl->m_info->m_multiSelect && (keyHeld(VK_SHIFT) || keyHeld(VK_CONTROL)))
        return 1;
    // A button-up only restores the raised look when a press is being shown.
    if (!down) {
        if (!m_buttonDown)
            return 0;
        m_buttonDown = 0;
        m_ctrl->redrawOneCell(col, row);
        return 1;
    }
    // A click left of the button does not open the list; it clears a -2 left by the list's focus
    // loss.
    if (point->x <= rect->right - m_buttonWidth) {
        if (m_dropCol == -2)
            m_dropCol = m_dropRow = -1;
        return 0;
    }
    // A press on the button of the cell already recorded as the target closes the list instead of
    // opening it again.
    if (col == m_dropCol && row == m_dropRow) {
        m_dropCol = m_dropRow = -1;
        if (m_listBox->GetSafeHwnd())
            m_listBox->DestroyWindow();
        return 0;
    }
    // The pressed button's area is kept so that onMouseMove can tell whether the pointer is still
    // over it.
    m_buttonRect = *rect;
    m_buttonRect.left = rect->right - m_buttonWidth;
    m_buttonDown = 1;
    m_ctrl->redrawOneCell(col, row);
    openFor(col, row);
    return 1;
}

int CUGDropListType::onDoubleClick(int col, int row, RECT* rect, POINT* point) {
    // Only double clicks on the button are passed on, as a press.
    if (!rect || !point || point->x <= rect->right - m_buttonWidth)
        return 0;
    return onLeftClick(col, row, 1, rect, point);
}

int CUGDropListType::onKeyDown(int col, int row, UINT* key) {
    if (!m_ctrl || !key)
        return 0;
    // The key is set to 0 so that the control does nothing more with it.
    if (*key == VK_RETURN || (*key == VK_DOWN && keyHeld(VK_CONTROL))) {
        openFor(col, row);
        *key = 0;
        return 1;
    }
    return 0;
}

// Takes the character 13, which comes from the Enter that onKeyDown already used to open the list.
int CUGDropListType::onCharacter(int, int, UINT* key) { return key && *key == 13 ? 1 : 0; }

int CUGDropListType::onMouseMove(int, int, POINT* point, UINT keyFlags) {
    if (!(keyFlags & MK_LBUTTON))
        return 1;
    if (!point)
        return 0;
    // While the left button is held, the pressed look follows the pointer in and out of the
    // button, redrawing only when that changes.
    const bool over = inside(m_buttonRect, *point);
    if (over == (m_buttonDown != 0))
        return 0;
    m_buttonDown = over ? 1 : 0;
    if (m_ctrl && m_dropCol >= 0 && m_dropRow >= 0)
        m_ctrl->redrawOneCell(m_dropCol, m_dropRow);
    return 0;
}

// Leaving the cell closes any open list and clears the target.
void CUGDropListType::onCellLeft(int, int, CUGCell*) { closeList(); }

void CUGDropListType::drawButton(CDC* dc, RECT* rect, CUGCell* cell, int current, RECT* button) {
    RECT inner = *rect;
    paintBorder(dc, rect, &inner, cell);
    RECT b = inner;
    b.left = b.right - m_buttonWidth;
    // The pressed look shows only on the current cell.
    cell->setBorderStyle(m_buttonDown && current ? UG_BDR_RECESSED : UG_BDR_RAISED);
    RECT face = b;
    paintBorder(dc, &b, &face, cell);
    const HDC hdc = dc->GetSafeHdc();
    FillRect(hdc, &face, static_cast<HBRUSH>(m_faceBrush));
    HGDIOBJ old = SelectObject(hdc, m_facePen.GetSafeHandle());
    // A face-coloured line just left of the button separates it from the text area.
    line(hdc, b.left - 1, b.top, b.left - 1, b.bottom);
    const bool readOnly = cell->getReadOnlyFlag() != 0;
    HPEN grey = readOnly ? CreatePen(PS_SOLID, 1, RGB(128, 128, 128)) : nullptr;
    SelectObject(hdc, grey ? reinterpret_cast<HGDIOBJ>(grey) : GetStockObject(BLACK_PEN));
    // The arrow is three lines of 5, 3 and 1 pixels centred in the button; with a 17-pixel button,
    // x is 6 pixels in from its left edge.
    const int x = (m_buttonWidth - 5) / 2 + b.left;
    const int y = (b.bottom - b.top - 3) / 2 + b.top;
    line(hdc, x, y, x + 5, y);
    line(hdc, x + 1, y + 1, x + 4, y + 1);
    line(hdc, x + 2, y + 2, x + 3, y + 2);
    // A read-only arrow is drawn in grey with a white edge.
    if (readOnly) {
        SelectObject(hdc, GetStockObject(WHITE_PEN));
        line(hdc, x + 3, y + 2, x + 5, y);
        line(hdc, x + 3, y + 3, x + 6, y);
    }
    SelectObject(hdc, old);
    if (grey)
        DeleteObject(grey);
    // The border style set for the button is removed so that it does not stay on the cell.
    cell->clearProperty(CELLPROP_BORDERSTYLE);
    *button = b;
}

// Printing draws these cells like the screen.
void CUGDropListType::draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    // Unless the theme setting is fixed, each draw takes it from the cell.
    if (!m_themeSettingFixed)
        m_useThemes = cell->getUseThemes();
    const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
    // With the hidden-button style, the button is drawn only while the cell is current.
    if ((style & UGCT_DROPLISTHIDEBUTTON) && !current) {
        CUGCellType::draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    RECT button = *rect;
    button.left = button.right - m_buttonWidth;
    bool themed = false;
    if (m_useThemes && UGXPThemes::isUseThemes() && m_ctrl) {
        const HWND wnd = m_ctrl->m_cellArea->GetSafeHwnd();
        const int state = UGXPThemes::stateFromFlags(selected != 0, current != 0);
        // Both theme parts must draw; if either one fails, the plain button is drawn instead.
        themed = UGXPThemes::drawElement(wnd, dc->GetSafeHdc(), XPCellTypeData, state, rect, nullptr) &&
                 UGXPThemes::drawElement(wnd, dc->GetSafeHdc(), XPCellTypeDrop, state, &button, nullptr);
    }
    if (!themed)
        drawButton(dc, rect, cell, current, &button);
    RECT text = *rect;
    // In both drawing paths, the text stops before the button and its separator.
    text.right = button.right - (m_buttonWidth + 1);
    paintText(dc, &text, 0, col, row, cell, selected, current);
}

void CUGDropListType::measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) {
    CUGCellType::measureBestSize(dc, size, cell);
    const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
    // The button width is added unless the style hides the button.
    if (!(style & UGCT_DROPLISTHIDEBUTTON))
        size->cx += m_buttonWidth;
}
