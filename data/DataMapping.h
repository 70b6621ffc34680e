#pragma once
// Linear calibration of a channel: the normalised value x stands for
// min + (max - min) * x in the given unit.

#include <string>

class DataMapping {
public:
    static constexpr std::size_t maxUnitLength = 8;

    DataMapping() = default;

    // Throws std::runtime_error when |max - min| is below 1e-5 (or not a
    // number); min may exceed max.
    void setMinMax(float newMin, float newMax);
    // Keeps the first maxUnitLength characters.
    void setUnit(const std::wstring& newUnit);

    float getMin() const { return min; }
    float getMax() const { return max; }
    std::wstring getUnit() const { return unit; }

    float map(float x) const { return min + (max - min) * x; }

private:
    float min = 0.0f;
    float max = 1.0f;
    std::wstring unit;
};
