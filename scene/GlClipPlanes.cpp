/*
 * Keeps the clipping box as two corners and rebuilds the six plane equations from them after every
 * change to the corners. render composes the volume's transform with the box's own translation and
 * rotation, loads the planes into OpenGL under that matrix and, when visible, builds the outlines.
 * Face drags go through the class-wide planeDrag, which reports each new face position to
 * movePlaneTo. Markers appear only after updateScaleMarkerSpacing has run: until then the spacing
 * is zero and drawMarkers returns at once.
 */
#include "GlClipPlanes.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "ColourConversion.h"
#include "GlScaleBar.h"
#include "GlScene.h"
#include "Preferences.h"
#include "VolumeFrame.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using Veldran::Math::Line;
using Veldran::Math::Vec3;

bool GlClipPlanes::showScaleMarkers = false;
int GlClipPlanes::highlightedPlane = -1;
// Zero until updateScaleMarkerSpacing runs; getScaleMarkerSpacingInBoxUnits then gives 0, which
// draws no markers.
float GlClipPlanes::scaleMarkerSpacing = 0.0f;
PlaneDrag GlClipPlanes::planeDrag;
GLuint GlClipPlanes::beadList = 0;

namespace {

// The spacing keeps shrinking until at least this many whole spacings fit the mean extent.
constexpr int kMinMarkerCount = 8;
// Shorter extents are left out of the mean, so a thin slab does not pull it down.
constexpr float kExtentThreshold = 0.2f;
constexpr float kMeanExtentFloor = 1.0f;
// Dividing in turn by 2, 2 and 2.5 walks each decade as 1, 0.5, 0.25, 0.1 of its power of ten.
constexpr float kSpacingDivisors[3] = {2.0f, 2.0f, 2.5f};

} // namespace

GlClipPlanes::GlClipPlanes() : GlObject(true, true), boundingBox(CglXYZ<float>()) { resetBox(); }

void GlClipPlanes::reset()
{
    resetBox();
    GlObject::reset();
}

void GlClipPlanes::render()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    applyTransform();
    // OpenGL stores each plane transformed by the inverse of the current model-view matrix, so
    // loading them here fixes them to the box; after the pop the planes stay in place for the
    // volume passes.
    applyClipPlanes();
    if (isVisible())
        build();
    glPopMatrix();
}

// The translation comes after the volume's transform, so it is measured in the volume's frame, and
// the rotation last, about the box's translated origin.
void GlClipPlanes::applyTransform()
{
    scene->getVolume().applyTransform();
    glTranslatef(translation.x, translation.y, translation.z);
    ballController.applyRotation();
}

void GlClipPlanes::getRotationReference(Mat4f& m) { m = volumeFrameRotationReference(*scene); }

bool GlClipPlanes::startSelection(CPoint point, int part)
{
    // The base selection starts only when planeDrag accepted the picked face.
    return planeDrag.startFace(*this, boundingBox, point, part) && GlObject::startSelection(point, part);
}

void GlClipPlanes::dragSelection(CPoint point, CSize viewport)
{
    planeDrag.dragFace(*this, point, selectedPart, [this](int face, float value) { movePlaneTo(face, value); });
    GlObject::dragSelection(point, viewport);
}

void GlClipPlanes::endSelection()
{
    PlaneDrag::end(selectedPart, selectedPart);
    GlObject::endSelection();
}

void GlClipPlanes::translate(CPoint point, bool alongViewAxis)
{
    const CSize delta(point.x - lastDragPoint.x, point.y - lastDragPoint.y);
    // The last point advances even when no translation follows, so the next delta starts from
    // here.
    lastDragPoint = point;
    Vec3 v;
    if (!dragToTranslation(*this, delta, alongViewAxis, v))
        return;
    Mat4f frame;
    getRotationReference(frame);
    // The translation stays inside a sphere of radius getMaxTranslation, taken in the volume
    // frame's rotation.
    translateInSphere(v, frame, getMaxTranslation());
}

void GlClipPlanes::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                               const GlObject* after)
{
    GlObject::interpolate(target, t, smooth, before, after);
    const auto* other = dynamic_cast<const GlClipPlanes*>(&target);
    // A target of another type keeps the corners; the base part is already interpolated.
    if (!other)
        return;
    boundingBox.lbf = lerp(boundingBox.lbf, other->boundingBox.lbf, t);
    boundingBox.rtb = lerp(boundingBox.rtb, other->boundingBox.rtb, t);
    // The corners were lerped one by one, so the plane equations must be rebuilt from them.
    updatePlanes();
}

float GlClipPlanes::getMaxTranslation() const { return 2.0f * std::sqrt(3.0f) - 1e-7f; }

void GlClipPlanes::applyClipPlanes() const
{
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[static_cast<std::size_t>(i)];
        // Plane i goes to GL_CLIP_PLANE0 + i, widened to the doubles glClipPlane takes.
        const GLdouble equation[4] = {p.normal[0], p.normal[1], p.normal[2], p.offset};
        glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + i), equation);
    }
}

void GlClipPlanes::movePlaneTo(int face, float value)
{
    if (face >= 0 && face <= 5 && !std::isnan(value)) {
        CglXYZ<float>& L = boundingBox.lbf;
        CglXYZ<float>& R = boundingBox.rtb;
        // Even faces move the high corner on axis face / 2, odd faces the low one. Example: face 1
        // with lbf.x = -0.5, rtb.x = 0.3 and value 0.8 sets lbf.x to min(0.8, 0.299) = 0.299.
        const int a = face / 2;
        if (face % 2 == 0)
            R[a] = value > faceLimit ? faceLimit : std::max(value, L[a] + minGap);
        else
            L[a] = value < -faceLimit ? -faceLimit : std::min(value, R[a] - minGap);
    }
    // Runs for rejected input too, which only rebuilds the same planes.
    updatePlanes();
}

void GlClipPlanes::movePlaneIncr(int face, float delta)
{
    const float coordinate = boundingBox.getFaceCoordinate(face);
    // A positive delta grows even faces by adding and odd faces by subtracting.
    movePlaneTo(face, face % 2 == 0 ? coordinate + delta : coordinate - delta);
}

void GlClipPlanes::resetBox()
{
    boundingBox = GlVolumeData::getBbox().expanded(resetMargin);
    updatePlanes();
}

void GlClipPlanes::updatePlanes()
{
    const CglXYZ<float>& L = boundingBox.lbf;
    const CglXYZ<float>& R = boundingBox.rtb;
    // Same face order as movePlaneTo, even high and odd low. The first entry reads -x + R.x ≥ 0,
    // so x ≤ R.x; the second x - L.x ≥ 0, so x ≥ L.x.
    planes = {{{{-1, 0, 0}, R.x}, {{1, 0, 0}, -L.x}, {{0, -1, 0}, R.y}, {{0, 1, 0}, -L.y},
               {{0, 0, -1}, R.z}, {{0, 0, 1}, -L.z}}};
}

void GlClipPlanes::updateScaleMarkerSpacing()
{
    float b = GlVolumeData::getScaleFactor();
    float spacing = 1.0f;
    // No physical scale: box units are used, flagged by the negative sign spacing carries to the
    // end.
    if (b == 0.0f) {
        b = 1.0f;
        spacing = -1.0f;
    }
    const CglXYZ<float> size = GlVolumeData::getBbox().getSize();
    float product = 1.0f;
    int counted = 0;
    for (int i = 0; i < 3; ++i) {
        // Each extent loses the inset on both sides, the length of the inset outlines.
        const float extent = size[i] - 2.0f * faceInset;
        if (extent >= kExtentThreshold) {
            product *= extent;
            ++counted;
        }
    }
    // Geometric mean of the counted extents. Example: a 2 × 2 × 1 box gives 1.92 × 1.92 × 0.92 ≈
    // 3.39, with cube root about 1.50.
    float m = counted == 0 ? 1.0f : std::pow(product, 1.0f / static_cast<float>(counted));
    m = std::max(m, kMeanExtentFloor);
    const float F = m * b;
    // The signed power of ten at or below F. With scale factor 100, F ≈ 150 starts at 100; the
    // loop tries 50 (3 fit) and 25 (6) and stops at 10 (15 fit).
    spacing *= std::pow(10.0f, std::floor(std::log10(F)));
    // A scale that is not a finite positive number would never reach the
    // marker count; the bound keeps such a volume from hanging the loop.
    for (int k = 0; k < 64 && std::floor(std::fabs(F / spacing)) < kMinMarkerCount; ++k)
        spacing /= kSpacingDivisors[k % 3];
    scaleMarkerSpacing = spacing;
    GlScaleBar::setSpacing(spacing);
}

float GlClipPlanes::getScaleMarkerSpacingInBoxUnits()
{
    // A physical spacing turns into box units by dividing by the scale factor, e.g. 10 / 100 =
    // 0.1.
    if (scaleMarkerSpacing > 0.0f)
        return scaleMarkerSpacing / GlVolumeData::getScaleFactor();
    // A negative value already is in box units.
    return -scaleMarkerSpacing;
}

void GlClipPlanes::releaseGlResources()
{
    // Zero marks that no list exists, so the next bead compiles a new one.
    if (beadList != 0)
        glDeleteLists(beadList, 1);
    beadList = 0;
}

void GlClipPlanes::setFaceColour(int face) const
{
    // Selected or highlighted faces are yellow in every mode; stereo uses a fixed colour instead
    // of the preference.
    if (face == selectedPart || face == highlightedPlane)
        glColor3f(1.0f, 1.0f, 0.0f);
    else if (GlView::isStereoMode())
        glColor3f(0.75f, 0.0f, 0.75f);
    else {
        const RGBtriplet c = colorrefToRGB(appServices().getPreferences().getClippingBoxColor());
        glColor3f(c.r, c.g, c.b);
    }
    glLineWidth(1.0f);
}

void GlClipPlanes::build()
{
    const int tickStyle = appServices().getPreferences().getTickStyle();
    const bool picking = GlScene::isInSelectMode();
    // Markers never enter the pick buffer, so picking hits only faces.
    const bool markers = showScaleMarkers && !picking;
    // Beads sit on the box's real edges: with full corners both faces sharing an edge yield the
    // same bead points.
    const bool fullFaces = showScaleMarkers && tickStyle == 1;
    const float spacing = getScaleMarkerSpacingInBoxUnits();

    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    // An unknown tick style throws from inside; the state is restored all
    // the same.
    struct PopAttrib {
        ~PopAttrib() { glPopAttrib(); }
    } popAttrib;
    glEnable(GL_DEPTH_TEST);
    // With LEQUAL, a face drawn later at the same depth as an earlier face's shared edge still
    // passes and shows its colour.
    glDepthFunc(GL_LEQUAL);
    // Picking fills the faces: a face is hit anywhere inside its outline,
    // as selection is defined, also where a driver applies the polygon
    // mode to the hit test.
    glPolygonMode(GL_FRONT_AND_BACK, picking ? GL_FILL : GL_LINE);
    // Per build: for each box edge, whether the first face to reach it
    // was long enough for beads (-1 none yet).
    std::array<signed char, 12> beadEdges;
    // Reset each build, so every edge is decided afresh by the two faces that share it.
    beadEdges.fill(-1);
    for (const int f : outlineFaceOrder(6, selectedPart, highlightedPlane)) {
        CglXYZ<float> corners[4];
        // Full corners when beads are shown, or when the inset corners are refused.
        if (fullFaces || !boundingBox.getInsetFaceCorners(f, corners, faceInset))
            boundingBox.getFaceCorners(f, corners);
        setFaceColour(f);
        // The face number becomes the hit's name, the part that startSelection receives.
        if (picking)
            glPushName(static_cast<GLuint>(f));
        glBegin(GL_QUADS);
        for (const CglXYZ<float>& c : corners)
            glVertex3f(c.x, c.y, c.z);
        glEnd();
        if (picking)
            glPopName();
        if (markers)
            drawMarkers(f, corners, spacing, tickStyle, beadEdges);
    }
}

void GlClipPlanes::drawMarkers(int face, const CglXYZ<float>* corners, float s, int tickStyle,
                               std::array<signed char, 12>& beadEdges) const
{
    // A spacing that is not a positive finite length (no volume measured
    // yet) places no markers rather than looping without end.
    if (!(s > 0.0f) || !std::isfinite(s))
        return;
    const bool beads = tickStyle == 1;
    if (beads) {
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    // Corners 0 and 2 are taken as opposite corners; the differences q - r below are read as the
    // face's spans.
    const CglXYZ<float>& r = corners[0];
    const CglXYZ<float>& q = corners[2];
    const int a = face / 2;
    const bool faceHigh = face % 2 == 0;
    const int sigma = faceHigh ? 1 : -1;
    // u and v are the face's two axes, ordered by side: face 0 (a = 0, high) gives u = 2, v = 1;
    // face 1 gives u = 1, v = 2. Pass 0 marks the edges along u at r[v] and q[v]; pass 1 swaps
    // them.
    int u = (a - sigma + 3) % 3;
    int v = (u - sigma + 3) % 3;
    const float size = beads ? beadRadius : tickLength;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            std::swap(u, v);
        // Needs more than two spacings along the edge, and across the face more than 2.5 marker
        // sizes, against the 2 the markers from both edges take.
        const bool longEnough = q[u] - r[u] > 2.001f * s && q[v] - r[v] > 2.5f * size;
        bool edgeFlags[2] = {longEnough, longEnough};
        if (beads) {
            for (int e = 0; e < 2; ++e) {
                const bool edgeHigh = e == 1;
                auto highSide = [&](int axis) { return axis == v ? edgeHigh : faceHigh; };
                // Each of the 12 box edges gets one key: 4 × the axis it runs along, plus one bit
                // per other axis for lying on its high side. The first face to reach an edge only
                // records whether it had room; the second draws if both had, so each edge's beads
                // are drawn once.
                const int key = 4 * u + 2 * (highSide((u + 1) % 3) ? 1 : 0) + (highSide((u + 2) % 3) ? 1 : 0);
                signed char& stored = beadEdges[static_cast<std::size_t>(key)];
                if (stored < 0) {
                    stored = longEnough ? 1 : 0;
                    edgeFlags[e] = false;
                } else {
                    edgeFlags[e] = stored == 1 && longEnough;
                }
            }
        }
        if (!edgeFlags[0] && !edgeFlags[1])
            continue;
        // Starting at -ceil(1/s + 1)·s, at or below -1 - s, steps from a multiple of s so markers
        // line up across faces; s = 0.1 starts at -1.1. Points within 0.001 of a corner are
        // skipped.
        for (float x = -std::ceil(1.0f / s + 1.0f) * s; x < q[u] - 0.001f; x += s) {
            if (!(x > r[u] + 0.001f))
                continue;
            CglXYZ<float> p;
            p[a] = r[a];
            p[u] = x;
            p[v] = r[v];
            CglXYZ<float> pq = p;
            // p lies on the edge at r[v], pq on the opposite edge at q[v], both in the face's
            // plane.
            pq[v] = q[v];
            if (tickStyle == 0) {
                CglXYZ<float> p2 = p;
                // Each tick points inward across the face from its edge.
                p2[v] = p[v] + tickLength;
                CglXYZ<float> pq2 = pq;
                pq2[v] = q[v] - tickLength;
                glBegin(GL_LINES);
                glVertex3f(p.x, p.y, p.z);
                glVertex3f(p2.x, p2.y, p2.z);
                glEnd();
                glBegin(GL_LINES);
                glVertex3f(pq.x, pq.y, pq.z);
                glVertex3f(pq2.x, pq2.y, pq2.z);
                glEnd();
            } else if (beads) {
                if (edgeFlags[0])
                    drawBead(p);
                if (edgeFlags[1])
                    drawBead(pq);
            } else {
                throw std::logic_error("GlClipPlanes::build() : unexpected value for tickStyle.");
            }
        }
    }
    // Pops only the push made for beads.
    if (beads)
        glPopAttrib();
}

void GlClipPlanes::drawBead(const CglXYZ<float>& p)
{
    if (beadList == 0) {
        // Compiled once, at the first bead; the quadric is needed only while compiling.
        beadList = glGenLists(1);
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluQuadricTexture(quadric, GL_FALSE);
        glNewList(beadList, GL_COMPILE);
        gluSphere(quadric, beadRadius, 20, 20);
        glEndList();
        gluDeleteQuadric(quadric);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    glCallList(beadList);
    glPopMatrix();
}
