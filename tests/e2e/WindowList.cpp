// Lists, for the end-to-end tests, every window that shows itself on the
// screen as a window of process PID (it is viewable and carries the
// process's _NET_WM_PID), once each, for as long as the process runs:
//   top-level WIDTHxHEIGHT 'NAME'   a window of its own (a child of the root
//                                   window, or of a window manager's frame)
//   child WIDTHxHEIGHT 'NAME'       a child window that passes for one
// The tree is walked every 50 ms and at once when a window is mapped on the
// root window, so that a window shown only for a moment is seen too.
// Usage: window_list PID

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

namespace {

Display* display = nullptr;
Atom pidAtom = None;
Atom nameAtom = None;
Atom utf8Atom = None;

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;  // a window may go while it is looked at
}

long pidOf(Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

std::string nameOf(Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, w, nameAtom, 0, 256, False, utf8Atom, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return name;
}

using Seen = std::set<std::tuple<Window, bool, std::string>>;

void note(Window w, bool topLevel, int width, int height, Seen& seen)
{
    const std::string name = nameOf(w);
    if (seen.emplace(w, topLevel, name).second) {
        std::printf("%s %dx%d '%s'\n", topLevel ? "top-level" : "child", width, height, name.c_str());
        std::fflush(stdout);
    }
}

// Walks the tree below w; a window counts as viewable only while all its
// ancestors are mapped (map state IsViewable says so).
void walk(Window w, Window parent, Window root, long pid, Seen& seen)
{
    XWindowAttributes attributes{};
    if (w != root) {
        if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable)
            return;
        // A window manager's frame carries no process of its own.
        if (pidOf(w) == pid)
            note(w, parent == root || pidOf(parent) == -1, attributes.width, attributes.height, seen);
    }
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &rootReturn, &parentReturn, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        walk(children[i], w, root, pid, seen);
    if (children)
        XFree(children);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_list PID\n");
        return 2;
    }
    const long pid = std::atol(argv[1]);
    display = XOpenDisplay(nullptr);
    if (!display || pid <= 0)
        return 1;
    XSetErrorHandler(ignoreErrors);
    pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    utf8Atom = XInternAtom(display, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    Seen seen;
    const int fd = ConnectionNumber(display);
    while (kill(static_cast<pid_t>(pid), 0) == 0) {
        walk(root, None, root, pid, seen);
        // Until a window is mapped on the root window, or 50 ms. A window
        // mapped there is looked at at once, before it may go again.
        bool mapped = false;
        while (!mapped) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify)
                    continue;
                mapped = true;
                XWindowAttributes attributes{};
                if (pidOf(event.xmap.window) == pid && XGetWindowAttributes(display, event.xmap.window, &attributes))
                    note(event.xmap.window, true, attributes.width, attributes.height, seen);
            }
            if (mapped)
                break;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{0, 50000};
            if (select(fd + 1, &readable, nullptr, nullptr, &wait) <= 0)
                break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
