/*
 * Holds two Buffers, light and eye; each is a texture with a depth renderbuffer on its own
 * framebuffer, sized from the window (the light buffer also by the resolution scale). Clears and
 * begin/end pairs go through the shared framebuffer binding stack, and each begin pushes the
 * viewport that the matching end pops. drawEyeBuffer shows the eye texture's used block,
 * copyDepthToEyeBuffer fills the eye buffer's depth from the bound framebuffer, and
 * applyLightTexCoordTransform maps light clip space onto the light texture's used block.
 */
#include "GlPingPongTarget.h"

#include "RenderContext.h"
#include "ShaderSetup.h"
#include "StringConversion.h"

GlPingPongTarget::~GlPingPongTarget()
{
    m_light.release();
    m_eye.release();
}

void GlPingPongTarget::Buffer::release()
{
    // A buffer that was never created has nothing to free, and its texture is deleted only
    // together with its framebuffer.
    if (!framebuffer)
        return;
    framebuffer.reset();
    depthBuffer.reset();
    glDeleteTextures(1, &texture);
    texture = 0;
}

bool GlPingPongTarget::Buffer::create(int w, int h, GLint internalFormat, GLenum type)
{
    release();
    width = w;
    height = h;
    // Unit 0 is made active so the texture setup lands there; the binding is reset to 0
    // afterwards.
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A null pointer allocates storage for level 0 without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    framebuffer = std::make_unique<GlFramebufferObject>();
    framebuffer->attachTexture(GL_TEXTURE_2D, texture, GL_COLOR_ATTACHMENT0, 0);
    depthBuffer = std::make_unique<GlRenderBuffer>(GL_DEPTH_COMPONENT, width, height);
    framebuffer->attachRenderBuffer(depthBuffer->getId(), GL_DEPTH_ATTACHMENT);
    return framebuffer->isValid();
}

int GlPingPongTarget::Buffer::usedWidth() const { return roundToInt(width / qualityFactor); }

int GlPingPongTarget::Buffer::usedHeight() const { return roundToInt(height / qualityFactor); }

void GlPingPongTarget::Buffer::begin()
{
    framebuffer->bind();
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, usedWidth(), usedHeight());
}

bool GlPingPongTarget::createLightBuffer(int width, int height)
{
    // For example, an 800×600 window at resolution scale 0.5 gives a 400×300 light buffer.
    return m_light.create(roundToInt(width * m_resolutionScale), roundToInt(height * m_resolutionScale),
                          GL_RGBA16F, GL_FLOAT);
}

bool GlPingPongTarget::createEyeBuffer(int width, int height)
{
    return m_eye.create(width, height, GL_RGBA, GL_UNSIGNED_BYTE);
}

void GlPingPongTarget::resize(int width, int height)
{
    // Only buffers that already have a framebuffer are re-created.
    if (m_light.framebuffer)
        createLightBuffer(width, height);
    if (m_eye.framebuffer)
        createEyeBuffer(width, height);
}

void GlPingPongTarget::clearLightBuffer(const std::array<float, 3>& colour)
{
    m_light.framebuffer->bind();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_light.texture, 0);
    glClearColor(colour[0], colour[1], colour[2], 0.0f);
    // glClear ignores the viewport, so the whole buffer is cleared, not only the used block.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GlFramebufferObject::unbind();
}

void GlPingPongTarget::clearEyeBuffer(const std::array<float, 4>& colour)
{
    m_eye.framebuffer->bind();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_eye.texture, 0);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GlFramebufferObject::unbind();
}

void GlPingPongTarget::beginLight() { m_light.begin(); }

void GlPingPongTarget::endLight()
{
    // Pops the framebuffer entry pushed by beginLight's bind, then the viewport it pushed.
    GlFramebufferObject::unbind();
    glPopAttrib();
}

void GlPingPongTarget::beginEye() { m_eye.begin(); }

void GlPingPongTarget::endEye()
{
    GlFramebufferObject::unbind();
    glPopAttrib();
}

void GlPingPongTarget::drawEyeBuffer()
{
    ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
    setup.setProgramType(ShaderProgramType::tex_displ);
    setup.useProgram();
    const ShaderSetup::UnbindCallback unbind = setup.bindImageTex(0, m_eye.texture);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // For example, factor 2 gives s = 0.5: the quad fills the viewport while sampling texture
    // coordinates 0 to 0.5, the block the buffer drew into.
    const float s = 1.0f / m_eye.qualityFactor;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(s, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(s, s);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, s);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    setup.unuseProgram();
    unbind();
}

void GlPingPongTarget::copyDepthToEyeBuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The source size is the current viewport. Depth copies require nearest filtering, which
    // GL_NEAREST gives.
    GlFramebufferObject::blit(static_cast<GLuint>(bound), viewport[2], viewport[3], m_eye.framebuffer->getId(),
                              m_eye.usedWidth(), m_eye.usedHeight(), GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void GlPingPongTarget::applyLightTexCoordTransform()
{
    // The matrix applies the scale after the translation, mapping p to s·(p + 1). At factor 2, s =
    // 0.25, so -1 maps to 0 and 1 maps to 0.5.
    const float s = 0.5f / m_light.qualityFactor;
    glScalef(s, s, s);
    glTranslatef(1.0f, 1.0f, 1.0f);
}
