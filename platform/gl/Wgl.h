#pragma once
// The pixel formats and rendering contexts of windows, on EGL.
//
// A window's framebuffer 0 is double-buffered in every case. Where the Qt
// platform gives the window a native X11 window, the context draws into a
// real EGL window surface and SwapBuffers shows it. Elsewhere (the offscreen
// platform, tests) the window gets a pbuffer of its client size whose back
// buffer plays framebuffer 0, and SwapBuffers copies that image into the
// window's backing image, where the window layer shows it.
//
// Contexts are compatibility-profile contexts of OpenGL 3.2 or later, so
// the fixed-function pipeline, display lists and GL_SELECT picking work.
// Everything runs on the user-interface thread.

#include "WinGdiTypes.h"
#include "WinGdiConstants.h"
#include "WinTypes.h"

#include <GL/glew.h>

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
using LPPIXELFORMATDESCRIPTOR = PIXELFORMATDESCRIPTOR*;
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

// The index (1-based) of the window's format that best matches the request;
// 0 when the DC has no window or no format offers the requested flags.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor);
// A window's format is set once; setting it again to another format fails.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
// The number of formats; fills *descriptor (when given and size allows) with
// format `format`. 0 for a bad DC or format index.
int DescribePixelFormat(HDC hdc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR descriptor);
int GetPixelFormat(HDC hdc);

// Needs the window's pixel format to be set.
HGLRC wglCreateContext(HDC hdc);
// A null context makes none current (the DC is then ignored). The window's
// format must be the context's.
BOOL wglMakeCurrent(HDC hdc, HGLRC context);
// Deleting the current context makes none current first.
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Shows framebuffer 0's back buffer in the window of the DC; the window's
// surface must be the current one.
BOOL SwapBuffers(HDC hdc);

// Builds display lists base .. base + count - 1, one glBitmap each, of the
// glyphs first .. first + count - 1 of the DC's selected font: the bitmap is
// the glyph's black box, placed from the raster position (the baseline
// start) by its A width and the descent, and each list moves the raster
// position by the advance A + B + C. The A form takes the codes as bytes of
// code page 1252, the W form as Unicode. Needs a current context.
BOOL wglUseFontBitmapsA(HDC hdc, DWORD first, DWORD count, DWORD listBase);
BOOL wglUseFontBitmapsW(HDC hdc, DWORD first, DWORD count, DWORD listBase);

namespace platform {

// Starts opening the display of the windows' contexts on a thread of its
// own, once there is a Qt application: the driver loads while the program
// builds its windows, and the first pixel-format or context call waits for
// it. Later calls, and calls after that first use, do nothing. Called on
// the user-interface thread.
void prepareWglDisplay();

// glewInit for a current context. Debian's GLEW is built for GLX: with an
// EGL context it reports GLEW_ERROR_NO_GLX_DISPLAY after it has loaded every
// entry point, which counts as success here.
GLenum initGlew();

} // namespace platform
