/*
 * Creates each control class's window under the layer's class name for it and holds the members
 * that need more than one message, a buffer or a filled structure. Every Create except the
 * tooltip's goes through createControl, so only the class name differs between the controls.
 * CToolTipCtrl instead makes a popup with CreateEx, without a rectangle or id. Text getters either
 * ask for the length first or grow a buffer, then trim the string to the length the message
 * answered. CCheckListBox switches its marks on with the layer's private message once the window's
 * Control exists: at once when it takes over a window, or after WM_CREATE for a window it creates.
 */
#include "ControlClasses.h"

#include "Control.h"
#include "Win32.h"

#include <functional>
#include <string>

namespace {

// The qualified call names CWnd's own Create, which the Create each control class declares would
// otherwise hide.
BOOL createControl(CWnd& wnd, LPCWSTR cls, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return wnd.CWnd::Create(cls, text, style, rect, parent, id);
}

// A text fetched by length first, for the list and combo boxes.
CString fetchText(int length, const std::function<void(LPWSTR)>& fill) {
    // A negative length, such as LB_ERR or CB_ERR for a bad index, yields an empty string without
    // calling fill.
    if (length < 0)
        return CString();
    // One extra character holds the terminator the message writes: for a length of 5 the buffer is
    // 6 wide and is cut back to 5 after filling.
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    fill(buffer.data());
    buffer.resize(static_cast<std::size_t>(length));
    return CString(buffer);
}

} // namespace

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"Static", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"Button", caption, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"Edit", nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0;
    DWORD e = 0;
    // EM_GETSEL writes the start and end into the two DWORDs whose addresses it gets, so neither
    // is limited to 16 bits.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    // The caret is scrolled into view only by the second message, so noScroll TRUE leaves the view
    // where it was.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"ListBox", nullptr, style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const {
    text = fetchText(GetTextLen(index), [&](LPWSTR buffer) { GetText(index, buffer); });
}

void CCheckListBox::SetCheck(int index, int check) {
    SendMessage(platform::kCheckListSetCheck, static_cast<WPARAM>(index), check);
}

int CCheckListBox::GetCheck(int index) const {
    return static_cast<int>(SendMessage(platform::kCheckListGetCheck, static_cast<WPARAM>(index)));
}

void CCheckListBox::PreSubclassWindow() {
    // The base runs first so the window is attached before the message is sent; findControl is
    // non-null only when the layer has already made the window's Control, as for a dialog item
    // being taken over.
    CListBox::PreSubclassWindow();
    // A window being created has no list yet: WM_CREATE gives it the marks.
    if (platform::findControl(m_hWnd))
        SendMessage(platform::kCheckListEnable);
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base handles WM_CREATE first so the layer's Control and its list exist; a result of -1
    // means creation is failing, and then no marks are switched on.
    const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && result == 0)
        SendMessage(platform::kCheckListEnable);
    return result;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"ComboBox", nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
    text = fetchText(GetLBTextLen(index), [&](LPWSTR buffer) { GetLBText(index, buffer); });
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"ScrollBar", nullptr, style, rect, parent, id);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"msctls_trackbar32", nullptr, style, rect, parent, id);
}

void CSliderCtrl::SetRange(int min, int max, BOOL redraw) {
    // The minimum is set without a redraw, so at most one redraw happens, after both limits are in
    // place.
    SetRangeMin(min, FALSE);
    SetRangeMax(max, redraw);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"msctls_updown32", nullptr, style, rect, parent, id);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"msctls_progress32", nullptr, style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE range{};
    // PBM_GETRANGE fills both limits into range whatever wParam chooses for its return value,
    // which is not used here.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"SysTabControl32", nullptr, style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int index, LPCWSTR text) {
    TCITEM item;
    // Only the text is marked valid, so the new tab gets no image or item parameter.
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(index, &item);
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"SysListView32", nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int index, LPCWSTR heading, int format, int width, int subItem) {
    LVCOLUMN column;
    // A width or subItem of -1 leaves that field out of the mask so the control keeps its own
    // choice; a width of 80 adds LVCF_WIDTH with cx 80.
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = format;
    column.pszText = const_cast<LPWSTR>(heading);
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::InsertItem(int index, LPCWSTR text) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text) {
    LVITEM item;
    // LVM_SETITEMTEXTW takes the row from wParam and reads only the sub-item and text from the
    // structure.
    item.iSubItem = subItem;
    item.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // The message copies at most the buffer less one: grow it until the
    // text fits with room to spare.
    for (std::size_t size = 256;; size *= 4) {
        std::wstring buffer(size, L'\0');
        LVITEM item;
        item.iSubItem = subItem;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(size);
        const auto length = static_cast<std::size_t>(
            SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        // Sizes go 256, 1024, 4096 and on; a 255-character text fills a 256 buffer to 255, and 256
        // is not below 256, so the loop retries with 1024, where 255 + 1 is below 1024 and the
        // text is returned.
        if (length + 1 < size) {
            buffer.resize(length);
            return CString(buffer);
        }
    }
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A failed GetItem and a stored value of 0 both come back as 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // The tooltip is a popup owned by parent's window, at the default position and size, with no
    // menu or id.
    return CreateEx(0, L"tooltips_class32", nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

TOOLINFO CToolTipCtrl::toolInfo(CWnd* wnd, UINT_PTR toolId) const {
    TOOLINFO info;
    if (!wnd)
        return info;
    // Id 0 stands for the window itself: its parent owns the tool and the window's handle is the
    // id, marked by TTF_IDISHWND; any other id is a rectangle tool of wnd.
    if (toolId == 0) {
        info.hwnd = ::GetParent(wnd->m_hWnd);
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    } else {
        info.hwnd = wnd->m_hWnd;
        info.uId = toolId;
    }
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text, const RECT* toolRect, UINT_PTR toolId) {
    if (!wnd)
        return FALSE;
    TOOLINFO info = toolInfo(wnd, toolId);
    // Without toolRect the rectangle stays as toolInfo left it.
    if (toolRect)
        info.rect = *toolRect;
    info.lpszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info = toolInfo(wnd, toolId);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info = toolInfo(wnd, toolId);
    info.lpszText = const_cast<LPWSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, const RECT* rect) {
    // A null rectangle sends nothing.
    if (!rect)
        return;
    TOOLINFO info = toolInfo(wnd, toolId);
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(*this, L"SysAnimate32", nullptr, style, rect, parent, id);
}
