#pragma once
// The X server behind Qt's windows, for what Qt has no call for: the
// properties of windows and of the root window.

#include <xcb/xcb.h>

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

// Gives the keyboard to a shown top-level widget of the program at once,
// without asking the window manager, which may refuse it or give it to the
// modal window in front instead. For the moment a modal dialog of the
// program goes: the keyboard it had goes to its owner, not to whichever
// window the manager would choose once the dialog is unmapped. Without an
// X server the widget is activated as Qt does it.
void giveDesktopKeyboardTo(QWidget* window);

} // namespace platform
