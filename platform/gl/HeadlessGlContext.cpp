#include "HeadlessGlContext.h"

#include <GL/glew.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <cstdio>

namespace platform {
namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The surfaceless platform needs neither a window system nor a render node;
// the default display is the last resort for an EGL without it.
EGLDisplay openDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// One initialised display serves every context of the process. It is never
// terminated: eglTerminate would pull it from under contexts of other objects.
EGLDisplay processDisplay() {
    static const EGLDisplay display = openDisplay();
    return display;
}

std::string eglErrorText() {
    char text[32];
    std::snprintf(text, sizeof text, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
    return text;
}

} // namespace

HeadlessGlContext::~HeadlessGlContext() { destroy(); }

bool HeadlessGlContext::fail(const std::string& step) {
    m_error = step + " failed (" + eglErrorText() + ")";
    destroy();
    return false;
}

bool HeadlessGlContext::create(int width, int height) {
    destroy();
    m_error.clear();
    if (width <= 0 || height <= 0) {
        m_error = "the framebuffer size must be positive";
        return false;
    }
    EGLDisplay display = processDisplay();
    if (display == EGL_NO_DISPLAY)
        return fail("opening an EGL display");
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("binding the OpenGL API");

    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
        return fail("choosing an RGBA8 pbuffer configuration");

    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (m_surface == EGL_NO_SURFACE) {
        m_surface = nullptr;
        return fail("creating the pbuffer surface");
    }

    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3,
        EGL_CONTEXT_MINOR_VERSION, 2,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE};
    m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_context == EGL_NO_CONTEXT) {
        m_context = nullptr;
        return fail("creating an OpenGL 3.2 compatibility context");
    }
    m_width = width;
    m_height = height;
    if (!makeCurrent())
        return fail("making the context current");

    // Debian's GLEW is built for GLX: without an X display it reports
    // GLEW_ERROR_NO_GLX_DISPLAY after it has loaded every OpenGL entry point.
    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK && glewResult != GLEW_ERROR_NO_GLX_DISPLAY) {
        const std::string text = reinterpret_cast<const char*>(glewGetErrorString(glewResult));
        destroy();
        m_error = "loading the OpenGL entry points failed (" + text + ")";
        return false;
    }
    // The back buffer is framebuffer 0's draw and read buffer, as in a
    // double-buffered window.
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glViewport(0, 0, width, height);
    const GLubyte* version = glGetString(GL_VERSION);
    m_version = version ? reinterpret_cast<const char*>(version) : "";
    return true;
}

bool HeadlessGlContext::makeCurrent() {
    if (!m_context)
        return false;
    return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

void HeadlessGlContext::destroy() {
    if (m_display) {
        if (m_context && eglGetCurrentContext() == m_context)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context)
            eglDestroyContext(m_display, m_context);
        if (m_surface)
            eglDestroySurface(m_display, m_surface);
    }
    m_context = nullptr;
    m_surface = nullptr;
    m_display = nullptr;
    m_width = 0;
    m_height = 0;
    m_version.clear();
}

} // namespace platform
