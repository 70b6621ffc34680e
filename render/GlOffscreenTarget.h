#pragma once
// An off-screen colour and depth target at window size. At a quality factor
// f it draws into the lower-left (width / f) × (height / f) block only; the
// consumer stretches that block with a scaling copy.

#include "GlFramebufferObject.h"
#include "GlRenderBuffer.h"

#include <memory>

class GlOffscreenTarget {
public:
    GlOffscreenTarget() = default;
    GlOffscreenTarget(const GlOffscreenTarget&) = delete;
    GlOffscreenTarget& operator=(const GlOffscreenTarget&) = delete;

    // Replaces any earlier storage. False (and a report on the error stream)
    // when the framebuffer is not complete, for example at a size beyond
    // GL_MAX_RENDERBUFFER_SIZE or of zero.
    bool create(int width, int height);
    // Re-creates a target that was created; a target never created stays so.
    void resize(int width, int height);
    void setQualityFactor(float factor) { m_qualityFactor = factor; }
    float getQualityFactor() const { return m_qualityFactor; }

    // Binds the target and narrows the viewport to the drawn block; end
    // restores the framebuffer and the viewport that were there before.
    void begin();
    void end();

    // Copies the drawn block, colour only, onto the window's framebuffer over
    // the current viewport's size.
    void blitToWindow(GLenum filter);
    // Copies the drawn block onto the other target's drawn block, scaling
    // with the filter. Nothing when either target has no storage.
    void blitTo(GlOffscreenTarget* other, GLenum filter);

    bool isCreated() const { return m_framebuffer != nullptr; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getDrawnWidth() const;
    int getDrawnHeight() const;
    // 0 before create.
    GLuint getFramebufferId() const;

private:
    float m_qualityFactor = 1.0f;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<GlFramebufferObject> m_framebuffer;
    std::unique_ptr<GlRenderBuffer> m_colorBuffer;
    std::unique_ptr<GlRenderBuffer> m_depthBuffer;
};
