#pragma once
// What the objects that live in the volume's frame (the clipping box and
// the cutting shapes) share: they are placed after the volume, turn in the
// frame of the camera and the volume together, and move by mouse drags
// scaled to the frustum at their origin.

#include "CglCube.h"
#include "Line.h"
#include "Mat4f.h"
#include "Vec3.h"
#include "WinGeometry.h"

#include <vector>

class GlObject;
class GlScene;

// The camera's rotation times the volume's.
Mat4f volumeFrameRotationReference(const GlScene& scene);

// The drag of delta window pixels (y downward) as a translation in that
// frame: in depth by the vertical drag when alongViewAxis, else in the
// view plane. False, with v untouched, for an empty viewport.
bool dragToTranslation(GlObject& object, CSize delta, bool alongViewAxis, Veldran::Math::Vec3& v);

// A face or shape is grabbed only when the pick ray is at least this far
// off its plane or axis.
constexpr float grabAngleLimitDegrees = 10.0f;

// A direction in degrees off the line of a unit normal, folded into 0 to
// 90 when unsigned; a direction whose cosine falls outside [-1, 1] through
// rounding counts as lying on the line.
float angleToNormalDegrees(float cosine, bool unsignedAngle);

// Where the ray o + t·d meets the plane n·p = offset, with 0 ≤ t ≤ maxT
// unless maxT is negative. False when the ray runs parallel to the plane
// or the crossing is not a finite point. Faces are grabbed only where the
// ray meets them inside the view's near-to-far segment: a face seen
// (nearly) edge-on would otherwise be grabbed at a point far outside the
// view, from which a drag makes no sense.
bool intersectPlane(const Veldran::Math::Vec3& o, const Veldran::Math::Vec3& d, const Veldran::Math::Vec3& n,
                    float offset, float maxT, Veldran::Math::Vec3& hit);

// Starting the drag of a box face under a window point: the line along the
// face's normal through the point where the pick ray meets the face's
// plane. False when the face is seen within the grab angle of edge-on or the
// ray misses its plane inside the view.
bool startFaceDrag(GlObject& object, const CglCube<float>& box, CPoint point, int face,
                   Veldran::Math::Line& line);

// Where a face dragged along line lies under a window point: the point of
// the line closest to the pick ray, on the face's axis. False when the two
// are parallel.
bool faceDragCoordinate(GlObject& object, const Veldran::Math::Line& line, CPoint point, int face,
                        float& coordinate);

// The faces 0 to count - 1 in outline drawing order: the ordinary ones,
// then the selected one, then the highlighted one, so that these two are
// drawn on top. Values outside the range (-1 for none) add nothing.
std::vector<int> outlineFaceOrder(int count, int selected, int highlighted);
