#pragma once
// A renderbuffer: storage for one attachment of a framebuffer object.

#include <GL/glew.h>

class GlRenderBuffer {
public:
    GlRenderBuffer(GLenum format, int width, int height);
    ~GlRenderBuffer();
    GlRenderBuffer(const GlRenderBuffer&) = delete;
    GlRenderBuffer& operator=(const GlRenderBuffer&) = delete;

    // A size beyond GL_MAX_RENDERBUFFER_SIZE is reported on the error stream
    // and allocates nothing; the renderbuffer binding is left as it was.
    void set(GLenum format, int width, int height);
    void bind();
    GLuint getId() const { return m_id; }
    static GLint getMaxSize();

private:
    GLuint m_id = 0;
};
