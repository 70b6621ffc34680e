#include "RectHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Saturates instead of overflowing, so that a huge margin only pushes the
// edge to the end of the coordinate range.
LONG addClamped(LONG edge, LONG margin) {
    const std::int64_t sum = std::int64_t{edge} + margin;
    return static_cast<LONG>(std::clamp<std::int64_t>(sum, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

} // namespace

bool intersectMarginRect(const RECT& rect, const CSize& area, const RECT& margins, RECT& out) {
    const RECT moved{addClamped(rect.left, margins.left), addClamped(rect.top, margins.top),
                     addClamped(rect.right, margins.right), addClamped(rect.bottom, margins.bottom)};
    if (IsRectEmpty(&moved))
        return false;
    const RECT bounds{0, 0, area.cx, area.cy};
    return IntersectRect(&out, &bounds, &moved) != FALSE;
}
