// The grid control's in-cell editing: starting an edit (which cell, which
// editor, the permissions asked), finishing it (storing the text, going on
// in the next cell) and abandoning it, and the editor settings.

#include "UGCtrl.h"

#include "CDC.h"
#include "InputApi.h"
#include "TextApi.h"
#include "UGDataSource.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGMaskedEdit.h"
#include "WinMessages.h"
#include "WindowApi.h"

void CUGCtrl::constructEditors() {
    m_defaultEdit = std::make_unique<CUGEdit>();
    m_defaultEdit->m_ctrl = this;
    m_info->m_editWnd = m_defaultEdit.get();
    m_maskedEdit = std::make_unique<CUGMaskedEdit>();
    m_maskedEdit->m_ctrl = this;
    m_defaultMaskedEdit = m_maskedEdit.get();
    m_info->m_maskedEditWnd = m_maskedEdit.get();
}

int CUGCtrl::createEditors() {
    const RECT none{0, 0, 0, 0};
    if (!m_defaultEdit->Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, none, this, UGID_EDIT))
        return 1;
    return m_maskedEdit->Create(WS_CHILD | ES_AUTOHSCROLL, none, this, UGID_MASKEDEDIT) ? 0 : 1;
}

int CUGCtrl::setEditWindow(CWnd* wnd) {
    m_info->m_editWnd = wnd;
    return 0;
}

CWnd* CUGCtrl::getEditWindow() const { return m_info->m_editWnd; }

int CUGCtrl::setMaskedEditWindow(CWnd* wnd) {
    m_info->m_maskedEditWnd = wnd;
    return 0;
}

CWnd* CUGCtrl::getMaskedEditWindow() const { return m_info->m_maskedEditWnd; }

int CUGCtrl::setCancelEditOnFocusLoss(int on) {
    m_info->m_cancelEditOnFocusLoss = on ? 1 : 0;
    return 0;
}

int CUGCtrl::getCancelEditOnFocusLoss() const { return m_info->m_cancelEditOnFocusLoss; }

// ---- starting --------------------------------------------------------------------

int CUGCtrl::beginCellEdit() { return beginCellEdit(m_info->m_curCol, m_info->m_curRow, 0); }

int CUGCtrl::beginCellEdit(int key) { return beginCellEdit(m_info->m_curCol, m_info->m_curRow, key); }

// A replaced masked editor wins for masked cells; a replaced ordinary
// editor serves masked cells too unless the masked one was replaced as well.
CWnd* CUGCtrl::chooseEditor() const {
    CWnd* editor = m_info->m_editWnd;
    if (!m_editCell.hasProperty(CELLPROP_MASK))
        return editor;
    auto handle = [](CWnd* wnd) { return wnd ? wnd->GetSafeHwnd() : nullptr; };
    CWnd* chosen = m_info->m_maskedEditWnd ? m_info->m_maskedEditWnd : editor;
    if (handle(editor) != handle(m_defaultEdit.get()))
        chosen = editor;
    if (m_info->m_maskedEditWnd && handle(m_info->m_maskedEditWnd) != handle(m_defaultMaskedEdit))
        chosen = m_info->m_maskedEditWnd;
    return chosen;
}

int CUGCtrl::refuseEdit(int result) {
    m_editing = 0;
    return result;
}

// The window that hosts the editor of cell (col, row) and the cell's
// rectangle in it: the cell area for a cell, a heading for a heading cell.
// Null for the corner cell, and for a heading cell out of view.
CWnd* CUGCtrl::editHost(int col, int row, RECT* rect) {
    *rect = RECT{0, 0, 0, 0};
    if (col >= 0 && row >= 0) {
        getCellRect(col, row, rect);
        return m_cellArea;
    }
    if (col < 0 && row >= 0)
        return m_sideHeading->getCellRectAt(col, row, rect) == 0 ? m_sideHeading : nullptr;
    if (row < 0 && col >= 0 && row >= -m_info->m_topHdgRowCount && col < m_info->m_colCount) {
        m_topHeading->getCellRect(&col, &row, rect);
        return m_topHeading;
    }
    return nullptr;
}

// A heading cell is edited in its heading without moving the current
// cell, which is always a cell of the cell area. The corner cell has no
// place for an editor: a start there is refused.
int CUGCtrl::beginCellEdit(int col, int row, int key) {
    if (m_editing)
        return 1;
    m_editing = 1;
    m_editCol = col;
    m_editRow = row;
    m_editCell.clearAll();
    CUGMultiSelect* selection = m_info->m_selection.get();
    int left = m_info->m_curCol, top = m_info->m_curRow, right = left, bottom = top;
    selection->boundingRange(&left, &top, &right, &bottom);
    selection->clearAll();
    if (left != col || right != col || top != row || bottom != row)
        redrawRange(left, top, right, bottom);
    const bool heading = col < 0 || row < 0;
    if (col < 0 && row < 0)
        return refuseEdit(1);
    if (!heading && (m_info->m_curCol != col || m_info->m_curRow != row) && moveToCell(col, row) != 0)
        return refuseEdit(2);
    readComposedCell(col, row, &m_editCell);
    CUGCellType* type = getCellTypeByIndex(m_editCell.hasProperty(CELLPROP_CELLTYPE) ? m_editCell.getCellTypeIndex() : 0);
    if (!type->getCanTextEdit())
        return refuseEdit(1);
    RECT rect{};
    CWnd* host = editHost(col, row, &rect);
    if (!host)
        return refuseEdit(1);
    rect.right -= 1;
    rect.bottom -= 1;
    type->adjustEditArea(&rect);
    if (m_editCell.getReadOnlyFlag())
        return refuseEdit(1);
    m_activeEdit = chooseEditor();
    CUGDataSource* source = m_info->m_dataSource;
    if ((source && !source->onEditStarting(col, row, &m_activeEdit)) || !onEditBegin(col, row, &m_activeEdit) ||
        !m_activeEdit || !m_activeEdit->GetSafeHwnd()) {
        m_editing = 0;
        redrawOneCell(col, row);
        return 1;
    }
    showEditor(host, rect, key);
    return 0;
}

void CUGCtrl::showEditor(CWnd* host, const RECT& rect, int key) {
    m_editing = 1;
    CWnd* editor = m_activeEdit;
    editor->SetWindowText(m_editCell.getDisplayText());
    CFont* font = m_editCell.getCellFont() ? m_editCell.getCellFont() : m_info->m_defaultFont;
    if (font)
        editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    m_editParent = host;
    editor->SetParent(m_editParent);
    editor->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0);
    editor->ShowWindow(SW_SHOW);
    ::SetActiveWindow(GetAncestor(editor->GetSafeHwnd(), GA_ROOT));
    editor->SetFocus();
    if (key > 0)
        editor->SendMessage(WM_CHAR, static_cast<WPARAM>(key));
}

// ---- finishing ---------------------------------------------------------------------

int CUGCtrl::finishCellEdit(const wchar_t* text, int cancelled, int continueEditing, int nextCol, int nextRow) {
    if (!m_editing)
        cancelled = 1;
    const int col = m_editCol, row = m_editRow;
    CUGDataSource* source = m_info->m_dataSource;
    const bool allowed = (!source || source->onEditEnding(col, row, m_activeEdit, text, cancelled) == 1) &&
                         onEditEnding(col, row, m_activeEdit, text, cancelled);
    if (allowed) {
        if (m_activeEdit)
            m_activeEdit->ShowWindow(SW_HIDE);
        if (!cancelled)
            storeEditedText(col, row, text);
        m_editing = 0;
        if (continueEditing && m_editParent == static_cast<CWnd*>(m_cellArea) && moveOn(nextCol, nextRow))
            return 1;
    }
    if (m_editing)
        return 0;
    redrawOneCell(col, row);
    return 1;
}

// The text goes into the stored cell as the data source holds it, so that
// nothing the grid composes for display (column defaults, formats, styles)
// is written back. A number, boolean, date or currency cell converts the
// text back to its kind.
void CUGCtrl::storeEditedText(int col, int row, const wchar_t* text) {
    CUGCell composed;
    readComposedCell(col, row, &composed);
    const int kind = composed.getValueKind();
    CUGCell cell;
    readCell(col, row, &cell);
    cell.setCellText(text ? text : L"");
    if (kind >= CELLDATA_NUMBER && kind <= CELLDATA_CURRENCY)
        cell.setValueKind(kind);
    writeCell(col, row, &cell);
    redrawIfTextOverflows(col, row, text);
}

void CUGCtrl::redrawIfTextOverflows(int col, int row, const wchar_t* text) {
    if (!m_activeEdit || !text || !m_info->m_textOverflow || col + 1 >= m_info->m_colCount)
        return;
    RECT client;
    m_activeEdit->GetClientRect(&client);
    const wchar_t* neighbour = cellText(col + 1, row);
    if (client.right > columnWidth(col) || (neighbour && *neighbour))
        return;
    RECT rect{};
    getCellRect(col, row, &rect);
    CDC* dc = GetDC();
    if (!dc)
        return;
    HFONT font = reinterpret_cast<HFONT>(m_activeEdit->SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? SelectObject(dc->GetSafeHdc(), font) : nullptr;
    DrawTextW(dc->GetSafeHdc(), text, -1, &rect, DT_CALCRECT);
    if (old)
        SelectObject(dc->GetSafeHdc(), old);
    ReleaseDC(dc);
    if (rect.right - rect.left > columnWidth(col))
        redrawAll();
}

// Continues editing in (nextCol, nextRow) after a move-on key: out of a
// joined block, wrapped around the grid's edges, with the permissions of
// the data source and the derived grid. True when the next edit started.
bool CUGCtrl::moveOn(int nextCol, int nextRow) {
    const int cols = m_info->m_colCount, rows = m_info->m_rowCount;
    if (nextCol >= 0 && nextCol < cols && nextRow >= 0 && nextRow < rows)
        leaveJoinedBlock(&nextCol, &nextRow);
    if (nextCol < 0)
        nextCol = cols - 1;
    else if (nextCol >= cols)
        nextCol = 0;
    if (nextRow < 0)
        nextRow = rows - 1;
    else if (nextRow >= rows)
        nextRow = 0;
    CUGDataSource* source = m_info->m_dataSource;
    if (source && source->onEditContinuing(m_editCol, m_editRow, &nextCol, &nextRow) != 1)
        return false;
    if (!onEditMoveOn(m_editCol, m_editRow, &nextCol, &nextRow))
        return false;
    beginCellEdit(nextCol, nextRow, 0);
    return true;
}

void CUGCtrl::leaveJoinedBlock(int* nextCol, int* nextRow) {
    int startCol = *nextCol, startRow = *nextRow, endCol = 0, endRow = 0;
    if (getJoinedRange(&startCol, &startRow, &endCol, &endRow) != 0)
        return;
    if (m_editCol == startCol && *nextCol > startCol && *nextCol <= endCol)
        *nextCol += endCol - startCol;
    else if (*nextCol != startCol)
        *nextCol = startCol;
    if (m_editRow == startRow && *nextRow > startRow && *nextRow <= endRow)
        *nextRow += endRow - startRow;
    else if (*nextRow != startRow)
        *nextRow = startRow;
}

int CUGCtrl::abandonCellEdit() {
    if (m_editing)
        m_editing = 0;
    if (m_activeEdit && m_activeEdit->GetSafeHwnd()) {
        if (::GetFocus() == m_activeEdit->GetSafeHwnd() && m_cellArea->GetSafeHwnd())
            m_cellArea->SetFocus();
        m_activeEdit->ShowWindow(SW_HIDE);
    }
    return 0;
}
