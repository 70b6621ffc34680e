/*
 * Owns one WGL rendering context. create picks a pixel format for the window's DC, sets it, then
 * creates the context and makes it current. release, which the destructor also runs, detaches the
 * context and deletes it. makeCurrent and swapBuffers take their DC from the caller, while create
 * borrows the window's DC only for its own duration.
 */
#include "GlContext.h"

#include "PaintApi.h"

GlContext::~GlContext() { release(); }

PIXELFORMATDESCRIPTOR GlContext::requestedPixelFormat()
{
    // Value-initialised, so every field not set below, such as alpha or accumulation bits, is
    // zero.
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 24;
    d.cDepthBits = 32;
    d.cStencilBits = 8;
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

int GlContext::create(HWND window)
{
    if (!window)
        return 0;
    // Releasing first means a second create replaces the earlier context instead of leaving it
    // alive.
    release();
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor = requestedPixelFormat();
    int result = 0;
    m_pixelFormat = ChoosePixelFormat(dc, &descriptor);
    // With no match from ChoosePixelFormat, format index 1 is tried; DescribePixelFormat
    // overwrites the descriptor with that format's real description, and the format is set only if
    // it could be described.
    if (m_pixelFormat == 0) {
        m_pixelFormat = 1;
        if (DescribePixelFormat(dc, m_pixelFormat, sizeof descriptor, &descriptor) != 0)
            result = SetPixelFormat(dc, m_pixelFormat, &descriptor);
    } else {
        result = SetPixelFormat(dc, m_pixelFormat, &descriptor);
    }
    if (result) {
        m_context = wglCreateContext(dc);
        // The result reported is wglMakeCurrent's, so a context that was created but could not be
        // made current still returns 0.
        result = m_context ? wglMakeCurrent(dc, m_context) : 0;
    }
    // The DC is handed back before returning, so later makeCurrent and swapBuffers calls need a DC
    // from the caller.
    ReleaseDC(window, dc);
    return result;
}

int GlContext::makeCurrent(HDC deviceContext)
{
    if (!deviceContext || !m_context)
        return 0;
    return wglMakeCurrent(deviceContext, m_context);
}

int GlContext::swapBuffers(HDC deviceContext)
{
    if (!deviceContext)
        return 0;
    SwapBuffers(deviceContext);
    return 1;
}

void GlContext::release()
{
    if (!m_context)
        return;
    // Unbinding first only when this context is the calling thread's current one.
    if (wglGetCurrentContext() == m_context)
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_context);
    m_context = nullptr;
}
