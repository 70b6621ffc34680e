/*
 * Builds each mapped class's table as a static array of AFX_MSGMAP_ENTRY rows ended by a zero row,
 * and links it to the base class's table through AFX_MSGMAP. A class puts DECLARE_MESSAGE_MAP in
 * its body. Its source file then writes BEGIN_MESSAGE_MAP, any number of ON_ macros and
 * END_MESSAGE_MAP, in that order. BEGIN opens a function and an array that only END closes, and
 * the ON_ macros use the ThisClass alias that BEGIN declares. Each ON_ macro expands to one braced
 * row with a trailing comma, or to seven for ON_WM_CTLCOLOR. The virtual GetMessageMap hands the
 * searching code the table of the object's most derived mapped class.
 */
#pragma once
// Message maps: tables that bind window messages, commands and
// notifications to member functions of a class, searched from the most
// derived class to its bases. Each entry holds a small thunk, made by the
// ON_ macro in the scope of the class, that unpacks wParam and lParam into
// the handler's typed arguments; the handler's signature is checked by the
// compiler through a member-pointer cast.

#include "WinUserTypes.h"

// Only declared here. Thunks receive the target as CCmdTarget* and static_cast it to ThisClass, so
// every class with a map must derive from CCmdTarget without virtual inheritance.
class CCmdTarget;

// Returns false only for handlers that may decline (ON_COMMAND_EX), so the
// search goes on.
using AFX_MSG_THUNK = bool (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a table. The row of zeros with a null thunk that END_MESSAGE_MAP appends marks the
// end. Rows for plain window messages and for reflected messages leave nID and nLastID at 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND and WM_NOTIFY for commands and notifications
    UINT nCode;     // control notification code, CN_COMMAND for plain commands
    UINT nID;       // first control or command id
    UINT nLastID;   // last id of a range (= nID otherwise)
    // This is a captureless lambda turned into a plain function pointer, which lets the table be a
    // static constant array. It is null only in the closing row.
    AFX_MSG_THUNK thunk;
};

// There is one per mapped class, built once as a function-local static in GetThisMessageMap.
struct AFX_MSGMAP {
    // Set by END_MESSAGE_MAP to the base class's GetThisMessageMap. Calling it yields the base
    // table, so each table leads to the next one toward the root.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // Points at the class's entries array, which ends with the zero row.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// For commands the thunk receives wParam = the id; for notifications
// wParam = the id and lParam = the NMHDR.

#define DECLARE_MESSAGE_MAP()                           \
protected:                                              \
    static const AFX_MSGMAP* GetThisMessageMap();       \
    virtual const AFX_MSGMAP* GetMessageMap() const;    \
                                                        \
private:

// Defines both functions that DECLARE_MESSAGE_MAP declared. ThisClass is what every ON_ thunk
// casts to. TheBaseClass is read only by END_MESSAGE_MAP, so the base named here decides which
// table this one chains to. The braces it leaves open make END_MESSAGE_MAP required in the same
// source file.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                            \
        using ThisClass [[maybe_unused]] = theClass;                             \
        using TheBaseClass = baseClass;                                          \
        static const AFX_MSGMAP_ENTRY entries[] = {

// Closes the array with the ending row and then the function. The static map is built on the first
// call and the same address is returned on every later call. TheBaseClass must itself provide
// GetThisMessageMap, or this fails to compile.
#define END_MESSAGE_MAP()                                                  \
    {0, 0, 0, 0, nullptr}};                                                \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &messageMap;                                                    \
    }

// A handler bound to message msg, called as call(p) with p the object.
#define DRAVO_MSG_ENTRY(msg, Sig, name, call)                                              \
    {static_cast<UINT>(msg), 0, 0, 0,                                                      \
     [](CCmdTarget* target, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam, \
        [[maybe_unused]] LRESULT* result) -> bool {                                        \
         auto* p = static_cast<ThisClass*>(target);                                        \
         auto fn = static_cast<Sig>(&ThisClass::name);                                     \
         call;                                                                             \
         return true;                                                                      \
     }},

// Reads the signed 16-bit halves of lParam, so 0xFFFF0005 gives CPoint(5, -1) and points left of
// or above the origin stay negative. It is usable only inside a thunk, where lParam is in scope.
#define DRAVO_POINT_ARG CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))

// A row for any message, passing the raw wParam and lParam and storing the handler's LRESULT
// through result. The static_cast to the member-pointer type stops compilation if memberFxn has
// another signature, and picks the matching one if the name is overloaded. Like every
// DRAVO_MSG_ENTRY row, its thunk always returns true, so the handler cannot decline.
#define ON_MESSAGE(message, memberFxn) \
    DRAVO_MSG_ENTRY(message, LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn, *result = (p->*fn)(wParam, lParam))

// Shared by the WM_COMMAND rows: code goes to nCode and first to last to the id range. The call
// argument must end in its own return statement, because the lambda body has none after it. lParam
// and result are unnamed, so command handlers can read neither.
#define ON_COMMAND_RANGE_IMPL(code, first, last, Sig, memberFxn, call)                          \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),    \
     [](CCmdTarget* target, [[maybe_unused]] WPARAM wParam, LPARAM, LRESULT*) -> bool {          \
         auto* p = static_cast<ThisClass*>(target);                                             \
         auto fn = static_cast<Sig>(&ThisClass::memberFxn);                                     \
         call;                                                                                  \
     }},

// The handler takes no arguments, and the row always claims the command.
#define ON_COMMAND(id, memberFxn) \
    ON_COMMAND_RANGE_IMPL(CN_COMMAND, id, id, void (ThisClass::*)(), memberFxn, (p->*fn)(); return true)
// The handler receives the command id and returns FALSE to decline, which becomes the thunk's
// false.
#define ON_COMMAND_EX(id, memberFxn)                                                      \
    ON_COMMAND_RANGE_IMPL(CN_COMMAND, id, id, BOOL (ThisClass::*)(UINT), memberFxn,       \
                          return (p->*fn)(static_cast<UINT>(wParam)) != FALSE)
// The handler learns which id of the range arrived. For a range of 100 to 109 and command 103, it
// is called with 103.
#define ON_COMMAND_RANGE(first, last, memberFxn)                                          \
    ON_COMMAND_RANGE_IMPL(CN_COMMAND, first, last, void (ThisClass::*)(UINT), memberFxn,  \
                          (p->*fn)(static_cast<UINT>(wParam)); return true)
// The control's notification code goes to nCode instead of CN_COMMAND, and the handler gets no
// arguments.
#define ON_CONTROL(code, id, memberFxn) \
    ON_COMMAND_RANGE_IMPL(code, id, id, void (ThisClass::*)(), memberFxn, (p->*fn)(); return true)
// Like ON_CONTROL but over an id range, passing the arriving id to the handler.
#define ON_CONTROL_RANGE(code, first, last, memberFxn)                               \
    ON_COMMAND_RANGE_IMPL(code, first, last, void (ThisClass::*)(UINT), memberFxn,   \
                          (p->*fn)(static_cast<UINT>(wParam)); return true)
// An ON_CONTROL row with BN_CLICKED as its code.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// Update handlers: lParam carries the CCmdUI. A handler that calls
// ContinueRouting lets the search go on.
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, memberFxn)                                          \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(first), static_cast<UINT>(last), \
     [](CCmdTarget* target, WPARAM, LPARAM lParam, LRESULT*) -> bool {                             \
         auto* p = static_cast<ThisClass*>(target);                                                \
         auto fn = static_cast<void (ThisClass::*)(CCmdUI*)>(&ThisClass::memberFxn);               \
         auto* ui = reinterpret_cast<CCmdUI*>(lParam);                                             \
         ui->m_bContinueRouting = FALSE;                                                           \
         (p->*fn)(ui);                                                                             \
         const bool taken = !ui->m_bContinueRouting;                                               \
         ui->m_bContinueRouting = FALSE;                                                           \
         return taken;                                                                             \
     }},
// The single-id form of the range row above. That thunk clears m_bContinueRouting before the call,
// so a value left by an earlier handler cannot count. It clears it again afterwards, so the CCmdUI
// goes on reset. It returns true unless the handler asked to continue routing, and lParam must
// point to a CCmdUI.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ON_UPDATE_COMMAND_UI_RANGE(id, id, memberFxn)

// Shared by ON_NOTIFY and ON_NOTIFY_RANGE to make a WM_NOTIFY row with a code and an id range. The
// handler writes its answer through the result pointer it is given, and the thunk always claims
// the notification.
#define ON_NOTIFY_IMPL(code, first, last, Sig, memberFxn, call)                                 \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),     \
     [](CCmdTarget* target, [[maybe_unused]] WPARAM wParam, LPARAM lParam, LRESULT* result) -> bool { \
         auto* p = static_cast<ThisClass*>(target);                                             \
         auto fn = static_cast<Sig>(&ThisClass::memberFxn);                                     \
         call;                                                                                  \
         return true;                                                                           \
     }},

// The handler receives the NMHDR and result but not the id, since the row covers a single id.
#define ON_NOTIFY(code, id, memberFxn)                                                   \
    ON_NOTIFY_IMPL(code, id, id, void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn,       \
                   (p->*fn)(reinterpret_cast<NMHDR*>(lParam), result))
// The range form passes the id from wParam first, then the NMHDR and result.
#define ON_NOTIFY_RANGE(code, first, last, memberFxn)                                    \
    ON_NOTIFY_IMPL(code, first, last, void (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn, \
                   (p->*fn)(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), result))
// The handler returns FALSE to decline, so the search goes on to the next
// entry and the base classes.
#define ON_NOTIFY_EX_RANGE(code, first, last, memberFxn)                                            \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),         \
     [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) -> bool {                \
         auto* p = static_cast<ThisClass*>(target);                                                 \
         auto fn = static_cast<BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn); \
         return (p->*fn)(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), result) != FALSE; \
     }},

// Notifications a control's parent reflects back to the control: the
// handler runs in the control's class. The _EX form returns FALSE to let
// the parent handle the notification too.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                       \
    {static_cast<UINT>(WM_REFLECT_BASE + WM_COMMAND), static_cast<UINT>(code), 0, 0,             \
     [](CCmdTarget* target, WPARAM, LPARAM, LRESULT*) -> bool {                                 \
         auto* p = static_cast<ThisClass*>(target);                                             \
         auto fn = static_cast<void (ThisClass::*)()>(&ThisClass::memberFxn);                    \
         (p->*fn)();                                                                            \
         return true;                                                                           \
     }},
// A reflected WM_COMMAND notification, matched by its code and carrying no id. The handler's BOOL
// becomes the thunk's answer, so FALSE leaves the notification to the parent as well.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                    \
    {static_cast<UINT>(WM_REFLECT_BASE + WM_COMMAND), static_cast<UINT>(code), 0, 0,             \
     [](CCmdTarget* target, WPARAM, LPARAM, LRESULT*) -> bool {                                 \
         auto* p = static_cast<ThisClass*>(target);                                             \
         auto fn = static_cast<BOOL (ThisClass::*)()>(&ThisClass::memberFxn);                    \
         return (p->*fn)() != FALSE;                                                            \
     }},
// A reflected WM_NOTIFY. The handler gets the NMHDR and the result pointer, and the row always
// claims the notification.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                        \
    {static_cast<UINT>(WM_REFLECT_BASE + WM_NOTIFY), static_cast<UINT>(code), 0, 0,              \
     [](CCmdTarget* target, WPARAM, LPARAM lParam, LRESULT* result) -> bool {                   \
         auto* p = static_cast<ThisClass*>(target);                                             \
         auto fn = static_cast<void (ThisClass::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn);    \
         (p->*fn)(reinterpret_cast<NMHDR*>(lParam), result);                                    \
         return true;                                                                           \
     }},
// The control colours itself: HBRUSH CtlColor(CDC*, UINT kind). A null
// brush leaves the colouring to the parent's default.
#define ON_WM_CTLCOLOR_REFLECT()                                                                  \
    {static_cast<UINT>(WM_REFLECT_BASE + WM_CTLCOLOR), 0, 0, 0,                                  \
     [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) -> bool {            \
         auto* p = static_cast<ThisClass*>(target);                                             \
         auto fn = static_cast<HBRUSH (ThisClass::*)(CDC*, UINT)>(&ThisClass::CtlColor);         \
         const HBRUSH brush = (p->*fn)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),          \
                                      static_cast<UINT>(lParam));                              \
         *result = reinterpret_cast<LRESULT>(brush);                                            \
         return brush != nullptr;                                                               \
     }},

// Window messages with the handler signatures of the framework.
#define ON_WM_CREATE() \
    DRAVO_MSG_ENTRY(WM_CREATE, int (ThisClass::*)(LPCREATESTRUCT), OnCreate, *result = (p->*fn)(reinterpret_cast<LPCREATESTRUCT>(lParam)))
// From here on each macro fixes the handler's name, so the class must declare a member with
// exactly that name and the shown signature. Handlers without parameters ignore wParam and lParam.
#define ON_WM_DESTROY() DRAVO_MSG_ENTRY(WM_DESTROY, void (ThisClass::*)(), OnDestroy, (p->*fn)())
#define ON_WM_NCDESTROY() DRAVO_MSG_ENTRY(WM_NCDESTROY, void (ThisClass::*)(), OnNcDestroy, (p->*fn)())
#define ON_WM_CLOSE() DRAVO_MSG_ENTRY(WM_CLOSE, void (ThisClass::*)(), OnClose, (p->*fn)())
// Handlers returning void leave result untouched.
#define ON_WM_PAINT() DRAVO_MSG_ENTRY(WM_PAINT, void (ThisClass::*)(), OnPaint, (p->*fn)())
#define ON_WM_NCPAINT() DRAVO_MSG_ENTRY(WM_NCPAINT, void (ThisClass::*)(), OnNcPaint, (p->*fn)())
// wParam is the device context, wrapped by CDC::FromHandle; the BOOL answer goes into result.
#define ON_WM_ERASEBKGND()                                                        \
    DRAVO_MSG_ENTRY(WM_ERASEBKGND, BOOL (ThisClass::*)(CDC*), OnEraseBkgnd,       \
                    *result = (p->*fn)(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
// The size is read as unsigned 16-bit halves, so lParam 0x01E00280 gives width 640 and height 480.
// wParam is passed as the size kind.
#define ON_WM_SIZE()                                                                          \
    DRAVO_MSG_ENTRY(WM_SIZE, void (ThisClass::*)(UINT, int, int), OnSize,                     \
                    (p->*fn)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
// The scroll bar is the control that sent the message (its permanent object
// when a control class took it over), null for a window's own bars.
#define ON_WM_HSCROLL()                                                                           \
    DRAVO_MSG_ENTRY(WM_HSCROLL, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll,          \
                    (p->*fn)(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(         \
                                                                 CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))))
// Unpacked as in ON_WM_HSCROLL: LOWORD of wParam is the scroll code, HIWORD the position, and
// lParam the bar's window.
#define ON_WM_VSCROLL()                                                                           \
    DRAVO_MSG_ENTRY(WM_VSCROLL, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnVScroll,          \
                    (p->*fn)(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(         \
                                                                 CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))))
// Unlike WM_SIZE, the position is read signed, so a window at x = -8 gets -8 rather than 65528.
#define ON_WM_MOVE() \
    DRAVO_MSG_ENTRY(WM_MOVE, void (ThisClass::*)(int, int), OnMove, (p->*fn)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
// The shown-or-hidden flag in wParam and the status in lParam are passed as they are.
#define ON_WM_SHOWWINDOW()                                                             \
    DRAVO_MSG_ENTRY(WM_SHOWWINDOW, void (ThisClass::*)(BOOL, UINT), OnShowWindow,      \
                    (p->*fn)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
#define ON_WM_ENABLE() \
    DRAVO_MSG_ENTRY(WM_ENABLE, void (ThisClass::*)(BOOL), OnEnable, (p->*fn)(static_cast<BOOL>(wParam)))
// The handler gets the sender's WINDOWPOS itself through the pointer, so any change it makes is
// seen by the sender.
#define ON_WM_WINDOWPOSCHANGING()                                                            \
    DRAVO_MSG_ENTRY(WM_WINDOWPOSCHANGING, void (ThisClass::*)(WINDOWPOS*), OnWindowPosChanging, \
                    (p->*fn)(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_WINDOWPOSCHANGED()                                                           \
    DRAVO_MSG_ENTRY(WM_WINDOWPOSCHANGED, void (ThisClass::*)(WINDOWPOS*), OnWindowPosChanged, \
                    (p->*fn)(reinterpret_cast<WINDOWPOS*>(lParam)))
// As with WINDOWPOS, the MINMAXINFO is handed over by pointer and edited in place.
#define ON_WM_GETMINMAXINFO()                                                           \
    DRAVO_MSG_ENTRY(WM_GETMINMAXINFO, void (ThisClass::*)(MINMAXINFO*), OnGetMinMaxInfo, \
                    (p->*fn)(reinterpret_cast<MINMAXINFO*>(lParam)))
// The BOOL from wParam and the pointer from lParam are passed on unchecked.
#define ON_WM_NCCALCSIZE()                                                                        \
    DRAVO_MSG_ENTRY(WM_NCCALCSIZE, void (ThisClass::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize,  \
                    (p->*fn)(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
// The point is unpacked signed from lParam, and the hit-test code the handler returns goes into
// result.
#define ON_WM_NCHITTEST() \
    DRAVO_MSG_ENTRY(WM_NCHITTEST, LRESULT (ThisClass::*)(CPoint), OnNcHitTest, *result = (p->*fn)(DRAVO_POINT_ARG))
// wParam is the timer id. DispatchMessageW calls a timer's TIMERPROC directly when lParam holds
// one, so only timers set without a procedure reach this handler.
#define ON_WM_TIMER() \
    DRAVO_MSG_ENTRY(WM_TIMER, void (ThisClass::*)(UINT_PTR), OnTimer, (p->*fn)(static_cast<UINT_PTR>(wParam)))
// wParam is the other window involved in the focus change, wrapped by CWnd::FromHandle.
#define ON_WM_SETFOCUS()                                                     \
    DRAVO_MSG_ENTRY(WM_SETFOCUS, void (ThisClass::*)(CWnd*), OnSetFocus,    \
                    (p->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS()                                                    \
    DRAVO_MSG_ENTRY(WM_KILLFOCUS, void (ThisClass::*)(CWnd*), OnKillFocus,  \
                    (p->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
// Here the other window comes from lParam, not wParam.
#define ON_WM_CAPTURECHANGED()                                                     \
    DRAVO_MSG_ENTRY(WM_CAPTURECHANGED, void (ThisClass::*)(CWnd*), OnCaptureChanged, \
                    (p->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))
// LOWORD of wParam is the activation state and HIWORD the minimized flag; lParam is the other
// window.
#define ON_WM_ACTIVATE()                                                                     \
    DRAVO_MSG_ENTRY(WM_ACTIVATE, void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate,         \
                    (p->*fn)(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                             static_cast<BOOL>(HIWORD(wParam))))
// LOWORD of lParam is the hit-test code and HIWORD the mouse message. The handler's int answer
// becomes result.
#define ON_WM_MOUSEACTIVATE()                                                                 \
    DRAVO_MSG_ENTRY(WM_MOUSEACTIVATE, int (ThisClass::*)(CWnd*, UINT, UINT), OnMouseActivate, \
                    *result = (p->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),      \
                                       LOWORD(lParam), HIWORD(lParam)))
// lParam is split as for WM_MOUSEACTIVATE, and the BOOL answer goes into result.
#define ON_WM_SETCURSOR()                                                                   \
    DRAVO_MSG_ENTRY(WM_SETCURSOR, BOOL (ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor,      \
                    *result = (p->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),    \
                                       LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_INITMENU() \
    DRAVO_MSG_ENTRY(WM_INITMENU, void (ThisClass::*)(CMenu*), OnInitMenu, (p->*fn)(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))))
// wParam is the popup menu, LOWORD of lParam its index and HIWORD the system-menu flag.
#define ON_WM_INITMENUPOPUP()                                                                        \
    DRAVO_MSG_ENTRY(WM_INITMENUPOPUP, void (ThisClass::*)(CMenu*, UINT, BOOL), OnInitMenuPopup,      \
                    (p->*fn)(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),     \
                             static_cast<BOOL>(HIWORD(lParam))))
// LOWORD of wParam is the item and HIWORD the flags; the menu handle stays raw.
#define ON_WM_MENUSELECT()                                                                           \
    DRAVO_MSG_ENTRY(WM_MENUSELECT, void (ThisClass::*)(UINT, UINT, HMENU), OnMenuSelect,             \
                    (p->*fn)(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)))
// wParam is passed as an int id, and the structure is handed over by pointer so the handler can
// fill it in.
#define ON_WM_MEASUREITEM()                                                                          \
    DRAVO_MSG_ENTRY(WM_MEASUREITEM, void (ThisClass::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem,    \
                    (p->*fn)(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
#define ON_WM_DRAWITEM()                                                                             \
    DRAVO_MSG_ENTRY(WM_DRAWITEM, void (ThisClass::*)(int, LPDRAWITEMSTRUCT), OnDrawItem,             \
                    (p->*fn)(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_DROPFILES() \
    DRAVO_MSG_ENTRY(WM_DROPFILES, void (ThisClass::*)(HDROP), OnDropFiles, (p->*fn)(reinterpret_cast<HDROP>(wParam)))
// wParam is passed whole and lParam raw.
#define ON_WM_SYSCOMMAND()                                                            \
    DRAVO_MSG_ENTRY(WM_SYSCOMMAND, void (ThisClass::*)(UINT, LPARAM), OnSysCommand,   \
                    (p->*fn)(static_cast<UINT>(wParam), lParam))
// The point is unpacked signed, so an lParam of 0xFFFFFFFF reaches the handler as (-1, -1).
#define ON_WM_CONTEXTMENU()                                                          \
    DRAVO_MSG_ENTRY(WM_CONTEXTMENU, void (ThisClass::*)(CWnd*, CPoint), OnContextMenu, \
                    (p->*fn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), DRAVO_POINT_ARG))

// The common form of the client-area mouse rows: wParam carries the key-state flags and lParam the
// signed point.
#define DRAVO_MOUSE_ENTRY(msg, name) \
    DRAVO_MSG_ENTRY(msg, void (ThisClass::*)(UINT, CPoint), name, (p->*fn)(static_cast<UINT>(wParam), DRAVO_POINT_ARG))
#define ON_WM_MOUSEMOVE() DRAVO_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() DRAVO_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() DRAVO_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() DRAVO_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() DRAVO_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() DRAVO_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() DRAVO_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() DRAVO_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() DRAVO_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() DRAVO_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
// It takes no arguments, so it cannot use DRAVO_MOUSE_ENTRY.
#define ON_WM_MOUSELEAVE() DRAVO_MSG_ENTRY(WM_MOUSELEAVE, void (ThisClass::*)(), OnMouseLeave, (p->*fn)())
// In the non-client rows, wParam is the hit-test code and lParam the signed point.
#define ON_WM_NCLBUTTONDOWN() \
    DRAVO_MSG_ENTRY(WM_NCLBUTTONDOWN, void (ThisClass::*)(UINT, CPoint), OnNcLButtonDown, (p->*fn)(static_cast<UINT>(wParam), DRAVO_POINT_ARG))
#define ON_WM_NCMOUSEMOVE() \
    DRAVO_MSG_ENTRY(WM_NCMOUSEMOVE, void (ThisClass::*)(UINT, CPoint), OnNcMouseMove, (p->*fn)(static_cast<UINT>(wParam), DRAVO_POINT_ARG))
#define ON_WM_NCLBUTTONUP() \
    DRAVO_MSG_ENTRY(WM_NCLBUTTONUP, void (ThisClass::*)(UINT, CPoint), OnNcLButtonUp, (p->*fn)(static_cast<UINT>(wParam), DRAVO_POINT_ARG))
#define ON_WM_NCLBUTTONDBLCLK() \
    DRAVO_MSG_ENTRY(WM_NCLBUTTONDBLCLK, void (ThisClass::*)(UINT, CPoint), OnNcLButtonDblClk, (p->*fn)(static_cast<UINT>(wParam), DRAVO_POINT_ARG))
// HIWORD of wParam cast to short gives the signed wheel step, so 0xFF88 becomes -120. LOWORD holds
// the key flags, and the BOOL answer goes into result.
#define ON_WM_MOUSEWHEEL()                                                                   \
    DRAVO_MSG_ENTRY(WM_MOUSEWHEEL, BOOL (ThisClass::*)(UINT, short, CPoint), OnMouseWheel,    \
                    *result = (p->*fn)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), DRAVO_POINT_ARG))

#define ON_WM_HELPINFO()                                                     \
    DRAVO_MSG_ENTRY(WM_HELP, BOOL (ThisClass::*)(HELPINFO*), OnHelpInfo,      \
                    *result = (p->*fn)(reinterpret_cast<HELPINFO*>(lParam)))
// The UINT code is widened into result.
#define ON_WM_GETDLGCODE() \
    DRAVO_MSG_ENTRY(WM_GETDLGCODE, UINT (ThisClass::*)(), OnGetDlgCode, *result = static_cast<LRESULT>((p->*fn)()))
#define ON_WM_CANCELMODE() DRAVO_MSG_ENTRY(WM_CANCELMODE, void (ThisClass::*)(), OnCancelMode, (p->*fn)())
#define ON_WM_SYSCOLORCHANGE() DRAVO_MSG_ENTRY(WM_SYSCOLORCHANGE, void (ThisClass::*)(), OnSysColorChange, (p->*fn)())
// wParam and the string pointer in lParam are passed as they are, without copying.
#define ON_WM_SETTINGCHANGE()                                                                \
    DRAVO_MSG_ENTRY(WM_SETTINGCHANGE, void (ThisClass::*)(UINT, LPCWSTR), OnSettingChange,   \
                    (p->*fn)(static_cast<UINT>(wParam), reinterpret_cast<LPCWSTR>(lParam)))
#define ON_WM_THEMECHANGED() \
    DRAVO_MSG_ENTRY(WM_THEMECHANGED, LRESULT (ThisClass::*)(), OnThemeChanged, *result = (p->*fn)())

// One handler for all the WM_CTLCOLOR... messages, told apart by CTLCOLOR_*.
#define DRAVO_CTLCOLOR_ENTRY(msg, kind)                                                        \
    DRAVO_MSG_ENTRY(msg, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), OnCtlColor,                 \
                    *result = reinterpret_cast<LRESULT>((p->*fn)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                                 CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), kind)))
// Expands to seven rows, one per WM_CTLCOLOR message, each calling OnCtlColor with the matching
// CTLCOLOR_ kind as its third argument. The returned brush is stored in result as an LRESULT. Each
// row ends in a comma, so the group sits in the table like any single entry.
#define ON_WM_CTLCOLOR()                                          \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX)       \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)           \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)     \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLORBTN, CTLCOLOR_BTN)             \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLORDLG, CTLCOLOR_DLG)             \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
    DRAVO_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)

// The common form of the keyboard rows: wParam is the key code, or the character for the character
// messages. LOWORD of lParam is the repeat count and HIWORD the remaining flags.
#define DRAVO_KEY_ENTRY(msg, name)                                                        \
    DRAVO_MSG_ENTRY(msg, void (ThisClass::*)(UINT, UINT, UINT), name,                     \
                    (p->*fn)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYDOWN() DRAVO_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() DRAVO_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() DRAVO_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() DRAVO_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// TranslateMessage posts each WM_CHAR as a copy of its key-down with only wParam replaced, so the
// repeat count and flags here are the key-down's.
#define ON_WM_CHAR() DRAVO_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR() DRAVO_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
