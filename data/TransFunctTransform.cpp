/*
 * Holds one curve as parallel x and y knot vectors and evaluates it by linear interpolation or by
 * a natural cubic spline, both locating the bracketing knots with the same binary search. Every
 * edit to knots or model calls clearCache, which drops the spline's second derivatives and the
 * sampled curve, so both are rebuilt lazily on the next evaluation. The sampling methods share one
 * grid over a range clamped to [0, 1] and differ only in storing floats, rounded bytes or weighted
 * bytes.
 */
#include "TransFunctTransform.h"

#include "StringConversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Written as a positive test so that NaN fails it.
bool inUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }

} // namespace

// reset sets the knots (0, 0) and (1, 1), so a new curve is the identity and already meets the
// two-knot minimum.
TransFunctTransform::TransFunctTransform(int model) : model(model) { reset(); }

void TransFunctTransform::setModel(int newModel)
{
    // An unchanged model keeps the cached samples; a real change must drop them because the other
    // model gives different values.
    if (newModel == model)
        return;
    model = newModel;
    clearCache();
}

std::vector<TransFunctTransform::Knot> TransFunctTransform::getKnots() const
{
    std::vector<Knot> knots;
    knots.reserve(knotsX.size());
    for (std::size_t i = 0; i < knotsX.size(); ++i)
        knots.emplace_back(knotsX[i], knotsY[i]);
    return knots;
}

int TransFunctTransform::setKnots(const std::vector<Knot>& knots)
{
    if (knots.size() < 2 || knots.size() > maxNrKnots)
        return 1;
    for (const Knot& k : knots)
        if (!inUnitRange(k.first) || !inUnitRange(k.second))
            return 1;
    knotsX.clear();
    knotsY.clear();
    for (const Knot& k : knots) {
        knotsX.push_back(k.first);
        knotsY.push_back(k.second);
    }
    clearCache();
    return 0;
}

int TransFunctTransform::insertKnot(std::uint32_t i, Knot knot)
{
    const auto [x, y] = knot;
    if (!inUnitRange(x) || !inUnitRange(y))
        return 1;
    // Knot i + 1 must exist for i to name a segment: with 3 knots, i may be 0 or 1, and 2 is
    // refused.
    if (static_cast<std::size_t>(i) + 1 >= knotsX.size())
        return 1;
    // x is only compared with the two ends of segment i; it is inserted after knot i whether or
    // not it lies between them.
    if (std::fabs(x - knotsX[i]) < minKnotDistance || std::fabs(x - knotsX[i + 1]) < minKnotDistance)
        return 2;
    if (knotsX.size() >= maxNrKnots)
        return 2;
    knotsX.insert(knotsX.begin() + i + 1, x);
    knotsY.insert(knotsY.begin() + i + 1, y);
    clearCache();
    return 0;
}

int TransFunctTransform::setKnot(std::uint32_t i, Knot knot)
{
    if (i >= knotsX.size())
        return 1;
    if (!inUnitRange(knot.first) || !inUnitRange(knot.second))
        return 2;
    knotsX[i] = knot.first;
    knotsY[i] = knot.second;
    clearCache();
    return 0;
}

int TransFunctTransform::removeKnot(std::uint32_t i)
{
    if (i >= knotsX.size())
        return 1;
    // Keeping the first and last knots means a curve never drops below the two knots findSegment
    // and the spline need.
    if (i == 0 || i + 1 == knotsX.size())
        return 2;
    knotsX.erase(knotsX.begin() + i);
    knotsY.erase(knotsY.begin() + i);
    clearCache();
    return 0;
}

void TransFunctTransform::reset()
{
    knotsX = {0.0f, 1.0f};
    knotsY = {0.0f, 1.0f};
    clearCache();
}

TransFunctTransform::Segment TransFunctTransform::findSegment(float x) const
{
    // Ends with knotsX[lo] <= x < knotsX[hi] inside the knot range; x below the first knot stays
    // in segment 0 and x at the last knot lands in the last segment. Example with knots 0, 0.5, 1
    // and x = 0.5: mid = 1, 0.5 > 0.5 fails, so lo = 1 and the segment is {1, 2}.
    int lo = 0;
    int hi = static_cast<int>(knotsX.size()) - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (knotsX[mid] > x)
            hi = mid;
        else
            lo = mid;
    }
    return {lo, hi};
}

float TransFunctTransform::polylineY(float x) const
{
    const auto [lo, hi] = findSegment(x);
    return knotsY[lo] + (x - knotsX[lo]) / (knotsX[hi] - knotsX[lo]) * (knotsY[hi] - knotsY[lo]);
}

void TransFunctTransform::computeSecondDerivatives()
{
    const std::size_t n = knotsX.size();
    const std::vector<float>& x = knotsX;
    const std::vector<float>& y = knotsY;
    std::vector<float>& d = secondDerivatives;
    // d[0] and d[n - 1] stay 0, the natural-spline ends; the forward loop eliminates the
    // tridiagonal system and the backward loop substitutes. Example with knots (0, 0), (0.5, 1),
    // (1, 0): sig = 0.5, p = 2, u[1] = -12, so d becomes {0, -12, 0}.
    d.assign(n, 0.0f);
    std::vector<float> u(n - 1, 0.0f);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const float p = sig * d[i - 1] + 2.0f;
        d[i] = (sig - 1.0f) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0f * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    d[n - 1] = 0.0f;
    for (std::size_t k = n - 1; k-- > 0;)
        d[k] = d[k] * d[k + 1] + u[k];
}

float TransFunctTransform::splineY(float x)
{
    // An empty vector means the knots changed since the last spline evaluation, so the derivatives
    // are rebuilt once and reused for every x until the next edit.
    if (secondDerivatives.empty())
        computeSecondDerivatives();
    const auto [lo, hi] = findSegment(x);
    const float h = knotsX[hi] - knotsX[lo];
    const float a = (knotsX[hi] - x) / h;
    const float b = (x - knotsX[lo]) / h;
    const std::vector<float>& d = secondDerivatives;
    // Continuing the three-knot example at x = 0.25: h = 0.5, a = b = 0.5, y = 0.5 + (-0.375 *
    // -12) * 0.25 / 6 = 0.6875. A spline can overshoot its knots, hence the clamp below.
    float y = a * knotsY[lo] + b * knotsY[hi]
              + ((a * a * a - a) * d[lo] + (b * b * b - b) * d[hi]) * (h * h) / 6.0f;
    if (y > 1.0f)
        y = 1.0f;
    else if (y < 0.0f)
        y = 0.0f;
    return y;
}

float TransFunctTransform::getY(float x)
{
    switch (model) {
    case polyline:
        return polylineY(x);
    case spline:
        return splineY(x);
    default:
        throw std::logic_error("TransFunctTransform::getY(): unsupported model.");
    }
}

// fmax/fmin rather than std::max/min: a NaN bound falls back to the unit
// interval instead of poisoning the whole grid.
float TransFunctTransform::clampedFrom(float from) { return std::fmax(from, 0.0f); }
float TransFunctTransform::clampedTo(float to) { return std::fmin(to, 1.0f); }

float TransFunctTransform::gridX(std::uint32_t i, std::uint32_t n, float from, float to)
{
    // A single sample has no step; it lies at the start of the range.
    if (n < 2)
        return from;
    // Example n = 5 over [0, 1]: step 0.25 gives 0, 0.25, 0.5, 0.75, 1; the min keeps rounding
    // from stepping past 1.
    const float step = (to - from) / static_cast<float>(n - 1);
    return std::min(from + static_cast<float>(i) * step, 1.0f);
}

std::vector<TransFunctTransform::Knot> TransFunctTransform::getCurve(std::uint32_t n, float from,
                                                                     float to)
{
    const float f = clampedFrom(from);
    const float t = clampedTo(to);
    // The cache is recognised only by its length and its first and last x, compared with the
    // clamped bounds; n = 0 is never cached and yields an empty curve.
    const bool cached = n > 0 && curveCache.size() == n && curveCache.front().first == f
                        && curveCache.back().first == t;
    if (!cached) {
        std::vector<Knot> curve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const float x = gridX(i, n, f, t);
            curve[i] = {x, getY(x)};
        }
        curveCache = std::move(curve);
    }
    return curveCache;
}

void TransFunctTransform::sample(std::uint32_t n, float* values, float from, float to)
{
    const float f = clampedFrom(from);
    const float t = clampedTo(to);
    for (std::uint32_t i = 0; i < n; ++i)
        values[i] = getY(gridX(i, n, f, t));
}

std::uint8_t TransFunctTransform::toByte(float value)
{
    // The negated test sends NaN as well as negatives to 0; 0.5 gives 127.5 before roundToInt.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(roundToInt(value * 255.0f));
}

void TransFunctTransform::sampleBytes(std::uint32_t n, std::uint8_t* bytes, float from, float to)
{
    const float f = clampedFrom(from);
    const float t = clampedTo(to);
    for (std::uint32_t i = 0; i < n; ++i)
        bytes[i] = toByte(getY(gridX(i, n, f, t)));
}

void TransFunctTransform::sampleWeightedBytes(std::uint32_t n, const float* weights,
                                              std::uint8_t* bytes, float from, float to)
{
    const float f = clampedFrom(from);
    const float t = clampedTo(to);
    // weights must hold n entries; a product above 1 is clamped to 255 by toByte.
    for (std::uint32_t i = 0; i < n; ++i)
        bytes[i] = toByte(weights[i] * getY(gridX(i, n, f, t)));
}

void TransFunctTransform::clearCache()
{
    secondDerivatives.clear();
    curveCache.clear();
}

bool TransFunctTransform::operator==(const TransFunctTransform& other) const
{
    // Caches derive from model and knots, so they take no part in equality.
    return model == other.model && knotsX == other.knotsX && knotsY == other.knotsY;
}
