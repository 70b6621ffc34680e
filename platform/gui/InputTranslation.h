#pragma once
// Input entering the message queue. The window widgets call these for the Qt
// events they receive; tests call them directly to simulate a user. Each
// call updates the asynchronous key state and posts the messages Windows
// would post (to the capture window, the window under the cursor or the
// focus window), with hit testing, double clicks and mouse tracking.

#include "WinUserTypes.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QInputMethodEvent;
class QKeyEvent;

namespace platform {

enum class MouseButton { None, Left, Right, Middle, X1, X2 };
enum class MouseAction { Move, Press, Release };

// screen: the cursor position on the screen. time: when the input happened,
// in milliseconds of the desktop's event clock (a Qt event's timestamp);
// 0 (input that comes without a time, a test's) takes it from the input
// clock (setInputClock). Double clicks are judged by it, so that two clicks
// stay a double click when the program was too busy to take the first one
// at once.
void mouseInput(POINT screen, MouseAction action, MouseButton button, quint64 time = 0);
// Where input that comes without a time of its own takes it from: by
// default the message clock's now. The tests put a clock of their own in
// its place, so that whether their clicks make a double click is theirs to
// say and never depends on how busy the machine is; the desktop's input
// comes with its own time and stays on the desktop's clock. An empty
// function puts the message clock back.
void setInputClock(std::function<quint64()> clock);
// delta in WHEEL_DELTA units (120 a notch).
void wheelInput(POINT screen, int delta, bool horizontal);
// The cursor left every window of the program.
void mouseLeftWindows();
// text: the characters the key gives (TranslateMessage posts them).
void keyInput(UINT virtualKey, bool down, bool autoRepeat, const std::wstring& text = {});
// Text an input method committed: each character comes as WM_CHAR to the
// window that has the keys when it is taken from the queue, in order with
// the keys queued around it.
void textInput(const std::wstring& text);
// What an input method reports, wherever Qt delivered it (a window's
// widget, a part of the hosted file dialog): the text it commits becomes
// textInput once the keys still waiting in Qt's own queue of window-system
// events have gone first, since they were typed before it. Text it was
// composing and takes back without committing it (Escape) is forgotten by
// Qt's input context too, which would otherwise commit its copy of it at
// the next change of the active window.
void inputMethodInput(const QInputMethodEvent& event);
// Local files dropped at a screen point: the window there that accepts
// files, or its nearest parent that does, gets WM_DROPFILES (posted).
// False when no window takes them.
bool dropFiles(POINT screen, const std::vector<std::wstring>& files);
// Modifier keys as Qt reports them with every event, so that the key state
// stays right even when the key event itself went to another program.
void syncModifiers(bool shift, bool control, bool alt);
// The modifier keys held, as the desktop has them now (a window of the
// program got the keyboard): both key states take them, since the presses
// and releases in between went to another program or the window manager
// (Alt+Tab away and back).
void takeModifiersFromDesktop(bool shift, bool control, bool alt);
// The desktop made the top-level window `top` the active one (its widget
// became Qt's active window). Unless a request of the program to activate
// a window is newer than the desktop's report, the window becomes the
// program's active window too (see SetActiveWindow), so that the keys it
// now gets go to its focus.
void desktopActivated(HWND top);
// Asks the desktop to give the keyboard to the shown top-level window
// `top`, unless it has it already (the program's own activation).
void askDesktopForWindow(HWND top);
// The modifier keys held with an input message, which the synchronous key
// state takes when the message is retrieved (bits of ModifierKeys).
enum ModifierKeys { kShiftHeld = 1, kControlHeld = 2, kAltHeld = 4 };
int heldModifiers();

// The window that takes keys now: the focus window, else the active one;
// null when there is none or it takes no input (disabled).
HWND keyboardTarget();

// Called by the queue for every message it removes: the synchronous key
// state (GetKeyState) follows the messages the program has taken, and the
// modifier keys held with an input message (-1: none were noted).
void noteRetrievedMessage(const MSG& msg, int modifiers = -1);
// A key that an open menu took straight from Qt, never a message: both key
// states follow it, as the system's menu loop leaves them. Otherwise Alt
// released while the menu opened by Alt+letter is up would stay down for
// GetKeyState, and Ctrl+O would be taken for Ctrl+Alt+O afterwards.
void noteKeyTakenByMenu(UINT virtualKey, bool down);
// TrackMouseEvent's hover timer.
qint64 nextHoverDue();
void fireHoverIfDue();

// Forgets a window going away (capture, focus and tracking).
void forgetInputWindow(HWND hwnd);

// What a key of the keyboard layout types on its own and with Shift (X
// key symbols; 0 where the layout has none).
struct KeyLevels {
    quint32 plain = 0;
    quint32 shifted = 0;
};
// The levels of the key with the desktop's key code in the layout group of
// the X key state nativeModifiers; none when the keymap is unknown (a
// platform without one) or does not know the key. typedKeysym: the symbol
// the key event typed, to notice a keymap that has changed since it was read.
KeyLevels keyLevelsOf(quint32 keycode, quint32 nativeModifiers, quint32 typedKeysym);
// Tests: a layout by its names ("fr", "us" with "dvorak") in place of the
// desktop's; an empty layout goes back to the desktop's.
void useKeyboardLayoutForTesting(const std::string& layout, const std::string& variant = {});
// The character of a key symbol, 0 for none.
char32_t keyLevelCharacter(quint32 keysym);

// The virtual key of a Qt key event, as the system names keys: a key that
// types a letter has the letter's, the keys that do not type their own, a
// key that types a digit (on its own or with Shift) the digit's, and a key
// that types punctuation the code of what it types (VK_OEM_COMMA for ",",
// VK_OEM_1 for ";" ...) whatever its place; only a key that types nothing
// known has the code of its place on the keyboard as the US layout names it
// (the key right of L is VK_OEM_1 whether it types "ö" or "ç"), and a key
// that types but lies nowhere known VK_PACKET. levels: what the key types
// in the layout (keyLevelsOf); without them the character of the event
// names the key. nativeScanCode: the desktop's key code (an input code
// plus 8), 0 when unknown. 0 for a key that neither has a place nor types.
UINT virtualKeyOf(int qtKey, bool keypad, quint32 nativeScanCode, bool typesText, KeyLevels levels = {});
UINT virtualKeyOf(const QKeyEvent& event);
// The text a key press types once the desktop's compose table has seen
// it: a dead key, or a key of a compose sequence not yet whole, types
// nothing; the key that completes a sequence types what it composes; any
// other key types its own text. keysym: the key's symbol as the desktop
// names it (0 when unknown: the key types its own text).
std::wstring composedText(quint32 keysym, const std::wstring& text);
// The Qt event a key message of the queue stands for, for a Qt widget that
// takes keys the queue holds (the hosted file dialog's parts, an open
// menu): characters come as WM_CHAR, editing and moving keys (and Ctrl with
// a letter) as WM_KEYDOWN and WM_KEYUP; null for the rest.
std::unique_ptr<QKeyEvent> qtKeyOf(UINT message, WPARAM wParam);

} // namespace platform
