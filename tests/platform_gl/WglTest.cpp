#include "GlWindowTest.h"
#include "Wgl.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
