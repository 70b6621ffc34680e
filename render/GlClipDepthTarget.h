#pragma once
// Two depth textures that the cutting shape writes its nearest and farthest
// surface depths into. They are rectangle textures, addressed in pixels
// (gl_FragCoord.xy), and read as raw depths by the volume programs.

#include "GlFramebufferObject.h"

#include <memory>

class GlClipDepthTarget {
public:
    GlClipDepthTarget() = default;
    ~GlClipDepthTarget();
    GlClipDepthTarget(const GlClipDepthTarget&) = delete;
    GlClipDepthTarget& operator=(const GlClipDepthTarget&) = delete;

    // Replaces any earlier storage; false (reported on the error stream)
    // when the depth-only framebuffer is not complete.
    bool create(int width, int height);
    void resize(int width, int height);
    void setScale(float scale) { m_scale = scale; }

    // Bind the framebuffer with the texture as its only (depth) attachment
    // and the viewport narrowed by the scale; the unbinds restore both, and
    // GL_BACK as draw and read buffer when that returns to the window.
    void bindNearDepth();
    void bindFarDepth();
    void unbindNearDepth();
    void unbindFarDepth();

    GLuint getNearDepthTex() const { return m_nearDepthTex; }
    GLuint getFarDepthTex() const { return m_farDepthTex; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

private:
    void release();
    void bindDepth(GLuint texture);
    void unbindDepth();

    std::unique_ptr<GlFramebufferObject> m_framebuffer;
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1.0f;
    GLuint m_nearDepthTex = 0;
    GLuint m_farDepthTex = 0;
};
