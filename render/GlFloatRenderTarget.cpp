/*
 * Makes a framebuffer whose only attachment is a 32-bit float RGBA renderbuffer. begin and end
 * bracket drawing into it, nesting through the framebuffer binding stack and the viewport
 * attribute stack.
 */
#include "GlFloatRenderTarget.h"

bool GlFloatRenderTarget::create(int width, int height)
{
    m_width = width;
    m_height = height;
    m_colorBuffer.reset();
    m_framebuffer.reset();
    m_framebuffer = std::make_unique<GlFramebufferObject>();
    m_colorBuffer = std::make_unique<GlRenderBuffer>(GL_RGBA32F, width, height);
    m_framebuffer->attachRenderBuffer(m_colorBuffer->getId(), GL_COLOR_ATTACHMENT0);
    return m_framebuffer->isValid();
}

void GlFloatRenderTarget::begin()
{
    m_framebuffer->bind();
    // Pushed after binding and popped by end, so begin and end must pair up; create must have run
    // first so there is a framebuffer to bind.
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, m_width, m_height);
}

void GlFloatRenderTarget::end()
{
    GlFramebufferObject::unbind();
    glPopAttrib();
}
