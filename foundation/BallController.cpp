/*
 * Implements the virtual ball. A drag maps window points into the square −1 to 1, lifts them onto
 * the sphere-and-sheet surface and multiplies the quaternion by the rotation between successive
 * points. A nonzero viewport size stored by beginDrag marks a drag; endDrag clears it. Keys turn
 * by the stored step about one axis.
 */
#include "BallController.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDefaultKeyStep = 5.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

CBallController::CBallController() { reset(); }

void CBallController::reset() {
  quaternion = UnitQuaternion();
  keyRotationStep = kDefaultKeyStep;
  viewportWidth = viewportHeight = 0;
  startX = startY = 0.0f;
}

void CBallController::resetRotation() { quaternion = UnitQuaternion(0.0f, Vector(1, 0, 0)); }

void CBallController::applyRotation() const { glMultMatrixf(getRotationMatrix().data()); }

void CBallController::normalizePoint(int x, int y, float& nx, float& ny) const {
  const int w = viewportWidth, h = viewportHeight;
  // Flips y so that up is positive: in a 200 × 100 viewport, (150, 25) gives (0.5, 0.5).
  nx = static_cast<float>(2 * x - w) / static_cast<float>(w);
  ny = static_cast<float>(h - 2 * y) / static_cast<float>(h);
}

void CBallController::beginDrag(int x, int y, int width, int height) {
  viewportWidth = static_cast<std::uint16_t>(width);
  viewportHeight = static_cast<std::uint16_t>(height);
  startX = startY = 0.0f;
  // With either size zero the start stays at the centre, and later drags return at once.
  if (inDrag()) normalizePoint(x, y, startX, startY);
}

void CBallController::drag(int x, int y) { dragTo(x, y, nullptr); }

void CBallController::dragInFrame(int x, int y, Mat4f frame) { dragTo(x, y, &frame); }

void CBallController::dragTo(int x, int y, const Mat4f* frame) {
  if (!inDrag()) return;
  float nx, ny;
  normalizePoint(x, y, nx, ny);
  Vector a(startX, startY, 0.0f);
  Vector b(nx, ny, 0.0f);
  if (frame) {
    projectToBallInFrame(a, *frame);
    projectToBallInFrame(b, *frame);
  } else {
    projectToBall(a);
    projectToBall(b);
  }
  quaternion *= rotationBetween(a, b);
  // The new point becomes the start, so each call adds only the turn since the last one.
  startX = nx;
  startY = ny;
}

void CBallController::endDrag() {
  viewportWidth = viewportHeight = 0;
  startX = startY = 0.0f;
}

void CBallController::setKeyRotationStep(float degrees) {
  if (!std::isfinite(degrees)) {
    keyRotationStep = 0.0f;
    return;
  }
  // Reduces towards zero: 725 gives 725 − 720 = 5, and −400 gives −400 + 360 = −40.
  keyRotationStep = degrees - 360.0f * std::trunc(degrees / 360.0f);
}

void CBallController::onKey(int virtualKey) {
  Vector axis;
  float sign;
  switch (virtualKey) {
    case 38: case 104: axis = Vector(1, 0, 0); sign = 1.0f; break;   // Up
    case 40: case 98: axis = Vector(1, 0, 0); sign = -1.0f; break;   // Down
    case 37: case 100: axis = Vector(0, 1, 0); sign = 1.0f; break;   // Left
    case 39: case 102: axis = Vector(0, 1, 0); sign = -1.0f; break;  // Right
    case 33: case 105: axis = Vector(0, 0, 1); sign = 1.0f; break;   // Page Up
    case 36: case 103: axis = Vector(0, 0, 1); sign = -1.0f; break;  // Home
    default: return;
  }
  const float angle = keyRotationStep * kRadiansPerDegree;
  quaternion *= UnitQuaternion(sign * angle, axis);
}

void CBallController::projectToBall(Vector& p) {
  const float d = p.getX() * p.getX() + p.getY() * p.getY();
  // d is r². Inside r² < 0.5 the point lies on the unit sphere; beyond that it lies on the sheet z
  // = 1/(2r). Both give z = √0.5 where they meet, so the surface is continuous.
  p.z() = d < 0.5f ? std::sqrt(1.0f - d) : 1.0f / (2.0f * std::sqrt(d));
}

void CBallController::projectToBallInFrame(Vector& p, const Mat4f& f) {
  projectToBall(p);
  p = Vector(p.dot(Vector(f[0], f[1], f[2])), p.dot(Vector(f[4], f[5], f[6])),
             p.dot(Vector(f[8], f[9], f[10])));
}

UnitQuaternion CBallController::rotationBetween(const Vector& a, const Vector& b) {
  // Equal points give a zero axis, which becomes x; the angle is then 0.
  Vector axis = cross(b, a);
  axis.replaceIfZero(Vector(1, 0, 0));
  // Half the chord is sin(θ/2) for unit vectors. The clamp keeps asin defined, since points on the
  // sheet can lie farther apart than 2.
  const float t = std::clamp((a - b).length() / 2.0f, -1.0f, 1.0f);
  return UnitQuaternion(2.0f * std::asin(t), axis);
}
