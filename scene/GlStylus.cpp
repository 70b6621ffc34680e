/*
 * Draws the stylus from one display list shared by every stylus, compiled the first time build
 * runs, and hands its transform, rotation reference and drag to the volume-frame helpers so it
 * moves with the volume.
 */
#include "GlStylus.h"

#include "GlScene.h"
#include "VolumeFrame.h"

#include <GL/glu.h>

GlStylus theStylus;
GLuint GlStylus::displayList = 0;

GlStylus::GlStylus() : GlObject(false, false) {}

void GlStylus::applyTransform() { applyVolumeFrameTransform(); }

void GlStylus::getRotationReference(Mat4f& m) { m = volumeFrameRotationReference(*scene); }

void GlStylus::translate(CPoint point, bool alongViewAxis) { dragInVolumeFrame(point, alongViewAxis); }

void GlStylus::buildDisplayList()
{
    displayList = glGenLists(1);
    if (displayList == 0)
        return;
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    gluQuadricTexture(q, GL_FALSE);
    // Geometry along +z: a ring at the tip, a 0.15-long cone, a 1.0 shaft, then a 0.05 ball at z =
    // 1.15. Push and pop keep the list's translations from leaking into the caller's modelview.
    glNewList(displayList, GL_COMPILE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(0.0f, 0.0f, 1.0f);
    gluDisk(q, 0.005, 0.01, 50, 1);
    gluCylinder(q, 0.0, 0.025, 0.15, 50, 50);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 0.15f);
    glColor3f(0.0f, 0.0f, 0.5f);
    gluCylinder(q, 0.025, 0.025, 1.0, 50, 1);
    glTranslatef(0.0f, 0.0f, 1.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    gluSphere(q, 0.05, 50, 50);
    glPopMatrix();
    glEndList();
    gluDeleteQuadric(q);
}

void GlStylus::build()
{
    if (displayList == 0)
        buildDisplayList();
    glCallList(displayList);
}
