/*
 * Generates a renderbuffer name, gives it storage in the constructor through set, and deletes it
 * on destruction. Both the constructor and set leave the GL_RENDERBUFFER binding as they found it.
 */
#include "GlRenderBuffer.h"

#include <iostream>

GlRenderBuffer::GlRenderBuffer(GLenum format, int width, int height)
{
    glGenRenderbuffers(1, &m_id);
    // A generated name is no renderbuffer until first bound; attaching one
    // that stayed without storage must still be legal.
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glBindRenderbuffer(GL_RENDERBUFFER, m_id);
    // The earlier binding is restored at once, before set runs.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    set(format, width, height);
}

GlRenderBuffer::~GlRenderBuffer() { glDeleteRenderbuffers(1, &m_id); }

void GlRenderBuffer::set(GLenum format, int width, int height)
{
    const GLint maxSize = getMaxSize();
    // If the maximum were 16384, a width of 20000 would be reported, and the renderbuffer would
    // keep whatever storage it had before, if any.
    if (width > maxSize || height > maxSize) {
        std::cerr << "GlRenderBuffer::set() ERROR:\n\t"
                  << "Size too big (" << width << ", " << height << ")\n";
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    // The bind and the restore are both skipped when this renderbuffer is already bound.
    if (static_cast<GLuint>(previous) != m_id)
        glBindRenderbuffer(GL_RENDERBUFFER, m_id);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    if (static_cast<GLuint>(previous) != m_id)
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}

// Unlike set, bind does not save or restore the earlier binding.
void GlRenderBuffer::bind() { glBindRenderbuffer(GL_RENDERBUFFER, m_id); }

GLint GlRenderBuffer::getMaxSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    return size;
}
