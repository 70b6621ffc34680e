#pragma once
// A framebuffer object. Binding goes through one process-wide stack: bind
// pushes the framebuffer that was bound and unbind pops it again, so passes
// into different targets nest however deep, and which object calls unbind
// does not matter as long as binds and unbinds pair up.

#include <GL/glew.h>

#include <iosfwd>

class GlFramebufferObject {
public:
    // Generates the name and binds it once, so that it denotes a framebuffer
    // object from the start.
    GlFramebufferObject();
    virtual ~GlFramebufferObject();
    GlFramebufferObject(const GlFramebufferObject&) = delete;
    GlFramebufferObject& operator=(const GlFramebufferObject&) = delete;

    // Each attaches with the framebuffer bound for the call only. A null
    // attachments array means GL_COLOR_ATTACHMENT0 + i, null mip levels or
    // z slices mean 0.
    virtual void attachTexture(GLenum target, GLuint texture, GLenum attachment, int mipLevel = 0,
                               int zSlice = 0);
    virtual void attachTextures(int count, const GLenum* targets, const GLuint* textures,
                                const GLenum* attachments = nullptr, const int* mipLevels = nullptr,
                                const int* zSlices = nullptr);
    virtual void attachRenderBuffer(GLuint renderBuffer, GLenum attachment);
    virtual void attachRenderBuffers(int count, const GLuint* renderBuffers, const GLenum* attachments = nullptr);

    GLuint getId() const { return m_id; }
    void bind();
    // With nothing on the stack, binds the window's framebuffer.
    static void unbind();

    // Whether the framebuffer is complete; if not, says why on the stream.
    bool isValid(std::ostream& errorStream) const;
    bool isValid() const;

    // Copies the lower-left source block onto the lower-left destination
    // block, scaling with the filter where the sizes differ. The read and
    // draw bindings are restored afterwards; 0 is the window's framebuffer.
    static void blit(GLuint source, int sourceWidth, int sourceHeight, GLuint destination, int destinationWidth,
                     int destinationHeight, GLbitfield mask, GLenum filter);

    // Depth of the binding stack, for checks that passes paired up.
    static int getBindingDepth();

private:
    GLuint m_id = 0;
};
