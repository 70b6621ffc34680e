// The grid control's operations on many cells at once: the selected cells
// as clipboard text (cells of a row separated by tabs, rows by line
// breaks), pasting such text at the current cell, the selection's
// forwarders and spreading the cell area's width over columns.

#include "UGCtrl.h"

#include "ClipboardApi.h"
#include "CodePage.h"
#include "UGGrid.h"
#include "UGMultiSelect.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

// ---- clipboard --------------------------------------------------------------------

int CUGCtrl::copySelection() { return copyOrCut(false); }

int CUGCtrl::cutSelection() { return copyOrCut(true); }

int CUGCtrl::copyOrCut(bool cut) {
    CString text;
    // A cut passes 1 so each cell that is not read-only is cleared as it is read.
    buildSelectionText(&text, cut ? 1 : 0);
    putTextOnClipboard(text);
    if (cut) {
        clearSelection();
        redrawGrid();
    }
    // Returns 0 whatever the clipboard calls report.
    return 0;
}

void CUGCtrl::buildSelectionText(CString* out, int emptyCells) {
    out->Empty();
    int col = 0, row = 0;
    if (m_info->m_selection->enumFirst(&col, &row) != 0)
        return;
    CUGCell cell;
    for (;;) {
        readComposedCell(col, row, &cell);
        if (const wchar_t* shown = cell.getDisplayText())
            out->Append(shown);
        if (emptyCells && cell.getReadOnlyFlag() != 1) {
            cell.clearAll();
            writeCell(col, row, &cell);
        }
        const int previousRow = row;
        if (m_info->m_selection->enumNext(&col, &row) != 0)
            break;
        // A separator goes between cells only: a tab within a row, a line break when the row
        // changes, so cells (0,0), (1,0), (0,1) holding a, b, c give "a\tb\nc".
        out->AppendChar(row == previousRow ? L'\t' : L'\n');
    }
}

namespace {

// A zeroed global block holding `bytes` bytes copied from `data`; null when
// it cannot be had.
HGLOBAL blockWith(const void* data, SIZE_T copied, SIZE_T size) {
    // GMEM_ZEROINIT zeroes the bytes past the copied data, so a block larger than the data ends in
    // zeros.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    if (void* to = GlobalLock(block)) {
        // At most size bytes are copied, even when copied is larger.
        std::memcpy(to, data, std::min(copied, size));
        GlobalUnlock(block);
        return block;
    }
    // A block that cannot be locked is freed, so nothing leaks on that path.
    GlobalFree(block);
    return nullptr;
}

// The text of a clipboard block, read no further than the block's end.
template <typename Char>
std::basic_string<Char> textOfBlock(HANDLE block) {
    const SIZE_T size = GlobalSize(block);
    const auto* chars = static_cast<const Char*>(GlobalLock(block));
    if (!chars)
        return {};
    const SIZE_T count = size / sizeof(Char);
    SIZE_T length = 0;
    // The scan stops at the first zero or at the block's end, whichever comes first.
    while (length < count && chars[length] != 0)
        ++length;
    std::basic_string<Char> text(chars, length);
    GlobalUnlock(block);
    return text;
}

} // namespace

int CUGCtrl::putTextOnClipboard(const CString& text) {
    if (!OpenClipboard(GetSafeHwnd()))
        return 0;
    // EmptyClipboard replaces whatever the clipboard held.
    EmptyClipboard();
    const std::wstring& wide = text.GetStdString();
    const SIZE_T length = wide.size();
    const std::string ansi = platform::wideToMultiByte(wide, CP_ACP);
    // ANSI text is put on the clipboard only when conversion yields something; its block holds two
    // bytes per wide character plus a terminator.
    if (!ansi.empty())
        if (HGLOBAL block = blockWith(ansi.c_str(), ansi.size() + 1, 2 * (length + 1)))
            SetClipboardData(CF_TEXT, block);
    // The Unicode block includes the terminator, so empty text still puts a one-character block on
    // the clipboard.
    if (HGLOBAL block = blockWith(wide.c_str(), (length + 1) * sizeof(wchar_t), (length + 1) * sizeof(wchar_t)))
        SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    return 0;
}

// The wide text is taken first, so that text outside the ANSI code page
// survives a copy and paste; ANSI text is the fallback.
int CUGCtrl::getTextFromClipboard(CString* out) {
    if (!OpenClipboard(GetSafeHwnd()))
        return 1;
    int result = 0;
    if (HANDLE wide = GetClipboardData(CF_UNICODETEXT))
        *out = textOfBlock<wchar_t>(wide);
    else if (HANDLE ansi = GetClipboardData(CF_TEXT))
        *out = platform::multiByteToWide(textOfBlock<char>(ansi), CP_ACP);
    else
        result = 1;
    CloseClipboard();
    return result;
}

int CUGCtrl::paste() {
    CString text;
    if (getTextFromClipboard(&text) != 0)
        return 1;
    return pasteText(text);
}

void CUGCtrl::pasteField(int col, int row, const CString& field) {
    // Only data cells are filled; heading cells and positions past the end are skipped.
    if (col < 0 || row < 0 || col >= m_info->m_colCount || row >= m_info->m_rowCount)
        return;
    CUGCell cell;
    readCell(col, row, &cell);
    if (cell.getReadOnlyFlag() == 1)
        return;
    // Only the text is replaced; the other properties read from the cell are written back
    // unchanged.
    cell.setCellText(field);
    writeCell(col, row, &cell);
}

int CUGCtrl::pasteText(const CString& text) {
    const int startCol = m_info->m_curCol, startRow = m_info->m_curRow;
    int col = startCol, row = startRow;
    int lastCol = startCol, lastRow = startRow;
    const std::wstring& all = text.GetStdString();
    std::size_t at = 0;
    while (at < all.size()) {
        // Fields end at a tab, CR or LF; pasting "a\tb\r\nc" at (2,5) puts a at (2,5), b at (3,5)
        // and c at (2,6), and selects (2,5)-(3,6).
        const std::size_t end = std::min(all.find_first_of(L"\t\r\n", at), all.size());
        if (end > at) {
            pasteField(col, row, CString(all.substr(at, end - at)));
            lastCol = std::max(lastCol, col);
            lastRow = std::max(lastRow, row);
        } else if (end < all.size()) {
            // An empty field between separators writes empty text but does not widen the selected
            // block.
            pasteField(col, row, CString());
        }
        if (end >= all.size())
            break;
        if (all[end] == L'\t') {
            ++col;
        } else {
            col = startCol;
            ++row;
        }
        at = end + 1;
        // CR followed by LF counts as one line break.
        if (all[end] == L'\r' && at < all.size() && all[at] == L'\n')
            ++at;
    }
    clearSelection();
    selectBlock(startCol, startRow, lastCol, lastRow);
    redrawGrid();
    return 0;
}

// ---- selection --------------------------------------------------------------------

int CUGCtrl::clearSelection() {
    m_info->m_selection->clearAll();
    // The target cell goes back to the current cell.
    m_info->m_targetCol = m_info->m_curCol;
    m_info->m_targetRow = m_info->m_curRow;
    return 0;
}

int CUGCtrl::selectCell(int col, int row) {
    // Beginning and extending at the same cell makes a one-cell block; only that cell is redrawn.
    m_info->m_selection->beginBlock(col, row);
    m_info->m_selection->extendBlock(col, row);
    redrawOneCell(col, row);
    return 0;
}

int CUGCtrl::selectBlock(int startCol, int startRow, int endCol, int endRow) {
    // Without multi-select no block is recorded, yet the target moves and the range is redrawn.
    if (m_info->m_multiSelect) {
        m_info->m_selection->beginBlock(startCol, startRow);
        m_info->m_selection->extendBlock(endCol, endRow);
    }
    m_info->m_targetCol = endCol;
    m_info->m_targetRow = endRow;
    redrawRange(startCol, startRow, endCol, endRow);
    return 0;
}

int CUGCtrl::firstSelectedCell(int* col, int* row) { return m_info->m_selection->enumFirst(col, row); }

int CUGCtrl::nextSelectedCell(int* col, int* row) { return m_info->m_selection->enumNext(col, row); }

int CUGCtrl::firstSelectedBlock(int* leftCol, int* topRow, int* rightCol, int* bottomRow) {
    return m_info->m_selection->firstBlock(leftCol, topRow, rightCol, bottomRow);
}

int CUGCtrl::nextSelectedBlock(int* leftCol, int* topRow, int* rightCol, int* bottomRow) {
    return m_info->m_selection->nextBlock(leftCol, topRow, rightCol, bottomRow);
}

int CUGCtrl::isCellSelected(int col, int row, int* block) { return m_info->m_selection->isSelected(col, row, block); }

int CUGCtrl::setRedrawEnabled(int on) {
    m_redrawEnabled = on;
    return 0;
}

// ---- spreading the width over columns ----------------------------------------------

// Columns whose widths add up to nothing share the width equally.
int CUGCtrl::spreadColumnsOverWidth(int startCol, int endCol) {
    const int paintWas = m_info->m_paintEnabled;
    // Painting is switched on for the layout pass so the cell area's size is current; the old
    // setting is restored on every return path.
    m_info->m_paintEnabled = 1;
    if (!paintWas)
        adjustLayout();
    if (startCol < 0 || endCol < startCol || endCol >= m_info->m_colCount) {
        m_info->m_paintEnabled = paintWas;
        return 1;
    }
    RECT area{};
    if (m_cellArea->GetSafeHwnd())
        m_cellArea->GetClientRect(&area);
    // A client rectangle starts at 0, so right is the width; without a cell-area window the width
    // is 0.
    int width = area.right;
    const int total = sumColumnWidths(startCol, endCol - startCol + 1);
    const float ratio = total > 0 ? static_cast<float>(width) / static_cast<float>(total) : 0.0f;
    const int equal = width / (endCol - startCol + 1);
    for (int col = startCol; col < endCol; ++col) {
        // Widths scale by width/total and are truncated; 500 spread over 100, 100 and 200 gives
        // 125, 125 and then 250 for the last column.
        const int fitted = total > 0 ? static_cast<int>(static_cast<float>(columnWidth(col)) * ratio) : equal;
        setColumnWidth(col, fitted);
        width -= fitted;
    }
    // The last column takes the remainder so the widths add up exactly; 500 over three zero-width
    // columns gives 166, 166 and 168.
    setColumnWidth(endCol, width);
    m_info->m_paintEnabled = paintWas;
    refreshChildWindows();
    return 0;
}
