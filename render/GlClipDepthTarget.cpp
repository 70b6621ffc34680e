/*
 * Builds and switches between the two depth textures of GlClipDepthTarget. create makes the
 * framebuffer object and both textures, and each pass brackets its drawing with a bind and unbind
 * pair. bindDepth reattaches the chosen texture as the depth attachment and pushes the viewport
 * before narrowing it; unbindDepth pops it back. release, called by create and the destructor,
 * frees the textures only while the framebuffer exists.
 */
#include "GlClipDepthTarget.h"

#include "StringConversion.h"

namespace {

GLuint createDepthTexture(int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The texture stays bound afterwards; create unbinds it once both textures exist.
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With no comparison mode, sampling returns the stored depth instead of a pass or fail result,
    // and GL_INTENSITY spreads it across the channels.
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
    // A null pointer allocates storage without uploading data.
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    return texture;
}

} // namespace

GlClipDepthTarget::~GlClipDepthTarget() { release(); }

void GlClipDepthTarget::release()
{
    // Nothing exists before the first create, so the texture names are not deleted while still
    // zero.
    if (!m_framebuffer)
        return;
    m_framebuffer.reset();
    glDeleteTextures(1, &m_nearDepthTex);
    glDeleteTextures(1, &m_farDepthTex);
    m_nearDepthTex = m_farDepthTex = 0;
}

bool GlClipDepthTarget::create(int width, int height)
{
    release();
    m_framebuffer = std::make_unique<GlFramebufferObject>();
    m_width = width;
    m_height = height;
    // Both textures are created while unit 3 is active, and that unit's rectangle binding is
    // cleared afterwards.
    glActiveTexture(GL_TEXTURE3);
    m_nearDepthTex = createDepthTexture(width, height);
    m_farDepthTex = createDepthTexture(width, height);
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    // Draw and read buffers belong to the framebuffer object: set once, they
    // make it a depth-only framebuffer for every later pass.
    m_framebuffer->bind();
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    GlFramebufferObject::unbind();
    // The near texture is attached only so that completeness can be checked; bindDepth reattaches
    // the right texture on each pass.
    m_framebuffer->attachTexture(GL_TEXTURE_RECTANGLE, m_nearDepthTex, GL_DEPTH_ATTACHMENT, 0);
    return m_framebuffer->isValid();
}

void GlClipDepthTarget::resize(int width, int height)
{
    // Does nothing before the first create.
    if (m_framebuffer)
        create(width, height);
}

void GlClipDepthTarget::bindDepth(GLuint texture)
{
    m_framebuffer->attachTexture(GL_TEXTURE_RECTANGLE, texture, GL_DEPTH_ATTACHMENT, 0);
    m_framebuffer->bind();
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glPushAttrib(GL_VIEWPORT_BIT);
    // For example, a width of 800 at scale 2 gives a viewport 400 wide.
    glViewport(0, 0, roundToInt(m_width / m_scale), roundToInt(m_height / m_scale));
}

void GlClipDepthTarget::unbindDepth()
{
    GlFramebufferObject::unbind();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // GL_BACK is restored only when the window framebuffer is bound again, not when another
    // framebuffer object is.
    if (bound == 0) {
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
    }
    glPopAttrib();
}

void GlClipDepthTarget::bindNearDepth() { bindDepth(m_nearDepthTex); }

void GlClipDepthTarget::bindFarDepth() { bindDepth(m_farDepthTex); }

void GlClipDepthTarget::unbindNearDepth() { unbindDepth(); }

void GlClipDepthTarget::unbindFarDepth() { unbindDepth(); }
