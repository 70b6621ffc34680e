/*
 * Builds a windowless OpenGL context by running the EGL steps in a fixed order: display, API
 * binding, configuration, pbuffer, context, making it current, then GLEW. Every EGL failure goes
 * through fail(), which records the step with EGL's error text and then calls destroy(), so no
 * partly built context remains. destroy() releases the context and surface but leaves the shared
 * display open, and it can run any number of times, including from the destructor.
 */
#include "HeadlessGlContext.h"
#include "EglDisplay.h"
#include "Wgl.h"

#include <GL/glew.h>

namespace platform {

HeadlessGlContext::~HeadlessGlContext() { destroy(); }

// The message is written before destroy() runs, and destroy() leaves m_error alone, so the text
// survives the cleanup.
bool HeadlessGlContext::fail(const std::string& step) {
    m_error = step + " failed (" + eglErrorText() + ")";
    destroy();
    return false;
}

bool HeadlessGlContext::create(int width, int height) {
    // Clearing the error here means a successful create leaves errorText() empty, even after an
    // earlier failure.
    destroy();
    m_error.clear();
    if (width <= 0 || height <= 0) {
        m_error = "the framebuffer size must be positive";
        return false;
    }
    EGLDisplay display = surfacelessEglDisplay();
    if (display == EGL_NO_DISPLAY)
        return fail("opening an EGL display");
    // The display is stored only once it is known to be valid, so destroy() has a display against
    // which to release a surface or context made later.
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
    // eglChooseConfig can succeed while matching nothing, so a count below 1 is treated as a
    // failure too.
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

    // glewInit needs a current context, which is why it runs only after makeCurrent succeeded.
    const GLenum glewResult = initGlew();
    if (glewResult != GLEW_OK) {
        // This step does not go through fail(), because the failure comes from GLEW: EGL's error
        // code would say nothing about it.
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
    // glGetString can return null, and then the version stays empty instead of being built from a
    // null pointer.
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
        // The context is unbound first only when it is current on this thread; EGL would otherwise
        // keep a current context and its surface alive until they are released.
        if (m_context && eglGetCurrentContext() == m_context)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context)
            eglDestroyContext(m_display, m_context);
        if (m_surface)
            eglDestroySurface(m_display, m_surface);
    }
    // The fields are reset even without a display, so isValid() turns false and a repeated
    // destroy() does nothing.
    m_context = nullptr;
    m_surface = nullptr;
    m_display = nullptr;
    m_width = 0;
    m_height = 0;
    m_version.clear();
}

} // namespace platform
