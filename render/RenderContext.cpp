/*
 * Keeps one render context for the process, used in order: getInstance, init with the view's
 * window, updateViewport once the viewport is set, then render on each paint. A scene frame draws
 * the volume into the scene target, copies it up into the full-size target and draws the overlays
 * there; drag frames reuse the stored scene image. While an interaction runs, scene frames are
 * timed, and the rate drives the quality steps and the message to the main window.
 */
#include "RenderContext.h"

#include "Bitmap.h"
#include "CDravoCommandLineInfo.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "FrameScene.h"
#include "GlVolumeData.h"
#include "GlslSetup.h"
#include "MessageApi.h"
#include "MessageBox.h"
#include "OverlayFontPool.h"
#include "RenderMessages.h"
#include "Stopwatch.h"
#include "TextApi.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// "Dravo requires support for OpenGL 3.2 or higher. ..." in the string table.
constexpr UINT kGlVersionTooOldMessage = 103;

class StopwatchClock final : public RenderContext::FrameClock {
public:
    void start() override { m_stopwatch.start(); }
    float getElapsedSeconds() const override { return m_stopwatch.getElapsedSeconds(); }

private:
    Stopwatch m_stopwatch;
};

// The one instance lives in this function-local pointer, returned by reference so getInstance and
// destroyInstance can both set it.
RenderContext*& instance()
{
    static RenderContext* context = nullptr;
    return context;
}

// Reads the digits at text and moves past them; false without digits or for
// a number beyond 16 bits.
bool readNumber(const char*& text, unsigned& number)
{
    // The digit run is found first so from_chars reads exactly it; parsing into std::uint16_t
    // makes a value above 65535 fail with result_out_of_range. For "3.2" this reads 3 and stops at
    // the dot.
    const char* end = text;
    while (*end >= '0' && *end <= '9')
        ++end;
    std::uint16_t value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (end == text || error != std::errc() || stop != end)
        return false;
    number = value;
    text = end;
    return true;
}

} // namespace

RenderContext* RenderContext::getInstance()
{
    if (!instance())
        instance() = new RenderContext;
    return instance();
}

void RenderContext::destroyInstance()
{
    RenderContext* context = instance();
    if (!context)
        return;
    // Font lists and programs are released while the instance is still whole.
    if (context->m_overlayFontPool)
        context->m_overlayFontPool->clear();
    context->m_shaderSetup->destroyAllPrograms();
    // The pointer is cleared before delete, so a later getInstance builds a new context.
    instance() = nullptr;
    delete context;
}

RenderContext::RenderContext()
    : m_shaderSetup(std::make_unique<GlslSetup>()), m_frameClock(std::make_unique<StopwatchClock>())
{
    GlLimits::install(this);
}

RenderContext::~RenderContext()
{
    if (GlLimits::installed() == this)
        GlLimits::install(nullptr);
}

bool RenderContext::isGlVersionSupported(const char* version)
{
    unsigned major = 0, minor = 0;
    // Examples: "4.6.0" reads 4 and 6 and passes; "3.1" fails on the minor number; "3" fails
    // because no dot follows.
    if (!version || !readNumber(version, major) || *version++ != '.' || !readNumber(version, minor))
        return false;
    return major > 3 || (major == 3 && minor >= 2);
}

void RenderContext::checkGlVersion()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (isGlVersionSupported(version))
        return;
    // The numeric form of AfxMessageBox loads its text from the string table; exit(1) then ends
    // the process, so init never returns after this.
    AfxMessageBox(kGlVersionTooOldMessage, MB_ICONERROR);
    std::exit(1);
}

bool RenderContext::init(HWND window)
{
    if (m_glContext.create(window) != 1)
        return false;
    if (platform::initGlew() != GLEW_OK)
        return false;
    if (!theCommandLineInfo.skipGlVersionCheck())
        checkGlVersion();
    return createOverlayFontPool();
}

// The GDI font only gives its filled-in description, which every pool font
// copies with its own height.
bool RenderContext::createOverlayFontPool()
{
    // The 16-pixel height is only a template: the pool copies this description and sets each
    // font's own height.
    HFONT font = CreateFontW(16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Arial");
    LOGFONTW logFont{};
    // GetObjectW returns the bytes written, so anything short of a full LOGFONTW counts as
    // failure; the GDI font is deleted either way.
    const bool described = font && GetObjectW(font, sizeof logFont, &logFont) == sizeof logFont;
    DeleteObject(font);
    if (!described)
        return false;
    // 256 glyphs cover every byte value of code page 1252.
    m_overlayFontPool = std::make_unique<OverlayFontPool>(logFont, 256);
    return m_overlayFontPool->addToStaticPool(12) && m_overlayFontPool->addToStaticPool(20);
}

FontInfo* RenderContext::getOverlayFontSmall()
{
    // 12 and 20 are static after init, so these calls find their fonts without building or
    // evicting anything.
    return m_overlayFontPool ? m_overlayFontPool->getFont(12) : nullptr;
}

FontInfo* RenderContext::getOverlayFontLarge()
{
    return m_overlayFontPool ? m_overlayFontPool->getFont(20) : nullptr;
}

void RenderContext::updateViewport()
{
    // The targets take the size of the current GL viewport, which must already be set for the
    // window.
    const SIZE size = getViewportSize();
    m_fullSizeTarget.create(size.cx, size.cy);
    m_sceneTarget.create(size.cx, size.cy);
    m_pingPongTarget.createLightBuffer(size.cx, size.cy);
    m_pingPongTarget.createEyeBuffer(size.cx, size.cy);
    m_cuttingDepthTarget.create(size.cx, size.cy);
    m_cuttingDepthTargetLight.create(size.cx, size.cy);
    m_shaderSetup->buildFixedPrograms();
    GlVolumeData::initTransFunctTextures();
}

void RenderContext::resize(int width, int height)
{
    m_fullSizeTarget.resize(width, height);
    m_sceneTarget.resize(width, height);
    m_pingPongTarget.resize(width, height);
    m_cuttingDepthTarget.resize(width, height);
    m_cuttingDepthTargetLight.resize(width, height);
}

void RenderContext::updateShaderPrograms(FrameScene& scene)
{
    m_shaderSetup->updatePrograms(scene.getVolChannelMngr(), scene.getVolTexTable(), scene.getShaderOptions());
}

void RenderContext::rebuildShaderPrograms(FrameScene& scene)
{
    m_shaderSetup->rebuildPrograms(scene.getVolChannelMngr(), scene.getVolTexTable(), scene.getShaderOptions());
}

bool RenderContext::render(HDC deviceContext, FrameScene& scene)
{
    m_glContext.makeCurrent(deviceContext);
    // A paint that comes before the viewport set-up has no targets to draw in.
    if (!m_fullSizeTarget.isCreated())
        return m_glContext.swapBuffers(deviceContext) != 0;
    updateShaderPrograms(scene);
    // State 1 adds the overlays that are not dragged to the stored scene image once, then draws as
    // state 2 does; state 2 only copies that image and draws the dragged overlay, so the volume is
    // not drawn again.
    switch (scene.getOverLayInteractionState()) {
    case 0:
        renderSceneFrame(scene);
        break;
    case 1:
        renderFirstOverlayDragFrame(scene);
        renderOverlayDragFrame(scene);
        break;
    case 2:
        renderOverlayDragFrame(scene);
        break;
    default:
        throw std::logic_error("RenderContext::render(): unexpected value for overLayInteractionState.");
    }
    m_fullSizeTarget.blitToWindow(GL_LINEAR);
    return m_glContext.swapBuffers(deviceContext) != 0;
}

void RenderContext::renderSceneFrame(FrameScene& scene)
{
    // Frames are timed only while an interaction runs, and the quality steps read the rate those
    // timings give.
    if (m_interactionRunning)
        measureFrameTime();
    // Scene adaptation wins when both flags are set; only one step runs per frame.
    if (m_adjustQualityForScene)
        adjustRenderQuality();
    else if (m_adjustQualityForTransFunct)
        adjustRenderQualityForTransFunct();

    // The scene is drawn at the chosen factor, then copied up with linear filtering; the overlays
    // come after the copy, so they stay at full size.
    m_sceneTarget.setQualityFactor(getQualityFactor());
    m_sceneTarget.begin();
    scene.render();
    m_sceneTarget.end();

    m_fullSizeTarget.begin();
    m_sceneTarget.blitTo(&m_fullSizeTarget, GL_LINEAR);
    m_sceneTarget.setQualityFactor(1.0f);
    scene.renderOverlays();
    m_fullSizeTarget.end();
}

// The scene image of the last full frame stays in the scene target; the
// overlays that are not dragged are added to it once.
void RenderContext::renderFirstOverlayDragFrame(FrameScene& scene)
{
    m_sceneTarget.setQualityFactor(1.0f);
    m_sceneTarget.begin();
    // The dragged overlay is hidden only while the others are burned into the scene target, then
    // shown again for the drag frames.
    scene.showTargetOverlayInteraction(false);
    scene.renderOverlays();
    scene.showTargetOverlayInteraction(true);
    m_sceneTarget.end();
}

void RenderContext::renderOverlayDragFrame(FrameScene& scene)
{
    m_fullSizeTarget.begin();
    m_sceneTarget.blitTo(&m_fullSizeTarget, GL_LINEAR);
    scene.renderTargetOverlayInteraction();
    m_fullSizeTarget.end();
}

void RenderContext::renderOffscreen(FrameScene& scene)
{
    if (!m_fullSizeTarget.isCreated())
        return;
    updateShaderPrograms(scene);
    m_fullSizeTarget.begin();
    scene.render();
    scene.renderOverlays();
    m_fullSizeTarget.end();
}

void RenderContext::setInteractionRunning(bool running)
{
    // Only a change acts, so setting true during a running interaction does not restart the
    // timing.
    if (running == m_interactionRunning)
        return;
    m_interactionRunning = running;
    if (running)
        m_restartTimer = true;
}

void RenderContext::setAdjustQualityForScene(bool adjust)
{
    if (adjust == m_adjustQualityForScene)
        return;
    m_adjustQualityForScene = adjust;
    m_renderQuality = 0;
}

void RenderContext::setAdjustQualityForTransFunct(bool adjust)
{
    if (adjust == m_adjustQualityForTransFunct)
        return;
    m_adjustQualityForTransFunct = adjust;
    m_renderQuality = 0;
}

void RenderContext::setRenderQuality(int quality)
{
    if (quality < 0 || quality > 2)
        throw std::out_of_range("RenderContext::setRenderQuality() : unexpected value for quality.");
    m_renderQuality = quality;
}

void RenderContext::getRenderQualityParams(float& factor) const
{
    switch (m_renderQuality) {
    case 0: factor = 1.0f; break;
    case 1: factor = 2.0f; break;
    case 2: factor = 4.0f; break;
    default:
        throw std::logic_error("RenderContext::getRenderQualityParams() : unexpected value for renderQuality.");
    }
}

float RenderContext::getQualityFactor() const
{
    float factor = 1.0f;
    getRenderQualityParams(factor);
    return factor;
}

void RenderContext::setFrameClock(std::unique_ptr<FrameClock> clock)
{
    // A restart follows so no reading spans the old clock and the new one.
    m_frameClock = clock ? std::move(clock) : std::make_unique<StopwatchClock>();
    m_restartTimer = true;
}

// The frame time runs from one timed frame to the next, idle time included.
void RenderContext::measureFrameTime()
{
    // The first timed frame after a restart only starts the clock; frame time and rate are -1,
    // which makes getFps return -1.
    if (m_restartTimer) {
        m_frameClock->start();
        m_frameCount = 0;
        m_accumulatedTime = 0.0f;
        m_frameTime = -1.0f;
        m_averageFps = -1.0f;
        m_restartTimer = false;
        return;
    }
    m_frameTime = m_frameClock->getElapsedSeconds();
    m_frameClock->start();
    ++m_frameCount;
    m_accumulatedTime += m_frameTime;
    // Example: frames of 0.3 s pass 1 s after four frames (1.2 s), so the average is 4 / 1.2 ≈
    // 3.33 fps, posted as 33.
    if (m_accumulatedTime > 1.0f) {
        m_averageFps = static_cast<float>(m_frameCount) / m_accumulatedTime;
        m_frameCount = 0;
        m_accumulatedTime = 0.0f;
        postFrameRate();
    }
}

// To the application's main window, where there is one.
void RenderContext::postFrameRate() const
{
    const CWnd* mainWindow = AfxGetMainWnd();
    if (mainWindow && mainWindow->m_hWnd)
        PostMessageW(mainWindow->m_hWnd, UWM_FPS, static_cast<WPARAM>(static_cast<unsigned>(m_averageFps * 10.0f)),
                     0);
}

void RenderContext::adjustRenderQuality()
{
    const float fps = getFps();
    switch (m_renderQuality) {
    case 0:
        // fps > 0 skips the -1 of a restarted timing. Quality only drops here, below 5 fps to half
        // and below 0.5 fps to a quarter; setting either adjust flag brings it back to 0.
        if (fps > 0.0f && fps < 5.0f)
            m_renderQuality = 1;
        break;
    case 1:
        if (fps < 0.5f)
            m_renderQuality = 2;
        break;
    case 2:
        break;
    default:
        throw std::logic_error("RenderContext::adjustRenderQuality() : unexpected value for m_renderQuality.");
    }
}

void RenderContext::adjustRenderQualityForTransFunct()
{
    const float fps = getFps();
    switch (m_renderQuality) {
    case 0:
        if (fps > 0.0f && fps < 5.0f)
            m_renderQuality = 1;
        break;
    case 1:
        break;
    default:
        throw std::logic_error("RenderContext::adjustRenderQuality() : unexpected value for m_renderQuality.");
    }
}

ShaderSetup& RenderContext::getShaderSetup() { return *m_shaderSetup; }

SIZE RenderContext::getViewportSize() const
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return SIZE{viewport[2], viewport[3]};
}

std::int32_t RenderContext::getMaxTextureSize() const
{
    // glGetIntegerv leaves the value alone when no context is current.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

std::int32_t RenderContext::getMax3DTextureSize() const
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &size);
    return size;
}

BITMAPINFO RenderContext::getBitmapInfoHeader() const
{
    const SIZE viewport = getViewportSize();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // Example: 1023 pixels give 1020; each row is then 1020 × 3 = 3060 bytes, a multiple of 4, so
    // the DIB rows need no padding.
    info.bmiHeader.biWidth = viewport.cx / 4 * 4;
    info.bmiHeader.biHeight = viewport.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(info.bmiHeader.biWidth) * 3u *
                                 static_cast<DWORD>(std::max<LONG>(info.bmiHeader.biHeight, 0));
    return info;
}

// Rows are packed without padding whatever the width, so the caller's
// width × 3 × height bytes always suffice.
void RenderContext::readPixels(GLenum buffer, int width, int height, BYTE* pixels)
{
    const SIZE viewport = getViewportSize();
    // Example: a 1023-pixel viewport read at 1020 starts at x = 1, leaving one pixel on the left
    // and two on the right.
    const int x = (viewport.cx - width) / 2;
    // The packing changes are pushed and popped, so other read-backs keep their own pixel-store
    // state.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(buffer);
    glReadPixels(x, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
}

void RenderContext::readBackBuffer(int width, int height, BYTE* pixels) { readPixels(GL_BACK, width, height, pixels); }

void RenderContext::readOffscreenBuffer(int width, int height, BYTE* pixels)
{
    if (!m_fullSizeTarget.isCreated()) {
        // Without targets the caller gets black: width × 3 × height zero bytes, negative sizes
        // counting as 0.
        const std::size_t bytes =
            static_cast<std::size_t>(std::max(width, 0)) * 3u * static_cast<std::size_t>(std::max(height, 0));
        std::fill_n(pixels, bytes, BYTE{0});
        return;
    }
    m_fullSizeTarget.begin();
    readPixels(GL_COLOR_ATTACHMENT0, width, height, pixels);
    m_fullSizeTarget.end();
}

void RenderContext::readToBitmap(GLenum buffer, Gdiplus::Bitmap*& bitmap, BYTE*& pixels)
{
    const BITMAPINFOHEADER header = getBitmapInfoHeader().bmiHeader;
    const int width = header.biWidth;
    const int height = header.biHeight;
    pixels = new BYTE[std::max<std::size_t>(header.biSizeImage, 1)];
    if (buffer == GL_BACK)
        readPixels(GL_BACK, width, height, pixels);
    else
        readOffscreenBuffer(width, height, pixels);
    // A bottom-up DIB: the first row in memory is the image's last.
    const int stride = width * 3;
    // Example: 600 rows of 3060 bytes put the image's top row at offset 599 × 3060 = 1832940; the
    // negative stride walks back from there.
    BYTE* lastRow = height > 0 ? pixels + static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride)
                               : pixels;
    // The bitmap reads the caller's pixels in place, in B, G, R byte order as GL_BGR wrote them,
    // so the array must outlive it.
    bitmap = new Gdiplus::Bitmap(width, height, -stride, Gdiplus::PixelFormat24bppRGB, lastRow);
}

void RenderContext::readBackBufferToBitmap(Gdiplus::Bitmap*& bitmap, BYTE*& pixels)
{
    readToBitmap(GL_BACK, bitmap, pixels);
}

void RenderContext::readOffscreenToBitmap(Gdiplus::Bitmap*& bitmap, BYTE*& pixels)
{
    readToBitmap(GL_COLOR_ATTACHMENT0, bitmap, pixels);
}
