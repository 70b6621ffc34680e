#pragma once
// The process-wide render context: it owns the OpenGL context of the render
// view, the shader programs and every off-screen target, and draws one frame
// from the view's paint request to the buffer swap. While the user drags,
// it times the frames, posts the frame rate to the main window and, when
// adaptive quality is on, draws the scene at half or a quarter of the
// window's resolution and scales it up. It tells the data layer where to
// ask for OpenGL limits.

#include "GlClipDepthTarget.h"
#include "GlContext.h"
#include "GlLimits.h"
#include "GlOffscreenTarget.h"
#include "GlPingPongTarget.h"

#include "WinGdiTypes.h"

#include <cstdint>
#include <memory>

class FrameScene;
class OverlayFontPool;
struct FontInfo;
class GlslSetup;
class ShaderSetup;

namespace Gdiplus {
class Bitmap;
}

class RenderContext final : public GlLimits {
public:
    // The clock that frames are timed with; tests give their own.
    class FrameClock {
    public:
        virtual ~FrameClock() = default;
        virtual void start() = 0;
        // Seconds since start().
        virtual float getElapsedSeconds() const = 0;
    };

    // Constructs the one instance on the first call; touches no OpenGL.
    static RenderContext* getInstance();
    // With the context current: releases every program and GL object, then
    // the instance. The next getInstance makes a new one.
    static void destroyInstance();

    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Creates the OpenGL context on the render view's window, loads the entry
    // points and checks the OpenGL version (an OpenGL below 3.2 ends the
    // process with exit code 1 after a message, unless the command line
    // skips the check), then builds the overlay fonts of 12 and 20 points.
    // False when the context or a font cannot be made.
    bool init(HWND window);
    // Creates the targets at the size of the current viewport, builds the
    // fixed programs and the GL resources that every scene shares.
    void updateViewport();
    // Re-creates the targets that exist at the new size; the scene is sized
    // by its view.
    void resize(int width, int height);

    // Draws one frame into the window of the DC and swaps; the swap's result
    // (false for a null DC).
    bool render(HDC deviceContext, FrameScene& scene);
    // Scene and overlays into the full-size target only, for read-backs.
    void renderOffscreen(FrameScene& scene);
    void updateShaderPrograms(FrameScene& scene);
    void rebuildShaderPrograms(FrameScene& scene);

    // A change to true restarts the frame timing.
    void setInteractionRunning(bool running);
    bool getInteractionRunning() const { return m_interactionRunning; }
    // A change of either flag restores full quality.
    void setAdjustQualityForScene(bool adjust);
    bool getAdjustQualityForScene() const { return m_adjustQualityForScene; }
    void setAdjustQualityForTransFunct(bool adjust);
    bool getAdjustQualityForTransFunct() const { return m_adjustQualityForTransFunct; }
    // 0 full, 1 half, 2 quarter resolution.
    int getRenderQuality() const { return m_renderQuality; }
    // Fixes the quality (0, 1 or 2) until the next adjustment: for
    // measurements and tests of the reduced passes. Other values throw
    // std::out_of_range.
    void setRenderQuality(int quality);
    // The divisor of the quality: 1, 2 or 4.
    void getRenderQualityParams(float& factor) const;
    // 1 / frame time: -1 right after the timing restarted.
    float getFps() const { return 1.0f / m_frameTime; }

    ShaderSetup& getShaderSetup();
    GlPingPongTarget& getPingPongTarget() { return m_pingPongTarget; }
    GlClipDepthTarget& getCuttingDepthTarget() { return m_cuttingDepthTarget; }
    GlClipDepthTarget& getCuttingDepthTargetLight() { return m_cuttingDepthTargetLight; }
    SIZE getViewportSize() const;
    // Builds the overlay font pool with its fonts of 12 and 20 points in the
    // current context; init does this once the context exists. False when
    // a font cannot be made.
    bool createOverlayFontPool();
    // The pool exists from init on; the fonts are null without it.
    OverlayFontPool* getOverlayFont() { return m_overlayFontPool.get(); }
    FontInfo* getOverlayFontSmall();
    FontInfo* getOverlayFontLarge();

    // GL_MAX_TEXTURE_SIZE and GL_MAX_3D_TEXTURE_SIZE of the current
    // context; 0 without one.
    std::int32_t getMaxTextureSize() const override;
    std::int32_t getMax3DTextureSize() const;

    // A 24-bit DIB of the viewport, its width rounded down to a multiple of 4.
    BITMAPINFO getBitmapInfoHeader() const;
    // Read width × height BGR pixels, rows bottom-up and tightly packed,
    // from the bottom edge of the viewport, centred horizontally: from the
    // window's back buffer or from the full-size target.
    void readBackBuffer(int width, int height, BYTE* pixels);
    void readOffscreenBuffer(int width, int height, BYTE* pixels);
    // The whole viewport as getBitmapInfoHeader describes it, in a new pixel
    // array and a new bitmap over it; the caller deletes the bitmap first.
    void readBackBufferToBitmap(Gdiplus::Bitmap*& bitmap, BYTE*& pixels);
    void readOffscreenToBitmap(Gdiplus::Bitmap*& bitmap, BYTE*& pixels);

    // (major, minor) of a GL_VERSION text against (3, 2); a text that does
    // not begin with two dot-separated numbers fails.
    static bool isGlVersionSupported(const char* version);

    void setFrameClock(std::unique_ptr<FrameClock> clock);

private:
    RenderContext();
    ~RenderContext();

    void checkGlVersion();
    void renderSceneFrame(FrameScene& scene);
    void renderFirstOverlayDragFrame(FrameScene& scene);
    void renderOverlayDragFrame(FrameScene& scene);
    void measureFrameTime();
    // Posts UWM_FPS with the average frame rate.
    void postFrameRate() const;
    void adjustRenderQuality();
    void adjustRenderQualityForTransFunct();
    float getQualityFactor() const;
    void readPixels(GLenum buffer, int width, int height, BYTE* pixels);
    void readToBitmap(GLenum buffer, Gdiplus::Bitmap*& bitmap, BYTE*& pixels);

    GlContext m_glContext;
    std::unique_ptr<GlslSetup> m_shaderSetup;
    GlOffscreenTarget m_fullSizeTarget;
    GlOffscreenTarget m_sceneTarget;
    GlPingPongTarget m_pingPongTarget;
    GlClipDepthTarget m_cuttingDepthTarget;
    GlClipDepthTarget m_cuttingDepthTargetLight;
    std::unique_ptr<OverlayFontPool> m_overlayFontPool;
    bool m_interactionRunning = false;
    bool m_restartTimer = true;
    float m_frameTime = -1.0f;
    float m_averageFps = -1.0f;
    bool m_adjustQualityForScene = false;
    bool m_adjustQualityForTransFunct = false;
    int m_renderQuality = 0;

    std::unique_ptr<FrameClock> m_frameClock;
    int m_frameCount = 0;
    float m_accumulatedTime = 0.0f;
};
