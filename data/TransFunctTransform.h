#pragma once
// One curve of a transfer function: knots in the unit square, evaluated as a
// polyline or as a natural cubic spline through them. A curve always holds
// 2 to maxNrKnots knots, which is what evaluation and the file format need.

#include <cstdint>
#include <utility>
#include <vector>

class TransFunctTransform {
public:
    using Knot = std::pair<float, float>;

    enum Model : int { polyline = 0, spline = 1 };

    // The one-byte knot count of the transfer-function format caps a curve:
    // a curve with more knots could be written but never read back.
    static constexpr std::uint32_t maxNrKnots = 32;
    // Knots closer than this in x to a neighbour are refused by insertKnot.
    static constexpr float minKnotDistance = 0.001f;

    explicit TransFunctTransform(int model);

    int getModel() const { return model; }
    void setModel(int newModel);

    std::uint32_t getNrKnots() const { return static_cast<std::uint32_t>(knotsX.size()); }
    std::vector<Knot> getKnots() const;
    // Replaces all knots. The order of x is the caller's business, but the
    // count must lie in [2, maxNrKnots] and every coordinate in [0, 1] (NaN
    // refused): 0 on success, 1 when refused (nothing changes).
    int setKnots(const std::vector<Knot>& knots);

    // 0 inserted as knot i + 1; 1 coordinate outside [0, 1] or NaN, or i not
    // an inner segment; 2 too close to knot i or i + 1, or the curve full.
    int insertKnot(std::uint32_t i, Knot knot);
    // 0 moved; 1 no knot i; 2 coordinate outside [0, 1] or NaN.
    int setKnot(std::uint32_t i, Knot knot);
    // 0 removed; 1 no knot i; 2 first or last knot.
    int removeKnot(std::uint32_t i);
    void reset();

    // Throws std::logic_error for a model other than polyline or spline.
    float getY(float x);

    // n samples over [from, to] clamped to [0, 1]; served from the cache
    // while n and the range stay the same.
    std::vector<Knot> getCurve(std::uint32_t n, float from, float to);

    void sample(std::uint32_t n, float* values, float from, float to);
    void sampleBytes(std::uint32_t n, std::uint8_t* bytes, float from, float to);
    // bytes[i] = round(weights[i] * y_i * 255).
    void sampleWeightedBytes(std::uint32_t n, const float* weights, std::uint8_t* bytes,
                             float from, float to);

    void clearCache();

    bool operator==(const TransFunctTransform& other) const;

    // Rounds a curve value in [0, 1] to a byte. Values outside (possible only
    // on a curve whose knots were moved out of order) are clamped, NaN is 0.
    static std::uint8_t toByte(float value);

    // The archive form, defined in TransferFunctionArchive.h.
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
    template <class Archive>
    void save(Archive& archive, const unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, const unsigned int version);

private:
    struct Segment {
        int lo;
        int hi;
    };
    Segment findSegment(float x) const;
    float polylineY(float x) const;
    float splineY(float x);
    void computeSecondDerivatives();
    // Grid point i of n over [from', to'] (see sample).
    static float gridX(std::uint32_t i, std::uint32_t n, float from, float to);
    static float clampedFrom(float from);
    static float clampedTo(float to);

    int model;
    std::vector<float> knotsX;
    std::vector<float> knotsY;
    std::vector<float> secondDerivatives;
    std::vector<Knot> curveCache;
};
