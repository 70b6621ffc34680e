/*
 * Tests the render context singleton: the GL limits it reports to the data layer, its parsing of
 * the GL version string, and the frame loop. The loop draws a scene through offscreen targets with
 * adaptive quality and posts a frame-rate message. The frame tests swap the clock for FakeClock,
 * which runs on the fixture's own float. They make a plain window the application's main window so
 * UWM_FPS messages can be peeked, and they draw FakeFrameScene, which records its calls.
 * updateViewport has to run before render, because until it does there are no targets and a frame
 * draws nothing. The last test drives the whole path on a real window and probes the image the
 * platform shows.
 */
#include "RenderContext.h"
#include "VolChannelSet.h"

#include "AppMessages.h"
#include "Bitmap.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "FakeAppServices.h"
#include "FakeFrameScene.h"
#include "GlScene.h"
#include "OverlayFontPool.h"
#include "GlTest.h"
#include "GlWindowTest.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using dravo::test::FakeFrameScene;
using Bgr = std::array<int, 3>;

class RenderContextTest : public dravo::test::GlTest {};

TEST_F(RenderContextTest, AnswersTheContextsLimitsToTheDataLayer)
{
    // The first call creates the singleton; later calls return the same pointer.
    RenderContext* rc = RenderContext::getInstance();
    EXPECT_EQ(RenderContext::getInstance(), rc);
    GLint expected = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &expected);
    ASSERT_GE(expected, 1024);
    EXPECT_EQ(rc->getMaxTextureSize(), expected);
    // The instance installs itself as the GlLimits source VolChannelSet asks. Two-channel maps are
    // then capped at 4096 or the texture limit, and one-channel maps stay at 256.
    EXPECT_EQ(GlLimits::installed(), rc);
    EXPECT_EQ(VolChannelSet::getSizeTransFunctMap(2), std::min(4096, expected));
    EXPECT_EQ(VolChannelSet::getSizeTransFunctMap(1), 256);
    GLint expected3d = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &expected3d);
    EXPECT_EQ(rc->getMax3DTextureSize(), expected3d);

    // Before the viewport set-up there are no targets: frames draw nothing.
    dravo::test::FakeFrameScene scene;
    // Both frame entry points return without calling the scene, and the read-back zero-fills the
    // caller's buffer.
    EXPECT_FALSE(rc->render(nullptr, scene));
    rc->renderOffscreen(scene);
    EXPECT_TRUE(scene.calls.empty());
    // 4 pixels by 2 rows at 3 bytes each, filled with a marker so the zeroing shows.
    std::vector<BYTE> pixels(4 * 3 * 2, 0xAB);
    rc->readOffscreenBuffer(4, 2, pixels.data());
    EXPECT_EQ(pixels, std::vector<BYTE>(4 * 3 * 2, 0));

    // Destroying uninstalls the limits, and a later getInstance builds a fresh instance; the final
    // destroy leaves no instance to later tests.
    RenderContext::destroyInstance();
    EXPECT_EQ(GlLimits::installed(), nullptr);
    EXPECT_EQ(RenderContext::getInstance()->getMaxTextureSize(), expected) << "a new instance after destroy";
    RenderContext::destroyInstance();
}

TEST(RenderContextVersion, ComparesMajorAndMinorAsAPair)
{
    struct Case {
        const char* version;
        bool supported;
    };
    // Major and minor are compared as numbers against 3.2, so 3.10 passes and 2.15 fails. The
    // string must start with a digit and have both parts, oversized numbers fail, and text after
    // the minor is ignored.
    for (const Case& c : {Case{"3.2.0 NVIDIA 390.77", true}, Case{"3.1 Mesa 10.0", false},
                          Case{"3.10", true}, Case{"4.0", true}, Case{"2.15", false}, Case{"2.1", false},
                          Case{"4.5 (Compatibility Profile) Mesa 22.3.6", true}, Case{"3.2", true},
                          Case{"10.0", true}, Case{"", false}, Case{"garbage", false}, Case{"3", false},
                          Case{"3.", false}, Case{".2", false}, Case{"v3.2", false}, Case{" 3.2", false},
                          Case{"70000.1", false}, Case{"3.70000", false}}) {
        EXPECT_EQ(RenderContext::isGlVersionSupported(c.version), c.supported) << '"' << c.version << '"';
    }
    // A null string, which glGetString returns on error, counts as unsupported.
    EXPECT_FALSE(RenderContext::isGlVersionSupported(nullptr));
}

// A clock the test moves by hand.
class FakeClock final : public RenderContext::FrameClock {
public:
    // Holds a reference to the fixture's float, so advancing that float moves the clock; start
    // takes the current value as the zero point.
    explicit FakeClock(const float& now) : m_now(now) {}
    void start() override { m_started = m_now; }
    float getElapsedSeconds() const override { return m_now - m_started; }

private:
    // The context owns this clock, so the float must outlive it; TearDown destroys the context
    // before the fixture's members go.
    const float& m_now;
    float m_started = 0.0f;
};

// A render context drawing into the headless framebuffer (no window DC, so
// no swap) with a clock of the test's, and an application whose main window
// takes its messages.
class RenderFrameTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        // The base SetUp makes the headless context current; the viewport is set to the full test
        // size before updateViewport runs.
        GlTest::SetUp();
        glViewport(0, 0, kWidth, kHeight);
        rc = RenderContext::getInstance();
        rc->setFrameClock(std::make_unique<FakeClock>(now));
        mainWindow = dravo::test::createPlainWindow(10, 10);
        // The context posts UWM_FPS to the application's main window, so this window is where
        // postedFrameRates looks.
        mainWnd.Attach(mainWindow);
        winApp.m_pMainWnd = &mainWnd;
        rc->updateViewport();
    }
    void TearDown() override
    {
        // Scene GL resources and the context go while the window and application still exist; the
        // CWnd lets go of the handle before the window is destroyed.
        GlScene::releaseGlResources();
        RenderContext::destroyInstance();
        winApp.m_pMainWnd = nullptr;
        mainWnd.Detach();
        DestroyWindow(mainWindow);
    }

    void frameAfter(float seconds)
    {
        // Each call is one frame drawn this many seconds after the previous one.
        now += seconds;
        EXPECT_FALSE(rc->render(nullptr, scene)) << "no DC, no swap";
    }

    std::vector<WPARAM> postedFrameRates()
    {
        std::vector<WPARAM> rates;
        MSG msg;
        // Drains only UWM_FPS for the main window, so each call returns the rates posted since the
        // last call.
        while (PeekMessageW(&msg, mainWindow, UWM_FPS, UWM_FPS, PM_REMOVE))
            rates.push_back(msg.wParam);
        return rates;
    }

    Bgr offscreenPixel(int x, int y)
    {
        std::vector<BYTE> pixels(kWidth * 3 * kHeight);
        rc->readOffscreenBuffer(kWidth, kHeight, pixels.data());
        // 3 bytes per pixel in rows of kWidth; the triple is read in blue, green, red order, as
        // the colour constants below are written.
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    float now = 0.0f;
    dravo::test::FakeAppServices app;
    CWinApp winApp{L"RenderFrameTest"};
    CWnd mainWnd;
    RenderContext* rc = nullptr;
    HWND mainWindow = nullptr;
    FakeFrameScene scene;
};

void expectNear(const Bgr& actual, const Bgr& expected, const char* where)
{
    // A tolerance of 8 per channel absorbs rounding from scaled copies.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 8) << where << " channel " << c;
}

constexpr Bgr red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0};

TEST_F(RenderFrameTest, QualityDropsWithTheFrameRateDuringASceneDrag)
{
    rc->setAdjustQualityForScene(true);
    rc->setInteractionRunning(true);
    // The first frame has no previous time, so getFps reports -1 and quality stays full.
    frameAfter(0.0f);
    EXPECT_EQ(rc->getFps(), -1.0f);
    EXPECT_EQ(rc->getRenderQuality(), 0) << "the first frame has no rate";
    // A 0.3 s frame during a scene drag drops quality one step.
    frameAfter(0.3f);
    EXPECT_EQ(rc->getRenderQuality(), 1);
    // The whole scene, scaled up from half size, under a sharp overlay.
    expectNear(offscreenPixel(2, 40), red, "left");
    expectNear(offscreenPixel(60, 40), green, "right");
    expectNear(offscreenPixel(3, 3), blue, "overlay");
    expectNear(offscreenPixel(4, 4), red, "beside the overlay");
    // A 2.5 s frame drops to quality 2, and a fast frame after it does not raise it while the drag
    // lasts.
    frameAfter(2.5f);
    EXPECT_EQ(rc->getRenderQuality(), 2);
    frameAfter(0.01f);
    EXPECT_EQ(rc->getRenderQuality(), 2) << "quality only goes down during a drag";
    float factor = 0.0f;
    // Quality 2 draws with factor 4, a quarter of the width and height.
    rc->getRenderQualityParams(factor);
    EXPECT_EQ(factor, 4.0f);

    // Turning adaptive quality and the interaction off restores full quality at once, and a slow
    // frame afterwards leaves it there.
    rc->setAdjustQualityForScene(false);
    rc->setInteractionRunning(false);
    EXPECT_EQ(rc->getRenderQuality(), 0);
    frameAfter(5.0f);
    EXPECT_EQ(rc->getRenderQuality(), 0);
}

TEST_F(RenderFrameTest, TransferFunctionEditingGoesNoLowerThanHalf)
{
    // Transfer-function editing stops at quality 1, even after a 3 s frame.
    rc->setAdjustQualityForTransFunct(true);
    rc->setInteractionRunning(true);
    frameAfter(0.0f);
    frameAfter(0.3f);
    EXPECT_EQ(rc->getRenderQuality(), 1);
    frameAfter(3.0f);
    EXPECT_EQ(rc->getRenderQuality(), 1);
    rc->setAdjustQualityForTransFunct(false);
    EXPECT_EQ(rc->getRenderQuality(), 0);
}

TEST_F(RenderFrameTest, TheFrameRateIsPostedOncePerAccumulatedSecond)
{
    rc->setInteractionRunning(true);
    frameAfter(0.0f);
    for (int frame = 0; frame < 7; ++frame)
        frameAfter(0.134f);
    EXPECT_TRUE(postedFrameRates().empty()) << "0.938 s accumulated";
    frameAfter(0.134f);
    // Eight frames in 1.072 s is 7.46 per second, posted as 74: the wParam carries tenths,
    // truncated.
    EXPECT_EQ(postedFrameRates(), std::vector<WPARAM>{74}) << "8 frames in 1.072 s";
    EXPECT_EQ(rc->getRenderQuality(), 0) << "adaptive quality is off";

    // Idle time counts, and a new press restarts the timing.
    frameAfter(1.5f);
    // One frame over 1.5 s is 0.67 per second, posted as 6 tenths.
    EXPECT_EQ(postedFrameRates(), std::vector<WPARAM>{6});
    // A release and a new press drop the previous frame time, so the next frame counts as a first
    // frame: no rate and no message.
    rc->setInteractionRunning(false);
    rc->setInteractionRunning(true);
    frameAfter(3.0f);
    EXPECT_EQ(rc->getFps(), -1.0f);
    EXPECT_TRUE(postedFrameRates().empty());
}

TEST_F(RenderFrameTest, AnOverlayDragNeverDrawsTheScene)
{
    // An ordinary frame draws the scene and then its overlays.
    frameAfter(0.0f);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"render", "renderOverlays"}));

    scene.calls.clear();
    // In state 1 the overlays are drawn with the target hidden, then the target overlay alone on
    // top.
    scene.overlayState = 1;
    frameAfter(0.0f);
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"hideTarget", "renderOverlays", "showTarget", "renderTargetOverlay"}));
    scene.calls.clear();
    // State 2 draws only the target overlay, over the scene image kept from the last full frame.
    scene.overlayState = 2;
    frameAfter(0.0f);
    EXPECT_EQ(scene.calls, std::vector<std::string>{"renderTargetOverlay"});
    expectNear(offscreenPixel(60, 40), green, "the scene image of the last full frame");

    // Any other state is a logic error with this exact message.
    scene.overlayState = 3;
    try {
        rc->render(nullptr, scene);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "RenderContext::render(): unexpected value for overLayInteractionState.");
    }
}

TEST_F(RenderFrameTest, ReadBacksAreCentredAndFourPixelsAligned)
{
    // A 63-wide viewport reads 60 columns: the width is rounded down to a multiple of four and the
    // 3 extra columns split, one on the left and two on the right.
    glViewport(0, 0, 63, 40);
    const BITMAPINFO info = rc->getBitmapInfoHeader();
    EXPECT_EQ(info.bmiHeader.biSize, 40u);
    EXPECT_EQ(info.bmiHeader.biWidth, 60);
    EXPECT_EQ(info.bmiHeader.biHeight, 40);
    EXPECT_EQ(info.bmiHeader.biPlanes, 1);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    EXPECT_EQ(info.bmiHeader.biCompression, DWORD(BI_RGB));
    // 180 bytes per row is already a multiple of four, so the image size is exactly 60 × 3 × 40.
    EXPECT_EQ(info.bmiHeader.biSizeImage, 60u * 3u * 40u);

    // Columns 0 and 61, 62 lie outside the block read from x = 1.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Each entry is a column with its red and green; the block's edge columns are green and the
    // columns just outside are red, so a one-column shift would show.
    for (auto [x, r, g] : {std::array{0, 1, 0}, std::array{1, 0, 1}, std::array{60, 0, 1}, std::array{61, 1, 0},
                           std::array{62, 1, 0}}) {
        glScissor(x, 0, 1, 40);
        glClearColor(float(r), float(g), 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    // One spare marker byte past 60 × 3 × 40 catches any write beyond tightly packed rows.
    std::vector<BYTE> pixels(60 * 3 * 40 + 1, 0xAB);
    rc->readBackBuffer(60, 40, pixels.data());
    EXPECT_EQ(pixels.back(), 0xAB) << "rows are packed tightly";
    for (std::size_t row : {std::size_t{0}, std::size_t{1}, std::size_t{39}}) {
        // Rows are 180 bytes: bytes 0 to 2 are column 1, bytes 3 to 5 the blue interior, and bytes
        // 177 to 179 column 60.
        const BYTE* line = pixels.data() + row * 180;
        EXPECT_EQ((Bgr{line[0], line[1], line[2]}), green) << "row " << row;
        EXPECT_EQ((Bgr{line[3], line[4], line[5]}), blue) << "row " << row;
        EXPECT_EQ((Bgr{line[177], line[178], line[179]}), green) << "row " << row;
    }

    Gdiplus::Bitmap* bitmap = nullptr;
    BYTE* bits = nullptr;
    // The caller owns both the bitmap and its pixel buffer and frees each separately.
    rc->readOffscreenToBitmap(bitmap, bits);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 60u);
    EXPECT_EQ(bitmap->GetHeight(), 40u);
    delete bitmap;
    delete[] bits;
}

// The whole path on a real window: context creation, the version check, the
// targets, a frame and the swap. Under the offscreen platform the frame lands
// in the window's backing image; under X11 it is read back from the server.
TEST(RenderContextWindow, DrawsAFrameIntoTheWindow)
{
    constexpr int width = 48, height = 32;
    HWND hwnd = dravo::test::createPlainWindow(width, height);
    ASSERT_NE(hwnd, nullptr);
    QWidget* widget = platform::windowWidget(hwnd);
    // On xcb the window shows asynchronously, so the test waits for exposure and polls the screen;
    // the offscreen platform keeps a backing image that can be read at once.
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // Deadlines generous enough for a busy machine: the X server answers in
    // its own time.
    constexpr qint64 kDeadline = 60000;
    if (onX11) {
        QElapsedTimer timer;
        timer.start();
        while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && timer.elapsed() < kDeadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(widget->windowHandle() && widget->windowHandle()->isExposed()) << "the window never showed";
    }

    dravo::test::FakeAppServices app;
    RenderContext* rc = RenderContext::getInstance();
    // Creates the context on the window and builds the two overlay fonts, 12 and 20 points.
    ASSERT_TRUE(rc->init(hwnd));
    ASSERT_NE(rc->getOverlayFontSmall(), nullptr);
    EXPECT_EQ(rc->getOverlayFontSmall()->pointSize, 12);
    EXPECT_EQ(rc->getOverlayFontLarge()->pointSize, 20);
    // The view's WM_SIZE: the targets, then the scene, which sets the viewport.
    rc->resize(width, height);
    app.getScene().resize(width, height);
    EXPECT_EQ(rc->getViewportSize().cx, width);
    rc->updateViewport();
    FakeFrameScene scene;
    HDC dc = GetDC(hwnd);
    // With a real DC the frame is swapped and render returns true, unlike the headless frames.
    EXPECT_TRUE(rc->render(dc, scene));
    ReleaseDC(hwnd, dc);

    struct Probe {
        int x, y;
        QRgb expected;
        const char* where;
    };
    const Probe probes[] = {{2, 2, qRgb(255, 0, 0), "upper left"},
                            {45, 16, qRgb(0, 255, 0), "right"},
                            {1, height - 2, qRgb(0, 0, 255), "the overlay at the lower left"}};
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    // A grab smaller than the window, or one not yet showing every probe colour, means the frame
    // has not arrived.
    auto showsFrame = [&](const QImage& image) {
        if (image.width() < width || image.height() < height)
            return false;
        for (const Probe& p : probes)
            if (!near(image.pixel(p.x, p.y), p.expected))
                return false;
        return true;
    };
    QImage shown;
    if (onX11) {
        // The server shows the frame in its own time: read it back until it
        // is there.
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            shown = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
        } while (!showsFrame(shown) && timer.elapsed() < kDeadline);
    } else {
        // The backing image is copied at the window's size for probing.
        shown = platform::windowImage(hwnd)->copy(0, 0, width, height);
    }
    ASSERT_GE(shown.width(), width);
    ASSERT_GE(shown.height(), height);
    for (const Probe& p : probes) {
        const QRgb actual = shown.pixel(p.x, p.y);
        EXPECT_TRUE(near(actual, p.expected)) << p.where << ": " << std::hex << actual;
    }

    GlScene::releaseGlResources();
    RenderContext::destroyInstance();
    // Destroying the instance also leaves no context current.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    DestroyWindow(hwnd);
}

} // namespace
