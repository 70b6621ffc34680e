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

void CProgress::showStep(int position, const wchar_t* text) {
    m_pos = position;
    if (text)
        m_text = text;
    else
        m_text.reset();
    repaint();
}

bool CProgress::Look::operator==(const Look& other) const {
    return EqualRect(&filled, &other.filled) && text == other.text && backColor == other.backColor &&
           barColor == other.barColor && textColor == other.textColor;
}

CProgress::Look CProgress::look() const {
    Look look;
    look.text = m_text;
    look.backColor = m_backColor;
    look.barColor = m_barColor;
    look.textColor = m_textColor;
    CRect client;
    GetClientRect(&client);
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
            look.filled = filled;
    }
    return look;
}

void CProgress::repaint() {
    // A job steps the bar hundreds of times, and each paint is sent to the
    // screen: only a change the user can see is worth one.
    if (::IsWindow(m_hWnd) && (!m_painted || !(look() == *m_painted)))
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
    m_painted = look();
    fill(dc, client, m_backColor);
    if (!IsRectEmpty(&m_painted->filled))
        fill(dc, m_painted->filled, m_barColor);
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
