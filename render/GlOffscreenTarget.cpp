/*
 * Owns a framebuffer with RGBA colour and depth renderbuffers at full size, but draws only into a
 * lower-left block shrunk by the quality factor. That block is copied to the window or to another
 * target with a scaling blit. begin and end bracket drawing through the framebuffer binding stack
 * and the viewport attribute stack.
 */
#include "GlOffscreenTarget.h"

#include "StringConversion.h"

bool GlOffscreenTarget::create(int width, int height)
{
    m_width = width;
    m_height = height;
    // Old attachments and the old framebuffer are freed before the new ones are made.
    m_depthBuffer.reset();
    m_colorBuffer.reset();
    m_framebuffer.reset();
    m_framebuffer = std::make_unique<GlFramebufferObject>();
    m_colorBuffer = std::make_unique<GlRenderBuffer>(GL_RGBA, width, height);
    m_framebuffer->attachRenderBuffer(m_colorBuffer->getId(), GL_COLOR_ATTACHMENT0);
    m_depthBuffer = std::make_unique<GlRenderBuffer>(GL_DEPTH_COMPONENT, width, height);
    m_framebuffer->attachRenderBuffer(m_depthBuffer->getId(), GL_DEPTH_ATTACHMENT);
    return m_framebuffer->isValid();
}

void GlOffscreenTarget::resize(int width, int height)
{
    if (m_framebuffer)
        create(width, height);
}

// The factor divides the stored size. For example, a width of 1000 at factor 2 gives a drawn width
// of 500.
int GlOffscreenTarget::getDrawnWidth() const { return roundToInt(m_width / m_qualityFactor); }

int GlOffscreenTarget::getDrawnHeight() const { return roundToInt(m_height / m_qualityFactor); }

GLuint GlOffscreenTarget::getFramebufferId() const { return m_framebuffer ? m_framebuffer->getId() : 0; }

void GlOffscreenTarget::begin()
{
    m_framebuffer->bind();
    glPushAttrib(GL_VIEWPORT_BIT);
    // Later draw calls reach only the drawn block, which the blits copy out.
    glViewport(0, 0, getDrawnWidth(), getDrawnHeight());
}

void GlOffscreenTarget::end()
{
    GlFramebufferObject::unbind();
    glPopAttrib();
}

void GlOffscreenTarget::blitToWindow(GLenum filter)
{
    if (!m_framebuffer)
        return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The destination size is the current viewport's width and height. For example, a 500×400
    // drawn block onto a 1000×800 viewport is stretched twice in each axis.
    GlFramebufferObject::blit(m_framebuffer->getId(), getDrawnWidth(), getDrawnHeight(), 0, viewport[2],
                              viewport[3], GL_COLOR_BUFFER_BIT, filter);
}

void GlOffscreenTarget::blitTo(GlOffscreenTarget* other, GLenum filter)
{
    // When either side has no storage, nothing is copied.
    if (!other || !m_framebuffer || !other->m_framebuffer)
        return;
    GlFramebufferObject::blit(m_framebuffer->getId(), getDrawnWidth(), getDrawnHeight(),
                              other->m_framebuffer->getId(), other->getDrawnWidth(), other->getDrawnHeight(),
                              GL_COLOR_BUFFER_BIT, filter);
}
