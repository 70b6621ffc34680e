#pragma once
// An off-screen target of 32-bit float RGBA samples without depth, the
// target of the export resampling. Constructing it touches no OpenGL.

#include "GlFramebufferObject.h"
#include "GlRenderBuffer.h"

#include <memory>

class GlFloatRenderTarget {
public:
    GlFloatRenderTarget() = default;
    GlFloatRenderTarget(const GlFloatRenderTarget&) = delete;
    GlFloatRenderTarget& operator=(const GlFloatRenderTarget&) = delete;

    // Replaces any earlier storage; false (reported on the error stream)
    // when the framebuffer is not complete.
    bool create(int width, int height);
    // Binds the target with the viewport set to its whole size; end restores
    // the framebuffer and the viewport.
    void begin();
    void end();

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    GLuint getFramebufferId() const { return m_framebuffer ? m_framebuffer->getId() : 0; }

private:
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<GlFramebufferObject> m_framebuffer;
    std::unique_ptr<GlRenderBuffer> m_colorBuffer;
};
