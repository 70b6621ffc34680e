/*
 * Validates and stores the calibration range and unit that map uses.
 */
#include "DataMapping.h"

#include <cmath>
#include <stdexcept>

void DataMapping::setMinMax(float newMin, float newMax)
{
    if (!(std::fabs(newMax - newMin) >= 1e-5f))
        throw std::runtime_error("DataMapping::setMinMax() : |max - min| is too small!");
    // Both bounds change only after the check passes, so a throw leaves the previous range intact.
    min = newMin;
    max = newMax;
}

void DataMapping::setUnit(const std::wstring& newUnit) { unit = newUnit.substr(0, maxUnitLength); }
