// Prints the text on the X clipboard (the CLIPBOARD selection, as UTF-8),
// as a program pasting it would get it. Ends with 1 when no program holds
// the clipboard or its holder does not answer within 10 s. With --clear it
// empties the clipboard instead, so that a later copy is told from an
// earlier one.
// Usage: clipboard_text [--clear]

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The converted text, once the holder has put it into the property.
std::optional<std::string> readProperty(Display* display, Window window, Atom property)
{
    std::string text;
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, offset, 65536, False, AnyPropertyType, &type, &format,
                               &items, &left, &data) != Success)
            return std::nullopt;
        if (format == 8 && data)
            text.append(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        if (left == 0 || format != 8)
            return text;
        offset += static_cast<long>(items / 4);
    }
}

int printClipboard(Display* display)
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "DRAVO_CLIPBOARD_TEXT", False);
    if (XGetSelectionOwner(display, clipboard) == None) {
        std::fprintf(stderr, "clipboard_text: nothing is on the clipboard\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify || event.xselection.requestor != window)
                continue;
            const std::optional<std::string> text =
                event.xselection.property == None ? std::nullopt : readProperty(display, window, property);
            if (!text) {
                std::fprintf(stderr, "clipboard_text: the clipboard holds no text\n");
                return 1;
            }
            std::fwrite(text->data(), 1, text->size(), stdout);
            return 0;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            std::fprintf(stderr, "clipboard_text: the clipboard's holder does not answer\n");
            return 1;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1,
               static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool clear = argc == 2 && std::strcmp(argv[1], "--clear") == 0;
    if (argc > 2 || (argc == 2 && !clear)) {
        std::fprintf(stderr, "usage: clipboard_text [--clear]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "clipboard_text: cannot open the display\n");
        return 1;
    }
    int rc = 0;
    if (clear) {
        XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), None, CurrentTime);
        XSync(display, False);
    } else {
        rc = printClipboard(display);
    }
    XCloseDisplay(display);
    return rc;
}
