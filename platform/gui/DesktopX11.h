#pragma once
// The X server behind Qt's windows, for what Qt has no call for: the
// properties of windows and of the root window.

#include <xcb/xcb.h>

#include <array>
#include <cstring>

class QWidget;

namespace platform {

// Qt's connection to the X server; null on any other platform (the
// offscreen one of the tests).
xcb_connection_t* desktopConnection();
// The atom of a name. With onlyIfExists a name the server does not know
// yet gives XCB_ATOM_NONE (no window can have such a property) instead of
// a new atom.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

// Makes the window manager offer no minimise for a top-level window (one
// whose style has no minimise box), before the window is mapped: the
// window is announced as a toolbar ahead of the types Qt gave it. Nothing
// without an X server, and nothing under a window manager that keeps to
// the Motif hints Qt writes (only openbox is known not to).
void offerNoMinimize(xcb_window_t window);

// The root window of the connection's screen.
xcb_window_t rootOf(xcb_connection_t* connection);
// Whether the server has the window mapped (viewable or not).
bool mappedOnServer(xcb_connection_t* connection, xcb_window_t window);
// Sends an event to the root window, as the desktop conventions have a
// client address its window manager; the request's place on the
// connection. Events go to the server as 32 bytes.
template <class Event>
xcb_void_cookie_t sendToWindowManager(xcb_connection_t* connection, const Event& event) {
    static_assert(sizeof(Event) <= 32);
    std::array<char, 32> bytes{};
    std::memcpy(bytes.data(), &event, sizeof event);
    return xcb_send_event(connection, 0, rootOf(connection),
                          XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, bytes.data());
}

// Gives the keyboard to a shown top-level widget of the program at once,
// without asking the window manager, which may refuse it or give it to the
// modal window in front instead. For the moment a modal dialog of the
// program goes: the keyboard it had goes to its owner, not to whichever
// window the manager would choose once the dialog is unmapped. Without an
// X server the widget is activated as Qt does it.
void giveDesktopKeyboardTo(QWidget* window);

// Whether the window manager has shaded (rolled up into its title bar) the
// shown top-level widget and so unmapped its window. A manager may ignore
// the request to withdraw such a window, whose frame still shows (xfwm4
// does): hidden by the program, its title would stay on the desktop, and
// unrolled later the manager would map the window behind Qt's back, drawn
// by nobody. False without an X server.
bool shadedByDesktop(QWidget* window);
// Asks the window manager to unroll a window it has shaded; the program
// hides it first, and keepHiddenWindowsOffDesktop withdraws it once the
// manager maps it.
void askDesktopToUnshade(QWidget* window);

// From the first call on, a top-level window of the program that the
// window manager maps while the program has it hidden is unmapped again at
// once, which withdraws it. Nothing without an X server.
void keepHiddenWindowsOffDesktop();

// The program's activation of its windows in the X server's order (see
// ActivationOrder.h). Nothing of it without an X server.
// Starts following the server's focus reports and the times of the user's
// input, before Qt handles them.
void watchDesktopFocus();
// Asks the desktop to activate a shown top-level widget, as Qt's
// activateWindow does but with the time of the user's last input, and
// places the request in the server's order; a window not mapped yet is
// asked for once it is. False without an X server.
bool askDesktopToActivate(QWidget* window);
// Whether Qt's activation of `window`, which followed the server's focus
// reports, is the desktop's latest word: no activation request of the
// program is newer than the report. True without an X server.
bool desktopActivationIsNewest(QWidget* window);
// Whether an activation request of the program is newer than every report
// of the server so far. False without an X server.
bool desktopAnswerAwaited();
// The program made a window active without asking the desktop (one not
// shown yet, which asks once it shows): what the desktop reported before is
// older than that choice.
void noteProgramsChoice();
// The program set the input focus itself by the request numbered `request`
// on Qt's connection (giveDesktopKeyboardTo).
void noteDesktopFocusSet(unsigned int request);

} // namespace platform
