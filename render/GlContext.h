#pragma once
// The one rendering context of the render view. Every failure is reported by
// the return value only.

#include "Wgl.h"

class GlContext {
public:
    GlContext() = default;
    // Releases the context; if it was current, none is current afterwards.
    virtual ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Creates the context on the window with the renderer's pixel format and
    // makes it current: 0 on failure, else the (non-zero) result of making it
    // current. A context held from before is released first.
    int create(HWND window);
    // 0 without doing anything when the DC or the context is null.
    int makeCurrent(HDC deviceContext);
    // 1 after SwapBuffers, whose own result is not looked at; 0 for a null DC.
    int swapBuffers(HDC deviceContext);
    void release();

    HGLRC getContext() const { return m_context; }
    int getPixelFormat() const { return m_pixelFormat; }

    // The format the renderer asks for.
    static PIXELFORMATDESCRIPTOR requestedPixelFormat();

private:
    HGLRC m_context = nullptr;
    int m_pixelFormat = 0;
};
