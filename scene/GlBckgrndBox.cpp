/*
 * Draws the background box as six quads centred on the origin, either in shades of one colour or
 * with one image per face. When the volume casts shadows, it also draws the volume's shadow on the
 * faces. build has the volume render a shadow map with renderShadowReceiver as the receiving
 * geometry, then draws the cube through the shadow_bckgrnd program. beginShadow and endShadow
 * bracket the texture matrix and the bindings for that program. The face textures are static and
 * shared; they come from resources or from files under a base name, and loadTextures replaces them
 * as a set.
 */
#include "GlBckgrndBox.h"

#include "AppServices.h"
#include "GlScene.h"
#include "ImageUtils.h"
#include "RenderContext.h"
#include "ShaderSetup.h"
#include "ViewBackgroundSettings.h"
#include "VolChannelMngr.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

bool GlBckgrndBox::boxVisible = true;
std::array<GLuint, GlBckgrndBox::nrFaces> GlBckgrndBox::faceTextures{};
std::wstring GlBckgrndBox::failedImage;
// Entry i of both tables belongs to face i, in the order right, left, top, bottom, back, front;
// the same order indexes kCorners and kNormals.
const std::array<int, GlBckgrndBox::nrFaces> GlBckgrndBox::faceResources{179, 178, 180, 181, 177, 182};
const std::array<const wchar_t*, GlBckgrndBox::nrFaces> GlBckgrndBox::faceFileNames{
    L"right.bmp", L"left.bmp", L"top.bmp", L"bottom.bmp", L"back.bmp", L"front.bmp"};

namespace {

// The shadow map uses unit 1, so the face images keep unit 0, which drawFace's texture coordinates
// address.
constexpr int kShadowTexUnit = 1;
constexpr int kImageTexUnit = 0;

// Corner signs of each face, wound counter-clockwise as seen from inside.
constexpr float kCorners[GlBckgrndBox::nrFaces][4][3] = {
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
};
constexpr float kNormals[GlBckgrndBox::nrFaces][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                                      {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A face's image file: the program's folder + base name + face file name.
std::wstring faceImagePath(const std::wstring& base, int face)
{
    // Every backslash, including those in the folder, becomes a slash; base "cubes\sky_" and face
    // 2 give the folder plus "cubes/sky_top.bmp".
    std::wstring path = appServices().getAppDir() + base + GlBckgrndBox::faceFileNames[static_cast<std::size_t>(face)];
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

void pushCubeState()
{
    // Pushed here and popped by the glPopAttrib at the end of renderColorCube or renderImageCube.
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

} // namespace

GlBckgrndBox::GlBckgrndBox() : GlObject(true, false) {}

void GlBckgrndBox::render()
{
    if (isVisible())
        build();
}

void GlBckgrndBox::translate(CPoint, bool)
{
    throw std::logic_error("GlBckgrndBox::translate(): execution shouldn't reach this point.");
}

float GlBckgrndBox::getHalfEdge()
{
    // A cube size of 10 gives a half edge of 5.0005.
    return (appServices().getViewBackgroundSettings().getCubeSize() + 0.001f) / 2.0f;
}

void GlBckgrndBox::drawFace(int face, float h, bool texCoords)
{
    glBegin(GL_QUADS);
    // Edge flags are off, so a face drawn in line mode shows no outline; the flag is restored
    // before glEnd.
    glEdgeFlag(GL_FALSE);
    for (int i = 0; i < 4; ++i) {
        if (texCoords)
            glMultiTexCoord2f(GL_TEXTURE0 + kImageTexUnit, kTexCoords[i][0], kTexCoords[i][1]);
        glVertex3f(h * kCorners[face][i][0], h * kCorners[face][i][1], h * kCorners[face][i][2]);
    }
    glEdgeFlag(GL_TRUE);
    glEnd();
}

bool GlBckgrndBox::isShadowDrawn() const
{
    return scene != nullptr && appServices().getVolChannelMngr().getNrActiveVolChannels() > 0 &&
           scene->getVolume().getIllumMode().test(illumShadows) &&
           RenderContext::getInstance()->getRenderQuality() == 0;
}

void GlBckgrndBox::build()
{
    const int type = appServices().getViewBackgroundSettings().getBckgrndType();
    const bool shadow = isShadowDrawn();
    GlPingPongTarget& pingPong = RenderContext::getInstance()->getPingPongTarget();
    if (shadow) {
        pingPong.setLightQualityFactor(4.0f);
        scene->getVolume().renderShadowMap(renderShadowReceiver);
    }
    // Any other type draws no cube, but with shadows on, the shadow map above has still been
    // rendered, because isShadowDrawn does not look at the type.
    if (type == 1)
        renderColorCube(shadow);
    else if (type == 2)
        renderImageCube(shadow);
    // The factor stays 4 through the cube draw and is set back to 1 only at the end.
    if (shadow)
        pingPong.setLightQualityFactor(1.0f);
}

void GlBckgrndBox::beginShadow(CallbackList& unbind)
{
    GlVolume& volume = scene->getVolume();
    RenderContext* rc = RenderContext::getInstance();
    Mat4f lightProj;
    Mat4f lightView;
    Mat4f volumeInverse;
    volume.getLightMatrices(lightProj, lightView, nullptr);
    volume.getObjectMatrixInverse(volumeInverse);

    // Vertices on the shadow unit are mapped by the ping-pong transform × light projection × light
    // view × inverse volume matrix. The matrices apply right to left, taking box coordinates into
    // the volume's space and then into the light texture. endShadow pops this push.
    glActiveTexture(GL_TEXTURE0 + kShadowTexUnit);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    rc->getPingPongTarget().applyLightTexCoordTransform();
    glMultMatrixf(lightProj);
    glMultMatrixf(lightView);
    glMultMatrixf(volumeInverse);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);

    ShaderSetup& setup = rc->getShaderSetup();
    setup.setProgramType(ShaderProgramType::shadow_bckgrnd);
    setup.useProgram();
    setup.setLightPos(scene->getLightSource().getPosition());
    // The undo callable stays in unbind until endShadow runs it.
    unbind.push_back(setup.bindShadowMap(kShadowTexUnit, rc->getPingPongTarget().getLightTexture()));
}

void GlBckgrndBox::endShadow(CallbackList& unbind)
{
    // The program is released before the bindings are undone, and the texture matrix is popped on
    // the same unit that beginShadow pushed it on.
    RenderContext::getInstance()->getShaderSetup().unuseProgram();
    runCallbacks(unbind, false);
    glActiveTexture(GL_TEXTURE0 + kShadowTexUnit);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

void GlBckgrndBox::renderColorCube(bool shadow)
{
    static constexpr float kScale[nrFaces][3] = {{0.7f, 0.7f, 0.7f}, {0.7f, 0.7f, 0.7f}, {0.5f, 0.65f, 0.7f},
                                                 {0.7f, 0.5f, 0.65f}, {0.8f, 0.8f, 0.8f}, {0.6f, 0.6f, 0.6f}};
    static constexpr float kOffset[nrFaces][3] = {{0, 0, 0}, {0, 0, 0}, {0.05f, 0, 0},
                                                  {0, 0.05f, 0}, {0, 0, 0}, {0, 0, 0}};
    const COLORREF c = appServices().getViewBackgroundSettings().getCubeColor();
    // COLORREF holds red in the low byte; 0x00FF8000 gives r 0, g about 0.502 and b 1.
    const float rgb[3] = {(c & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, ((c >> 16) & 0xff) / 255.0f};
    const float h = getHalfEdge();
    pushCubeState();
    CallbackList unbind;
    if (shadow)
        beginShadow(unbind);
    for (int face = 0; face < nrFaces; ++face) {
        // Each face gets its own scale and offset; white gives the top face 0.55, 0.65 and 0.7.
        glColor4f(kScale[face][0] * rgb[0] + kOffset[face][0], kScale[face][1] * rgb[1] + kOffset[face][1],
                  kScale[face][2] * rgb[2] + kOffset[face][2], 1.0f);
        // Normals are sent only for the shadow program.
        if (shadow)
            glNormal3fv(kNormals[face]);
        drawFace(face, h, false);
    }
    if (shadow)
        endShadow(unbind);
    glPopAttrib();
}

void GlBckgrndBox::renderImageCube(bool shadow)
{
    const float h = getHalfEdge();
    pushCubeState();
    // Without shadows, fixed-function texturing in GL_REPLACE mode shows the image colours unlit,
    // under an identity texture matrix.
    if (!shadow) {
        glActiveTexture(GL_TEXTURE0 + kImageTexUnit);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        for (int face = 0; face < nrFaces; ++face) {
            glBindTexture(GL_TEXTURE_2D, faceTextures[static_cast<std::size_t>(face)]);
            drawFace(face, h, true);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    } else {
        ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
        CallbackList unbind;
        beginShadow(unbind);
        for (int face = 0; face < nrFaces; ++face) {
            glNormal3fv(kNormals[face]);
            // Each face's image is bound and undone before the next face, while the shadow-map
            // binding stays in unbind until endShadow.
            const auto undo = setup.bindImageTex(kImageTexUnit, faceTextures[static_cast<std::size_t>(face)]);
            drawFace(face, h, true);
            undo();
        }
        endShadow(unbind);
    }
    glPopAttrib();
}

void GlBckgrndBox::renderShadowReceiver()
{
    const float h = getHalfEdge();
    // GL_CURRENT_BIT is saved because the receiver is drawn in white, which would otherwise change
    // the current colour.
    glPushAttrib(GL_POLYGON_BIT | GL_CURRENT_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int face = 0; face < nrFaces; ++face)
        drawFace(face, h, false);
    glPopAttrib();
}

bool GlBckgrndBox::loadTextures()
{
    // The faces load as a set: one failure deletes every texture, and failedImage is set only when
    // a file base name was in use.
    deleteTextures();
    failedImage.clear();
    for (int face = 0; face < nrFaces; ++face) {
        if (!loadTexture(face)) {
            const std::wstring base = appServices().getViewBackgroundSettings().getCubeImagesBaseFilename();
            if (!base.empty())
                failedImage = faceImagePath(base, face);
            deleteTextures();
            return false;
        }
    }
    return true;
}

bool GlBckgrndBox::loadTexture(int face)
{
    if (face < 0 || face >= nrFaces)
        return false;
    const std::size_t i = static_cast<std::size_t>(face);
    const std::wstring base = appServices().getViewBackgroundSettings().getCubeImagesBaseFilename();
    ImagePixels* image = nullptr;
    if (base.empty()) {
        int id = faceResources[i];
        image = loadBitmapResourcePixels(id);
    } else {
        image = loadImageFilePixels(faceImagePath(base, face).c_str());
    }
    if (image == nullptr)
        return false;
    // The image record is freed alone when it holds no pixels.
    if (image->pixels == nullptr) {
        std::free(image);
        return false;
    }
    // A texture already in this slot is deleted before a new name is generated.
    if (faceTextures[i] != 0)
        glDeleteTextures(1, &faceTextures[i]);
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &faceTextures[i]);
    glBindTexture(GL_TEXTURE_2D, faceTextures[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The minification filter samples mipmaps, which is why the upload builds them with
    // gluBuild2DMipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, image->width, image->height, GL_BGR, GL_UNSIGNED_BYTE, image->pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // After the upload, the pixel buffer and then the record are freed with std::free.
    std::free(image->pixels);
    std::free(image);
    return true;
}

void GlBckgrndBox::deleteTextures()
{
    // Every slot is zeroed, so a later loadTexture finds nothing stale to delete and
    // renderImageCube binds 0 for a face with no texture.
    for (GLuint& texture : faceTextures) {
        if (texture != 0)
            glDeleteTextures(1, &texture);
        texture = 0;
    }
}
