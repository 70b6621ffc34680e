#include "GlWindowTest.h"
#include "TextApi.h"
#include "Wgl.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using dravo::test::clientPixel;

// The format the renderer asks for.
PIXELFORMATDESCRIPTOR rendererRequest() {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 24;
    d.cDepthBits = 32;
    d.cStencilBits = 8;
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

// A window with a current context of the renderer's format; everything is
// released at the end of the test.
class WglTest : public testing::Test {
protected:
    void SetUp() override {
        hwnd = dravo::test::createPlainWindow(40, 30);
        ASSERT_NE(hwnd, nullptr);
        hdc = GetDC(hwnd);
        const PIXELFORMATDESCRIPTOR request = rendererRequest();
        format = ChoosePixelFormat(hdc, &request);
        ASSERT_GT(format, 0);
        ASSERT_TRUE(SetPixelFormat(hdc, format, &request));
        context = wglCreateContext(hdc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(hdc, context));
        ASSERT_EQ(platform::initGlew(), GLenum(GLEW_OK));
    }
    void TearDown() override {
        wglDeleteContext(context);
        ReleaseDC(hwnd, hdc);
        DestroyWindow(hwnd);
    }

    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    int format = 0;
    HGLRC context = nullptr;
};

TEST_F(WglTest, FormatsAreDescribedAndChosenByTheirFlags) {
    PIXELFORMATDESCRIPTOR d{};
    const int count = DescribePixelFormat(hdc, format, sizeof d, &d);
    ASSERT_GE(count, 1);
    EXPECT_EQ(DescribePixelFormat(hdc, 0, 0, nullptr), count);
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.dwFlags & 0x25u, 0x25u); // window, OpenGL, double-buffered
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(d.cColorBits, 24);
    EXPECT_GE(d.cDepthBits, 24);
    EXPECT_EQ(d.cStencilBits, 8);
    EXPECT_EQ(GetPixelFormat(hdc), format);
    EXPECT_EQ(DescribePixelFormat(hdc, count + 1, sizeof d, &d), 0);
    EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof d, &d), 0);

    struct Case {
        const char* what;
        DWORD flags;
        BYTE pixelType;
    };
    for (const Case& c : {Case{"bitmap", PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA},
                          Case{"gdi", PFD_DRAW_TO_WINDOW | PFD_SUPPORT_GDI, PFD_TYPE_RGBA},
                          Case{"stereo", PFD_DRAW_TO_WINDOW | PFD_STEREO, PFD_TYPE_RGBA},
                          Case{"palette", PFD_DRAW_TO_WINDOW, PFD_TYPE_COLORINDEX}}) {
        PIXELFORMATDESCRIPTOR request = rendererRequest();
        request.dwFlags = c.flags;
        request.iPixelType = c.pixelType;
        EXPECT_EQ(ChoosePixelFormat(hdc, &request), 0) << c.what;
    }
    const PIXELFORMATDESCRIPTOR request = rendererRequest();
    EXPECT_EQ(ChoosePixelFormat(nullptr, &request), 0);

    // A window keeps the format it was given.
    EXPECT_TRUE(SetPixelFormat(hdc, format, nullptr));
    if (count > 1) {
        EXPECT_FALSE(SetPixelFormat(hdc, format == 1 ? 2 : 1, nullptr));
    }
    EXPECT_FALSE(SetPixelFormat(hdc, count + 1, nullptr));
}

TEST_F(WglTest, FramebufferZeroIsDoubleBufferedAndSwapShowsTheBackBuffer) {
    GLint drawBuffer = 0, readBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(drawBuffer, GL_BACK);
    EXPECT_EQ(readBuffer, GL_BACK);

    // Red above, green in the lower half (OpenGL's y runs upward).
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 40, 15);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_NE(clientPixel(hwnd, 5, 5), 0xFF0000u) << "nothing shows before the swap";

    // The swap shows framebuffer 0 whatever framebuffer is bound, and leaves
    // the binding alone.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    EXPECT_TRUE(SwapBuffers(hdc));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(clientPixel(hwnd, 0, 0), 0xFF0000u);
    EXPECT_EQ(clientPixel(hwnd, 39, 14), 0xFF0000u);
    EXPECT_EQ(clientPixel(hwnd, 0, 15), 0x00FF00u);
    EXPECT_EQ(clientPixel(hwnd, 39, 29), 0x00FF00u);
}

TEST_F(WglTest, TheFramebufferFollowsTheClientSize) {
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 70, 50, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    glViewport(0, 0, 70, 50);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(hdc));
    EXPECT_EQ(clientPixel(hwnd, 69, 49), 0x0000FFu);
    EXPECT_EQ(clientPixel(hwnd, 0, 0), 0x0000FFu);
}

// Also on a real window surface (run under Xvfb): the first frame after a
// resize fills the new size, not the size the surface was made with.
TEST_F(WglTest, TheFirstFrameAfterAResizeHasTheNewSize) {
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 90, 60, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    glViewport(0, 0, 90, 60);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::uint32_t corner = 0;
    glReadPixels(89, 59, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &corner);
    EXPECT_EQ(corner & 0xFFFFFFu, 0x0000FFu);
}

// What the X server shows in a screen rectangle, once the check accepts it
// or after a generous deadline (the frames reach the server on EGL's own
// connection).
QImage screenOnceShown(const QRect& area, const std::function<bool(const QImage&)>& accepted) {
    QElapsedTimer clock;
    clock.start();
    QImage shown;
    do {
        QCoreApplication::processEvents();
        shown = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
    } while (!accepted(shown) && clock.elapsed() < 20000);
    return shown;
}

int pixelsOf(const QImage& image, const QRect& part, QRgb colour) {
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
    return count;
}

// On a real window surface (run under Xvfb, which keeps no copy of hidden
// pixels): framebuffer 0 is the client area of a window with a sunken edge,
// edge excluded, and a frame that another window covered for a moment is
// shown again without a new one.
TEST_F(WglTest, AWindowSurfaceShowsTheClientAreaAndItsFrameAfterAnExpose) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 100, 80, SWP_NOZORDER));
    HWND view = CreateWindowExW(WS_EX_CLIENTEDGE, L"DravoGlTestWindow", L"", WS_CHILD | WS_VISIBLE, 20, 10, 60, 50,
                                hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    RECT client{};
    GetClientRect(view, &client);
    ASSERT_EQ(client.right, 56) << "a sunken edge of 2 pixels";
    HDC viewDc = GetDC(view);
    const PIXELFORMATDESCRIPTOR request = rendererRequest();
    ASSERT_TRUE(SetPixelFormat(viewDc, ChoosePixelFormat(viewDc, &request), &request));
    HGLRC viewContext = wglCreateContext(viewDc);
    ASSERT_TRUE(wglMakeCurrent(viewDc, viewContext));
    glViewport(0, 0, 56, 46);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(viewDc));

    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    const QRect area(origin.x - 2, origin.y - 2, 60, 50);  // the client area and its edge
    const QRect inside(2, 2, 56, 46);
    const QRgb red = qRgb(255, 0, 0);
    const auto allRed = [&](const QImage& shown) { return pixelsOf(shown, inside, red) == 56 * 46; };
    QImage shown = screenOnceShown(area, allRed);
    EXPECT_EQ(pixelsOf(shown, inside, red), 56 * 46) << "the frame fills the client area";
    EXPECT_EQ(pixelsOf(shown, QRect(0, 0, 60, 50), red), 56 * 46) << "and leaves the edge alone";

    // A window over the view, gone again: the frame comes back.
    auto cover = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    cover->setAutoFillBackground(true);
    QPalette palette = cover->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    cover->setPalette(palette);
    cover->setGeometry(origin.x + 10, origin.y + 10, 30, 20);
    cover->show();
    const QRgb magenta = qRgb(255, 0, 255);
    shown = screenOnceShown(area, [&](const QImage& s) { return pixelsOf(s, inside, magenta) == 30 * 20; });
    ASSERT_EQ(pixelsOf(shown, inside, magenta), 30 * 20) << "the cover is on screen";
    cover.reset();
    shown = screenOnceShown(area, allRed);
    EXPECT_EQ(pixelsOf(shown, inside, red), 56 * 46) << "the frame is shown again where the cover was";

    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(viewContext);
    ReleaseDC(view, viewDc);
    DestroyWindow(view);
}

TEST_F(WglTest, CurrentContextLifecycle) {
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(wglGetCurrentDC(), hdc);

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_FALSE(SwapBuffers(hdc)) << "the window's surface is not current";
    EXPECT_FALSE(wglMakeCurrent(nullptr, context));

    // A window without a format takes no context.
    HWND other = dravo::test::createPlainWindow(8, 8);
    HDC otherDc = GetDC(other);
    EXPECT_EQ(wglCreateContext(otherDc), nullptr);
    EXPECT_FALSE(wglMakeCurrent(otherDc, context));
    ReleaseDC(other, otherDc);
    DestroyWindow(other);

    ASSERT_TRUE(wglMakeCurrent(hdc, context));
    HGLRC second = wglCreateContext(hdc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), context) << "creating does not make current";
    EXPECT_TRUE(wglDeleteContext(second));
    EXPECT_FALSE(wglDeleteContext(second));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    context = nullptr;
    EXPECT_FALSE(wglMakeCurrent(hdc, second));
}

// A glyph's list draws its black box from the baseline start and moves the
// raster position by the glyph's advance.
TEST_F(WglTest, FontBitmapsPlaceGlyphsByTheirWidthsAndDescent) {
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontW(24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, PROOF_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, L"Arial");
    HGDIOBJ old = SelectObject(screen, font);
    const GLuint base = glGenLists(256);
    ASSERT_NE(base, 0u);
    ASSERT_TRUE(wglUseFontBitmapsA(screen, 0, 256, base));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(screen, &tm));
    ABC abc{};
    ASSERT_TRUE(GetCharABCWidthsW(screen, L'H', L'H', &abc));
    ABC euro{};
    ASSERT_TRUE(GetCharABCWidthsW(screen, 0x20AC, 0x20AC, &euro));
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);

    glViewport(0, 0, 40, 30);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    const int originX = 5, baseline = 8;
    glWindowPos2i(originX, baseline);
    glListBase(base);
    const GLubyte text[] = {'H', 0x80};
    glCallLists(1, GL_UNSIGNED_BYTE, text);
    GLfloat raster[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_EQ(raster[0], float(originX + abc.abcA + int(abc.abcB) + abc.abcC));
    // Byte 0x80 of code page 1252 is the euro sign.
    glCallLists(1, GL_UNSIGNED_BYTE, text + 1);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_EQ(raster[0], float(originX + abc.abcA + int(abc.abcB) + abc.abcC + euro.abcA + int(euro.abcB) +
                               euro.abcC));
    glDeleteLists(base, 256);

    std::vector<std::uint32_t> pixels(40 * 30);
    glReadPixels(0, 0, 40, 30, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    int left = 40, right = -1, bottom = 30, top = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < originX + abc.abcA + int(abc.abcB) + abc.abcC; ++x)
            if (pixels[std::size_t(y * 40 + x)] & 0xFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    // The H stands on the baseline, within its black box, as tall as its
    // cap height (more than half the ascent).
    ASSERT_GE(right, left) << "no glyph drawn";
    EXPECT_GE(left, originX + abc.abcA);
    EXPECT_LE(right, originX + abc.abcA + int(abc.abcB) - 1);
    EXPECT_LE(std::abs(left - (originX + abc.abcA)), 2);
    EXPECT_LE(std::abs(bottom - baseline), 1);
    EXPECT_GT(top - bottom + 1, tm.tmAscent / 2);
    EXPECT_LE(top, baseline + tm.tmAscent);
}

} // namespace
