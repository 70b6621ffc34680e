/*
 * Decides whether a VXM context's fields agree with the limits in VxmFormat.h and with each other;
 * any failure returns false rather than throwing.
 */
#include "VxmContext.h"

#include "VxmFormat.h"

#include <algorithm>
#include <cmath>
#include <numeric>

bool VxmContext::isConsistent() const
{
    if (version < 1 || version > 3 || nrVolumes < 1 || nrVolumes > static_cast<int>(vxm::maxVolumes))
        return false;
    // Only version 3 may carry more than one volume.
    if (version != 3 && nrVolumes != 1)
        return false;
    const auto n = static_cast<std::size_t>(nrVolumes);
    if (labels.size() > vxm::maxLabels || volumeNames.size() != n || weights.size() != n)
        return false;
    const auto fits = [](const std::string& text) { return text.size() <= vxm::maxTextLength; };
    if (!std::all_of(labels.begin(), labels.end(), fits) || !std::all_of(volumeNames.begin(), volumeNames.end(), fits))
        return false;
    const auto inUnitRange = [](float w) { return w >= 0.0f && w <= 1.0f; };
    if (!std::all_of(weights.begin(), weights.end(), inUnitRange))
        return false;
    const float sum = std::accumulate(weights.begin(), weights.end(), 0.0f);
    // The weights must sum to 1 within 1e-5, which allows for float rounding.
    return std::fabs(1.0f - sum) < 1e-5f;
}
