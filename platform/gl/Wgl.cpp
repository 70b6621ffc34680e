#include "Wgl.h"
#include "EglDisplay.h"

#include "PaintApi.h"
#include "WindowApi.h"

#include <EGL/eglext.h>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr DWORD kOfferedFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
// Flags that only state a preference: no format is refused for them.
constexpr DWORD kHintFlags = PFD_GENERIC_ACCELERATED | PFD_DEPTH_DONTCARE | PFD_DOUBLEBUFFER_DONTCARE |
                             PFD_STEREO_DONTCARE | PFD_DOUBLEBUFFER;

struct PixelFormat {
    EGLConfig config;
    PIXELFORMATDESCRIPTOR descriptor;
};

// The display every window context lives on, with its formats: the X
// server's when Qt runs on xcb (window surfaces), else the surfaceless one
// (pbuffers only).
struct WglDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool onScreen = false;
    std::vector<PixelFormat> formats;
};

EGLint configAttribute(EGLDisplay display, EGLConfig config, EGLint attribute) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

PIXELFORMATDESCRIPTOR describe(EGLDisplay display, EGLConfig config) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = kOfferedFlags;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cRedBits = d.cGreenBits = d.cBlueBits = 8;
    d.cRedShift = 16;
    d.cGreenShift = 8;
    d.cColorBits = 24;
    d.cAlphaBits = static_cast<BYTE>(configAttribute(display, config, EGL_ALPHA_SIZE));
    d.cAlphaShift = d.cAlphaBits ? 24 : 0;
    d.cDepthBits = static_cast<BYTE>(configAttribute(display, config, EGL_DEPTH_SIZE));
    d.cStencilBits = static_cast<BYTE>(configAttribute(display, config, EGL_STENCIL_SIZE));
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

// One format per distinct descriptor among the 8-bit RGB configurations
// without multisampling, in EGL's order of preference.
std::vector<PixelFormat> listFormats(EGLDisplay display, bool onScreen) {
    const EGLint surfaceType = onScreen ? (EGL_WINDOW_BIT | EGL_PBUFFER_BIT) : EGL_PBUFFER_BIT;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_SAMPLES, 0, EGL_CONFIG_CAVEAT, EGL_NONE, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count <= 0)
        return {};
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    configs.resize(static_cast<std::size_t>(std::max(count, 0)));

    std::vector<PixelFormat> formats;
    for (EGLConfig config : configs) {
        if (configAttribute(display, config, EGL_RED_SIZE) != 8 ||
            configAttribute(display, config, EGL_GREEN_SIZE) != 8 ||
            configAttribute(display, config, EGL_BLUE_SIZE) != 8)
            continue;
        const PIXELFORMATDESCRIPTOR d = describe(display, config);
        const bool known = std::any_of(formats.begin(), formats.end(), [&](const PixelFormat& f) {
            return std::memcmp(&f.descriptor, &d, sizeof d) == 0;
        });
        if (!known)
            formats.push_back({config, d});
    }
    return formats;
}

WglDisplay openWglDisplay() {
    WglDisplay result;
    EGLDisplay x11 = x11EglDisplay();
    result.onScreen = x11 != EGL_NO_DISPLAY;
    result.display = result.onScreen ? x11 : surfacelessEglDisplay();
    if (result.display != EGL_NO_DISPLAY)
        result.formats = listFormats(result.display, result.onScreen);
    return result;
}

// Opening the display loads the driver, a good part of the program's
// start: prepareWglDisplay opens it on a thread beside the rest.
std::future<WglDisplay>& displayOpening() {
    static std::future<WglDisplay> opening;
    return opening;
}

bool& displayAsked() {
    static bool asked = false;
    return asked;
}

WglDisplay& wglDisplay() {
    static WglDisplay display = [] {
        displayAsked() = true;
        return displayOpening().valid() ? displayOpening().get() : openWglDisplay();
    }();
    return display;
}

const PixelFormat* formatAt(int index) {
    const auto& formats = wglDisplay().formats;
    if (index < 1 || static_cast<std::size_t>(index) > formats.size())
        return nullptr;
    return &formats[static_cast<std::size_t>(index) - 1];
}

// What each window has: its pixel format and, once a context was made
// current on it, its surface.
struct WindowSurface {
    int format = 0;
    EGLSurface surface = EGL_NO_SURFACE;
    bool onScreen = false;
    int width = 0;
    int height = 0;
};

std::map<HWND, WindowSurface>& windowSurfaces() {
    static std::map<HWND, WindowSurface> surfaces;
    return surfaces;
}

struct Context {
    EGLContext context = EGL_NO_CONTEXT;
    int format = 0;
    bool drawBuffersSet = false;
};

std::map<HGLRC, std::unique_ptr<Context>>& contexts() {
    static std::map<HGLRC, std::unique_ptr<Context>> table;
    return table;
}

struct Current {
    HGLRC context = nullptr;
    HDC dc = nullptr;
};

Current& current() {
    static Current c;
    return c;
}

Context* findContext(HGLRC handle) {
    auto it = contexts().find(handle);
    return it == contexts().end() ? nullptr : it->second.get();
}

void destroySurface(WindowSurface& s) {
    if (s.surface != EGL_NO_SURFACE)
        eglDestroySurface(wglDisplay().display, s.surface);
    s.surface = EGL_NO_SURFACE;
}

// Windows that are gone leave their surfaces behind; the next use of the
// table frees them (a current one stays until another is made current).
void forgetDeadWindows() {
    const EGLSurface currentSurface = eglGetCurrentSurface(EGL_DRAW);
    auto& table = windowSurfaces();
    for (auto it = table.begin(); it != table.end();) {
        if (!IsWindow(it->first) && it->second.surface != currentSurface) {
            destroySurface(it->second);
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

WindowSurface* surfaceOfDc(HDC hdc, HWND* window = nullptr) {
    HWND hwnd = WindowFromDC(hdc);
    if (!hwnd)
        return nullptr;
    if (window)
        *window = hwnd;
    forgetDeadWindows();
    return &windowSurfaces()[hwnd];
}

SIZE clientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return SIZE{std::max<LONG>(r.right - r.left, 1), std::max<LONG>(r.bottom - r.top, 1)};
}

// Sends what Qt asked of the X server (a move or resize of the client
// surface) before EGL, on a connection of its own, asks for the window's size.
void flushQtRequests() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        xcb_flush(x11->connection());
}

// A real window surface on the native X11 window over the client area, so
// that framebuffer 0 is the client area as on Windows.
EGLSurface createOnScreenSurface(HWND hwnd, EGLConfig config) {
    QWidget* widget = clientSurface(hwnd);
    if (!widget)
        return EGL_NO_SURFACE;
    flushQtRequests();
    unsigned long nativeWindow = static_cast<unsigned long>(widget->winId());
    return eglCreatePlatformWindowSurface(wglDisplay().display, config, &nativeWindow, nullptr);
}

// A window surface takes the size of its buffers from its window when it is
// made (Mesa's software path looks again only after a swap, which would show
// a frame nobody drew): when the client area changed size, the old one goes
// and a new one is made.
bool prepareWindowSurface(HWND hwnd, WindowSurface& s, EGLConfig config, SIZE size) {
    if (s.surface != EGL_NO_SURFACE) {
        if (eglGetCurrentSurface(EGL_DRAW) == s.surface)
            eglMakeCurrent(wglDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        destroySurface(s);
    }
    s.surface = createOnScreenSurface(hwnd, config);
    s.onScreen = s.surface != EGL_NO_SURFACE;
    // Without one the frames go through the window's image, which the
    // client surface would cover.
    if (!s.onScreen)
        if (QWidget* widget = clientSurface(hwnd))
            widget->hide();
    s.width = size.cx;
    s.height = size.cy;
    return s.onScreen;
}

// The window's surface for the context's format: a window surface, or a
// pbuffer; either follows the client size. A pbuffer that no longer fits is
// replaced; the old one is destroyed once the new one is current.
bool prepareSurface(HWND hwnd, WindowSurface& s, EGLSurface* retired) {
    const PixelFormat* format = formatAt(s.format);
    if (!format)
        return false;
    const SIZE size = clientSize(hwnd);
    if (s.surface != EGL_NO_SURFACE && s.width == size.cx && s.height == size.cy)
        return true;
    // EGL asks the server for the window's size on a connection of its own:
    // a round trip on Qt's connection first has the server carry out a
    // resize that may still wait there.
    if (wglDisplay().onScreen)
        QGuiApplication::sync();
    if (wglDisplay().onScreen && (s.onScreen || s.surface == EGL_NO_SURFACE) &&
        prepareWindowSurface(hwnd, s, format->config, size))
        return true;
    const EGLint attributes[] = {EGL_WIDTH, size.cx, EGL_HEIGHT, size.cy, EGL_NONE};
    EGLSurface pbuffer = eglCreatePbufferSurface(wglDisplay().display, format->config, attributes);
    if (pbuffer == EGL_NO_SURFACE)
        return false;
    *retired = s.surface;
    s.surface = pbuffer;
    s.onScreen = false;
    s.width = size.cx;
    s.height = size.cy;
    return true;
}

// Reads framebuffer 0's back buffer whatever the context has bound or set
// for pixel packing, and leaves all of that as it was.
std::vector<std::uint32_t> readBackBuffer(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GLint readFramebuffer = 0, readBuffer = 0, packBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPopClientAttrib();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    return pixels;
}

} // namespace

void prepareWglDisplay() {
    if (displayAsked() || displayOpening().valid())
        return;
    displayOpening() = std::async(std::launch::async, openWglDisplay);
}

GLenum initGlew() {
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    return result == GLEW_ERROR_NO_GLX_DISPLAY ? GLenum(GLEW_OK) : result;
}

} // namespace platform

using namespace platform;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (!WindowFromDC(hdc) || !request || request->iPixelType != PFD_TYPE_RGBA)
        return 0;
    if ((request->dwFlags & ~(kOfferedFlags | kHintFlags)) != 0)
        return 0;
    // Lacking bits weigh more than any surplus; the first format wins a tie.
    auto cost = [&](const PIXELFORMATDESCRIPTOR& d) {
        long total = 0;
        auto weigh = [&total](int have, int want) {
            total += have < want ? 1000L * (want - have) : have - want;
        };
        weigh(d.cColorBits, std::min<int>(request->cColorBits, 24));
        weigh(d.cAlphaBits, request->cAlphaBits);
        if (!(request->dwFlags & PFD_DEPTH_DONTCARE))
            weigh(d.cDepthBits, request->cDepthBits);
        weigh(d.cStencilBits, request->cStencilBits);
        return total;
    };
    const auto& formats = wglDisplay().formats;
    int best = 0;
    long bestCost = LONG_MAX;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const long c = cost(formats[i].descriptor);
        if (c < bestCost) {
            bestCost = c;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
    WindowSurface* s = surfaceOfDc(hdc);
    if (!s || !formatAt(format))
        return FALSE;
    if (s->format != 0 && s->format != format)
        return FALSE;
    s->format = format;
    return TRUE;
}

int DescribePixelFormat(HDC hdc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR descriptor) {
    if (!WindowFromDC(hdc))
        return 0;
    const int count = static_cast<int>(wglDisplay().formats.size());
    if (!descriptor)
        return count;
    const PixelFormat* f = formatAt(format);
    if (!f)
        return 0;
    std::memcpy(descriptor, &f->descriptor, std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

int GetPixelFormat(HDC hdc) {
    WindowSurface* s = surfaceOfDc(hdc);
    return s ? s->format : 0;
}

HGLRC wglCreateContext(HDC hdc) {
    WindowSurface* s = surfaceOfDc(hdc);
    const PixelFormat* format = s ? formatAt(s->format) : nullptr;
    if (!format || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    // Version 3.2 in the compatibility profile: the drivers give their
    // newest compatible version, with the fixed-function pipeline.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(wglDisplay().display, format->config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto record = std::make_unique<Context>();
    record->context = context;
    record->format = s->format;
    // Handles are never reused, so a stale one names nothing.
    static std::uintptr_t lastHandle = 0;
    HGLRC handle = reinterpret_cast<HGLRC>(++lastHandle);
    contexts().emplace(handle, std::move(record));
    return handle;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC handle) {
    EGLDisplay display = wglDisplay().display;
    if (!handle) {
        if (display != EGL_NO_DISPLAY && findContext(current().context))
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        current() = {};
        return TRUE;
    }
    Context* context = findContext(handle);
    HWND hwnd = nullptr;
    WindowSurface* s = surfaceOfDc(hdc, &hwnd);
    if (!context || !s || s->format != context->format)
        return FALSE;
    EGLSurface retired = EGL_NO_SURFACE;
    if (!prepareSurface(hwnd, *s, &retired))
        return FALSE;
    if (!eglMakeCurrent(display, s->surface, s->surface, context->context)) {
        if (retired != EGL_NO_SURFACE) {
            eglDestroySurface(display, s->surface);
            s->surface = retired;
        }
        return FALSE;
    }
    if (retired != EGL_NO_SURFACE)
        eglDestroySurface(display, retired);
    // SwapBuffers reads through entry points beyond OpenGL 1.1, whether or
    // not the program has loaded them yet; they serve every context.
    static const bool entryPointsLoaded = initGlew() == GLEW_OK;
    (void)entryPointsLoaded;
    // A pbuffer starts out drawing to its front buffer; framebuffer 0 is a
    // double-buffered window's here.
    if (!context->drawBuffersSet) {
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        context->drawBuffersSet = true;
    }
    current() = {handle, hdc};
    return TRUE;
}

BOOL wglDeleteContext(HGLRC handle) {
    Context* context = findContext(handle);
    if (!context)
        return FALSE;
    if (eglGetCurrentContext() == context->context)
        eglMakeCurrent(wglDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (current().context == handle)
        current() = {};
    eglDestroyContext(wglDisplay().display, context->context);
    contexts().erase(handle);
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    // Another EGL user (a headless test context) may have taken over.
    Context* context = findContext(current().context);
    return context && eglGetCurrentContext() == context->context ? current().context : nullptr;
}

HDC wglGetCurrentDC() { return wglGetCurrentContext() ? current().dc : nullptr; }

BOOL SwapBuffers(HDC hdc) {
    HWND hwnd = nullptr;
    WindowSurface* s = surfaceOfDc(hdc, &hwnd);
    if (!s || s->surface == EGL_NO_SURFACE || eglGetCurrentSurface(EGL_DRAW) != s->surface)
        return FALSE;
    const std::vector<std::uint32_t> pixels = readBackBuffer(s->width, s->height);
    if (!s->onScreen)
        return presentFrame(hwnd, pixels.data(), s->width, s->height);
    // The window system keeps no copy of the frame: the client surface does,
    // for the exposes to come.
    keepSurfaceFrame(hwnd, pixels.data(), s->width, s->height);
    return eglSwapBuffers(wglDisplay().display, s->surface) ? TRUE : FALSE;
}
