#pragma once
// The program's logo in the top-left corner of the view: one image with
// alpha, drawn as a texture blended over the scene. The application gives
// it the image at start-up; the command line can hide it. Its texture and
// visibility are class-wide.

#include "GlObject.h"
#include "WinGeometry.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

class GlLogo : public GlObject {
public:
    GlLogo();

    bool isVisible() const override { return shown; }
    void setVisible(bool visible) override { shown = visible; }

    // Makes the texture from the image; false, with nothing changed, for a
    // missing or broken image, and false with no texture when OpenGL
    // refuses it.
    static bool setImage(const Gdiplus::Bitmap* image);
    static void releaseGlResources();
    static GLuint getTexture() { return texture; }
    static CSize getSize() { return size; }
    static CPoint getPosition() { return CPoint(25, 25); }

    void render() override;
    void applyTransform() override {}
    void translate(CPoint point, bool alongViewAxis) override;
    void build() override;

private:
    static bool shown;
    static GLuint texture;
    // BGRA rows, bottom row first.
    static std::vector<std::uint8_t> pixels;
    static CSize size;
};
