#pragma once
// Turns mouse drags and arrow-key presses into a rotation on a virtual
// ball: a sphere of radius 1 joined to a hyperbolic sheet. Every scene
// object and the camera own one.

#include "Mat4f.h"
#include "UnitQuaternion.h"
#include "Vector.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <cstdint>

class CBallController {
 public:
  CBallController();

  // Identity rotation, key step 5 degrees, no drag.
  void reset();
  // Identity rotation; the key step and the drag stay.
  void resetRotation();

  UnitQuaternion getQuaternion() const { return quaternion; }
  void setQuaternion(const UnitQuaternion& q) { quaternion = q; }

  Mat4f getRotationMatrix() const { return quaternion.getRotationMatrix(); }
  // Multiplies the current OpenGL matrix by the rotation matrix.
  void applyRotation() const;

  // Starts a drag at the window point (x, y), y growing downwards, in a
  // viewport of width × height pixels (stored as unsigned 16-bit values).
  void beginDrag(int x, int y, int width, int height);
  // The same from a point with x and y and the viewport's bounds: a
  // rectangle with Width() and Height(), or a size with cx and cy.
  template <class Point, class Bounds>
  void beginDrag(const Point& point, const Bounds& viewport) {
    if constexpr (requires { viewport.Width(); })
      beginDrag(point.x, point.y, viewport.Width(), viewport.Height());
    else
      beginDrag(point.x, point.y, viewport.cx, viewport.cy);
  }

  // Turns the rotation by the ball rotation from the last drag point to
  // this one, which becomes the last drag point. Outside a drag over a
  // non-empty viewport it does nothing.
  void drag(int x, int y);
  template <class Point>
  void drag(const Point& point) {
    drag(point.x, point.y);
  }

  // As drag, with both ball points taken through the transpose of the
  // frame's rotation, so that the object turns as seen in that frame.
  void dragInFrame(int x, int y, Mat4f frame);
  template <class Point>
  void dragInFrame(const Point& point, Mat4f frame) {
    dragInFrame(point.x, point.y, frame);
  }

  void endDrag();

  // Stores the step in degrees reduced into (−360, 360), keeping its sign.
  // A step that is not a finite number becomes 0.
  void setKeyRotationStep(float degrees);

  // Turns by the key step about x (Up/Down), y (Left/Right) or z (Page Up,
  // Home) and their numeric-pad twins; every other key is ignored.
  void onKey(int virtualKey);

  template <class Archive>
  void save(Archive& archive, const unsigned int /*version*/) const {
    archive& boost::serialization::make_nvp("quaternion", quaternion);
  }
  template <class Archive>
  void load(Archive& archive, const unsigned int /*version*/) {
    reset();
    archive& boost::serialization::make_nvp("quaternion", quaternion);
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()

 private:
  static void projectToBall(Vector& p);
  static void projectToBallInFrame(Vector& p, const Mat4f& frame);
  static UnitQuaternion rotationBetween(const Vector& a, const Vector& b);

  bool inDrag() const { return viewportWidth != 0 && viewportHeight != 0; }
  void normalizePoint(int x, int y, float& nx, float& ny) const;
  void dragTo(int x, int y, const Mat4f* frame);

  UnitQuaternion quaternion;
  float keyRotationStep;
  std::uint16_t viewportWidth;
  std::uint16_t viewportHeight;
  float startX;
  float startY;
};
