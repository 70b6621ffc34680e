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

// The drag of one plane of the clipping box or a cutting shape: the plane
// moves along a line fixed where it was grabbed, to the point of the line
// nearest the pick ray. The main window hears of the start and the end of
// the drag with the plane's number.
class PlaneDrag {
public:
    // Fixes the line and posts the start of the plane's drag.
    void start(const Veldran::Math::Line& along, int plane);
    // The point of the line nearest the pick ray under a window point;
    // false when the two run parallel.
    bool pointUnder(GlObject& object, CPoint point, Veldran::Math::Vec3& s) const;
    // Posts the end of the drag of the plane a selected part stands for;
    // nothing when no part is selected (-1).
    static void end(int selectedPart, int plane);

    // The same for the six faces of a box, a face being its own plane: a
    // face is grabbed along its normal through the point where the pick
    // ray meets it. False, with nothing posted, for a part that is no face,
    // a face seen within the grab angle of edge-on, or a ray that misses
    // the face's plane inside the view.
    bool startFace(GlObject& object, const CglCube<float>& box, CPoint point, int part);
    // Moves the selected face to its coordinate under a window point.
    template <class MoveFace>
    void dragFace(GlObject& object, CPoint point, int selectedPart, MoveFace moveFace) const
    {
        Veldran::Math::Vec3 s;
        if (selectedPart >= 0 && selectedPart <= 5 && pointUnder(object, point, s))
            moveFace(selectedPart, s[selectedPart / 2]);
    }

private:
    Veldran::Math::Line line;
};

// The faces 0 to count - 1 in outline drawing order: the ordinary ones,
// then the selected one, then the highlighted one, so that these two are
// drawn on top. Values outside the range (-1 for none) add nothing.
std::vector<int> outlineFaceOrder(int count, int selected, int highlighted);
