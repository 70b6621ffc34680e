/*
 * Implements the scene light: its direction comes from turning (0, 0, 1) by the arc-ball rotation.
 * Its position scales that direction by the clamped distance for a spot light, or by a fixed far
 * distance for a directional one. Settings persist through the registry, the scene store and the
 * archive, and each setter and loader here ends in clampDistance. A distance drag records its
 * start in class-wide state on press and rescales from it on each move. build draws the glyph
 * along +z in light coordinates, so the rotation in applyTransform aims it, and getSpotFrustum
 * sizes the shadow pass's perspective.
 */
#include "GlLightSource.h"

#include "AppConstants.h"
#include "AppServices.h"
#include "GlScene.h"
#include "MatrixOps.h"
#include "RegistryStore.h"
#include "SceneRegistry.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const wchar_t kSection[] = L"Lighting";
const Vector kDefaultDirection(0.0f, 0.0f, 1.0f);
constexpr float kPi = 3.1415927f;
constexpr float kRadToDeg = 180.0f / kPi;
// The shadow pass of a spot light too close to the volume looks through
// this angle, from this near plane on.
constexpr float kWideFovy = 120.0f;
constexpr float kMinNear = 0.01f;

constexpr int kSlices = 40;
constexpr float kBulbRadius = 0.1f;
constexpr float kHousingRadius = 0.125f;
constexpr float kRayLength = 0.4f;

// Rays start at the bulb and run toward -z, back toward the centre. A spot light fans eight rays
// at 15 and 30 degrees off the axis in four azimuths, plus the axis ray. A directional light draws
// parallel lines at radii 0.05 and 0.1 in the same four azimuths, so the two kinds differ by their
// spread.
void drawRays(bool spotLight)
{
    glBegin(GL_LINES);
    if (spotLight) {
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0, -kRayLength);
        for (int i = 0; i < 4; ++i) {
            const float phi = static_cast<float>(i) * 2.0f * kPi / 4.0f;
            for (int j = 0; j < 2; ++j) {
                const float theta = static_cast<float>(j + 1) * 15.0f * kPi / 180.0f;
                glVertex3f(0, 0, 0);
                glVertex3f(kRayLength * std::sin(theta) * std::cos(phi), kRayLength * std::sin(theta) * std::sin(phi),
                           -kRayLength * std::cos(theta));
            }
        }
    } else {
        glVertex3f(0, 0, -kRayLength);
        glVertex3f(0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            const float phi = static_cast<float>(i) * 2.0f * kPi / 4.0f;
            for (const float r : {0.05f, 0.1f}) {
                glVertex3f(r * std::cos(phi), r * std::sin(phi), -kRayLength);
                glVertex3f(r * std::cos(phi), r * std::sin(phi), 0);
            }
        }
    }
    glEnd();
}

} // namespace

// Shared by every light; it only means something between startDistanceDrag and the moves of that
// drag.
float GlLightSource::dragStartDistance = GlLightSource::defaultDistance;
CPoint GlLightSource::dragPressPoint{0, 0};

GlLightSource::GlLightSource() : GlObject(true, false) { setInitialRotation(); }

void GlLightSource::setInitialRotation()
{
    // The starting rotation is the quaternion built from the unit diagonal and the default
    // direction; reset returns here.
    const Vector initial = Vector(1.0f, 1.0f, 1.0f).getNormalized();
    ballController.setQuaternion(UnitQuaternion(initial, kDefaultDirection));
}

void GlLightSource::setDistance(float newDistance)
{
    distance = newDistance;
    // Every distance set here passes through the clamp, so callers may pass any value, NaN
    // included.
    clampDistance();
}

void GlLightSource::getDistanceRange(float& minimum, float& maximum)
{
    minimum = minDistance;
    maximum = maxDistance;
}

void GlLightSource::clampDistance()
{
    // std::clamp hands NaN back unchanged, so NaN has to be replaced before the clamp.
    if (std::isnan(distance))
        distance = defaultDistance;
    distance = std::clamp(distance, minDistance, maxDistance);
}

Vector GlLightSource::getDirection() const
{
    // The default direction is pushed through the current rotation; an identity rotation gives (0,
    // 0, 1).
    const CglXYZ<float> p = transformPoint(ballController.getRotationMatrix(),
                                           CglXYZ<float>(kDefaultDirection.getX(), kDefaultDirection.getY(),
                                                         kDefaultDirection.getZ()));
    Vector direction(p.x, p.y, p.z);
    const float length = direction.normalize();
    // normalize returns the length before scaling. A zero, infinite or NaN length would leave a
    // useless vector, so the fallback keeps the result unit length.
    if (!std::isfinite(length) || length < 1e-7f || !std::isfinite(direction.lengthSquared()))
        return kDefaultDirection;
    return direction;
}

CglXYZ<float> GlLightSource::getPosition() const
{
    // Example: a spot light at distance 8 facing (0, 0, 1) sits at (0, 0, 8); the same light set
    // directional sits at (0, 0, 1000).
    const Vector d = getDirection() * (spotLight ? distance : directionalDistance);
    return CglXYZ<float>(d.getX(), d.getY(), d.getZ());
}

void GlLightSource::loadSettings()
{
    // IsSpotLight lives under the application key, while the distance goes through the scene's
    // float store. A stored distance outside 4..32 is clamped on load.
    spotLight = readRegistryInt(AppConstants::applicationKey, kSection, L"IsSpotLight", 0) != 0;
    distance = readSceneFloat(kSection, L"Distance", defaultDistance);
    clampDistance();
}

void GlLightSource::saveSettings() const
{
    writeRegistryInt(AppConstants::applicationKey, kSection, L"IsSpotLight", spotLight ? 1 : 0);
    writeSceneFloat(kSection, L"Distance", distance);
}

void GlLightSource::startDistanceDrag(CPoint point)
{
    // Each move scales from this saved start, so successive moves do not compound.
    dragStartDistance = distance;
    dragPressPoint = point;
}

void GlLightSource::dragDistance(CPoint point, CSize clientSize)
{
    // A press in the leftmost column gives nothing to scale by: the
    // distance stays where the drag started.
    if (dragPressPoint.x <= 0) {
        setDistance(dragStartDistance);
        return;
    }
    // The cursor is held inside the client width, so dragging past either edge stops the scaling.
    // Example: start distance 8, press at x = 200, cursor at 300 gives 8 * 300 / 200 = 12; cursor
    // at 50 gives 2, which the clamp raises to 4.
    const LONG x = std::clamp<LONG>(point.x, 0, std::max<LONG>(clientSize.cx, 0));
    setDistance(dragStartDistance * static_cast<float>(x) / static_cast<float>(dragPressPoint.x));
}

GlLightSource::SpotFrustum GlLightSource::getSpotFrustum(float lightDistance, float boundingRadius)
{
    // The radius floor keeps the division below finite. A non-finite distance counts as 0, which
    // ends in the wide fallback.
    const float r = boundingRadius > 1e-6f ? boundingRadius : 1e-6f;
    const float d = std::isfinite(lightDistance) ? std::fabs(lightDistance) : 0.0f;
    // Near and far hug the bounding sphere along the axis. Their floors keep near positive and far
    // beyond near. Example: d = 10, r = 5 gives near just under 5 and far just over 15; d = 4, r =
    // 5 gives near 0.01.
    const float zNear = std::max(d - r - 1e-7f, kMinNear);
    const float zFar = std::max(d + r + 1e-7f, 2.0f * kMinNear);
    // Below this ratio of distance to radius the enclosing cone would be
    // wider than the fixed angle, or would not exist at all.
    const float b = d / r;
    const float minRatio = 1.0f / std::sin(kWideFovy / 2.0f / kRadToDeg);
    if (!(b > minRatio))
        return SpotFrustum{kWideFovy, zNear, zFar};
    // The cone tangent to the sphere has half-angle asin(r/d), written here as atan(1/sqrt(b² -
    // 1)). Example: d = 10, r = 5 gives b = 2, a half-angle of 30 degrees and fovy 60. minRatio is
    // 1/sin 60°, about 1.155, where the cone reaches 120 degrees.
    return SpotFrustum{2.0f * std::atan(1.0f / std::sqrt(b * b - 1.0f)) * kRadToDeg, zNear, zFar};
}

void GlLightSource::reset()
{
    // Unlike GlObject::reset, the translation is not touched here.
    setInitialRotation();
    spotLight = false;
    distance = defaultDistance;
}

void GlLightSource::render()
{
    // GlObject::render then checks visibility, pushes the matrix, applies the transform and
    // builds.
    if (appServices().getInteractionMode() == 2)
        GlObject::render();
}

void GlLightSource::applyTransform()
{
    // A directional light is centred on the volume: the volume's translation, turned by the
    // volume's rotation, becomes its pivot. A spot light pivots at the origin, which is where its
    // distance is measured from.
    if (!spotLight) {
        const GlVolume& volume = scene->getVolume();
        const CglXYZ<float> centre =
            transformPoint(volume.getBallController().getRotationMatrix(), volume.getTranslation());
        glTranslatef(centre.x, centre.y, centre.z);
    }
    ballController.applyRotation();
}

void GlLightSource::startTranslate(CPoint)
{
    throw std::logic_error("GlLightSource::translate(): unexpected translation of light source.");
}

void GlLightSource::translate(CPoint, bool)
{
    throw std::logic_error("GlLightSource::translate(): unexpected translation of light source.");
}

void GlLightSource::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                                const GlObject* after)
{
    // target must be a GlLightSource; the static_cast does not check.
    const auto& other = static_cast<const GlLightSource&>(target);
    // Distance blends only when both keys are spot lights; otherwise it stays, since a directional
    // light's position ignores it.
    if (spotLight && other.spotLight)
        distance = distance * (1.0f - t) + other.distance * t;
    const UnitQuaternion q = ballController.getQuaternion();
    const UnitQuaternion r = other.ballController.getQuaternion();
    // The scene passes neighbours only when it interpolates smoothly.
    if (smooth && before && after) {
        // Equal key rotations are left untouched, so the rotation stays exactly the key's. Unlike
        // GlObject::interpolate, the translation is not interpolated.
        if (q != r)
            ballController.setQuaternion(quaternionSpline(before->getBallController().getQuaternion(), q, r,
                                                          after->getBallController().getQuaternion(), t));
    } else {
        ballController.setQuaternion(slerp(q, r, t));
    }
}

void GlLightSource::build()
{
    const CglRGB<float> c = scene->getLightingSettings().getLightColor();
    // u maps the distance onto 0..1 (distance 18 gives 0.5), and a directional light uses the
    // middle. s then runs from 1.1 to about 2.1, so a farther spot light gets a longer stem.
    const float u = spotLight ? (distance - minDistance) / (maxDistance - minDistance) : 0.5f;
    const float s = 1.1f + 0.9999999f * u;
    // The stem reaches s times half the volume's bounding-box diagonal, plus 0.1. Since s is at
    // least 1.1, the bulb lies beyond the sphere around that box.
    const float stem = s * GlVolumeData::getBbox().getDiagonal() / 2.0f + 0.1f;

    GLUquadric* quadric = gluNewQuadric();
    // No attribute has been pushed yet, so returning here leaves the GL state balanced.
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluQuadricTexture(quadric, GL_FALSE);
    // The offset is part of the polygon state, so it is set inside the
    // bracket and does not leak into the objects drawn after the light.
    glPushAttrib(GL_POLYGON_BIT | GL_CURRENT_BIT);
    glPolygonOffset(1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_MODELVIEW);

    glColor3f(c.r, c.g, c.b);
    gluCylinder(quadric, 0.005, 0.005, stem, kSlices, 1);
    // This translation is not pushed, so the bulb, housing and rays are all placed at the stem's
    // end; the enclosing render pops it.
    glTranslatef(0.0f, 0.0f, stem);
    gluSphere(quadric, kBulbRadius, kSlices, kSlices);

    glColor3f(0.0f, 0.44f, 0.74f);
    glPushMatrix();
    // The offset pushes the housing back in depth, so the black rings below show on top of it.
    // They share its radius but are drawn without the offset.
    glEnable(GL_POLYGON_OFFSET_FILL);
    if (spotLight) {
        gluCylinder(quadric, kHousingRadius, kHousingRadius, 0.25, kSlices, 1);
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, 0.25f);
        gluDisk(quadric, 0.0, kHousingRadius, kSlices, 1);
        glPopMatrix();
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -0.1f);
        gluCylinder(quadric, 0.2, kHousingRadius, 0.1, kSlices, 1);
        glPopMatrix();
    } else {
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -0.1f);
        gluCylinder(quadric, kHousingRadius, kHousingRadius, 0.35, kSlices, 1);
        glPopMatrix();
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, 0.25f);
        gluDisk(quadric, 0.0, kHousingRadius, kSlices, 1);
        glPopMatrix();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor3f(0.0f, 0.0f, 0.0f);
    // Thin black bands at the housing's two ends, z = 0 and z = 0.24.
    for (const float z : {0.0f, 0.24f}) {
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, z);
        gluCylinder(quadric, kHousingRadius, kHousingRadius, 0.01, kSlices, 1);
        glPopMatrix();
    }
    glPopMatrix();

    glColor3f(c.r, c.g, c.b);
    // The rays start at the bulb, since the stem translation is still in effect.
    drawRays(spotLight);

    // Restores the polygon offset factors, polygon mode and current colour saved above.
    glPopAttrib();
    gluDeleteQuadric(quadric);
}
