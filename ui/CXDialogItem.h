#pragma once
// One control of the message box's in-memory dialog template: its kind, its
// item header (styles, position and size in dialog units, id) and its own
// copy of the title, written into the template as the dialog manager reads
// it.

#include "WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CXDialogItem {
public:
    enum class Kind { Button, Static, CheckBox };

    // Position and size are in dialog units.
    CXDialogItem(Kind kind, UINT id, short x, short y, short cx, short cy, std::wstring title, bool defaultButton);

    Kind kind() const { return m_kind; }
    UINT id() const { return m_id; }
    DWORD style() const { return m_style; }
    const std::wstring& title() const { return m_title; }
    // 0x80 for buttons and the check box, 0x82 for statics.
    WORD classOrdinal() const;
    // Bytes this item takes in the template, without the padding after it.
    std::size_t templateSize() const;
    // Appends the item (starting on a 4-byte boundary) to a template image.
    void write(std::vector<std::uint8_t>& image) const;

private:
    Kind m_kind;
    UINT m_id;
    DWORD m_style;
    short m_x, m_y, m_cx, m_cy;
    std::wstring m_title;
};

// Writes 16-bit units and texts (UTF-16, terminated) into a template image.
void appendWord(std::vector<std::uint8_t>& image, WORD value);
void appendDword(std::vector<std::uint8_t>& image, DWORD value);
void appendText(std::vector<std::uint8_t>& image, const std::wstring& text);
// The number of UTF-16 units of a text.
std::size_t utf16Length(const std::wstring& text);
