/*
 * Keeps an optional copy of the text and draws it with TextOutW at the item's position; without
 * text nothing is drawn.
 */
#include "CDrawText.h"

#include "TextApi.h"

CDrawText::CDrawText(CPoint position, const wchar_t* text) : CDrawItem(position) {
    setText(text);
}

void CDrawText::setText(const wchar_t* text) {
    m_text.reset();
    if (text)
        m_text = std::wstring(text);
}

void CDrawText::draw(HDC dc) {
    if (m_text)
        TextOutW(dc, m_position.x, m_position.y, m_text->c_str(), static_cast<int>(m_text->size()));
}
