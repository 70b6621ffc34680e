// Drops files on an X window as a file manager does, through the XDND
// protocol: enter, position, drop, then hands the "text/uri-list" selection
// to the target and waits until it says it has finished.
// Usage: drop_files WINDOW-ID X Y FILE...   (X, Y: the drop point on screen)
// Exit codes: 0 dropped and accepted, 1 failed, 2 bad usage, 77 the window
// takes no files there.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Drives one XDND drag from a hidden 1 x 1 source window to the target. main checks the target's
// XdndAware property, takes the XdndSelection, then sends enter and position through sendMessage
// and waits with waitFor for an XdndStatus. Only after an accepting status does it send the drop
// and wait for XdndFinished. While waiting, waitFor answers the target's requests for the
// selection, so the target can fetch the URI list during the drop. kVersion is the protocol
// version carried in the top byte of the enter message.
constexpr long kVersion = 5;

// Interned per connection with creation allowed, so each name maps to the same server-wide atom
// the target uses.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, actionCopy, uriList;
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)), enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)), status(XInternAtom(d, "XdndStatus", False)),
          drop(XInternAtom(d, "XdndDrop", False)), finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)), actionCopy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False))
    {
    }
};

void sendMessage(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    // Zeroed so unused fields stay zero; format 32 makes the five values longs, and with an empty
    // event mask the server delivers the event to the client that created the target window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &event);
    // Flushed at once because the caller next waits for an answer instead of making a call that
    // would send the request.
    XFlush(d);
}

// Waits for a client message of that type, answering selection requests
// on the way; false after the seconds ran out.
bool waitFor(Display* d, Atom type, const Atoms& atoms, const std::string& uris, XEvent& found, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Drains the queue and then sleeps 10 ms, so an answer may be seen up to about 10 ms late;
    // events other than selection requests and the awaited message are dropped.
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                // A reply left with property None refuses the conversion; only text/uri-list gets
                // data.
                reply.xselection.property = None;
                if (request.target == atoms.uriList) {
                    // A requestor that names no property gets the data in a property named after
                    // the target.
                    const Atom property = request.property != None ? request.property : request.target;
                    XChangeProperty(d, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uris.data()), int(uris.size()));
                    reply.xselection.property = property;
                }
                XSendEvent(d, request.requestor, False, NoEventMask, &reply);
                XFlush(d);
            } else if (event.type == ClientMessage && event.xclient.message_type == type) {
                found = event;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: drop_files WINDOW-ID X Y FILE...\n");
        return 2;
    }
    // Base 0 takes decimal, octal or hex ids such as 0x3a00007.
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const long x = std::atol(argv[2]), y = std::atol(argv[3]);
    std::string uris;
    for (int i = 4; i < argc; ++i)
        uris += std::string("file://") + argv[i] + "\r\n";

    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const Atoms atoms(d);
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char* data = nullptr;
    // A window without a nonempty XdndAware property takes no drops, reported as 77.
    if (XGetWindowProperty(d, target, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &left,
                           &data) != Success ||
        count == 0) {
        if (data)
            XFree(data);
        XCloseDisplay(d);
        return 77;
    }
    XFree(data);

    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Owning XdndSelection routes the target's conversion requests to this window, where waitFor
    // answers them.
    XSetSelectionOwner(d, atoms.selection, source, CurrentTime);
    // The version sits in bits 24 to 31; bit 0 left clear says the offered types are in the last
    // three values, here text/uri-list alone.
    sendMessage(d, target, atoms.enter, long(source), kVersion << 24, long(atoms.uriList), 0, 0);
    // x goes in the high and y in the low 16 bits: x 300, y 200 give 300 * 65536 + 200 = 19661000.
    sendMessage(d, target, atoms.position, long(source), 0, (x << 16) | y, CurrentTime, long(atoms.actionCopy));
    XEvent reply;
    int result = 1;
    if (!waitFor(d, atoms.status, atoms, uris, reply, 10)) {
        std::fprintf(stderr, "drop_files: no answer to the position\n");
    } else if (!(reply.xclient.data.l[1] & 1)) {
        std::fprintf(stderr, "drop_files: the window does not take the files there\n");
        result = 77;
    } else {
        sendMessage(d, target, atoms.drop, long(source), 0, CurrentTime, 0, 0);
        // The longer wait covers the target fetching the list, answered inside waitFor, and
        // handling the files.
        if (waitFor(d, atoms.finished, atoms, uris, reply, 120))
            result = 0;
        else
            std::fprintf(stderr, "drop_files: the drop did not finish\n");
    }
    XDestroyWindow(d, source);
    XCloseDisplay(d);
    return result;
}
