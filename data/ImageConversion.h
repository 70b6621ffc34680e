#pragma once
// Carrying pixels between images of different pixel types, and colour to
// grey. The per-pixel conversions are inline templates so that the copy
// loops stay tight.

#include "CImg.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace dravo::data::cimg {

// v clamped to [lo, hi] and converted to TD; mixed signedness compares by
// value, and a value that is not a number gives lo.
template <class TD, class TS>
inline TD clampTo(TS v, TD lo, TD hi) {
    if constexpr (std::is_integral_v<TS> && std::is_integral_v<TD>) {
        if (std::cmp_less(v, lo))
            return lo;
        if (std::cmp_greater(v, hi))
            return hi;
        return static_cast<TD>(v);
    } else {
        const double d = static_cast<double>(v);
        if (!(d >= static_cast<double>(lo)))
            return lo;
        if (d > static_cast<double>(hi))
            return hi;
        return static_cast<TD>(v);
    }
}

// Copies the w x h pixels at (sx, sy) of the source to (dx, dy) of the
// destination, clipped to the destination, clamping to its range.
template <class TD, class UD, class TS, class US>
void copyClamped(CImg<TD, UD>& destination, LONG dx, LONG dy, const CImg<TS, US>& source, LONG sx, LONG sy, LONG w,
                 LONG h) {
    const LONG rowsToCopy = std::min<LONG>(h, destination.height - dy);
    const LONG pixels = std::min<LONG>(w, destination.width - dx);
    const TD lo = destination.minValue, hi = destination.maxValue;
    for (LONG j = 0; j < rowsToCopy; ++j) {
        const TS* in = source.rows[sy + j] + sx;
        TD* out = destination.rows[dy + j] + dx;
        for (LONG i = 0; i < pixels; ++i)
            out[i] = clampTo(in[i], lo, hi);
    }
}

} // namespace dravo::data::cimg

// Copies a region of the source (from sourcePosition, of size, both
// optional: the origin and the whole source) into the destination, each
// value clamped to the destination's range. An empty destination, or an
// owned one given no position, is rebuilt as an owned image of the region's
// size with no row padding and its default range; otherwise the pixels go
// to destinationPosition (or the origin), clipped to the destination.
// Negative positions count as 0. Returns 1 when pixels were copied, 0 when
// the destination is absent, the region or the target position is empty or
// outside, or the pixel block of a rebuild cannot be had (the destination
// is then empty).
template <class TD, class UD, class TS, class US>
int copyImg(CImg<TD, UD>* destination, const POINT* destinationPosition, const CImg<TS, US>* source,
            const POINT* sourcePosition, const SIZE* size) {
    if (!destination)
        return 0;
    if constexpr (std::is_same_v<CImg<TD, UD>, CImg<TS, US>>) {
        if (!source || source == destination) {
            if (!destinationPosition && !sourcePosition && !size)
                return 0;
            const CImg<TD, UD> copy(*destination);
            return copyImg(destination, destinationPosition, &copy, sourcePosition, size);
        }
    } else if (!source) {
        if (!destinationPosition && !sourcePosition && !size)
            return 0;
        const CImg<TD, UD> copy(*destination);
        return copyImg(destination, destinationPosition, &copy, sourcePosition, size);
    }
    if (!source->rows || source->width <= 0 || source->height <= 0)
        return 0;

    const LONG x = sourcePosition ? std::max<LONG>(sourcePosition->x, 0) : 0;
    const LONG y = sourcePosition ? std::max<LONG>(sourcePosition->y, 0) : 0;
    std::int64_t w = size ? size->cx : source->width;
    std::int64_t h = size ? size->cy : source->height;
    if (x + w > source->width)
        w = std::int64_t{source->width} - x;
    if (y + h > source->height)
        h = std::int64_t{source->height} - y;
    if (w <= 0 || h <= 0)
        return 0;

    const bool empty = !destination->rows || destination->width <= 0 || destination->height <= 0;
    if (empty || (!destination->attached && !destinationPosition)) {
        try {
            destination->create(static_cast<LONG>(w), static_cast<LONG>(h), 1, 0);
        } catch (const std::bad_alloc&) {
            destination->clear();
            return 0;
        }
        dravo::data::cimg::copyClamped(*destination, 0, 0, *source, x, y, static_cast<LONG>(w), static_cast<LONG>(h));
        return 1;
    }

    const LONG dx = destinationPosition ? std::max<LONG>(destinationPosition->x, 0) : 0;
    const LONG dy = destinationPosition ? std::max<LONG>(destinationPosition->y, 0) : 0;
    if (dx >= destination->width || dy >= destination->height)
        return 0;
    dravo::data::cimg::copyClamped(*destination, dx, dy, *source, x, y, static_cast<LONG>(w), static_cast<LONG>(h));
    return 1;
}

// The destination copied onto itself (source absent).
template <class TD, class UD>
int copyImg(CImg<TD, UD>* destination, const POINT* destinationPosition, std::nullptr_t,
            const POINT* sourcePosition, const SIZE* size) {
    return copyImg(destination, destinationPosition, static_cast<const CImg<TD, UD>*>(nullptr), sourcePosition,
                   size);
}

// Grey value of a pixel (or palette entry) stored as blue, green, red:
// mode 1 red, 2 green, 3 blue, 4 and 5 weighted sums; any other mode 0.
BYTE rgbToGray(const BYTE* pixel, int mode);
