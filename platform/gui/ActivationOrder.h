#pragma once
// Which of the program's requests to activate a window and the desktop's
// reports of the window with the keyboard came last, by the window
// system's own order of them: each request the program sends the server has
// a number on its connection, and each event the server sends back carries
// the number of the last request it had handled when it made the event. A
// report made before the server handled a request is older than that
// request: it tells what the desktop had chosen before it got the request,
// and following it would undo the program's newer choice. A report made
// after it is the desktop's latest word: its answer to the request, its
// refusal of it (the keyboard stays or goes elsewhere), or the user's newer
// choice (a click on another window's title, Alt+Tab). Nothing is assumed
// about how many reports a request brings: the desktop may merge requests,
// refuse them or never report them.

#include <cstdint>
#include <unordered_map>

namespace platform {

class ActivationOrder {
public:
    // A request's number on the connection; numbers wrap at 2^32, so they
    // compare by their difference (the server is never 2^31 requests behind).
    using Place = std::uint32_t;
    using Window = std::uint32_t;

    // The program asked the desktop to activate a window by a request at
    // `place`.
    void asked(Place place);
    // The server reported the keyboard given to `window` (a focus-in event)
    // by an event made at `place`.
    void reported(Window window, Place place);
    // The window was destroyed: its reports are forgotten (the server may
    // give its number to a new window).
    void forget(Window window);

    // Whether the activation of `window` that the toolkit followed from the
    // desktop's reports is the desktop's latest word: no request of the
    // program is newer than the window's last report. A window the server
    // has not reported (the toolkit activated it on its own) is not judged.
    bool follows(Window window) const;
    // Whether the program's last request is newer than every report so
    // far: its answer has not come (and may never come, when the desktop
    // refused it or the window had the keyboard already).
    bool waiting() const;

    static bool notBefore(Place place, Place than) {
        return static_cast<std::int32_t>(place - than) >= 0;
    }

private:
    bool m_asked = false;
    Place m_lastAsked = 0;
    bool m_anyReport = false;
    Place m_lastReport = 0;
    std::unordered_map<Window, Place> m_reports;
};

} // namespace platform
