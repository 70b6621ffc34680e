/*
 * Opens two EGL displays, a surfaceless one and one on the X11 server Qt is using. Each is opened
 * at most once and cached by its accessor, failure included. Both go through
 * eglGetPlatformDisplayEXT when the client extension list offers the needed platform.
 */
#include "EglDisplay.h"

#include <EGL/eglext.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    // strstr can find the name inside a longer one, so a match counts only between spaces or the
    // ends of the list. EGL_EXT_platform_x11 inside "EGL_EXT_platform_x11_foo" is skipped, and the
    // search resumes after it.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

EGLDisplay platformDisplay(EGLenum platform, const char* extension) {
    // Client extensions are queried without a display. The result may be null, which hasExtension
    // treats as the extension being absent.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, extension))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(platform, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

EGLDisplay openSurfaceless() {
    EGLDisplay display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, "EGL_MESA_platform_surfaceless");
    if (display != EGL_NO_DISPLAY)
        return display;
    // Without the surfaceless platform, the default display is tried instead.
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// With no native display given, EGL opens its own connection to the server
// named by DISPLAY, the one Qt uses; window ids are valid across connections.
EGLDisplay openX11() {
    // Only a Qt GUI application on the xcb platform gets an X11 display. Anything else, including
    // a call made before any application exists, gets EGL_NO_DISPLAY.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return EGL_NO_DISPLAY;
    return platformDisplay(EGL_PLATFORM_X11_EXT, "EGL_EXT_platform_x11");
}

} // namespace

EGLDisplay surfacelessEglDisplay() {
    static const EGLDisplay display = openSurfaceless();
    return display;
}

EGLDisplay x11EglDisplay() {
    // Being static, a failed first open is kept: a call made before the GUI application exists
    // caches EGL_NO_DISPLAY for the rest of the run.
    static const EGLDisplay display = openX11();
    return display;
}

std::string eglErrorText() {
    char text[32];
    // Shows the code of the calling thread's latest EGL error as four hex digits.
    std::snprintf(text, sizeof text, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
    return text;
}

} // namespace platform
