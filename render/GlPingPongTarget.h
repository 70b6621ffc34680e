#pragma once
// The light and eye buffers of the half-angle shadow passes: two textures
// with a depth renderbuffer each. The light texture (RGBA16F) is sampled as
// the shadow map; the eye texture (RGBA8) collects the eye view and is shown
// over the viewport. Each buffer draws at its own quality factor into its
// lower-left block.

#include "GlFramebufferObject.h"
#include "GlRenderBuffer.h"

#include <array>
#include <memory>

class GlPingPongTarget {
public:
    GlPingPongTarget() = default;
    ~GlPingPongTarget();
    GlPingPongTarget(const GlPingPongTarget&) = delete;
    GlPingPongTarget& operator=(const GlPingPongTarget&) = delete;

    // The light buffer is the window size times the resolution scale, the
    // eye buffer the window size. False (reported on the error stream) when
    // the framebuffer is not complete.
    bool createLightBuffer(int width, int height);
    bool createEyeBuffer(int width, int height);
    // Re-creates each buffer that was created.
    void resize(int width, int height);

    void setLightQualityFactor(float factor) { m_light.qualityFactor = factor; }
    float getLightQualityFactor() const { return m_light.qualityFactor; }
    void setEyeQualityFactor(float factor) { m_eye.qualityFactor = factor; }
    float getEyeQualityFactor() const { return m_eye.qualityFactor; }

    void clearLightBuffer(const std::array<float, 3>& colour);
    void clearEyeBuffer(const std::array<float, 4>& colour);

    // Bind the buffer with the viewport narrowed by its quality factor; the
    // ends restore the framebuffer and the viewport.
    void beginLight();
    void endLight();
    void beginEye();
    void endEye();

    GLuint getLightTexture() const { return m_light.texture; }
    GLuint getEyeTexture() const { return m_eye.texture; }
    int getLightWidth() const { return m_light.width; }
    int getLightHeight() const { return m_light.height; }
    int getEyeWidth() const { return m_eye.width; }
    int getEyeHeight() const { return m_eye.height; }
    float getResolutionScale() const { return m_resolutionScale; }

    // Shows the eye buffer's used block over the whole current viewport with
    // the texture-display program; the caller has loaded identity matrices.
    void drawEyeBuffer();
    // Copies the depth of the bound framebuffer over the current viewport
    // into the eye buffer's used block.
    void copyDepthToEyeBuffer();
    // Multiplies the current matrix so that the light's clip coordinates
    // [-1, 1] map onto the used block [0, 1 / factor] of the light texture.
    void applyLightTexCoordTransform();

private:
    struct Buffer {
        float qualityFactor = 1.0f;
        std::unique_ptr<GlFramebufferObject> framebuffer;
        std::unique_ptr<GlRenderBuffer> depthBuffer;
        int width = 0;
        int height = 0;
        GLuint texture = 0;

        void release();
        bool create(int width, int height, GLint internalFormat, GLenum type);
        void begin();
        int usedWidth() const;
        int usedHeight() const;
    };

    float m_resolutionScale = 1.0f;
    Buffer m_light;
    Buffer m_eye;
};
