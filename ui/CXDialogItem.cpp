/*
 * Each message-box control is turned into its binary dialog-template item: the constructor fixes
 * the window style from the kind, and write() appends a 4-byte aligned item header, the 0xFFFF
 * class marker with its ordinal, the title and an empty creation-data word. The free helpers write
 * little-endian 16-bit units and UTF-16 texts, and utf16Length() counts the units appendText()
 * will emit, so templateSize() agrees with what write() appends.
 */
#include "CXDialogItem.h"

#include "Win32.h"

CXDialogItem::CXDialogItem(Kind kind, UINT id, short x, short y, short cx, short cy, std::wstring title,
                           bool defaultButton)
    : m_kind(kind), m_id(id), m_x(x), m_y(y), m_cx(cx), m_cy(cy), m_title(std::move(title)) {
    switch (kind) {
    case Kind::Button:
        m_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case Kind::Static:
        m_style = WS_CHILD | WS_VISIBLE | SS_LEFT;
        break;
    case Kind::CheckBox:
        m_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
    }
}

WORD CXDialogItem::classOrdinal() const {
    return m_kind == Kind::Static ? 0x82 : 0x80;
}

// Header is style 4, extended style 4, x, y, cx, cy 8 and id 2 bytes; the class is 0xFFFF plus the
// ordinal. An empty title gives 18 + 4 + 2 + 2 = 26.
std::size_t CXDialogItem::templateSize() const {
    // Header, class ordinal, title with its terminator, no creation data.
    return 18 + 4 + 2 * (utf16Length(m_title) + 1) + 2;
}

void CXDialogItem::write(std::vector<std::uint8_t>& image) const {
    // Pads with zero bytes to the next multiple of 4 as the dialog manager needs for each item; a
    // size of 30 becomes 32, and 32 stays 32.
    image.resize((image.size() + 3) & ~std::size_t{3}, 0);
    appendDword(image, m_style);
    appendDword(image, 0);
    appendWord(image, static_cast<WORD>(m_x));
    appendWord(image, static_cast<WORD>(m_y));
    appendWord(image, static_cast<WORD>(m_cx));
    appendWord(image, static_cast<WORD>(m_cy));
    // Only the low 16 bits of the id are stored.
    appendWord(image, static_cast<WORD>(m_id));
    appendWord(image, 0xFFFF);
    appendWord(image, classOrdinal());
    appendText(image, m_title);
    appendWord(image, 0);
}

void appendWord(std::vector<std::uint8_t>& image, WORD value) {
    image.push_back(static_cast<std::uint8_t>(value & 0xFF));
    image.push_back(static_cast<std::uint8_t>(value >> 8));
}

void appendDword(std::vector<std::uint8_t>& image, DWORD value) {
    appendWord(image, static_cast<WORD>(value & 0xFFFF));
    appendWord(image, static_cast<WORD>(value >> 16));
}

void appendText(std::vector<std::uint8_t>& image, const std::wstring& text) {
    for (wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        // Where wchar_t holds whole code points, those above 0xFFFF become surrogate pairs:
        // 0x1F600 gives 0xD83D then 0xDE00. Values beyond 0x10FFFF become one 0xFFFD unit.
        if (code > 0xFFFF && code <= 0x10FFFF) {
            appendWord(image, static_cast<WORD>(0xD800 + ((code - 0x10000) >> 10)));
            appendWord(image, static_cast<WORD>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            appendWord(image, static_cast<WORD>(code > 0x10FFFF ? 0xFFFD : code));
        }
    }
    appendWord(image, 0);
}

std::size_t utf16Length(const std::wstring& text) {
    std::size_t units = 0;
    for (wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        // Counts 2 units exactly where appendText() writes a pair, and 1 otherwise, including the
        // 0xFFFD case.
        units += code > 0xFFFF && code <= 0x10FFFF ? 2 : 1;
    }
    return units;
}
