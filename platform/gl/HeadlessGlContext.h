#pragma once
// An OpenGL context without a window, for tests and tools: an EGL pbuffer on
// Mesa whose back buffer acts as framebuffer 0. It needs no X server and no
// GPU. The context is a compatibility profile of version 3.2 or later, so the
// fixed-function pipeline, display lists and selection-mode picking work,
// and GLEW has loaded the entry points once create() returned true.

#include <string>

namespace platform {

class HeadlessGlContext {
public:
    HeadlessGlContext() = default;
    ~HeadlessGlContext();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    // Creates the context with a width × height framebuffer and makes it
    // current. On failure returns false, keeps nothing and errorText() says
    // which step failed. A previous context of this object is destroyed first.
    bool create(int width, int height);
    // Makes this context current on the calling thread.
    bool makeCurrent();
    // Releases the context and its surface; harmless when there is none.
    void destroy();

    bool isValid() const { return m_context != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::string& errorText() const { return m_error; }
    // GL_VERSION of the context, e.g. "4.5 (Compatibility Profile) Mesa 22.3.6";
    // empty without a context.
    const std::string& glVersion() const { return m_version; }

private:
    bool fail(const std::string& step);

    // EGLDisplay, EGLContext, EGLSurface: EGL stays out of this header.
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::string m_error;
    std::string m_version;
};

} // namespace platform
