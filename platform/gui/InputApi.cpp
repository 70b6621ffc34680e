#include "InputApi.h"

#include "Win32.h"
#include "InputTranslation.h"
#include "MessageApi.h"
#include "MessageQueue.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowManager.h"
#include "WindowWidget.h"
#include "DesktopX11.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QtGui/private/qinputmethod_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qwindowsysteminterface.h>

#include <array>
#include <deque>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

using platform::WindowManager;

namespace platform {
namespace {

constexpr DWORD kDefaultHoverTime = 400;
constexpr DWORD kDoubleClickTime = 500;
constexpr int kHoverRect = 4;

struct KeyStates {
    std::array<bool, 256> async{};
    std::array<BYTE, 256> sync{};  // 0x80 down, 0x01 toggled
};

KeyStates& keys() {
    static KeyStates k;
    return k;
}

// A press toggles the key's low bit (Caps Lock's light), a release keeps it.
void setSyncKey(std::size_t vk, bool down) {
    BYTE& state = keys().sync[vk];
    if (down && !(state & 0x80))
        state ^= 0x01;
    state = static_cast<BYTE>((state & 0x01) | (down ? 0x80 : 0));
}

struct LastClick {
    HWND hwnd = nullptr;
    UINT message = 0;
    qint64 time = -1;
    POINT point{};
};

LastClick& lastClick() {
    static LastClick click;
    return click;
}

std::function<quint64()>& inputClock() {
    static std::function<quint64()> clock;
    return clock;
}

WindowManager& manager() {
    return WindowManager::instance();
}

WPARAM mouseKeyFlags() {
    const auto& k = keys().async;
    WPARAM flags = 0;
    if (k[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (k[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (k[VK_SHIFT])
        flags |= MK_SHIFT;
    if (k[VK_CONTROL])
        flags |= MK_CONTROL;
    if (k[VK_MBUTTON])
        flags |= MK_MBUTTON;
    if (k[VK_XBUTTON1])
        flags |= MK_XBUTTON1;
    if (k[VK_XBUTTON2])
        flags |= MK_XBUTTON2;
    return flags;
}

int buttonKey(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return VK_LBUTTON;
    case MouseButton::Right:
        return VK_RBUTTON;
    case MouseButton::Middle:
        return VK_MBUTTON;
    case MouseButton::X1:
        return VK_XBUTTON1;
    case MouseButton::X2:
        return VK_XBUTTON2;
    case MouseButton::None:
        break;
    }
    return 0;
}

// The client-area message of a button; the non-client one is this plus
// (WM_NCLBUTTONDOWN - WM_LBUTTONDOWN).
UINT buttonMessage(MouseButton button, MouseAction action, bool doubleClick) {
    const int step = action == MouseAction::Release ? 1 : doubleClick ? 2 : 0;
    switch (button) {
    case MouseButton::Left:
        return WM_LBUTTONDOWN + step;
    case MouseButton::Right:
        return WM_RBUTTONDOWN + step;
    case MouseButton::Middle:
        return WM_MBUTTONDOWN + step;
    case MouseButton::X1:
    case MouseButton::X2:
        return WM_XBUTTONDOWN + step;
    case MouseButton::None:
        break;
    }
    return WM_MOUSEMOVE;
}

LPARAM pointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// modifiers: the modifier keys held with the input (heldModifiers when it
// came), which the key state takes when the message is retrieved.
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int modifiers) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    MessageQueue::instance().postInput(msg, {}, modifiers);
}

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    post(hwnd, message, wParam, lParam, heldModifiers());
}

bool inClientOf(HWND hwnd, POINT screen) {
    POINT p = screen;
    RECT client;
    if (!ScreenToClient(hwnd, &p) || !GetClientRect(hwnd, &client))
        return false;
    return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
}

void endLeaveTracking() {
    auto& m = manager();
    const HWND left = m.leaveWindow;
    m.leaveWindow = nullptr;
    if (m.hoverWindow == left)
        m.hoverWindow = nullptr;
    if (IsWindow(left))
        post(left, WM_MOUSELEAVE, 0, 0);
}

void updateTracking(HWND under, POINT screen) {
    auto& m = manager();
    m.mouseWindow = under;
    if (m.leaveWindow && (under != m.leaveWindow || !inClientOf(under, screen)))
        endLeaveTracking();
    if (m.hoverWindow && (under != m.hoverWindow || std::abs(screen.x - m.hoverPoint.x) > kHoverRect / 2 ||
                          std::abs(screen.y - m.hoverPoint.y) > kHoverRect / 2)) {
        // Moving out of the hover rectangle starts the hover time again.
        m.hoverStart = messageClock();
        m.hoverPoint = screen;
    }
}

// A disabled window, or one inside a disabled window, gets no input.
bool acceptsInput(HWND hwnd) {
    for (Window* w = findWindow(hwnd); w; w = w->isChild() ? findWindow(w->parent) : nullptr) {
        if (w->style & WS_DISABLED)
            return false;
    }
    return true;
}

bool isDoubleClick(HWND target, UINT downMessage, POINT screen, qint64 now) {
    LastClick& last = lastClick();
    const bool dbl = last.hwnd == target && last.message == downMessage && last.time >= 0 &&
                     now >= last.time && now - last.time <= kDoubleClickTime &&
                     std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl)
        last = LastClick{};  // a third click starts a new pair
    else
        last = LastClick{target, downMessage, now, screen};
    return dbl;
}

bool holds(HWND hwnd, POINT screen) {
    RECT r;
    return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) && GetWindowRect(hwnd, &r) && screen.x >= r.left &&
           screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

// The deepest visible window at the point inside one that holds it; a
// disabled child keeps the point for its parent.
HWND deepestAt(HWND hwnd, POINT screen) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (holds(child, screen))
            return (GetWindowLongW(child, GWL_STYLE) & WS_DISABLED) ? hwnd : deepestAt(child, screen);
    }
    return hwnd;
}

// The window beneath a child that is transparent at the point: a sibling
// further down the z-order that holds it (a control under a group box),
// else the parent.
HWND windowBeneath(HWND child, POINT screen) {
    for (HWND next = GetWindow(child, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (holds(next, screen))
            return (GetWindowLongW(next, GWL_STYLE) & WS_DISABLED) ? GetParent(child) : deepestAt(next, screen);
    }
    return GetParent(child);
}

} // namespace

namespace {

// The mouse buttons and modifier keys held when mouse input came, which its
// message reports however late it is routed.
struct HeldAtInput {
    WPARAM flags;  // MK_ flags
    int modifiers;
};

HeldAtInput heldAtInput() {
    return {mouseKeyFlags(), heldModifiers()};
}

// Gives the mouse input to its window: the capture's, else the one under
// the pointer, which a press may activate first (WM_MOUSEACTIVATE).
void routeMouse(POINT screen, MouseAction action, MouseButton button, quint64 time, HeldAtInput held) {
    auto& m = manager();
    m.cursor = screen;

    const HWND under = WindowFromPoint(screen);
    updateTracking(under, screen);
    const HWND capture = m.capture;
    HWND target = capture ? capture : under;
    if (!target || (!capture && !acceptsInput(target)))
        return;

    LRESULT hit = capture ? HTCLIENT : SendMessageW(target, WM_NCHITTEST, 0, pointParam(screen));
    // A child that is transparent there (a plain static, a group box)
    // leaves the mouse to the window beneath it: a sibling below it, else
    // its parent.
    while (hit == HTTRANSPARENT && IsWindow(target) && (GetWindowLongW(target, GWL_STYLE) & WS_CHILD)) {
        target = windowBeneath(target, screen);
        hit = SendMessageW(target, WM_NCHITTEST, 0, pointParam(screen));
    }
    if (!IsWindow(target))
        return;
    const bool client = hit == HTCLIENT;
    const UINT clientDown = buttonMessage(button, MouseAction::Press, false);
    UINT message = action == MouseAction::Move ? WM_MOUSEMOVE : buttonMessage(button, action, false);

    if (!capture) {
        if (action == MouseAction::Press) {
            const HWND top = GetAncestor(target, GA_ROOT);
            if (top && top != m.active && activatable(top)) {
                const LRESULT how = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientDown)));
                if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT)
                    SetActiveWindow(top);
                if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT)
                    return;
            }
        }
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
        if (!IsWindow(target))
            return;
    }

    if (action == MouseAction::Press) {
        Window* w = findWindow(target);
        const bool classDoubleClicks = w && w->windowClass && (w->windowClass->data.style & CS_DBLCLKS);
        const qint64 when = time              ? static_cast<qint64>(time)
                            : inputClock() ? static_cast<qint64>(inputClock()())
                                           : messageClock();
        // Under a capture the clicks pair by the window under the pointer:
        // the desktop may hand over a second click before the loop that
        // took the capture for the first one (a bar's drag) has seen its
        // release, and the second then goes to the capture's window.
        if (isDoubleClick(capture ? under : target, clientDown, screen, when) && (classDoubleClicks || !client))
            message = buttonMessage(button, action, true);
    }
    WPARAM wParam = held.flags;
    if (button == MouseButton::X1 || button == MouseButton::X2)
        wParam |= static_cast<WPARAM>(button == MouseButton::X1 ? XBUTTON1 : XBUTTON2) << 16;
    if (client) {
        POINT local = screen;
        ScreenToClient(target, &local);
        post(target, message, wParam, pointParam(local), held.modifiers);
    } else {
        const UINT ncMessage = message == WM_MOUSEMOVE ? WM_NCMOUSEMOVE
                                                       : message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
        post(target, ncMessage, static_cast<WPARAM>(hit), pointParam(screen), held.modifiers);
    }
}

} // namespace

void mouseInput(POINT screen, MouseAction action, MouseButton button, quint64 time) {
    if (const int vk = buttonKey(button); vk && action != MouseAction::Move)
        keys().async[std::size_t(vk)] = action == MouseAction::Press;
    // As the system routes mouse input when the program takes it from its
    // queue, not when the user makes it: input that comes while button
    // messages wait in the queue waits after them, since handling them may
    // change where it goes (a click on a tab and then on the page it shows
    // goes to that page; a click on another window right after a drag goes
    // to that window, not to the drag's).
    const HeldAtInput held = heldAtInput();
    MessageQueue::instance().routeInTurn([=] { routeMouse(screen, action, button, time, held); });
}

void setInputClock(std::function<quint64()> clock) {
    inputClock() = std::move(clock);
}

namespace {

void routeWheel(POINT screen, int delta, bool horizontal, HeldAtInput held) {
    auto& m = manager();
    m.cursor = screen;
    // As on a Linux desktop, the wheel turns what lies under the pointer,
    // whichever window has the keyboard; a window that does not take it
    // passes it to its parent (DefWindowProc). A drag keeps it.
    const HWND target = m.capture ? m.capture : WindowFromPoint(screen);
    if (!target || !acceptsInput(target))
        return;
    post(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
         MAKEWPARAM(static_cast<WORD>(held.flags), static_cast<WORD>(static_cast<SHORT>(delta))), pointParam(screen),
         held.modifiers);
}

void routeLeave() {
    auto& m = manager();
    m.mouseWindow = nullptr;
    if (m.capture)
        return;
    if (m.leaveWindow)
        endLeaveTracking();
    m.hoverWindow = nullptr;
}

} // namespace

// The wheel and the pointer leaving keep their place after clicks that
// wait, as the mouse input before them.
void wheelInput(POINT screen, int delta, bool horizontal) {
    const HeldAtInput held = heldAtInput();
    MessageQueue::instance().routeInTurn([=] { routeWheel(screen, delta, horizontal, held); });
}

void mouseLeftWindows() {
    MessageQueue::instance().routeInTurn(routeLeave);
}

void syncModifiers(bool shift, bool control, bool alt) {
    auto& k = keys().async;
    k[VK_SHIFT] = shift;
    k[VK_CONTROL] = control;
    k[VK_MENU] = alt;
}

void takeModifiersFromDesktop(bool shift, bool control, bool alt) {
    syncModifiers(shift, control, alt);
    setSyncKey(VK_SHIFT, shift);
    setSyncKey(VK_CONTROL, control);
    setSyncKey(VK_MENU, alt);
}

int heldModifiers() {
    const auto& k = keys().async;
    return (k[VK_SHIFT] ? kShiftHeld : 0) | (k[VK_CONTROL] ? kControlHeld : 0) | (k[VK_MENU] ? kAltHeld : 0);
}

void keyInput(UINT vk, bool down, bool autoRepeat, const std::wstring& text) {
    if (vk == 0 || vk > 0xFE)
        return;
    auto& k = keys().async;
    const bool wasDown = k[vk] || autoRepeat;
    k[vk] = down;
    const bool alt = k[VK_MENU] || (vk == VK_MENU && !down);
    const bool control = k[VK_CONTROL];
    // Alt with a key (but not AltGr, which comes as Ctrl+Alt) and F10 are
    // system keys.
    const bool system = vk == VK_F10 || vk == VK_MENU || (alt && !control);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = 1;
    if (alt && (system || vk == VK_MENU))
        lParam |= LPARAM{1} << 29;
    if (wasDown || !down)
        lParam |= LPARAM{1} << 30;
    if (!down)
        lParam |= LPARAM{1} << 31;
    MSG msg;
    msg.message = message;
    msg.wParam = vk;
    msg.lParam = static_cast<LPARAM>(static_cast<DWORD>(lParam));
    MessageQueue::instance().postKey(msg, down ? text : std::wstring(), heldModifiers());
}

void textInput(const std::wstring& text) {
    for (const wchar_t c : text) {
        MSG msg;
        msg.message = WM_CHAR;
        msg.wParam = static_cast<WPARAM>(static_cast<std::uint32_t>(c));
        msg.lParam = 1;
        MessageQueue::instance().postKey(msg, {}, -1);
    }
}

void inputMethodInput(const QInputMethodEvent& event) {
    // Qt's input context for ibus keeps a copy of the text being composed and
    // commits it whenever the active window changes (a field's completion
    // list opening after the next key, a box, another program), also after
    // the engine dropped the text and hid it (Escape): that text would come
    // late, after keys typed since, and unwanted. A reset makes it forget.
    static bool composing = false;
    const bool dropped = composing && event.commitString().isEmpty() && event.preeditString().isEmpty();
    composing = !event.preeditString().isEmpty();
    if (dropped) {
        // The context Qt's input method talks to (a test may put its own in
        // its place).
        if (QPlatformInputContext* context =
                QInputMethodPrivate::get(QGuiApplication::inputMethod())->platformInputContext())
            context->reset();
        return;
    }
    if (event.commitString().isEmpty())
        return;
    // Qt hands the text over at once, while the keys typed before it may
    // still wait in its own queue of window-system events: those go first.
    QWindowSystemInterface::flushWindowSystemEvents();
    textInput(event.commitString().toStdWString());
}

HWND keyboardTarget() {
    const auto& m = manager();
    const HWND target = m.focus ? m.focus : m.active;
    return target && acceptsInput(target) ? target : nullptr;
}

void noteKeyTakenByMenu(UINT vk, bool down) {
    if (vk == 0 || vk > 0xFE)
        return;
    keys().async[vk] = down;
    setSyncKey(vk, down);
}

void noteRetrievedMessage(const MSG& msg, int modifiers) {
    // The modifiers held with the input, as the desktop reported them with
    // it: a release the program never saw (the window manager took it)
    // leaves no key down behind.
    if (modifiers >= 0) {
        setSyncKey(VK_SHIFT, modifiers & kShiftHeld);
        setSyncKey(VK_CONTROL, modifiers & kControlHeld);
        setSyncKey(VK_MENU, modifiers & kAltHeld);
    }
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        setSyncKey(msg.wParam & 0xFF, down);
        break;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
        // Non-client buttons carry a hit code, not the key flags.
        setSyncKey(VK_LBUTTON, msg.message != WM_NCLBUTTONUP);
        break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
        setSyncKey(VK_RBUTTON, msg.message != WM_NCRBUTTONUP);
        break;
    default:
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL &&
             msg.message != WM_MOUSEHWHEEL)) {
            const WPARAM flags = msg.wParam;
            setSyncKey(VK_LBUTTON, flags & MK_LBUTTON);
            setSyncKey(VK_RBUTTON, flags & MK_RBUTTON);
            setSyncKey(VK_MBUTTON, flags & MK_MBUTTON);
            setSyncKey(VK_SHIFT, flags & MK_SHIFT);
            setSyncKey(VK_CONTROL, flags & MK_CONTROL);
        }
        break;
    }
}

qint64 nextHoverDue() {
    auto& m = manager();
    return m.hoverWindow ? m.hoverStart + m.hoverTime : -1;
}

void fireHoverIfDue() {
    auto& m = manager();
    if (!m.hoverWindow || messageClock() < m.hoverStart + m.hoverTime)
        return;
    const HWND hwnd = m.hoverWindow;
    // Hover tracking ends once it has reported; leave tracking stays.
    m.hoverWindow = nullptr;
    if (!IsWindow(hwnd) || m.mouseWindow != hwnd || !inClientOf(hwnd, m.cursor))
        return;
    POINT local = m.cursor;
    ScreenToClient(hwnd, &local);
    post(hwnd, WM_MOUSEHOVER, mouseKeyFlags(), pointParam(local));
}

void forgetInputWindow(HWND hwnd) {
    auto& m = manager();
    for (HWND* h : {&m.focus, &m.capture, &m.active, &m.activationAsked, &m.hoverWindow, &m.leaveWindow, &m.mouseWindow}) {
        if (*h == hwnd)
            *h = nullptr;
    }
    if (lastClick().hwnd == hwnd)
        lastClick() = LastClick{};
}

void forgetWindowState(HWND hwnd) {
    forgetInputWindow(hwnd);
}

std::unique_ptr<QKeyEvent> qtKeyOf(UINT message, WPARAM wParam) {
    Qt::KeyboardModifiers modifiers;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    if (message == WM_CHAR) {
        if (wParam < 0x20 || wParam == 0x7F)
            return nullptr;  // control characters came as keys
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_unknown, modifiers,
                         QString::fromStdWString(std::wstring(1, static_cast<wchar_t>(wParam))));
    }
    static const std::pair<UINT, Qt::Key> keys[] = {
        {VK_LEFT, Qt::Key_Left},     {VK_RIGHT, Qt::Key_Right},    {VK_UP, Qt::Key_Up},
        {VK_DOWN, Qt::Key_Down},     {VK_HOME, Qt::Key_Home},      {VK_END, Qt::Key_End},
        {VK_PRIOR, Qt::Key_PageUp},  {VK_NEXT, Qt::Key_PageDown},  {VK_DELETE, Qt::Key_Delete},
        {VK_BACK, Qt::Key_Backspace}, {VK_RETURN, Qt::Key_Return}, {VK_ESCAPE, Qt::Key_Escape},
        {VK_SPACE, Qt::Key_Space},
    };
    const QEvent::Type type = message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
    for (const auto& [vk, key] : keys) {
        if (vk == wParam)
            return std::make_unique<QKeyEvent>(type, key, modifiers, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    }
    if ((modifiers & Qt::ControlModifier) && wParam >= 'A' && wParam <= 'Z')
        return std::make_unique<QKeyEvent>(type, Qt::Key_A + static_cast<int>(wParam - 'A'), modifiers);
    return nullptr;
}

namespace {

// The key at each place of the keyboard that gives a character, by its
// Linux input code (an X or Wayland key code less 8), as the US layout
// names them: the virtual key of a place stays the same whatever the
// layout or Shift make of it, so that Shift+3 is '3' whether it types '#'
// or '§', and the key right of L is VK_OEM_1 whether it types ';' or 'ö'.
UINT virtualKeyAtPlace(quint32 inputCode) {
    static constexpr std::pair<quint32, UINT> kPlaces[] = {
        {2, '1'},           {3, '2'},           {4, '3'},           {5, '4'},          {6, '5'},
        {7, '6'},           {8, '7'},           {9, '8'},           {10, '9'},         {11, '0'},
        {12, VK_OEM_MINUS}, {13, VK_OEM_PLUS},  {16, 'Q'},          {17, 'W'},         {18, 'E'},
        {19, 'R'},          {20, 'T'},          {21, 'Y'},          {22, 'U'},         {23, 'I'},
        {24, 'O'},          {25, 'P'},          {26, VK_OEM_4},     {27, VK_OEM_6},    {30, 'A'},
        {31, 'S'},          {32, 'D'},          {33, 'F'},          {34, 'G'},         {35, 'H'},
        {36, 'J'},          {37, 'K'},          {38, 'L'},          {39, VK_OEM_1},    {40, VK_OEM_7},
        {41, VK_OEM_3},     {43, VK_OEM_5},     {44, 'Z'},          {45, 'X'},         {46, 'C'},
        {47, 'V'},          {48, 'B'},          {49, 'N'},          {50, 'M'},         {51, VK_OEM_COMMA},
        {52, VK_OEM_PERIOD}, {53, VK_OEM_2},    {57, VK_SPACE},     {86, VK_OEM_102},
    };
    for (const auto& [code, vk] : kPlaces)
        if (code == inputCode)
            return vk;
    return 0;
}

// The key named after a character a key of the layout types: a letter, a
// digit, or punctuation that has a key of its own on the US layout (on its
// own or with Shift there). The shifted digits of the US layout ("!", "@"
// ...) name no key: their own keys elsewhere are no digits.
UINT virtualKeyOfCharacter(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return static_cast<UINT>('A' + (c - U'a'));
    if (c >= U'A' && c <= U'Z')
        return static_cast<UINT>(c);
    if (c >= U'0' && c <= U'9')
        return static_cast<UINT>(c);
    switch (c) {
    case U',': case U'<': return VK_OEM_COMMA;
    case U'.': case U'>': return VK_OEM_PERIOD;
    case U';': case U':': return VK_OEM_1;
    case U'/': case U'?': return VK_OEM_2;
    case U'`': case U'~': return VK_OEM_3;
    case U'[': case U'{': return VK_OEM_4;
    case U'\\': case U'|': return VK_OEM_5;
    case U']': case U'}': return VK_OEM_6;
    case U'\'': case U'"': return VK_OEM_7;
    case U'-': case U'_': return VK_OEM_MINUS;
    case U'=': case U'+': return VK_OEM_PLUS;
    case U' ': return VK_SPACE;
    default: return 0;
    }
}

// The key that gives a character on the US layout, for key events that do
// not say where the key lies (a platform without key codes, a key that a
// program made up): the shifted characters name their unshifted key (Qt
// names the keys of ASCII characters by their codes).
UINT virtualKeyOfUsCharacter(int key) {
    static constexpr std::u32string_view shiftedDigits = U")!@#$%^&*(";
    if (key <= 0 || key >= 0x80)
        return 0;
    if (const auto at = shiftedDigits.find(static_cast<char32_t>(key)); at != std::u32string_view::npos)
        return static_cast<UINT>('0' + at);
    return virtualKeyOfCharacter(static_cast<char32_t>(key));
}

// The keys that do not type, and the keypad's.
UINT virtualKeyOfNamedKey(int key, bool keypad) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<UINT>(VK_NUMPAD0 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    // AltGr chooses a key's third character: it is no Alt, so that what it
    // types stays text and its release opens no menu.
    case Qt::Key_AltGr: return VK_RMENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
    }
}

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// What the layout says of the key: a letter on its own level, a digit on
// either level (the digit row of layouts that type punctuation there
// without Shift), else the punctuation it types on its own.
UINT virtualKeyOfLevels(KeyLevels levels) {
    const char32_t plain = keyLevelCharacter(levels.plain);
    const char32_t shifted = keyLevelCharacter(levels.shifted);
    if ((plain >= U'a' && plain <= U'z') || (plain >= U'A' && plain <= U'Z'))
        return virtualKeyOfCharacter(plain);
    if (isDigit(plain))
        return static_cast<UINT>(plain);
    if (isDigit(shifted))
        return static_cast<UINT>(shifted);
    return virtualKeyOfCharacter(plain);
}

} // namespace

UINT virtualKeyOf(int key, bool keypad, quint32 nativeScanCode, bool typesText, KeyLevels levels) {
    // Letters are the layout's (Qt names the Latin letter of a key, as
    // Windows gives the layout's letter keys their letter).
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (const UINT named = virtualKeyOfNamedKey(key, keypad))
        return named;
    const UINT place = nativeScanCode > 8 ? virtualKeyAtPlace(nativeScanCode - 8) : 0;
    // The key between the left Shift and Z of European keyboards has no US
    // counterpart and keeps its own code, whatever it types.
    if (place == VK_OEM_102)
        return place;
    if (const UINT layout = virtualKeyOfLevels(levels))
        return layout;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (levels.plain || levels.shifted) {
        // The layout knows the key, and it types nothing of the above (a
        // letter of another alphabet, an accented one, a dead key): its place.
        if (place)
            return place;
    } else {
        // Without the layout the event's character names the key, and only
        // after its place: a key event of the US layout's shifted
        // characters comes with the shifted character.
        if (place)
            return place;
        if (const UINT us = virtualKeyOfUsCharacter(key))
            return us;
    }
    // A key of no known place that types (a letter of another alphabet, a
    // character a tool made up a key for) still comes as a key, with its
    // text, as the system's "packet" key.
    return typesText ? VK_PACKET : 0;
}

UINT virtualKeyOf(const QKeyEvent& event) {
    const quint32 keycode = event.nativeScanCode();
    return virtualKeyOf(event.key(), event.modifiers() & Qt::KeypadModifier, keycode, !event.text().isEmpty(),
                        keyLevelsOf(keycode, event.nativeModifiers(), event.nativeVirtualKey()));
}

} // namespace platform

using namespace platform;

HWND SetCapture(HWND hwnd) {
    auto& m = manager();
    if (!IsWindow(hwnd))
        return nullptr;
    const HWND old = m.capture;
    m.capture = hwnd;
    if (old && old != hwnd)
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& m = manager();
    const HWND old = m.capture;
    m.capture = nullptr;
    // A leave that happened while the mouse was captured is reported now.
    if (m.leaveWindow && m.mouseWindow != m.leaveWindow)
        endLeaveTracking();
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return manager().capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request || request->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    auto& m = manager();
    if (request->dwFlags & TME_QUERY) {
        const HWND tracked = m.leaveWindow ? m.leaveWindow : m.hoverWindow;
        request->dwFlags = (m.leaveWindow ? TME_LEAVE : 0) | (m.hoverWindow ? TME_HOVER : 0);
        request->hwndTrack = tracked;
        request->dwHoverTime = m.hoverWindow ? m.hoverTime : 0;
        return TRUE;
    }
    const HWND hwnd = request->hwndTrack;
    if (!IsWindow(hwnd))
        return FALSE;
    if (request->dwFlags & TME_CANCEL) {
        if ((request->dwFlags & TME_LEAVE) && m.leaveWindow == hwnd)
            m.leaveWindow = nullptr;
        if ((request->dwFlags & TME_HOVER) && m.hoverWindow == hwnd)
            m.hoverWindow = nullptr;
        return TRUE;
    }
    const bool inside = m.mouseWindow == hwnd && inClientOf(hwnd, m.cursor);
    if (request->dwFlags & TME_LEAVE) {
        if (m.leaveWindow && m.leaveWindow != hwnd)
            endLeaveTracking();
        // Asking for a leave while the mouse is already elsewhere reports
        // the leave at once.
        if (inside)
            m.leaveWindow = hwnd;
        else
            post(hwnd, WM_MOUSELEAVE, 0, 0);
    }
    if ((request->dwFlags & TME_HOVER) && inside) {
        m.hoverWindow = hwnd;
        m.hoverTime = request->dwHoverTime == HOVER_DEFAULT ? platform::kDefaultHoverTime
                                                            : std::max<DWORD>(request->dwHoverTime, 1);
        m.hoverStart = platform::messageClock();
        m.hoverPoint = m.cursor;
        MessageQueue::instance().wake();
    }
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    auto& m = manager();
    const HWND old = m.focus;
    if (hwnd == old)
        return old;
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    if (hwnd) {
        const HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top != m.active && platform::activatable(top))
            SetActiveWindow(top);
        if (!IsWindow(hwnd))
            return nullptr;
        if (m.focus == hwnd)
            return old;
    }
    const HWND previous = m.focus;
    if (previous)
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    m.focus = hwnd;
    if (platform::Window* w = platform::findWindow(hwnd); w && w->widget && w->widget->isVisible())
        w->widget->setFocus(Qt::OtherFocusReason);
    if (hwnd)
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    return manager().focus;
}

HWND GetActiveWindow() {
    return manager().active;
}

HWND GetLastActivePopup(HWND hwnd) {
    if (!IsWindow(hwnd))
        return nullptr;
    for (HWND w = manager().active; w; w = GetWindow(w, GW_OWNER))
        if (w == hwnd)
            return manager().active;
    return hwnd;
}

namespace platform {
namespace {

// Asks the desktop to give the keyboard to the shown top-level window `w`.
// Nothing when the desktop's latest word, which Qt followed, gave it to the
// window already (no request of the program is newer): the request would
// only say it again, and coming late (the program busy) it would undo the
// user's newer choice of another window.
void askDesktopFor(Window& w) {
    QWidget* widget = w.widget.get();
    auto& m = manager();
    if (widget->isActiveWindow() && !desktopAnswerAwaited() && (!m.activationAsked || m.activationAsked == w.handle))
        return;
    if (askDesktopToActivate(widget))
        return;
    m.activationAsked = w.handle;
    widget->activateWindow();
}

// Makes `hwnd` the active window; `askDesktop`: and asks the desktop to
// give it the keyboard (the program's own activation, not one that follows
// the desktop).
HWND activate(HWND hwnd, bool askDesktop) {
    auto& m = manager();
    const HWND old = m.active;
    if (hwnd == old || (hwnd && !IsWindow(hwnd)))
        return old;
    m.active = hwnd;
    // The window active before the first activation: where the keyboard
    // goes back to when the window (a dialog) ends.
    if (Window* w = findWindow(hwnd); w && !w->everActive) {
        w->everActive = true;
        w->activatedFrom = old;
    }
    if (old && IsWindow(old))
        SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    if (hwnd && IsWindow(hwnd)) {
        if (Window* w = findWindow(hwnd); askDesktop && w && w->widget && w->widget->isVisible())
            askDesktopFor(*w);
        else if (askDesktop)
            noteProgramsChoice();
        SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    return old;
}

// Whether the desktop's activation of `top` (Qt followed its report) is
// newer than the program's own requests. On the X server their order
// decides (DesktopActivation.cpp). Qt's platform without one (the tests')
// answers every request, in order, and nothing else activates windows
// there but the program's and the tests' calls: a report of another window
// is older while the window asked for last waits for its answer.
bool newerThanRequests(HWND top) {
    auto& m = manager();
    if (desktopConnection()) {
        const Window* w = findWindow(top);
        return desktopActivationIsNewest(w ? w->widget.get() : nullptr);
    }
    // The answer to the program's request says nothing new: the program
    // made the window active when it asked, and may have chosen another
    // since without asking the desktop (one not shown yet).
    if (top == m.activationAsked) {
        m.activationAsked = nullptr;
        return false;
    }
    const Window* asked = findWindow(m.activationAsked);
    if (!asked || !asked->widget || !asked->widget->isVisible()) {
        m.activationAsked = nullptr;
        return true;
    }
    return false;
}

} // namespace

void askDesktopForWindow(HWND top) {
    if (Window* w = findWindow(top); w && w->widget && w->widget->isVisible() && !w->isChild())
        askDesktopFor(*w);
}

void desktopActivated(HWND top) {
    auto& m = manager();
    // What the desktop reported before the program's newer request is not
    // followed: the request's answer, or the user's newer choice, follows.
    if (!newerThanRequests(top))
        return;
    // The desktop gave the keyboard to a window of the program on its own
    // (a click on its title bar, Alt+Tab): the window is the active one, so
    // that the keys it gets go to its focus and its menus open by Alt. Only
    // a window the desktop frames (a title bar to click, an entry in
    // Alt+Tab) is followed: a frameless pop-up that the desktop focuses on a
    // click (a floating bar's frame) leaves the activation to the click.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE));
    if (top != m.active && IsWindowVisible(top) && IsWindowEnabled(top) && activatable(top) &&
        !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION)
        activate(top, false);
}

} // namespace platform

HWND SetActiveWindow(HWND hwnd) {
    return platform::activate(hwnd, true);
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return FALSE;
    SetActiveWindow(GetAncestor(hwnd, GA_ROOT));
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
        virtualKey = VK_SHIFT;
    else if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
        virtualKey = VK_CONTROL;
    else if (virtualKey == VK_LMENU || virtualKey == VK_RMENU)
        virtualKey = VK_MENU;
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    const BYTE state = platform::keys().sync[std::size_t(virtualKey)];
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
        virtualKey = VK_SHIFT;
    else if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
        virtualKey = VK_CONTROL;
    else if (virtualKey == VK_LMENU || virtualKey == VK_RMENU)
        virtualKey = VK_MENU;
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    return platform::keys().async[std::size_t(virtualKey)] ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    *point = manager().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    manager().cursor = POINT{x, y};
    return TRUE;
}
