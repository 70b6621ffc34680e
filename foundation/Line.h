#pragma once
// An infinite line through a point along a unit direction. The scene drags a
// face along such a line: on every mouse move it asks for the point of the
// line nearest to the mouse ray.

#include "Vec3.h"

namespace Veldran::Math {

class Line {
public:
    // Through the origin along +x.
    Line();
    // Direction first. The direction is normalised; one shorter than 1e-6 is
    // kept as it is and reported on standard error.
    Line(const Vec3& direction, const Vec3& point);

    // Reports a zero direction on standard error; nothing is thrown, and such
    // a line finds no closest point.
    void recalc();

    // The point of this line nearest to the ray from point along direction
    // (any non-zero length). False, with result untouched, when the lines are
    // (nearly) parallel or the nearest point of the ray lies behind its start.
    bool closestPointToLine(const Vec3& point, const Vec3& direction, Vec3& result) const;

    const Vec3& getPoint() const { return m_point; }
    const Vec3& getDirection() const { return m_direction; }

private:
    Vec3 m_point;
    Vec3 m_direction;
};

} // namespace Veldran::Math
