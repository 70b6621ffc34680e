#include "CProgress.h"

#include "CMemHDC.h"
#include "GdiApi.h"
#include "TextApi.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// An edge of the filled part: `from` moved by length × position / span
// towards `sign`. Worked out in 64 bits: big ranges must not overflow, and
// an edge far outside the window is cut by the intersection later.
LONG barEdge(LONG from, int sign, LONG length, int position, std::int64_t span) {
    const std::int64_t edge = from + sign * (std::int64_t{length} * position / span);
    return static_cast<LONG>(std::clamp<std::int64_t>(edge, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

void fill(HDC dc, const RECT& rect, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

BEGIN_MESSAGE_MAP(CProgress, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CProgress::CProgress()
    : CIntrProgress(nullptr),
      m_backColor(GetSysColor(COLOR_MENU)),
      m_barColor(GetSysColor(COLOR_HIGHLIGHT)),
      m_textColor(GetSysColor(COLOR_MENUTEXT)) {}

int CProgress::SetStep(int step) {
    m_step = step;
    return m_step;
}

int CProgress::StepIt() {
    m_pos += m_step;
    repaint();
    return m_pos;
}

int CProgress::SetPos(int position) {
    m_pos = position;
    repaint();
    return m_pos;
}

void CProgress::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
}

void CProgress::SetText(const wchar_t* text) {
    if (text)
        m_text = text;
    else
        m_text.reset();
    repaint();
}

void CProgress::repaint() {
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CProgress::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Drawn off screen and copied in one go, so the bar does not flicker
    // while a job steps it.
    Qz::CMemHDC buffer(paint.GetSafeHdc(), false, true, false);
    const HDC dc = buffer.getDC();
    if (!dc)
        return;
    fill(dc, client, m_backColor);
    if (m_upper != m_lower) {
        // The position is measured from 0, not from the lower bound.
        const std::int64_t span = std::int64_t{m_upper} - m_lower;
        CRect bar = client;
        if (m_vertical)
            bar.top = barEdge(client.bottom, -1, client.Height(), m_pos, span);
        else
            bar.right = barEdge(client.left, 1, client.Width(), m_pos, span);
        CRect filled;
        if (filled.IntersectRect(&bar, &client))
            fill(dc, filled, m_barColor);
    }
    if (m_text) {
        const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_textColor);
        DrawTextW(dc, m_text->c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont)
            SelectObject(dc, oldFont);
    }
}
