#include "Line.h"

#include "Mat2.h"
#include "Vec2.h"

#include <iostream>

namespace Veldran::Math {

Line::Line() : m_point(0.0f, 0.0f, 0.0f), m_direction(1.0f, 0.0f, 0.0f) { recalc(); }

Line::Line(const Vec3& direction, const Vec3& point) : m_point(point), m_direction(direction) {
    m_direction.normalize();
    recalc();
}

void Line::recalc() {
    if (m_direction.lengthSquared() < 1e-6f)
        std::cerr << "Veldran::Math::Line::recalc: ERROR: direction was the zero vector "
                  << "(not allowed)" << std::endl;
}

// The nearest points p1 + s d1 and p2 + t d2 are joined by a segment
// perpendicular to both directions, which gives a 2x2 system in s and t.
bool Line::closestPointToLine(const Vec3& point, const Vec3& direction, Vec3& result) const {
    const Vec3& p1 = m_point;
    const Vec3& d1 = m_direction;
    const Vec3& p2 = point;
    const Vec3& d2 = direction;

    Mat2 m;
    m[0][0] = -d1.dot(d1);
    m[0][1] = d1.dot(d2);
    m[1][0] = d1.dot(d2);
    m[1][1] = -d2.dot(d2);
    if (!m.invert())
        return false;

    const Vec2 b(p1.dot(d1) - p2.dot(d1), p2.dot(d2) - p1.dot(d2));
    const Vec2 st = m * b;
    // Written so that a NaN parameter counts as a miss as well.
    if (!(st[1] >= 0.0f))
        return false;
    result = p1 + d1 * st[0];
    return true;
}

} // namespace Veldran::Math
