/*
 * Maps window handles to the framework's window objects and routes their messages. An object
 * enters the permanent map through Attach, usually via SubclassWindow, which also points the
 * window's procedure at AfxWndProc; a handle with no such object gets a temporary wrapper from
 * FromHandle that lives until DeleteTempMap. AfxWndProc records the message for Default and hands
 * it to the object's WindowProc, whose OnWndMsg splits it into command, notification and
 * message-map dispatch, offering control messages to the control's own object first, and it
 * detaches the object at WM_NCDESTROY. CreateEx marks the object being made in a thread-local, so
 * the create hook subclasses the new window before its first message.
 */
#include "CWnd.h"

#include "CCmdUI.h"
#include "CFrameWnd.h"
#include "ShellApi.h"
#include "Win32.h"
#include "WindowInternals.h"
#include "WindowManager.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Attached objects by handle; the map does not own them, and each entry is removed by its own
// object's Detach.
std::unordered_map<HWND, CWnd*>& permanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// Wrappers FromHandle makes for handles with no attached object; owned here, so every such pointer
// dangles once DeleteTempMap runs.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& temporaryMap() {
    static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

// The message AfxWndProc is handling, for Default().
thread_local MSG t_current{};
// The window whose control notifications are ignored (data exchange).
thread_local HWND t_lockoutNotify = nullptr;
// The object whose window CreateEx is making: the first window created
// after it is set is attached to it before its first message.
thread_local CWnd* t_creating = nullptr;

// Registers the hook once per process. The hook clears t_creating before subclassing, so only the
// first window created after the mark is set is attached to that object.
void installCreateHook() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    platform::WindowManager::instance().setCreateHook([](HWND hwnd) {
        CWnd* wnd = t_creating;
        if (!wnd)
            return;
        t_creating = nullptr;
        wnd->SubclassWindow(hwnd);
    });
}

} // namespace

// Objects carrying the special z-order handles, for SetWindowPos's insertAfter argument.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // Only the object that owns the map entry destroys its window; a temporary wrapper or a
    // detached object leaves it alone. With no saved procedure the window keeps AfxWndProc, which
    // then finds no object and falls back to DefWindowProcW.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // The derived parts are gone: no more messages may reach this
        // object while its window is destroyed.
        const HWND hwnd = UnsubclassWindow();
        ::DestroyWindow(hwnd);
    }
}

// Never makes a wrapper: null for any handle not attached.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto it = permanentMap().find(hwnd);
    return it == permanentMap().end() ? nullptr : it->second;
}

// An attached object wins; otherwise one wrapper per handle is made on first request and the same
// pointer returned until DeleteTempMap. A null handle gives null.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    auto& slot = temporaryMap()[hwnd];
    if (!slot)
        slot = std::make_unique<CWnd>(hwnd);
    return slot.get();
}

void CWnd::DeleteTempMap() {
    temporaryMap().clear();
}

// Fails when the handle is not a live window, the object already has one, or another object owns
// the handle, so each handle has at most one permanent object. The window procedure is not changed
// here.
BOOL CWnd::Attach(HWND hwnd) {
    if (!::IsWindow(hwnd) || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    permanentMap()[hwnd] = this;
    return TRUE;
}

// The entry is erased only when this object owns it, so detaching a wrapper never removes the
// attached object's entry. m_hWnd is always cleared; the old handle, or null, is returned.
HWND CWnd::Detach() {
    const HWND hwnd = m_hWnd;
    if (hwnd && FromHandlePermanent(hwnd) == this) {
        permanentMap().erase(hwnd);
        platform::forgetToolTipsOf(hwnd);
    }
    m_hWnd = nullptr;
    return hwnd;
}

// PreSubclassWindow runs after attaching and before the procedure changes; the previous procedure
// is kept for DefWindowProc.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd))
        return FALSE;
    PreSubclassWindow();
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Keeping AfxWndProc as the previous procedure would make DefWindowProc call straight back
    // into AfxWndProc, so none is kept and DefWindowProcW is used.
    if (m_pfnSuper == &AfxWndProc)
        m_pfnSuper = nullptr;
    return TRUE;
}

// A null parent fails; a missing id gives a null handle, which Attach rejects.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

// Only a saved procedure is put back; a window that already ran AfxWndProc keeps it.
HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// The next window created on this thread is attached and subclassed to wnd by the create hook.
void AfxHookWindowCreate(CWnd* wnd) {
    installCreateHook();
    t_creating = wnd;
}

// Returns the previous lockout window so the caller can restore it; while set, OnCommand swallows
// that window's control notifications.
HWND AfxSetLockoutNotifyWindow(HWND hwnd) {
    return std::exchange(t_lockoutNotify, hwnd);
}

// True when the hook already consumed the mark, false when it was still pending; either way it is
// cleared so no later window is attached.
bool AfxUnhookWindowCreate() {
    const bool taken = t_creating == nullptr;
    t_creating = nullptr;
    return taken;
}

// A missing control empties the text and returns 0; an unattached control is read through a
// temporary wrapper.
int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) {
        text = CString();
        return 0;
    }
    FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

// Without a class, a framework class is used with double-click messages, redraw on resize and the
// system window colour (COLOR_WINDOW + 1 by the usual brush convention) as background.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr,
                                           reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1)));
    return TRUE;
}

// Fails without creating anything when the object already has a window.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.lpCreateParams = param;
    // A refusal runs PostNcDestroy as destruction would, and that may delete the object, so after
    // this FALSE the caller must not touch it.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Any pending mark is saved and restored after the call, so it still waits for its own window
    // and this one does not take it.
    installCreateHook();
    CWnd* const outer = t_creating;
    t_creating = this;
    // The hook attaches and subclasses the window before its first message, so WM_NCCREATE and
    // WM_CREATE reach this object's handlers.
    const HWND hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                                        cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                        cs.lpCreateParams);
    t_creating = outer;
    return hwnd ? TRUE : FALSE;
}

// The rectangle becomes position and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height
// 50; the id travels in the menu argument.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), param);
}

// WS_CHILD is always added; the creation context goes in as the create parameter.
BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, CCreateContext* context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    const HWND hwnd = m_hWnd;
    // For a subclassed attached window, AfxWndProc detaches the object at WM_NCDESTROY (and
    // PostNcDestroy may delete it), so the map no longer names it and Detach is skipped.
    const bool permanent = FromHandlePermanent(hwnd) == this;
    const BOOL result = ::DestroyWindow(hwnd);
    // A window only attached (not subclassed) never told its object.
    if (!permanent || FromHandlePermanent(hwnd) == this)
        Detach();
    return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Offers the message to each attached window from its target up through GetParent, stopping at the
// first that handles it, after stop, or when GetParent yields null; windows without an object are
// climbed through.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND hwnd = msg ? msg->hwnd : nullptr; hwnd; hwnd = ::GetParent(hwnd)) {
        if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (hwnd == stop)
            break;
    }
    return FALSE;
}

// Meaningful only while AfxWndProc handles a message on this thread; otherwise it holds the outer
// message or zeros.
const MSG* CWnd::GetCurrentMessage() {
    return &t_current;
}

// Passes the original arguments on, ignoring any a handler computed.
LRESULT CWnd::Default() {
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// r reaches *result only when handled, so an unhandled message leaves the caller's value as it
// was.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    bool handled = false;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam) != FALSE;
        r = 1;
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &r) != FALSE;
    } else {
        handled = dispatchToMap(message, 0, 0, wParam, lParam, &r);
        // Colour messages this window does not map go to the control named in lParam.
        if (!handled && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            handled = reflectToChild(reinterpret_cast<HWND>(lParam), message, wParam, lParam, &r);
    }
    if (handled && result)
        *result = r;
    return handled ? TRUE : FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    // A non-zero lParam marks a control notification; during lockout it is reported handled
    // without dispatch.
    if (lParam && m_hWnd && t_lockoutNotify == m_hWnd)
        return TRUE;
    LRESULT reflected = 0;
    // The control's own reflected handler gets the notification before the parent's map.
    if (lParam && reflectToChild(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &reflected))
        return TRUE;
    // Menus (0) and accelerators (1) send plain commands.
    if (!lParam && (code == 0 || code == 1)) {
        // Id 0 names no command.
        if (id == 0)
            return FALSE;
        // A menu or accelerator may name a command whose update handler
        // has disabled it since the menu was shown: it is not carried out.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        code = CN_COMMAND;
    }
    // Control notifications keep their notification code; menus and accelerators go as CN_COMMAND.
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // A null header is not handled.
    if (!header)
        return FALSE;
    if (reflectToChild(header->hwndFrom, WM_NOTIFY, 0, lParam, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    // The code takes the low word and WM_NOTIFY the high: NM_CLICK (-2) gives 0x004EFFFE, so
    // notification handlers differ from commands with the same id.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY)),
                    &notify, nullptr);
}

bool CWnd::reflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A window never reflects to itself, and only attached controls take reflections.
    CWnd* control = child && child != m_hWnd ? FromHandlePermanent(child) : nullptr;
    if (!control)
        return false;
    switch (message) {
    case WM_COMMAND:
        // Reflected commands are matched by their notification code.
        return control->dispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, wParam, lParam, result);
    case WM_NOTIFY:
        return control->dispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0, 0,
                                      lParam, result);
    default:
        // WM_CTLCOLOR...: the thunk takes the DC and the CTLCOLOR_ kind.
        return control->dispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, wParam,
                                      static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX), result);
    }
}

// The kind maps back to the message: CTLCOLOR_STATIC (6) plus WM_CTLCOLORMSGBOX (0x132) gives
// WM_CTLCOLORSTATIC (0x138). A control's reflected handler may supply the brush; otherwise the
// current message gets default processing.
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    LRESULT brush = 0;
    if (control && dc && reflectToChild(control->m_hWnd, WM_CTLCOLORMSGBOX + kind, reinterpret_cast<WPARAM>(dc->m_hDC), 0, &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}

// Returns FALSE without touching the window when no bit changes. Non-zero flags, such as
// SWP_FRAMECHANGED, also call SetWindowPos, keeping position, size, z-order and activation.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = GetStyle();
    const DWORD style = (old & ~remove) | add;
    if (style == old)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

// Same rules as ModifyStyle, for the extended style.
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = GetExStyle();
    const DWORD style = (old & ~remove) | add;
    if (style == old)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(style));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

// Returns the previous id.
int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, id));
}

// Returns the previous parent, possibly a temporary wrapper, or null.
CWnd* CWnd::SetParent(CWnd* parent) {
    return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr));
}

// A null insertAfter passes a null handle, the value of HWND_TOP.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

// Treats left/top and right/bottom as two POINTs, which RECT's layout places side by side.
void CWnd::ClientToScreen(RECT* rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(RECT* rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

// The buffer holds the reported length plus the terminator and is cut to what was actually copied,
// which may be less.
void CWnd::GetWindowText(CString& text) const {
    const int length = GetWindowTextLength();
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    buffer.resize(static_cast<std::size_t>(copied));
    text = CString(buffer);
}

void CWnd::CenterWindow(CWnd* alternate) {
    if (GetStyle() & WS_CHILD) {
        // A child centres in its parent's client area, inside it.
        RECT area;
        ::GetClientRect(::GetParent(m_hWnd), &area);
        RECT self;
        ::GetWindowRect(m_hWnd, &self);
        const int width = self.right - self.left;
        const int height = self.bottom - self.top;
        // Parent client width 400 and window width 100 give x 150; a window wider than the parent
        // gets 0, so its left edge stays visible.
        const int x = std::max<int>(0, (area.right - width) / 2);
        const int y = std::max<int>(0, (area.bottom - height) / 2);
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // A top-level window centres on its owner (else the screen) and stays
    // inside the work area.
    const HWND center = alternate ? alternate->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // With neither alternate nor owner, the first monitor's work area is the centre.
    RECT area = platform::monitors().front().work;
    if (center)
        ::GetWindowRect(center, &area);
    const POINT at = platform::centredInWorkArea(m_hWnd, area);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A null dc returns 0; the wrapper is deleted after release, so dc must not be used afterwards.
int CWnd::ReleaseDC(CDC* dc) {
    if (!dc)
        return 0;
    const int result = ::ReleaseDC(m_hWnd, dc->m_hDC);
    CDC::DeleteTemporary(dc);
    return result;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // A handle with no attached object gets plain default processing.
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The outer message is restored afterwards so that Default still works in a handler that sent
    // a nested message.
    const MSG outer = t_current;
    t_current = MSG{hwnd, message, wParam, lParam, 0, {}};
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    t_current = outer;
    // The object is detached after the last message, without restoring a procedure; the check
    // skips this when a handler already detached or replaced it.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        wnd->PostNcDestroy();  // may delete the object
    }
    return result;
}

// The name is built from the style and the three handles, so equal arguments share one class. The
// set keeps each name alive for the process, since the returned pointer and the registered class
// both use it. The class procedure is DefWindowProcW; framework objects get AfxWndProc by
// subclassing.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::set<std::wstring> names;
    wchar_t name[96];
    std::swprintf(name, std::size(name), L"Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    const std::wstring& stored = *names.insert(name).first;
    WNDCLASSW wc;
    if (::GetClassInfoW(nullptr, stored.c_str(), &wc))
        return stored.c_str();
    wc = WNDCLASSW{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = stored.c_str();
    ::RegisterClassW(&wc);
    return stored.c_str();
}

// A null info fails; mask overwrites fMask, and the caller must set cbSize.
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const {
    if (!info)
        return FALSE;
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

// The last reachable position: range 0..99 with page 10 gives 90, with no page 99, never below
// nMin; 0 when the query fails.
int CWnd::GetScrollLimit(int bar) const {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return 0;
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

// permanentOnly skips children without an attached object, and their subtrees are still searched.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL permanentOnly) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The handlers may destroy windows: the next sibling is looked up
        // from a child that still exists.
        if (!permanentOnly || FromHandlePermanent(child))
            ::SendMessageW(child, message, wParam, lParam);
        if (deep && ::IsWindow(child) && ::GetWindow(child, GW_CHILD))
            CWnd(child).SendMessageToDescendants(message, wParam, lParam, deep, permanentOnly);
        // Once a child is destroyed its remaining siblings are not visited.
        if (!::IsWindow(child))
            break;
    }
}

// Direct children are checked before any grandchild, then each child's subtree in turn; the first
// match is returned, a temporary wrapper for an unattached window.
CWnd* CWnd::GetDescendantWindow(int id, BOOL permanentOnly) const {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id && (!permanentOnly || FromHandlePermanent(child)))
            return FromHandle(child);
    }
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (CWnd* found = CWnd(child).GetDescendantWindow(id, permanentOnly))
            return found;
    }
    return nullptr;
}

// The nearest ancestor whose attached object is a CFrameWnd; unattached windows and other objects
// are passed over.
CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND hwnd = ::GetParent(m_hWnd); hwnd; hwnd = ::GetParent(hwnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(hwnd)))
            return frame;
    }
    return nullptr;
}

// Starts with this window if it is itself a frame, then climbs to the outermost frame; null when
// none is found.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(m_hWnd));
    if (!frame)
        frame = GetParentFrame();
    while (frame) {
        CFrameWnd* outer = frame->GetParentFrame();
        if (!outer)
            break;
        frame = outer;
    }
    return frame;
}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hwnd, const RECT* rect) {
    // Does nothing in query mode (null hDWP) or without a rectangle.
    if (!layout || !layout->hDWP || !rect)
        return;
    RECT current;
    ::GetWindowRect(hwnd, &current);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&current), 2);
    if (::EqualRect(&current, rect))
        return;
    ::SetWindowPos(hwnd, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flag, RECT* rectParam,
                          const RECT* rectClient, BOOL stretch) {
    AFX_SIZEPARENTPARAMS layout;
    // Any non-null value: the bars move. Nothing is deferred here, each
    // bar moves when it takes its place.
    layout.hDWP = (flag & reposQuery) ? nullptr : this;
    layout.bStretch = stretch;
    if (rectClient)
        layout.rect = *rectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // reposExtra treats rectParam as margins: client 0,0,500,400 with {10,20,30,40} gives
    // 10,20,470,360.
    if ((flag & reposExtra) && rectParam) {
        layout.rect.left += rectParam->left;
        layout.rect.top += rectParam->top;
        layout.rect.right -= rectParam->right;
        layout.rect.bottom -= rectParam->bottom;
    }
    HWND leftOverWindow = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        // Tested first, so a leftOver id inside the range is not sent WM_SIZEPARENT.
        if (id == leftOver)
            leftOverWindow = child;
        else if (id >= first && id <= last)
            ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (flag & reposQuery) {
        if (rectParam)
            *rectParam = layout.rect;
        return;
    }
    if (leftOverWindow) {
        RECT rect = layout.rect;
        // Bars that took all the space leave an empty rectangle, not an inverted one.
        rect.right = std::max(rect.right, rect.left);
        rect.bottom = std::max(rect.bottom, rect.top);
        AfxRepositionWindow(&layout, leftOverWindow, &rect);
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Id 0 and ids whose low word is 0xFFFF, such as -1, are skipped.
        if (id == 0 || LOWORD(static_cast<UINT>(id)) == 0xFFFF)
            continue;
        state.m_pOther = FromHandle(child);
        state.m_nID = static_cast<UINT>(id);
        // Only command buttons stand for commands: check boxes, radio
        // buttons and group boxes keep their state when nothing handles them.
        bool disableThis = false;
        if (disableIfNoHandler && (::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
            const DWORD kind = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE)) & BS_TYPEMASK;
            disableThis = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
        }
        state.DoUpdate(target, disableThis ? TRUE : FALSE);
    }
}

void CWnd::DragAcceptFiles(BOOL accept) {
    ::DragAcceptFiles(m_hWnd, accept);
}

// Returns the previous icon of that size.
HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        ::SendMessageW(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
}
