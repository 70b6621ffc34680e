// Find and replace in the grid: the platform's modeless find or replace
// dialog over the control, its buttons turned into searches of the current
// sheet's data source and into whole-text replacements of cells.

#include "UGCtrl.h"

#include "FindReplaceDialog.h"
#include "MessageBox.h"
#include "WindowApi.h"

#include <cwchar>

namespace {

// Registered once at static initialization. A failed registration gives 0, which OnWndMsg never
// takes for this message.
const UINT kFindReplaceMessage = RegisterWindowMessageW(FINDMSGSTRINGW);

} // namespace

UINT CUGCtrl::findReplaceMessage() { return kFindReplaceMessage; }

int CUGCtrl::showFindDialog() { return openFindDialog(TRUE); }

int CUGCtrl::showReplaceDialog() { return openFindDialog(FALSE); }

// m_findRunning keeps a single dialog open at a time. It is cleared when creation fails, when the
// dialog reports that it is terminating, and by closeFindDialog. FR_DOWN starts the dialog
// searching downwards.
int CUGCtrl::openFindDialog(BOOL findOnly) {
    if (m_findRunning)
        return 1;
    m_findRunning = 1;
    m_findDialog = new CFindReplaceDialog();
    if (!m_findDialog->Create(findOnly, L"", nullptr, FR_DOWN, this)) {
        delete m_findDialog;
        m_findDialog = nullptr;
        m_findRunning = 0;
        return 1;
    }
    // The whole-word box asks for matching the entire cell text.
    EnumChildWindows(
        m_findDialog->GetSafeHwnd(),
        [](HWND child, LPARAM) -> BOOL {
            // Each child's text is read into 64 characters. The first child containing the
            // whole-word label is renamed, and returning FALSE ends the enumeration.
            wchar_t text[64] = {};
            GetWindowTextW(child, text, 64);
            if (!wcsstr(text, L"&whole word"))
                return TRUE;
            SetWindowTextW(child, L"Match &entire cell text");
            return FALSE;
        },
        0);
    return 0;
}

int CUGCtrl::setFindInAllColumns(int on) {
    m_findInAllColumns = on ? 1 : 0;
    return 0;
}

// Each bit stands for the opposite of a checked box, as currentCellMatches reads them: 1 matches
// part of the text, 2 ignores case, 4 searches upwards, and 8 searches every column. With
// whole-word and match-case unchecked and down chosen, flags is 3. The dialog must be open.
int CUGCtrl::findFlags() const {
    int flags = 0;
    if (!m_findDialog->MatchWholeWord())
        flags |= 1;
    if (!m_findDialog->MatchCase())
        flags |= 2;
    if (!m_findDialog->SearchDown())
        flags |= 4;
    if (m_findInAllColumns)
        flags |= 8;
    return flags;
}

// The current cell's shown text against the search text, as the data
// source compares.
bool CUGCtrl::currentCellMatches(const CString& search, int flags) {
    CUGCell cell;
    readComposedCell(m_info->m_curCol, m_info->m_curRow, &cell);
    CString text = cell.getDisplayText() ? cell.getDisplayText() : L"";
    CString wanted = search;
    if (flags & 2) {
        text.MakeLower();
        wanted.MakeLower();
    }
    // With flag 1 the search text may stand anywhere in the cell; without it the whole text must
    // be equal.
    return (flags & 1) ? text.Find(wanted) >= 0 : text == wanted;
}

void CUGCtrl::replaceCellText(int col, int row, const CString& text) {
    setCellTextAt(col, row, text);
    redrawOneCell(col, row);
}

// A data column back to the first grid column that shows it.
int CUGCtrl::gridColumnOfData(int dataCol) const {
    // A data column that no grid column shows is returned as it stands.
    for (int c = 0; c < m_info->m_colCount; ++c)
        if (dataColumnOf(c) == dataCol)
            return c;
    return dataCol;
}

LRESULT CUGCtrl::onFindReplaceMessage(WPARAM, LPARAM) {
    if (!m_findDialog || !m_findDialog->GetSafeHwnd())
        return 1;
    if (m_findDialog->IsTerminating()) {
        m_findRunning = 0;
        m_findDialog = nullptr;
        Invalidate(TRUE);
        return 1;
    }
    int col = m_info->m_curCol, row = m_info->m_curRow;
    const CString search = m_findDialog->GetFindString();
    const CString replacement = m_findDialog->GetReplaceString();
    const int flags = findFlags();
    const bool replaceAll = m_findDialog->ReplaceAll() != FALSE;
    // Replace first rewrites the current cell if it matches, then searches on from that cell.
    if (m_findDialog->ReplaceCurrent() && currentCellMatches(search, flags))
        replaceCellText(col, row, replacement);
    bool found = false;
    int firstCol = -1, firstRow = -1;
    // findNext moves col and row to the next match. For Replace All the first match is remembered,
    // and the loop stops when the search comes back to it. A replacement that still matches is
    // therefore not replaced again round the grid, and every other match, the first included, is
    // replaced once.
    while (findNext(search, &col, &row, flags) == 0) {
        found = true;
        col = gridColumnOfData(col);
        moveToCell(col, row);
        if (!replaceAll)
            break;
        if (col == firstCol && row == firstRow)
            break;
        if (firstCol < 0) {
            firstCol = col;
            firstRow = row;
        }
        replaceCellText(col, row, replacement);
    }
    if (!found) {
        MessageBoxW(m_findDialog->GetSafeHwnd(), L"Item not found", L"Not Found", MB_OK);
        m_findDialog->SetFocus();
    }
    return 0;
}

BOOL CUGCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The dialog's notifications are answered here and not passed on to the base class.
    if (message == kFindReplaceMessage && message != 0) {
        const LRESULT answer = onFindReplaceMessage(wParam, lParam);
        if (result)
            *result = answer;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CUGCtrl::closeFindDialog() {
    if (m_findDialog && m_findDialog->GetSafeHwnd()) {
        // The member is cleared before DestroyWindow, so a find message handled during the
        // destruction finds no dialog and returns at once.
        CFindReplaceDialog* dialog = m_findDialog;
        m_findDialog = nullptr;
        dialog->DestroyWindow();
    }
    m_findDialog = nullptr;
    m_findRunning = 0;
}
