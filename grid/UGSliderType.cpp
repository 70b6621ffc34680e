/*
 * Slider cell type. valueOf turns a cell's text into 0..100, and draw maps that value to a thumb
 * position on a track inset 3 pixels on each side. onLeftClick sets m_dragging when a press lands
 * near the thumb centre, and onMouseMove turns the pointer's x back into a value and writes it
 * while the button is held. The track and thumb use the theme when themes are on and the theme
 * succeeds; otherwise they are drawn with plain lines.
 */
#include "UGSliderType.h"

#include "CDC.h"
#include "GdiApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinGdiConstants.h"

#include <algorithm>
#include <cwctype>
#include <initializer_list>

namespace {

// getTypeGuid returns these 16 bytes as this type's identifier.
const unsigned char kGuid[16] = {0x53, 0x6c, 0x69, 0x64, 0x65, 0x72, 0x54, 0x79,
                                 0x70, 0x65, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07};

// Draws connected lines through the points in order; the list must hold at least one point.
void run(HDC dc, std::initializer_list<POINT> points) {
    auto p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
}

// The thumb's centre for value v over a track of length t from left.
int thumbX(int left, int t, int v) { return left + t * v / 100 + 3; }

} // namespace

CUGSliderType::CUGSliderType() {
    // Slider cells are never put into text editing.
    setCanTextEdit(0);
    m_lightPen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    m_darkPen.CreatePen(PS_SOLID, 1, RGB(100, 100, 100));
}

CUGSliderType::~CUGSliderType() = default;

const void* CUGSliderType::getTypeGuid() { return kGuid; }

// Reads the leading integer without overflow: digits past 100 only keep it
// above the clamp.
int CUGSliderType::valueOf(CUGCell* cell) {
    // A cell without text, or with null text, has value 0.
    if (!cell || !cell->hasProperty(CELLPROP_TEXT))
        return 0;
    const wchar_t* p = cell->getDisplayText();
    if (!p)
        return 0;
    while (*p && std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        value = std::min<long long>(value * 10 + (*p - L'0'), 1000);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, 0, 100));
}

int CUGSliderType::onLeftClick(int col, int row, int down, RECT* rect, POINT* point) {
    // Each press starts with no drag.
    if (down)
        m_dragging = 0;
    if (!m_ctrl || !rect || !point)
        return 0;
    CUGCell cell;
    m_ctrl->readCell(col, row, &cell);
    // Example: a cell from 0 to 106 with value 50 has track 100 and thumb x 53, so presses at x 48
    // to 58 start a drag.
    const int x = thumbX(rect->left, rect->right - rect->left - 6, valueOf(&cell));
    if (point->x > x - 6 && point->x < x + 6) {
        m_dragging = 1;
        return 1;
    }
    return 0;
}

// A cell too narrow for a track (6 pixels or less) keeps its value.
int CUGSliderType::onMouseMove(int col, int row, POINT* point, UINT keyFlags) {
    if (!(keyFlags & MK_LBUTTON) || !m_dragging || !m_ctrl || !point)
        return 0;
    RECT r{};
    m_ctrl->getCellRect(col, row, &r);
    const int t = r.right - r.left - 6;
    if (t <= 0)
        return 1;
    // This inverts thumbX: in a cell from 0 to 106, x 53 gives d 50 and value 50. Points left of
    // the track give 0 and points past its end give 100.
    const long long d = std::max(0L, static_cast<long>(point->x) - r.left - 3);
    const int v = static_cast<int>(std::clamp<long long>(d * 100 / t, 0, 100));
    CUGCell cell;
    m_ctrl->readComposedCell(col, row, &cell);
    // Read-only cells ignore the drag and return 0.
    if (cell.getReadOnlyFlag())
        return 0;
    // Only a changed value is written, redrawn and reported, so moves within the same step raise
    // no event.
    if (static_cast<int>(cell.getNumber()) != v) {
        cell.setNumericValue(v);
        m_ctrl->writeCell(col, row, &cell);
        m_ctrl->redrawOneCell(col, row);
        notifyControl(m_typeIndex, col, row, UGCT_SLIDERMOVED, v);
    }
    return 1;
}

void CUGSliderType::draw(CDC* dc, RECT* rect, int, int, CUGCell* cell, int selected, int current) {
    // The theme setting follows the cell unless it was fixed.
    if (!m_themeSettingFixed)
        m_useThemes = cell->getUseThemes();
    paintBorder(dc, rect, rect, cell);
    const int v = valueOf(cell);
    paintBackground(dc, rect, cell->getBackgroundColor(), -1, -1, nullptr, false, false);
    const int t = rect->right - rect->left - 6;
    // A track of 6 pixels or less (a cell 12 wide or less) shows only the border and background.
    if (t <= 6)
        return;
    const int x = thumbX(rect->left, t, v);
    const int ym = rect->top + (rect->bottom - rect->top) / 2;
    const int state = current ? 2 : (selected ? 4 : 1);
    const HDC hdc = dc->GetSafeHdc();
    const HWND wnd = m_ctrl && m_ctrl->m_cellArea ? m_ctrl->m_cellArea->GetSafeHwnd() : nullptr;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    // When the theme cannot draw the track, it is drawn as black lines above and below with a dark
    // line between them.
    if (!m_useThemes || !UGXPThemes::drawClassBackground(wnd, hdc, L"TRACKBAR", 3, state, rect, nullptr)) {
        run(hdc, {{rect->left + 1, ym - 1}, {rect->right, ym - 1}});
        run(hdc, {{rect->left + 1, ym + 1}, {rect->right, ym + 1}});
        SelectObject(hdc, m_darkPen.GetSafeHandle());
        run(hdc, {{rect->left + 1, ym}, {rect->right, ym}});
    }
    // The thumb is 8 pixels wide around x and fills the cell's height.
    const RECT thumb{x - 4, rect->top, x + 4, rect->bottom};
    if (!m_useThemes || !UGXPThemes::drawClassBackground(wnd, hdc, L"TRACKBAR", 4, state, &thumb, nullptr))
        drawClassicThumb(dc, x, rect->top, rect->bottom);
    SelectObject(hdc, old);
}

void CUGSliderType::drawClassicThumb(CDC* dc, int x, int top, int bottom) {
    const HDC hdc = dc->GetSafeHdc();
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    // Black outline, white highlight on the top and left, dark shadow on the bottom and right,
    // then a light inner rectangle; the caller restores the original pen.
    run(hdc, {{x + 3, top + 2}, {x - 2, top + 2}, {x - 2, bottom - 2}, {x + 3, bottom - 2}, {x + 3, top + 2}});
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    run(hdc, {{x + 2, top + 3}, {x - 1, top + 3}, {x - 1, bottom - 3}});
    SelectObject(hdc, m_darkPen.GetSafeHandle());
    run(hdc, {{x - 1, bottom - 3}, {x + 2, bottom - 3}, {x + 2, top + 3}});
    SelectObject(hdc, m_lightPen.GetSafeHandle());
    run(hdc, {{x + 1, top + 4}, {x, top + 4}, {x, bottom - 4}, {x + 1, bottom - 4}, {x + 1, top + 4}});
}
