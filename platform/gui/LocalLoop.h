#pragma once
// A loop of the program's own on the queue that is no modal dialog's (those
// are ModalWindows, DialogApi.h): a window following the mouse while it
// holds the capture (a bar's drag, the sizing of a tool frame, the help
// mode's click), a context menu, the application's message loop. While it
// runs it says what it is and can be ended from outside; the tests give each
// a deadline with it, as they give the modal loops.

#include "WinUserTypes.h"

#include <functional>
#include <string>

namespace platform {

class LocalLoop {
public:
    // what: the loop as its window's user would name it ("the drag of a
    // control bar"); window: the window that runs it. end: what ending it
    // from outside takes beyond ended() (a context menu closes); the loop
    // is woken either way.
    LocalLoop(std::string what, HWND window, std::function<void()> end = {});
    ~LocalLoop();
    LocalLoop(const LocalLoop&) = delete;
    LocalLoop& operator=(const LocalLoop&) = delete;

    // Ends the loop from outside as Escape would (once; later calls do
    // nothing): ended() holds from now on, and a loop waiting for its next
    // message is woken (a WM_NULL is posted).
    void end();
    // Whether the loop was ended from outside: the loop looks at it after
    // each message it took, and leaves as by Escape.
    bool ended() const { return m_ended; }

    const std::string& what() const { return m_what; }
    HWND window() const { return m_window; }

    // Told of each loop as it starts (true) and as it returns (false).
    using Watcher = std::function<void(LocalLoop& loop, bool started)>;
    static void setWatcher(Watcher watcher);

private:
    std::string m_what;
    HWND m_window;
    std::function<void()> m_end;
    bool m_ended = false;
};

} // namespace platform
