#pragma once
// Operations on the window table shared by the layer's modules; not for the
// program's code, which uses the Windows functions.

#include "ScreenLayout.h"
#include "Window.h"

#include <QRegion>

namespace platform {

Window* findWindow(HWND hwnd);
// Calls the window's procedure (nothing for a stale handle).
LRESULT sendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sees every mouse message (WM_MOUSEFIRST..WM_MOUSELAST, WM_MOUSELEAVE)
// just before the window's procedure gets it: the tooltips that watch
// their tools' windows. Observers stay for the life of the process.
using MouseObserver = void (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void addMouseObserver(MouseObserver observer);

// The non-client area the layer draws for a window of these styles:
// top-level windows with a caption or sizing frame get theirs from the
// desktop, so their client area is their whole window. A menu bar takes its
// row at the top of a top-level window's non-client area.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool menuBar = false);

// Adds the part of the client area to the update region (client
// coordinates; everything when the region is empty and all is set).
void invalidateWindow(Window& w, const QRegion& region, bool erase);
void invalidateWholeClient(Window& w, bool erase);
void validateWindow(Window& w, const QRegion& region);
// Marks the non-client area for a WM_NCPAINT before the next paint.
void requestNonClientPaint(Window& w);
// Windows with a pending update region, for WM_PAINT retrieval.
HWND nextWindowToPaint(HWND filter);
// Redraws the widget part that shows the given image rectangle.
void showImageRect(Window& w, const QRect& imageRect);
// Paints the layer-drawn frame of a window into its image; false when the
// window has none (a top-level window's frame is the window manager's).
bool drawNonClient(Window& w);

// False for a top-level window with WS_EX_NOACTIVATE (a drop-down list, a
// tip): a click, showing it or giving it the focus never makes it active,
// so its owner stays active while it takes the keys.
bool activatable(HWND top);
// The window that gets the activation back when a top-level window owned
// by `owner` goes (ends, is destroyed while active): the window it was
// activated from, `askedFrom`, when that is another visible, enabled
// top-level window of the owner's family (a tool window that asked for a
// dialog or a progress window the main window owns), else the owner.
HWND activationReturnsTo(HWND owner, HWND askedFrom);
// The monitor whose work area holds the point, else the nearest one.
Monitor nearestMonitor(POINT point);
// What the desktop's frame adds on each side of a top-level window it
// frames (its title bar on top); nothing for the windows the layer frames
// and without a window manager.
RECT desktopFrameMargins(HWND hwnd);
// The top-left corner that centres the window over a rectangle (screen
// coordinates), moved as little as needed to keep it, the desktop's frame
// included, inside the work area of the monitor at the rectangle's centre.
POINT centredInWorkArea(HWND hwnd, const RECT& over);

// Whether the desktop may size a top-level window: one it frames with a
// sizing border or a maximise box. The widgets of the others (dialogs,
// message boxes, tool windows, and frameless pop-ups such as a floating
// bar's frame, which the program sizes itself) keep their window's size as
// their least and greatest, so that the window manager offers neither
// sizing nor maximising for them; a size it reports for them all the same
// (a maximised state, a late report of an old size) is not taken.
bool sizableByDesktop(const Window& w);
// Puts the widget of a top-level window back at its window's rectangle.
void restoreWidgetGeometry(HWND hwnd);

// Translates a local widget position into screen coordinates of the model.
POINT widgetToScreen(const Window& w, int x, int y);

// The Qt menu bar that shows a top-level window's menu: made when the
// window gets a menu, removed with it, kept at the top of the window.
void attachMenuBar(HWND hwnd, HMENU menu);
void detachMenuBar(HWND hwnd);
// Closes the context menus (TrackPopupMenu) that a window going away owns,
// so that their loops end with it rather than hold up the program.
void closePopupMenusOf(HWND owner);
void placeMenuBar(Window& w);
// Opens the popup of the menu bar whose mnemonic is key; false when none
// has it. The keys already waiting in the queue were typed into the menu:
// the menu takes them, as the system's menu loop does.
bool openMenuByMnemonic(HWND hwnd, wchar_t key);

// Called by the message queue and the window functions so that painting,
// focus and tracking forget a window when it goes.
void forgetWindowState(HWND hwnd);
// Called when a window leaves its object: its tooltips end, and the thread's
// tooltip control goes with the last window it served, so that it never
// outlives the Qt application.
void forgetToolTipsOf(HWND hwnd);

} // namespace platform
