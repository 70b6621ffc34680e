#pragma once
// The cube around the scene when the background is a colour cube or an
// image cube: the camera and the volume stay inside, and only its inner
// faces are drawn. With shadows on it also receives the volume's shadow.
// Its visibility and its six face textures are class-wide, so every scene
// and every key-frame copy shows the same box; an instance holds nothing.

#include "CallbackList.h"
#include "GlObject.h"

#include <GL/glew.h>

#include <array>
#include <string>

class GlBckgrndBox : public GlObject {
public:
    static constexpr int nrFaces = 6;

    GlBckgrndBox();

    // Draws in the current camera frame, centred on the world origin.
    void render() override;
    void applyTransform() override {}
    // Throws std::logic_error: the box is never picked.
    void translate(CPoint point, bool alongViewAxis) override;
    bool isVisible() const override { return boxVisible; }
    void setVisible(bool visible) override { boxVisible = visible; }
    void build() override;

    // Loads the six faces; at the first failure no face texture remains and
    // the result is false.
    static bool loadTextures();
    // From the compiled-in images when the background record has no base
    // file name, else from the program's folder + base name + face file
    // name. False for an index outside 0..5 or an unreadable image.
    static bool loadTexture(int face);
    // The image file of the face that did not load at the last
    // loadTextures; empty when every face loaded or the failed one was a
    // compiled-in image.
    static const std::wstring& getFailedImage() { return failedImage; }
    static void releaseGlResources() { deleteTextures(); }
    static void deleteTextures();
    static GLuint getFaceTexture(int face) { return faceTextures.at(static_cast<std::size_t>(face)); }
    // The six faces filled in white, for the light buffer's depth.
    static void renderShadowReceiver();

    // Resource numbers and file names of the faces in face order (right,
    // left, top, bottom, back, front).
    static const std::array<int, nrFaces> faceResources;
    static const std::array<const wchar_t*, nrFaces> faceFileNames;

private:
    // Whether the volume's shadow falls on the box in this frame.
    bool isShadowDrawn() const;
    void beginShadow(CallbackList& unbind);
    void endShadow(CallbackList& unbind);
    void renderColorCube(bool shadow);
    void renderImageCube(bool shadow);
    static void drawFace(int face, float h, bool texCoords);
    static float getHalfEdge();

    static bool boxVisible;
    static std::array<GLuint, nrFaces> faceTextures;
    static std::wstring failedImage;
};
