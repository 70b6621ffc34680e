/*
 * Draws a small orientation triad in the window's bottom-left corner: red x, blue y and green z
 * arrows with letters, turned by the camera and volume rotations. When the volume uses any
 * illumination, it also draws a white arrow toward the light. Both shapes are compiled on first
 * draw into class-wide display lists that every instance shares; releaseGlResources deletes them
 * and zeroes the names, so the next draw compiles them again. The triad uses its own orthographic
 * projection and a cleared depth buffer, and it restores both matrices and the attributes
 * afterwards.
 */
#include "GlVolumeAxes.h"

#include "GlScene.h"
#include "OverlayFontPool.h"
#include "RenderContext.h"
#include "UnitQuaternion.h"

#include <GL/glu.h>

#include <cmath>
#include <stdexcept>

GLuint GlMiniAxes::axesList = 0;
bool GlVolumeAxes::shown = true;
GLuint GlVolumeAxes::lightArrowList = 0;

namespace {

// Arrow shaft, head and the disk closing the head, along +z.
constexpr double kShaftRadius = 0.01;
constexpr double kShaftLength = 0.8;
constexpr double kHeadRadius = 0.08;
constexpr double kHeadLength = 0.2;

GLUquadric* newQuadric()
{
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    gluQuadricTexture(q, GL_FALSE);
    return q;
}

// Leaves a matrix pushed at the cone's base; headBase must follow to draw the closing disk there
// and pop that matrix.
void shaftAndHead(GLUquadric* q)
{
    gluCylinder(q, kShaftRadius, kShaftRadius, kShaftLength, 10, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, static_cast<float>(kShaftLength));
    gluCylinder(q, kHeadRadius, 0.0, kHeadLength, 10, 1);
}

void headBase(GLUquadric* q)
{
    gluDisk(q, kShaftRadius, kHeadRadius, 10, 1);
    glPopMatrix();
}

// The letter in the small overlay font at an object point; nothing without
// the font.
void letter(const FontInfo* font, float x, float y, float z, char c)
{
    if (!font || font->listBase == 0)
        return;
    glListBase(font->listBase);
    glRasterPos3f(x, y, z);
    glCallLists(1, GL_UNSIGNED_BYTE, &c);
}

// Captureless lambdas convert to this function pointer. glGenLists returns 0 on failure and the
// class-wide name then stays 0, so the next build tries again.
GLuint compileList(void (*body)())
{
    const GLuint list = glGenLists(1);
    if (list == 0)
        return 0;
    glNewList(list, GL_COMPILE);
    body();
    glEndList();
    return list;
}

} // namespace

GlMiniAxes::GlMiniAxes() : GlObject(true, false) {}

void GlMiniAxes::translate(CPoint, bool)
{
    throw std::logic_error("GlMiniAxes::translate(): execution shouldn't reach this point.");
}

void GlMiniAxes::buildDisplayList()
{
    axesList = compileList([] {
        GLUquadric* q = newQuadric();
        // Saves the list base, which letter changes.
        glPushAttrib(GL_LIST_BIT);
        // z, green, along +z.
        glColor3f(0.0f, 1.0f, 0.0f);
        shaftAndHead(q);
        // A half turn about an axis across the arrow makes the disk face back along the shaft,
        // closing the cone's open base.
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        headBase(q);
        // x, red.
        glColor3f(1.0f, 0.0f, 0.0f);
        glPushMatrix();
        // +z turned 90 degrees about y lands on +x; below, -90 degrees about x lands it on +y.
        glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
        shaftAndHead(q);
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        headBase(q);
        glPopMatrix();
        // y, blue.
        glColor3f(0.0f, 0.0f, 1.0f);
        glPushMatrix();
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        shaftAndHead(q);
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        headBase(q);
        glPopMatrix();
        glColor3f(1.0f, 1.0f, 1.0f);
        gluSphere(q, 0.05, 10, 10);

        const FontInfo* font = RenderContext::getInstance()->getOverlayFontSmall();
        glColor3f(1.0f, 0.0f, 0.0f);
        letter(font, 1.1f, 0.1f, 0.1f, 'x');
        glColor3f(0.0f, 0.0f, 1.0f);
        letter(font, 0.1f, 1.1f, 0.1f, 'y');
        glColor3f(0.0f, 1.0f, 0.0f);
        letter(font, 0.1f, 0.1f, 1.1f, 'z');
        glPopAttrib();
        gluDeleteQuadric(q);
    });
}

void GlVolumeAxes::buildLightArrowList()
{
    lightArrowList = compileList([] {
        GLUquadric* q = newQuadric();
        glPushAttrib(GL_LIST_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor3f(1.0f, 1.0f, 1.0f);
        gluCylinder(q, kShaftRadius, kShaftRadius, kShaftLength, 10, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, static_cast<float>(kShaftLength));
        gluSphere(q, 0.1, 10, 10);
        glPopMatrix();
        letter(RenderContext::getInstance()->getOverlayFontSmall(), 0.1f, 0.1f, 1.1f, 'l');
        glPopAttrib();
        gluDeleteQuadric(q);
    });
}

void GlVolumeAxes::releaseGlResources()
{
    if (lightArrowList != 0)
        glDeleteLists(lightArrowList, 1);
    lightArrowList = 0;
    if (axesList != 0)
        glDeleteLists(axesList, 1);
    axesList = 0;
}

double GlVolumeAxes::getScale()
{
    // About 0.104 units of the orthographic square, computed once.
    static const double s = 0.06 * std::sqrt(3.0);
    return s;
}

void GlVolumeAxes::render()
{
    if (shown)
        build();
}

void GlVolumeAxes::build()
{
    const double s = getScale();
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glEnable(GL_DEPTH_TEST);
    // Clearing depth tests the triad only against itself, so it draws over the scene.
    glClear(GL_DEPTH_BUFFER_BIT);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double aspect = viewport[3] != 0 ? static_cast<double>(viewport[2]) / viewport[3] : 1.0;
    // The shorter side spans -1 to 1; e.g. 800 x 600 gives x from -1.333 to 1.333 and y from -1 to
    // 1, so the triad is not stretched.
    const double hx = aspect > 1.0 ? aspect : 1.0;
    const double hy = aspect > 1.0 ? 1.0 : 1.0 / aspect;

    GLdouble projection[16], modelView[16];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-hx, hx, -hy, hy, -1.0, 1.0);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);

    // Ten pixels from the left and bottom edges, on the near plane.
    GLdouble px = 0, py = 0, pz = 0;
    // Window depth 0 is the near plane, z = 1 here. The offset of s moves the triad's centre
    // inward from the corner, and 2s back keeps arrows about one scale unit long behind the near
    // plane.
    gluUnProject(10.0, 10.0, 0.0, modelView, projection, viewport, &px, &py, &pz);
    glTranslated(px + s, py + s, pz - 2.0 * s);
    glScaled(s, s, s);

    if (scene) {
        // The light arrow gets only the camera rotation, so it shows the light direction in world
        // axes; the volume's rotation is added after it, for the triad alone.
        scene->getView().getBallController().applyRotation();
        if (scene->getVolume().getIllumMode().any()) {
            glPushMatrix();
            // Takes the arrow's +z onto the light direction.
            const UnitQuaternion toLight(Vector(0.0f, 0.0f, 1.0f), scene->getLightSource().getDirection());
            glMultTransposeMatrixf(toLight.getRotationMatrix().data());
            if (lightArrowList == 0)
                buildLightArrowList();
            glCallList(lightArrowList);
            glPopMatrix();
        }
        scene->getVolume().getBallController().applyRotation();
    }
    // The triad's y axis onto -z and its z axis onto +y of the volume.
    static const GLfloat dataToVolume[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    glMultMatrixf(dataToVolume);
    if (axesList == 0)
        buildDisplayList();
    glCallList(axesList);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
