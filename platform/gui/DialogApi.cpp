#include "DialogApi.h"

#include "Control.h"
#include "DesktopX11.h"
#include "HandlerFailure.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "TextApi.h"
#include "Win32.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowWidget.h"

#include <QWidget>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseX = 0;
    int baseY = 0;
    UINT defId = IDOK;
    // The control that had the keys when the dialog was last deactivated.
    HWND lastFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    platform::ModalWindows* modal = nullptr;  // while a modal loop runs the dialog
};

std::unordered_map<HWND, DialogState>& states() {
    static std::unordered_map<HWND, DialogState> map;
    return map;
}

DialogState* stateOf(HWND dialog) {
    auto it = states().find(dialog);
    return it == states().end() ? nullptr : &it->second;
}

// Windows' rule: the width is the average of the 52 letters, rounded.
POINT baseUnitsOf(HFONT font) {
    POINT units{6, 13};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    SIZE extent{};
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, letters, 52, &extent)) {
        units.x = (extent.cx / 26 + 1) / 2;
        units.y = metrics.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return units;
}

bool isClass(const std::wstring& name, const wchar_t* wanted) {
    const std::size_t n = std::wcslen(wanted);
    return name.size() == n && std::equal(name.begin(), name.end(), wanted, [](wchar_t a, wchar_t b) {
               return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
           });
}

// The pixels an item needs beside its one line of text: a check box or a
// radio button draws its box before the text, a push button its frame
// around it. -1 for an item whose text is not one line of a fixed width.
int singleLineExtra(const platform::DialogItem& item, int lineHeight, int height) {
    if (item.text.empty())
        return -1;
    if (isClass(item.className, L"Static")) {
        const DWORD type = item.style & SS_TYPEMASK;
        const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        if (!wraps && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
            return -1;
        return wraps && height >= 2 * lineHeight ? -1 : 0;
    }
    if (!isClass(item.className, L"Button") || (item.style & BS_MULTILINE))
        return -1;
    switch (item.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return 8;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return GetSystemMetrics(SM_CXMENUCHECK) + 7;
    default:
        return -1;
    }
}

// Dialog units follow the dialog font's average letter width, but the fonts
// the layer maps the dialog fonts to are wider than the ones the templates
// were laid out for, so a label or a button could cut its text. The
// horizontal unit grows until every one-line text fits its item (by half
// again at most), and the layout keeps its proportions.
int fittedBaseX(const platform::DialogTemplate& t, HFONT font, POINT units) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    int fitted = units.x;
    for (const platform::DialogItem& item : t.items) {
        const int extra = singleLineExtra(item, units.y, MulDiv(item.cy, units.y, 8));
        if (extra < 0 || item.cx <= 0)
            continue;
        RECT r{0, 0, 0, 0};
        const UINT prefix = (isClass(item.className, L"Static") && (item.style & SS_NOPREFIX)) ? DT_NOPREFIX : 0;
        DrawTextW(dc, item.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | prefix);
        const int need = static_cast<int>(r.right - r.left) + extra;
        fitted = std::max(fitted, (need * 4 + item.cx - 1) / item.cx);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::min(fitted, units.x * 3 / 2);
}

HFONT makeFont(int pointSize, const std::wstring& face) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(pointSize, 96, 72);
    lf.lfWeight = FW_NORMAL;
    const std::size_t n = std::min(face.size(), std::size(lf.lfFaceName) - 1);
    std::copy_n(face.begin(), n, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// The system font of dialogs without a font of their own.
HFONT systemFont() {
    static HFONT font = makeFont(10, L"MS Sans Serif");
    return font;
}

bool hasStyle(HWND h, DWORD bits) {
    return (static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & bits) == bits;
}

// Controls in Tab order, looking into control parents (child dialogs). The
// dialog itself may still be hidden: a control counts by its own style.
void collectControls(HWND parent, std::vector<HWND>& out) {
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!hasStyle(h, WS_VISIBLE))
            continue;
        if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            collectControls(h, out);
        else
            out.push_back(h);
    }
}

bool isTabStop(HWND h) {
    return hasStyle(h, WS_TABSTOP) && IsWindowEnabled(h);
}

HWND nextOf(const std::vector<HWND>& candidates, HWND from, bool previous, bool (*accept)(HWND)) {
    if (candidates.empty())
        return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(candidates.size());
    const auto at = std::find(candidates.begin(), candidates.end(), from);
    std::ptrdiff_t i = at == candidates.end() ? (previous ? n : -1) : at - candidates.begin();
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        i = ((previous ? i - 1 : i + 1) % n + n) % n;
        if (accept(candidates[static_cast<std::size_t>(i)]))
            return candidates[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

UINT dialogCode(HWND control, MSG* msg = nullptr) {
    return static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

void focusControl(HWND control) {
    if (!control)
        return;
    SetFocus(control);
    if (dialogCode(control) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

HWND focusIn(HWND dialog) {
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? focus : nullptr;
}

void pressDefault(HWND dialog, HWND target) {
    UINT id = 0;
    HWND button = nullptr;
    if (target && (dialogCode(target) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = target;
        id = static_cast<UINT>(GetDlgCtrlID(target));
    } else {
        const auto def = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        button = GetDlgItem(dialog, static_cast<int>(id));
    }
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void sendHelp(HWND target) {
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(target);
    info.hItemHandle = target;
    GetCursorPos(&info.MousePos);
    SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// The dialog whose controls Tab goes round: a child dialog (a page,
// DS_CONTROL) is one part of the dialog it lies in, so that Tab goes on from
// its last control to that dialog's next one and comes back to it.
HWND tabDialogOf(HWND dialog) {
    for (HWND parent = GetParent(dialog); hasStyle(dialog, WS_CHILD) &&
                                          (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && parent &&
                                          stateOf(parent);
         parent = GetParent(dialog))
        dialog = parent;
    return dialog;
}

// The letter that a single "&" underlines in a control's text, lower case;
// 0 when there is none ("&&" shows an ampersand).
wchar_t mnemonicOf(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

std::wstring windowText(HWND h) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The control that the underlined letter of control `at` (of the dialog's
// controls in Tab order) gives the keys to: the button itself, or for a
// label (a static text, a group box) the next Tab stop after it. Null when
// the control has no underlined letter `key` or is disabled, or when the
// control it names is (a label disabled with its field names nothing).
HWND mnemonicTarget(const std::vector<HWND>& controls, std::size_t at, wchar_t key) {
    const HWND control = controls[at];
    const UINT code = dialogCode(control);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC)))
        return nullptr;  // an edit's or a list's text is what the user typed or chose
    if (code & DLGC_STATIC) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
        const DWORD type = style & SS_TYPEMASK;
        wchar_t className[16]{};
        GetClassNameW(control, className, 16);
        const bool groupBox = isClass(className, L"Button");
        const bool text = type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
        if (!groupBox && (!text || (style & SS_NOPREFIX)))
            return nullptr;
    }
    if (mnemonicOf(windowText(control)) != key || !IsWindowEnabled(control))
        return nullptr;
    if (code & DLGC_STATIC) {
        for (std::size_t i = at + 1; i < controls.size(); ++i)
            if (hasStyle(controls[i], WS_TABSTOP))
                return IsWindowEnabled(controls[i]) ? controls[i] : nullptr;
        return nullptr;
    }
    return control;
}

// A letter underlined in a control's text: typed with Alt (WM_SYSCHAR), or
// alone (WM_CHAR) while the control with the keys takes no characters. One
// button with the letter is pressed as a click would (it takes the keys, a
// check box or radio button of an automatic style changes its check); a
// label gives the keys to the control after it. Several controls with the
// letter take the keys in turn, from the one after the focus on.
bool handleMnemonic(HWND dialog, MSG* msg) {
    const auto typed = static_cast<wint_t>(msg->wParam);
    if (typed < 0x20 || typed == 0x7F)
        return false;  // Tab, Enter, Escape and Ctrl with a letter
    if (msg->message == WM_CHAR && msg->hwnd != dialog &&
        (dialogCode(msg->hwnd, msg) & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)))
        return false;
    const auto key = static_cast<wchar_t>(std::towlower(typed));
    std::vector<HWND> controls;
    collectControls(dialog, controls);
    if (controls.empty())
        return false;
    const HWND focus = focusIn(dialog);
    const auto at = std::find(controls.begin(), controls.end(), focus);
    const std::size_t start = at == controls.end() ? 0 : static_cast<std::size_t>(at - controls.begin()) + 1;
    std::vector<HWND> targets;
    std::vector<bool> pressed;
    for (std::size_t k = 0; k < controls.size(); ++k) {
        const std::size_t i = (start + k) % controls.size();
        const HWND target = mnemonicTarget(controls, i, key);
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) {
            targets.push_back(target);
            pressed.push_back(target == controls[i]);
        }
    }
    if (targets.empty())
        return false;
    const HWND target = targets.front();
    if (targets.size() > 1 || !pressed.front()) {
        focusControl(target);
        return true;
    }
    SetFocus(target);
    if (IsWindow(target))
        SendMessageW(target, BM_CLICK, 0, 0);
    return true;
}

bool handleDialogKey(HWND dialog, MSG* msg) {
    HWND target = msg->hwnd;
    const UINT code = target == dialog ? 0 : dialogCode(target, msg);
    if (code & DLGC_WANTMESSAGE)
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        const HWND round = tabDialogOf(dialog);
        focusControl(GetNextDlgTabItem(round, focusIn(round), shift));
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) || target == dialog)
            return false;
        HWND next = GetNextDlgGroupItem(dialog, target, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        if (next && next != target) {
            focusControl(next);
            if (dialogCode(next) & DLGC_RADIOBUTTON)
                SendMessageW(next, BM_CLICK, 0, 0);
        }
        return true;
    }
    case VK_RETURN:
        pressDefault(dialog, target == dialog ? nullptr : target);
        return true;
    case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    case VK_F1:
        sendHelp(target);
        return true;
    default:
        return false;
    }
}

void setDefaultButton(HWND dialog, DialogState& state, UINT id) {
    HWND old = GetDlgItem(dialog, static_cast<int>(state.defId));
    if (old && (dialogCode(old) & DLGC_DEFPUSHBUTTON))
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    state.defId = id;
    HWND button = GetDlgItem(dialog, static_cast<int>(id));
    if (button && (dialogCode(button) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Messages whose answer is the dialog procedure's return value itself.
bool answersDirectly(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

LRESULT defaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = stateOf(dialog);
    switch (message) {
    case WM_CLOSE:
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return state ? static_cast<LRESULT>(MAKELONG(state->defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
        if (state)
            setDefaultButton(dialog, *state, static_cast<UINT>(wParam));
        return TRUE;
    case WM_SETFONT:
        if (state)
            state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_NEXTDLGCTL: {
        HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, focusIn(dialog), wParam != 0);
        focusControl(next);
        return 0;
    }
    case WM_ACTIVATE:
        // The dialog remembers which control had the keys when another
        // window took them (a message box, another window of the program),
        // and gives them back to it when it is activated again.
        if (state && LOWORD(wParam) == WA_INACTIVE)
            state->lastFocus = focusIn(dialog);
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_SETFOCUS:
        if (!focusIn(dialog)) {
            // The control that had the keys gets them back with its selection
            // as it was, so that a character typed replaces what is selected;
            // without one, the first Tab stop gets them, its text selected.
            const HWND last = state ? std::exchange(state->lastFocus, nullptr) : nullptr;
            if (last && IsChild(dialog, last) && IsWindowVisible(last) && IsWindowEnabled(last))
                SetFocus(last);
            else
                focusControl(GetNextDlgTabItem(dialog, nullptr, FALSE));
        }
        return 0;
    case WM_NCDESTROY:
        if (state) {
            if (state->ownsFont)
                DeleteObject(state->font);
            states().erase(dialog);
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

bool controlFailed(HWND control, const platform::DialogTemplate& t) {
    return !control && !(t.style & DS_NOFAILCREATE);
}

} // namespace

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC))) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        // FALSE from WM_INITDIALOG means the procedure set the focus itself.
        if (message == WM_INITDIALOG)
            return handled;
        if (handled) {
            if (answersDirectly(message))
                return handled;
            return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
        }
    }
    if (!IsWindow(dialog))
        return 0;
    return defaultDialogHandling(dialog, message, wParam, lParam);
}

namespace platform {

WNDCLASSW dialogWindowClass() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefDlgProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    return wc;
}

HWND createDialog(const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
    const bool ownFont = t.pointSize > 0;
    HFONT font = ownFont ? makeFont(t.pointSize, t.faceName) : systemFont();
    POINT units = baseUnitsOf(font);
    units.x = fittedBaseX(t, font, units);
    const auto horizontal = [&](int v) { return MulDiv(v, units.x, 4); };
    const auto vertical = [&](int v) { return MulDiv(v, units.y, 8); };

    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    RECT frame{0, 0, horizontal(t.cx), vertical(t.cy)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    POINT at{horizontal(t.x), vertical(t.y)};
    HWND owner = parent;
    if (!(style & WS_CHILD) && parent) {
        owner = GetAncestor(parent, GA_ROOT);
        ClientToScreen(parent, &at);
    }
    const std::wstring cls = t.className.empty() ? std::wstring(WC_DIALOG) : t.className;
    HWND dialog = CreateWindowExW(exStyle, cls.c_str(), t.caption.c_str(), style, at.x, at.y,
                                  frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, nullptr, nullptr);
    if (!dialog) {
        if (ownFont)
            DeleteObject(font);
        return nullptr;
    }
    DialogState& state = states()[dialog];
    state.font = font;
    state.ownsFont = ownFont;
    state.baseX = units.x;
    state.baseY = units.y;
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItem& item : t.items) {
        HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                       horizontal(item.x), vertical(item.y), horizontal(item.cx), vertical(item.cy),
                                       dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr,
                                       nullptr);
        if (controlFailed(control, t) || !IsWindow(dialog)) {
            DestroyWindow(dialog);
            return nullptr;
        }
        if (!control)
            continue;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (dialogCode(control) & DLGC_DEFPUSHBUTTON)
            stateOf(dialog)->defId = item.id;
    }
    if (!(style & WS_CHILD) && ((style & DS_CENTER) || (t.x == 0 && t.y == 0)))
        centerOnOwner(dialog);
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog))
        return nullptr;
    if (setFocus)
        focusControl(GetNextDlgTabItem(dialog, nullptr, FALSE));
    if (t.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

void centerOnOwner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT area = monitors().front().work;
    if (owner)
        GetWindowRect(owner, &area);
    const POINT at = centredInWorkArea(dialog, area);
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND modalOwner(HWND parent) {
    if (parent)
        return GetAncestor(parent, GA_ROOT);
    return GetActiveWindow();
}

namespace {

// The running modal loops, the outermost first.
std::vector<ModalWindows*>& modalLoops() {
    static std::vector<ModalWindows*> loops;
    return loops;
}

ModalWindows::Watcher& watcher() {
    static ModalWindows::Watcher watching;
    return watching;
}

} // namespace

void ModalWindows::setWatcher(Watcher watching) {
    watcher() = std::move(watching);
}

ModalWindows::ModalWindows(HWND owner, std::function<void()> end) : m_end(std::move(end)) {
    m_waitingOwner = owner;
    if (owner && IsWindowEnabled(owner)) {
        m_owner = owner;
        EnableWindow(owner, FALSE);
    }
    // A dialog opened from a tool window is modal for the whole program: the
    // main window that owns the tool window waits too, so its menus and
    // shortcuts (Ctrl+A in a file name field) stay out of the dialog's way.
    const HWND root = owner ? GetAncestor(owner, GA_ROOTOWNER) : nullptr;
    if (root && root != owner) {
        m_waitingRoot = root;
        if (IsWindowEnabled(root)) {
            m_root = root;
            EnableWindow(root, FALSE);
        }
    }
    // The tool windows of the program wait too: a second click on the
    // button of a tool window that asked for a dialog owned by the main
    // window would stack a second dialog.
    if (const HWND top = root ? root : owner; const Window* w = findWindow(top)) {
        const std::vector<HWND> owned = w->owned;
        for (HWND h : owned)
            if (h != owner && (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) && IsWindowVisible(h) &&
                IsWindowEnabled(h)) {
                m_tools.push_back(h);
                EnableWindow(h, FALSE);
            }
    }
    modalLoops().push_back(this);
    if (watcher())
        watcher()(*this, true);
}

ModalWindows::~ModalWindows() {
    if (watcher())
        watcher()(*this, false);
    enableAgain();
    auto& loops = modalLoops();
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
    if (m_closeAfter && IsWindow(m_closeAfter))
        PostMessageW(m_closeAfter, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool ModalWindows::enableAgain() {
    for (HWND h : std::exchange(m_tools, {}))
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    if (m_root && IsWindow(m_root))
        EnableWindow(m_root, TRUE);
    m_root = nullptr;
    const HWND owner = std::exchange(m_owner, nullptr);
    if (!owner || !IsWindow(owner))
        return false;
    EnableWindow(owner, TRUE);
    return true;
}

void ModalWindows::handBackFrom(HWND dialog) {
    const Window* w = findWindow(dialog);
    handBack(w && w->widget && w->widget->isActiveWindow(), w ? w->activatedFrom : nullptr);
}

void ModalWindows::handBackFrom(QWidget* dialog) {
    handBack(dialog && dialog->isActiveWindow(), nullptr);
}

void ModalWindows::handBack(bool hadKeyboard, HWND askedFrom) {
    const bool enabled = enableAgain();
    HWND owner = m_waitingOwner;
    if (!owner || !IsWindow(owner) || !IsWindowVisible(owner))
        return;
    // A dialog asked from a tool window of the owner (a file dialog whose
    // owner is the main window, asked from the flight recorder) gives the
    // keyboard back to that window, where the user was.
    owner = activationReturnsTo(owner, askedFrom);
    if (const Window* w = findWindow(owner); hadKeyboard && w && w->widget)
        giveDesktopKeyboardTo(w->widget.get());
    if (enabled || hadKeyboard)
        SetActiveWindow(owner);
}

void ModalWindows::end() {
    if (m_end && !std::exchange(m_ending, true))
        m_end();
}

bool ModalWindows::closing() {
    const auto& loops = modalLoops();
    return std::any_of(loops.begin(), loops.end(), [](const ModalWindows* loop) { return loop->m_closeAfter; });
}

bool closeAfterModalLoops(HWND window) {
    const std::vector<ModalWindows*> loops = modalLoops();
    const auto outermost =
        std::find_if(loops.begin(), loops.end(), [window](const ModalWindows* loop) { return loop->keeps(window); });
    if (outermost == loops.end())
        return false;
    if (!(*outermost)->m_closeAfter)
        (*outermost)->m_closeAfter = window;
    // The innermost first; a loop that ends leaves the stack only once its
    // caller has returned, so every one of them is still here.
    for (auto it = loops.end(); it != outermost;)
        (*--it)->end();
    return true;
}

namespace {

// Ends a modal dialog from outside: as Escape does, and when the dialog
// keeps itself open, with the answer it gives when closed.
void endFromOutside(HWND dialog, INT_PTR closedAnswer) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    if (const DialogState* state = stateOf(dialog); state && !state->ended)
        EndDialog(dialog, closedAnswer);
}

} // namespace

INT_PTR runModalDialog(HWND dialog, HWND owner, DialogMessageFilter translate, INT_PTR closedAnswer) {
    ModalWindows waiting(owner, [dialog, closedAnswer] { endFromOutside(dialog, closedAnswer); });
    if (DialogState* state = stateOf(dialog))
        state->modal = &waiting;
    // Asked for while the program closes under its modal loops, the dialog
    // ends before it shows.
    if (ModalWindows::closing())
        endFromOutside(dialog, closedAnswer);
    else if (!IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    INT_PTR result = -1;
    MSG msg;
    for (;;) {
        const DialogState* state = stateOf(dialog);
        if (!state)
            break;
        if (state->ended) {
            result = state->result;
            break;
        }
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        // Enter and Escape send the dialog's commands from inside the
        // dialog's own translation.
        try {
            const bool taken = translate ? translate(dialog, &msg) : IsDialogMessageW(dialog, &msg) != FALSE;
            if (!taken) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } catch (...) {
            reportHandlerFailure(&msg);
        }
    }
    if (DialogState* state = stateOf(dialog))
        state->modal = nullptr;
    if (waiting.enableAgain())
        SetActiveWindow(owner);
    return result;
}

} // namespace platform

HWND CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc, LPARAM param) {
    const auto t = platform::readDialogTemplate(dialogTemplate);
    return t ? platform::createDialog(*t, parent, proc, param) : nullptr;
}

HWND CreateDialogParamW(HINSTANCE, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    const auto t = platform::findDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)));
    return t ? platform::createDialog(*t, parent, proc, param) : nullptr;
}

namespace {

INT_PTR runDialogBox(const std::optional<platform::DialogTemplate>& t, HWND parent, DLGPROC proc, LPARAM param) {
    if (!t)
        return -1;
    HWND owner = platform::modalOwner(parent);
    HWND dialog = platform::createDialog(*t, owner, proc, param);
    if (!dialog)
        return -1;
    const INT_PTR result = platform::runModalDialog(dialog, owner);
    DestroyWindow(dialog);
    return result;
}

} // namespace

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc, LPARAM param) {
    return runDialogBox(platform::readDialogTemplate(dialogTemplate), parent, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    return runDialogBox(platform::findDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName))),
                        parent, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = stateOf(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    if (state->modal)
        state->modal->handBackFrom(dialog);
    ShowWindow(dialog, SW_HIDE);
    // The modal loop looks at the end after each message; when the end
    // comes from outside a message (a Qt widget's own signal), nothing else
    // would wake it.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    // The application's message filter sees the dialog's messages first:
    // the main window's accelerators work from every dialog and tool window.
    if (CallMsgFilterW(msg, MSGF_DIALOGBOX))
        return TRUE;
    if (msg->message == WM_KEYDOWN && handleDialogKey(dialog, msg))
        return TRUE;
    if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && handleMnemonic(dialog, msg))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls;
    collectControls(dialog, controls);
    HWND next = nextOf(controls, control, previous != FALSE, isTabStop);
    return next ? next : control;
}

HWND GetNextDlgGroupItem(HWND, HWND control, BOOL previous) {
    if (!IsWindow(control))
        return nullptr;
    std::vector<HWND> group = platform::groupOf(control);
    HWND next = nextOf(group, control, previous != FALSE,
                       [](HWND h) { return hasStyle(h, WS_VISIBLE) && IsWindowEnabled(h); });
    return next ? next : control;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    const bool negative = isSigned && i < text.size() && text[i] == L'-';
    if (negative || (i < text.size() && text[i] == L'+'))
        ++i;
    const std::size_t firstDigit = i;
    unsigned long long value = 0;
    const unsigned long long limit = isSigned ? (negative ? 0x80000000ull : 0x7fffffffull) : 0xffffffffull;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + static_cast<unsigned>(text[i] - L'0');
        if (value > limit)
            return 0;
        ++i;
    }
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    if (i == firstDigit || i != text.size())
        return 0;
    if (translated)
        *translated = TRUE;
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(value)) : static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::wstring text = isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        if (buffer && maxCount > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(control, buffer, maxCount));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    static const POINT units = baseUnitsOf(systemFont());
    return MAKELONG(units.x, units.y);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    const DialogState* state = stateOf(dialog);
    if (!rect || !state)
        return FALSE;
    rect->left = MulDiv(rect->left, state->baseX, 4);
    rect->right = MulDiv(rect->right, state->baseX, 4);
    rect->top = MulDiv(rect->top, state->baseY, 8);
    rect->bottom = MulDiv(rect->bottom, state->baseY, 8);
    return TRUE;
}
