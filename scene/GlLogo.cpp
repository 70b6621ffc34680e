/*
 * Uploads one image as a class-wide OpenGL texture and draws it as a blended, screen-aligned quad.
 * setImage needs a current GL context and must run before the logo can show anything. It flips the
 * image so rows run bottom first, copies them as BGRA and replaces any earlier texture. render
 * draws only while the class-wide flag is set. build sets up a pixel-unit orthographic projection,
 * draws the quad and restores the matrices and attributes it touched.
 */
#include "GlLogo.h"

#include "Bitmap.h"
#include "RenderContext.h"

#include <GL/glu.h>

#include <cstring>
#include <memory>
#include <stdexcept>

bool GlLogo::shown = true;
GLuint GlLogo::texture = 0;
std::vector<std::uint8_t> GlLogo::pixels;
CSize GlLogo::size{0, 0};

GlLogo::GlLogo() : GlObject(true, false) {}

bool GlLogo::setImage(const Gdiplus::Bitmap* image)
{
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return false;
    const INT width = static_cast<INT>(image->GetWidth());
    const INT height = static_cast<INT>(image->GetHeight());
    // Working on a clone leaves the caller's bitmap unflipped.
    std::unique_ptr<Gdiplus::Bitmap> clone(image->Clone(0, 0, width, height, image->GetPixelFormat()));
    if (!clone || clone->GetLastStatus() != Gdiplus::Ok)
        return false;
    // OpenGL wants the bottom row first.
    clone->RotateFlip(Gdiplus::Rotate180FlipX);
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data;
    // Locking as 32bppARGB converts any source format; each pixel then lies in memory as B, G, R,
    // A, matching GL_BGRA below.
    if (clone->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> copy(rowBytes * static_cast<std::size_t>(height));
    // Rows are copied one by one because Stride may include padding or be negative. The copy is
    // tightly packed: width 100 gives 400-byte rows.
    for (INT row = 0; row < height; ++row)
        std::memcpy(copy.data() + rowBytes * static_cast<std::size_t>(row),
                    static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(row) * data.Stride,
                    rowBytes);
    clone->UnlockBits(&data);
    pixels = std::move(copy);
    size = CSize(width, height);

    if (texture != 0)
        glDeleteTextures(1, &texture);
    texture = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    GLint storedWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
    // A stored width of 0 means OpenGL refused the upload. The texture, pixels and size are then
    // all cleared, so getSize reports 0 by 0.
    if (storedWidth != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    texture = 0;
    pixels.clear();
    size = CSize(0, 0);
    return false;
}

void GlLogo::releaseGlResources()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    texture = 0;
    pixels.clear();
    pixels.shrink_to_fit();
}

void GlLogo::render()
{
    // The base render is bypassed: build sets up its own matrices, so no push or transform is
    // needed.
    if (shown)
        build();
}

void GlLogo::translate(CPoint, bool)
{
    throw std::logic_error("GlLogo::translate(): execution shouldn't reach this point.");
}

void GlLogo::build()
{
    const SIZE viewport = RenderContext::getInstance()->getViewportSize();
    const int w = viewport.cx, h = viewport.cy;
    // Depth test, blending and texturing, and every other state changed below, are saved here and
    // restored by glPopAttrib.
    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT |
                 GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit per pixel, with y upward from the bottom-left corner.
    gluOrtho2D(0, w, 0, h);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    const CPoint p = getPosition();
    const float l = static_cast<float>(p.x), r = static_cast<float>(p.x + size.cx);
    // Window y grows downward, so it is flipped here. Example: viewport height 600, position (25,
    // 25) and a 100 by 50 image give top 574 and bottom 524.
    const float top = static_cast<float>(h - 1 - p.y), bottom = static_cast<float>(h - 1 - (p.y + size.cy));
    glBegin(GL_QUADS);
    // t = 1 goes at the top edge because the pixel rows were stored bottom first.
    glTexCoord2f(0, 1);
    glVertex2f(l, top);
    glTexCoord2f(0, 0);
    glVertex2f(l, bottom);
    glTexCoord2f(1, 0);
    glVertex2f(r, bottom);
    glTexCoord2f(1, 1);
    glVertex2f(r, top);
    glEnd();

    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glDisable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
