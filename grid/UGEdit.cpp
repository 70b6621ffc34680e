/*
 * Implements the grid's in-cell editors. CUGEditBase::WindowProc sends keys, characters and focus
 * changes to its own handlers. The navigation keys call leave, which records cancel, move-on and
 * the next cell, then gives the focus to the control. The WM_KILLFOCUS that follows passes the
 * text and those recorded values to finishCellEdit. When the finish is refused, the control goes
 * back to the edited cell and kTakeFocusBack is posted so that the editor takes the focus again
 * later. With themes active the editor paints its themed background and its text itself. CUGEdit
 * adds catching Escape early, the I-beam cursor, and growToText, which runs on every text update.
 */
#include "UGEdit.h"

#include "CDC.h"
#include "CursorApi.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "TextApi.h"
#include "UGCtrl.h"
#include "UGDataSource.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>
#include <string>

namespace {

// Posted to an editor that has to take the focus back once the focus
// change that ended its edit is over (a refused finish, or an edit that
// moved on into another cell).
constexpr UINT kTakeFocusBack = WM_APP + 0x2B1;

// The key counts as down when the high bit of GetKeyState is set; that state is the one at the
// time the current message was generated.
bool keyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

} // namespace

// WM_CTLCOLOR is reflected back to the edit, so CtlColor below chooses its own background.
BEGIN_MESSAGE_MAP(CUGEditBase, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CUGEditBase::CUGEditBase() { m_nullBrush.CreateStockObject(NULL_BRUSH); }

CUGEditBase::~CUGEditBase() = default;

// Keys, characters and focus changes go to the handlers below, and their results are returned
// directly; the default edit handling runs only where those handlers call it. Every other message
// falls through to CEdit.
LRESULT CUGEditBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // m_ctrl may already be set before creation; otherwise the parent becomes the control,
    // provided it is a CUGCtrl.
    case WM_CREATE:
        if (!m_ctrl)
            m_ctrl = dynamic_cast<CUGCtrl*>(GetParent());
        break;
    case WM_KEYDOWN:
        // Both key messages record the key, so getLastKey reports the last key pressed before the
        // edit ended.
        m_lastKey = static_cast<int>(wParam);
        return onKeyDown(static_cast<UINT>(wParam), wParam, lParam);
    case WM_CHAR:
        m_lastKey = static_cast<int>(wParam);
        return onChar(wParam, lParam);
    case WM_SETFOCUS:
        return onSetFocus(wParam, lParam);
    case WM_KILLFOCUS:
        return onKillFocus(wParam, lParam);
    // A themed editor paints no background, so hovering and clicking repaint the cell area beneath
    // it.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        if (UGXPThemes::themesActive())
            invalidateUnderEditor();
        break;
    case WM_PAINT:
        // The paint message is taken only when the theme actually drew; otherwise the edit paints
        // the plain way.
        if (UGXPThemes::isUseThemes() && paintThemed())
            return 0;
        break;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    // The editor claims the arrows and all other keys, so a hosting dialog does not use Tab, Enter
    // or the arrows for its own navigation and they reach onKeyDown.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    // The focus is taken back only if an edit is still running, this editor is still the control's
    // active one, and it is visible; a post that arrives after the edit ended does nothing.
    case kTakeFocusBack:
        if (m_ctrl && m_ctrl->m_editing && m_ctrl->m_activeEdit == this && IsWindowVisible())
            SetFocus();
        return 0;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// The editor's window rectangle is converted from screen coordinates into the host's client
// coordinates, so exactly the host area under the editor is erased and repainted.
void CUGEditBase::invalidateUnderEditor() {
    CWnd* host = GetParent();
    if (!host || !GetSafeHwnd())
        return;
    RECT r;
    GetWindowRect(&r);
    host->ScreenToClient(&r);
    host->InvalidateRect(&r, TRUE);
    Invalidate(TRUE);
}

// Without themes a null return leaves the default colours in place; with themes the stock null
// brush leaves the background unpainted.
HBRUSH CUGEditBase::CtlColor(CDC* dc, UINT) {
    if (!UGXPThemes::themesActive())
        return nullptr;
    dc->SetBkMode(TRANSPARENT);
    return reinterpret_cast<HBRUSH>(m_nullBrush.GetSafeHandle());
}

// BeginPaint opens the paint, and EndPaint closes it on both the failing path and the successful
// one.
bool CUGEditBase::paintThemed() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(GetSafeHwnd(), &ps);
    RECT client;
    GetClientRect(&client);
    if (!hdc || !UGXPThemes::drawElement(GetSafeHwnd(), hdc, XPCellTypeData, UGXPThemes::stateFromFlags(true, true),
                                         &client, nullptr)) {
        ::EndPaint(GetSafeHwnd(), &ps);
        return false;
    }
    drawThemedLines(*CDC::FromHandle(hdc), client);
    ::EndPaint(GetSafeHwnd(), &ps);
    return true;
}

// Each line from 2 pixels inside the edges (at most 1024 characters a
// line), then the selected characters again on the selection colour. The
// editor grows with its text, so its lines start with the first.
void CUGEditBase::drawThemedLines(CDC& dc, const RECT& client) {
    // The edit's own font is selected, so the metrics and text extents match what the edit would
    // show.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ oldFont = font ? SelectObject(dc.GetSafeHdc(), font) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.GetSafeHdc(), &metrics);
    // The height is at least 1, so the loop below always advances even if tmHeight comes back 0.
    const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight));
    CString whole;
    GetWindowText(whole);
    std::wstring text(whole.GetString());
    // In a password edit every character except CR and LF shows as '*', so the text still splits
    // into the same lines.
    if (GetStyle() & ES_PASSWORD)
        std::replace_if(text.begin(), text.end(), [](wchar_t c) { return c != L'\r' && c != L'\n'; }, L'*');
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    std::size_t first = 0;
    // The condition first <= size lets text that ends in a line feed still draw its empty last
    // line. The loop also stops at the client bottom.
    for (int y = client.top + 2; first <= text.size() && y < client.bottom; y += lineHeight) {
        std::size_t stop = text.find(L'\n', first);
        if (stop == std::wstring::npos)
            stop = text.size();
        // A CR before the LF is dropped. Example: for "ab\r\ncd" the first line has stop 3, shown
        // 2 and length 2, and the next line starts at 4.
        const std::size_t shown = stop > first && text[stop - 1] == L'\r' ? stop - 1 : stop;
        const int length = static_cast<int>(std::min<std::size_t>(shown - first, 1024));
        const wchar_t* line = text.c_str() + first;
        RECT r{client.left + 2, y, client.right, y + lineHeight};
        dc.SetBkMode(TRANSPARENT);
        DrawTextW(dc.GetSafeHdc(), line, length, &r, DT_SINGLELINE | DT_NOPREFIX);
        // Selection offsets count from the start of the whole text. Subtracting first and clamping
        // to 0..length gives this line's part. Example: selection 5..9 on a line starting at 4
        // with length 3 gives from 1 and to 3.
        const int from = std::clamp(selStart - static_cast<int>(first), 0, length);
        const int to = std::clamp(selEnd - static_cast<int>(first), 0, length);
        if (from < to) {
            SIZE before{}, selected{};
            GetTextExtentPoint32W(dc.GetSafeHdc(), line, from, &before);
            GetTextExtentPoint32W(dc.GetSafeHdc(), line + from, to - from, &selected);
            RECT sel{r.left + before.cx, y, r.left + before.cx + selected.cx, y + lineHeight};
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(RGB(0, 0, 208));
            DrawTextW(dc.GetSafeHdc(), line + from, to - from, &sel, DT_SINGLELINE | DT_NOPREFIX);
        }
        first = stop + 1;
    }
    if (oldFont)
        SelectObject(dc.GetSafeHdc(), oldFont);
}

// Nothing is finished here. onKillFocus reads the recorded values when the focus move below takes
// effect.
LRESULT CUGEditBase::leave(int cancel, int moveOn, int col, int row) {
    if (moveOn && UGXPThemes::themesActive())
        invalidateUnderEditor();
    m_cancel = cancel;
    m_moveOn = moveOn;
    m_nextCol = col;
    m_nextRow = row;
    if (m_ctrl)
        m_ctrl->SetFocus();
    return 0;
}

// Each navigation key ends the edit with a target that is relative to the cell being edited. Other
// keys, and arrows that are not at a text boundary, go to the default edit handling.
LRESULT CUGEditBase::onKeyDown(UINT key, WPARAM wParam, LPARAM lParam) {
    if (!m_ctrl)
        return CEdit::WindowProc(WM_KEYDOWN, wParam, lParam);
    const int col = m_ctrl->m_editCol;
    const int row = m_ctrl->m_editRow;
    int start = 0, end = 0;
    switch (key) {
    case VK_TAB:
        return leave(0, 1, keyHeld(VK_SHIFT) ? col - 1 : col + 1, row);
    case VK_RETURN:
        // In a cell styled UGCT_NORMALMULTILINE, Ctrl+Enter neither ends the edit nor reaches the
        // default key handling.
        if (keyHeld(VK_CONTROL) && m_ctrl->m_editCell.hasProperty(CELLPROP_CELLTYPESTYLE) &&
            (m_ctrl->m_editCell.getCellTypeStyle() & UGCT_NORMALMULTILINE))
            return 0;
        return leave(0, 1, col, row + 1);
    case VK_DOWN:
        return leave(0, 1, col, row + 1);
    case VK_UP:
        return leave(0, 1, col, row - 1);
    case VK_LEFT:
        if (UGXPThemes::themesActive())
            Invalidate(TRUE);
        GetSel(start, end);
        // Left leaves the cell only when the caret is at position 0 and nothing is selected.
        if (start == end && start == 0)
            return leave(0, 1, col - 1, row);
        break;
    case VK_RIGHT: {
        if (UGXPThemes::themesActive())
            Invalidate(TRUE);
        GetSel(start, end);
        const int length = GetWindowTextLength();
        // Right leaves the cell when the caret is at the end or the whole text is selected.
        // Example: with length 4, a selection of 0..4 moves the edit to col+1.
        if ((start == end && end == length) || (start == 0 && end == length))
            return leave(0, 1, col + 1, row);
        break;
    }
    case VK_ESCAPE:
        // Escape cancels and passes the next cell already stored, so no new target is chosen.
        return leave(1, 0, m_nextCol, m_nextRow);
    case VK_DELETE: {
        // Delete produces no WM_CHAR, so it is screened here as character 127. A refusal drops the
        // key before the edit deletes anything.
        UINT del = 127;
        if (!screenKey(&del))
            return 0;
        break;
    }
    default:
        break;
    }
    return CEdit::WindowProc(WM_KEYDOWN, wParam, lParam);
}

// The data source is asked first and can veto the character; after that the control's answer
// decides. Either one may change *key. The check uses the control's current cell, not m_editCol
// and m_editRow.
int CUGEditBase::screenKey(UINT* key) {
    const int col = m_ctrl->currentColumn();
    const int row = m_ctrl->currentRow();
    if (CUGDataSource* source = m_ctrl->m_info->m_dataSource; source && !source->onEditKey(col, row, this, key))
        return 0;
    return m_ctrl->onEditKey(col, row, this, key) ? 1 : 0;
}

LRESULT CUGEditBase::onChar(WPARAM wParam, LPARAM lParam) {
    // Tab, Enter and Escape are already handled as keys in onKeyDown; dropping their characters
    // keeps them out of the text.
    if (wParam == 9 || wParam == 13 || wParam == 27)
        return 0;
    UINT key = static_cast<UINT>(wParam);
    if (m_ctrl && !screenKey(&key))
        return 0;
    // The edit inserts the key as it stands after screening, which may be a changed character.
    return CEdit::WindowProc(WM_CHAR, key, lParam);
}

LRESULT CUGEditBase::onSetFocus(WPARAM wParam, LPARAM lParam) {
    // The default focus handling runs first. The per-edit flags are then reset, so nothing left
    // over from the previous edit carries into this one.
    const LRESULT result = CEdit::WindowProc(WM_SETFOCUS, wParam, lParam);
    if (!m_ctrl)
        m_ctrl = dynamic_cast<CUGCtrl*>(GetParent());
    m_lastKey = 0;
    m_cancel = 0;
    m_moveOn = 0;
    // The caret goes to the end of the text and is scrolled into view.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(GetWindowTextLength()), 0);
    SendMessage(EM_SCROLLCARET);
    // Read-only is set for each focus and cleared again in onKillFocus, so one editor can serve
    // both read-only and writable cells.
    if (m_ctrl && m_ctrl->m_editCell.getReadOnlyFlag())
        SetReadOnly(TRUE);
    return result;
}

LRESULT CUGEditBase::onKillFocus(WPARAM wParam, LPARAM lParam) {
    if (UGXPThemes::themesActive())
        invalidateUnderEditor();
    SetReadOnly(FALSE);
    const LRESULT result = CEdit::WindowProc(WM_KILLFOCUS, wParam, lParam);
    // Only the control's active editor, during a running edit, finishes the edit; any other loss
    // of focus stops here.
    if (!m_ctrl || !m_ctrl->m_editing || m_ctrl->m_activeEdit != this)
        return result;
    const HWND next = reinterpret_cast<HWND>(wParam);
    const HWND ctrl = m_ctrl->GetSafeHwnd();
    // With cancel-on-focus-loss, the edit is cancelled when the focus goes nowhere or outside the
    // control and all its descendants. A move to one of the control's children keeps the text.
    if (m_ctrl->getCancelEditOnFocusLoss() && (!next || (next != ctrl && !::IsChild(ctrl, next))))
        m_cancel = 1;
    if (next != ctrl)
        m_ctrl->onFocusLostTo(UG_GRID, CWnd::FromHandle(next));
    // When the focus goes to the control, the control hands it on to its
    // cell area itself.
    CString text;
    GetWindowText(text);
    const int col = m_ctrl->m_editCol;
    const int row = m_ctrl->m_editRow;
    // The edited cell is read before finishCellEdit, because finishCellEdit may move the edit
    // elsewhere. A result of 0 means the edit was refused, so the control is moved back to that
    // cell.
    if (m_ctrl->finishCellEdit(text, m_cancel, m_moveOn, m_nextCol, m_nextRow) == 0) {
        m_ctrl->moveToCell(col, row);
        takeFocusBackLater();
    } else if (m_ctrl->m_editing && m_ctrl->m_activeEdit) {
        // The edit moved on: its editor takes the focus once this change
        // of focus is over.
        if (auto* next = dynamic_cast<CUGEditBase*>(m_ctrl->m_activeEdit))
            next->takeFocusBackLater();
    }
    return result;
}

void CUGEditBase::takeFocusBackLater() { PostMessage(kTakeFocusBack); }

// ---- the plain editor ---------------------------------------------------------

BEGIN_MESSAGE_MAP(CUGEdit, CUGEditBase)
    ON_WM_SETFOCUS()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
END_MESSAGE_MAP()

int CUGEdit::setAutoGrow(int on) {
    const int previous = m_autoGrow;
    m_autoGrow = on ? 1 : 0;
    return previous;
}

// Escape is caught before dispatch, and returning TRUE keeps a hosting dialog from acting on it.
// The cancel matches onKeyDown's Escape and keeps the next cell already stored.
BOOL CUGEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        m_cancel = 1;
        m_moveOn = 0;
        if (m_ctrl)
            m_ctrl->SetFocus();
        return TRUE;
    }
    return CUGEditBase::PreTranslateMessage(msg);
}

void CUGEdit::OnSetFocus(CWnd* old) {
    // Growth is decided anew for each focus: it is off when the cell's type refuses overflow, even
    // with auto-grow on.
    m_growThisEdit = m_autoGrow;
    if (m_ctrl) {
        CUGCellType* type = m_ctrl->getCellTypeByIndex(m_ctrl->m_editCell.getCellTypeIndex());
        if (!type->canOverflowCell(&m_ctrl->m_editCell))
            m_growThisEdit = 0;
    }
    // The window is sized to the starting text before that text is selected and scrolled.
    growToText();
    m_cancel = 0;
    m_moveOn = 0;
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    CEdit::OnSetFocus(old);
}

BOOL CUGEdit::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
    return TRUE;
}

// EN_UPDATE comes before the changed text is shown, so the editor grows before that text is drawn.
void CUGEdit::OnUpdate() {
    growToText();
    if (UGXPThemes::themesActive())
        invalidateUnderEditor();
}

// Grows rightwards and downwards in whole cells, never past the host
// window and never below the cell's own rectangle. At the grid's last
// column or row, where no cell lies beyond, the host's edge bounds it.
void CUGEdit::growToText() {
    // Growth also needs text overflow enabled in the grid's info and a host window for the editor.
    if (!m_growThisEdit || !m_ctrl || !m_ctrl->m_info->m_textOverflow || !m_ctrl->m_editParent)
        return;
    CWnd* host = m_ctrl->m_editParent;
    CString text;
    GetWindowText(text);
    // The padding makes the measured text a little wider than the real text, so the editor grows
    // before the caret reaches its edge.
    text += L" X X";
    RECT w;
    GetWindowRect(&w);
    host->ScreenToClient(&w);
    RECT p;
    host->GetClientRect(&p);
    // The measuring rectangle runs from the editor's left edge plus 2 to the host's right edge.
    // DT_CALCRECT with DT_WORDBREAK returns the wrapped text's size within that width.
    RECT r{w.left + 2, w.top, p.right, w.bottom};
    CDC* dc = GetDC();
    if (!dc)
        return;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ oldFont = font ? SelectObject(dc->GetSafeHdc(), font) : nullptr;
    DrawTextW(dc->GetSafeHdc(), text, text.GetLength(), &r, DT_CALCRECT | DT_WORDBREAK);
    if (oldFont)
        SelectObject(dc->GetSafeHdc(), oldFont);
    ReleaseDC(dc);
    r.left = w.left;
    // The measured height is clipped to the host.
    if (r.bottom >= p.bottom)
        r.bottom = p.bottom - 1;
    const bool cellArea = host == reinterpret_cast<CWnd*>(m_ctrl->m_cellArea);
    // When the text needs more width, the right edge snaps to the cell lying past the new edge,
    // but only in the cell area. Example: an editor at 100..180 whose text needs 230, where the
    // cell at 231 spans 200..260, gets a right edge of 259.
    if (r.right > w.right) {
        int col = 0, row = 0;
        RECT cell{};
        if (cellArea && m_ctrl->cellFromPoint(r.right + 1, r.top + 1, &col, &row, &cell) == 0)
            r.right = std::min(cell.right, p.right) - 1;
        else
            r.right = p.right - 1;
    }
    // When the text needs more height, the editor takes the host's full width, and its bottom
    // snaps to the cell below the new bottom.
    if (r.bottom > w.bottom) {
        r.right = p.right;
        int col = 0, row = 0;
        RECT cell{};
        if (cellArea && m_ctrl->cellFromPoint(r.left + 1, r.bottom + 1, &col, &row, &cell) == 0)
            r.bottom = cell.bottom - 1;
        else
            r.bottom = p.bottom - 1;
    }
    // The editor never shrinks below its current window and never reaches past the host's bottom.
    r.bottom = std::max(std::min(r.bottom, p.bottom - 1), w.bottom);
    r.right = std::max(r.right, w.right);
    if (r.right != w.right || r.bottom != w.bottom) {
        MoveWindow(&r, TRUE);
        // The covered area is validated, so the host does not repaint the cells under the moved
        // editor.
        host->ValidateRect(&r);
    }
}
