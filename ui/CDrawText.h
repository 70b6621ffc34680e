#pragma once
// A text at a point, drawn with the device context's font, colours and
// background mode.

#include "CDrawItem.h"

#include <optional>
#include <string>

class CDrawText : public CDrawItem {
public:
    CDrawText(CPoint position, const wchar_t* text);

    // Null leaves the item without text.
    void setText(const wchar_t* text);
    const std::optional<std::wstring>& text() const { return m_text; }
    void draw(HDC dc) override;

private:
    std::optional<std::wstring> m_text;
};
