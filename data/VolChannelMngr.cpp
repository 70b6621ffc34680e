/*
 * Keeps the channel sets in load order and maps between a single channel index, which counts set
 * 0's channels first, and the (set, channel) pair. Lookups check their index and throw
 * std::out_of_range; the const overloads forward to the non-const ones. Weight operations visit
 * only active channels, always in set order and then channel order, so the vectors from
 * getActiveWeights and getActiveStructIdxs and the argument of setActiveWeights line up element by
 * element. selected is a single index that only clear resets.
 */
#include "VolChannelMngr.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

void VolChannelMngr::clear()
{
    volChannelSets.clear();
    // -1 means nothing is selected; getSelectedVolChannel then throws std::out_of_range.
    selected = -1;
}

void VolChannelMngr::addSet(const VolChannelSet& set) { volChannelSets.push_back(set); }

void VolChannelMngr::dropSet()
{
    // Throwing here avoids pop_back on an empty vector, which is undefined behaviour.
    if (volChannelSets.empty())
        throw std::runtime_error("VolChannelMngr::dropSet() : volChannelSets is empty.");
    volChannelSets.pop_back();
}

VolChannelSet& VolChannelMngr::getSet(std::int32_t setIdx)
{
    if (setIdx < 0 || setIdx >= getNrSets())
        throw std::out_of_range("VolChannelMngr::getSet() : index out of range.");
    return volChannelSets[static_cast<std::size_t>(setIdx)];
}

const VolChannelSet& VolChannelMngr::getSet(std::int32_t setIdx) const
{
    return const_cast<VolChannelMngr*>(this)->getSet(setIdx);
}

VolChannelSet& VolChannelMngr::lastSet()
{
    if (volChannelSets.empty())
        throw std::out_of_range("VolChannelMngr::lastSet() : no sets.");
    return volChannelSets.back();
}

const VolChannelSet& VolChannelMngr::lastSet() const { return const_cast<VolChannelMngr*>(this)->lastSet(); }

std::int64_t VolChannelMngr::getDataSize() const
{
    std::int64_t size = 0;
    for (const VolChannelSet& set : volChannelSets)
        size += set.getDataSize();
    return size;
}

std::int32_t VolChannelMngr::getNrVolChannels() const
{
    std::int32_t n = 0;
    for (const VolChannelSet& set : volChannelSets)
        n += set.getNrVolChannels();
    return n;
}

VolChannel& VolChannelMngr::getVolChannel(std::int32_t idx)
{
    // Example: with sets of 3 and 2 channels, single index 4 resolves to set 1, channel 1.
    if (idx < 0 || idx >= getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::getVolChannel() : index out of range.");
    const StructIdx s = toStructIdx(idx);
    return volChannelSets[static_cast<std::size_t>(s.first)].getVolChannel(s.second);
}

const VolChannel& VolChannelMngr::getVolChannel(std::int32_t idx) const
{
    return const_cast<VolChannelMngr*>(this)->getVolChannel(idx);
}

VolChannel& VolChannelMngr::getVolChannel(const StructIdx& idx)
{
    if (idx.first < 0 || idx.first >= getNrSets())
        throw std::out_of_range("VolChannelMngr::getVolChannel() : set index out of range");
    VolChannelSet& set = volChannelSets[static_cast<std::size_t>(idx.first)];
    if (idx.second < 0 || idx.second >= set.getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::getVolChannel() : volChannel index out of range");
    return set.getVolChannel(idx.second);
}

const VolChannel& VolChannelMngr::getVolChannel(const StructIdx& idx) const
{
    return const_cast<VolChannelMngr*>(this)->getVolChannel(idx);
}

VolChannelSet& VolChannelMngr::getSetForVolChannel(std::int32_t idx)
{
    if (idx < 0 || idx >= getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::getSetForVolChannel() : index out of range.");
    return volChannelSets[static_cast<std::size_t>(toStructIdx(idx).first)];
}

const VolChannelSet& VolChannelMngr::getSetForVolChannel(std::int32_t idx) const
{
    return const_cast<VolChannelMngr*>(this)->getSetForVolChannel(idx);
}

std::int32_t VolChannelMngr::toSingleIdx(const StructIdx& idx) const
{
    if (idx.first < 0 || idx.first >= getNrSets())
        throw std::out_of_range("VolChannelMngr::toSingleIdx() : set index out of range");
    const VolChannelSet& set = volChannelSets[static_cast<std::size_t>(idx.first)];
    if (idx.second < 0 || idx.second >= set.getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::toSingleIdx() : volChannel index out of range");
    // Adds the channel counts of all earlier sets to the channel index; for sets of 3, 2 and 4
    // channels, the pair (2, 1) gives 1 + 3 + 2 = 6.
    std::int32_t single = idx.second;
    for (std::int32_t s = 0; s < idx.first; ++s)
        single += volChannelSets[static_cast<std::size_t>(s)].getNrVolChannels();
    return single;
}

VolChannelMngr::StructIdx VolChannelMngr::toStructIdx(std::int32_t idx) const
{
    if (idx < 0 || idx >= getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::toStructIdx() : index out of range");
    // Subtracts each set's channel count until the remainder falls inside a set: for sets of 3 and
    // 2, index 4 passes set 0 (4 - 3 = 1) and stops in set 1 at channel 1. The range check above
    // makes the loop break before it runs out of sets.
    std::int32_t s = 0;
    for (const VolChannelSet& set : volChannelSets) {
        if (set.getNrVolChannels() > idx)
            break;
        idx -= set.getNrVolChannels();
        ++s;
    }
    return {s, idx};
}

template <typename F>
void VolChannelMngr::forEachActive(F f) const
{
    // Visits active channels set by set and in ascending channel index, the order every
    // active-weight vector in this class relies on.
    for (std::int32_t s = 0; s < getNrSets(); ++s) {
        const VolChannelSet& set = volChannelSets[static_cast<std::size_t>(s)];
        for (std::int32_t c : set.getActiveVolChannelIdxs())
            f(StructIdx{s, c}, set.getVolChannel(c));
    }
}

std::int32_t VolChannelMngr::getNrActiveVolChannels() const
{
    std::int32_t n = 0;
    for (const VolChannelSet& set : volChannelSets)
        n += set.getNrActiveVolChannels();
    return n;
}

std::vector<VolChannelMngr::StructIdx> VolChannelMngr::getActiveStructIdxs() const
{
    std::vector<StructIdx> idxs;
    forEachActive([&](const StructIdx& idx, const VolChannel&) { idxs.push_back(idx); });
    return idxs;
}

std::int32_t VolChannelMngr::setAllActive(bool active)
{
    for (VolChannelSet& set : volChannelSets)
        for (std::int32_t c = 0; c < set.getNrVolChannels(); ++c)
            set.getVolChannel(c).setActive(active);
    // Returns the number of channels touched, which is every channel, not the number now active.
    return getNrVolChannels();
}

std::vector<VolChannelKeyFrame> VolChannelMngr::getVolChannelKeyFrames() const
{
    std::vector<VolChannelKeyFrame> frames;
    // One key frame per channel, active or not, in single-index order, so frame k belongs to
    // channel k.
    for (const VolChannelSet& set : volChannelSets)
        for (std::int32_t c = 0; c < set.getNrVolChannels(); ++c)
            frames.push_back(set.getVolChannel(c).toKeyFrame());
    return frames;
}

void VolChannelMngr::select(std::int32_t idx)
{
    if (idx < 0 || idx >= getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::select() : volChannel idx out of range.");
    selected = idx;
}

std::int32_t VolChannelMngr::resetWeights()
{
    // Sets every channel's weight to 1, active or not, and returns the number of channels.
    for (VolChannelSet& set : volChannelSets)
        for (std::int32_t c = 0; c < set.getNrVolChannels(); ++c)
            set.getVolChannel(c).setWeight(1.0f);
    return getNrVolChannels();
}

std::vector<float> VolChannelMngr::getActiveWeights() const
{
    std::vector<float> weights;
    forEachActive([&](const StructIdx&, const VolChannel& c) { weights.push_back(c.getWeight()); });
    return weights;
}

float VolChannelMngr::getSumActiveWeights() const
{
    float sum = 0.0f;
    for (float w : getActiveWeights())
        sum += w;
    return sum;
}

std::vector<float> VolChannelMngr::getNormActiveWeights() const
{
    std::vector<float> w = getActiveWeights();
    // A single active channel gets the full share whatever its stored weight, even 0.
    if (w.size() == 1) {
        w[0] = 1.0f;
        return w;
    }
    float sum = 0.0f;
    for (float x : w)
        sum += x;
    // Example: stored weights 0.2 and 0.6 give 0.25 and 0.75; three weights of 0 give 1/3 each.
    if (sum == 0.0f) {
        std::fill(w.begin(), w.end(), 1.0f / static_cast<float>(w.size()));
        return w;
    }
    for (float& x : w)
        x /= sum;
    return w;
}

void VolChannelMngr::setNormActiveWeight(std::int32_t idx, float normWeight)
{
    if (idx < 0 || idx >= getNrVolChannels())
        throw std::out_of_range("VolChannelMngr::setNormActiveWeight() : volChanIdx is out of range.");
    const std::vector<StructIdx> active = getActiveStructIdxs();
    const std::size_t n = active.size();
    // A lone active channel's normalised weight is always 1, so there is nothing to redistribute.
    // With no active channels, the isActive check below throws instead.
    if (n == 1)
        throw std::logic_error(
            "VolChannelMngr::setNormActiveWeight() : nrActiveVolChannels must be greater than one.");
    if (!getVolChannel(idx).isActive())
        throw std::out_of_range("VolChannelMngr::setNormActiveWeight() : volChannel idx must be active.");
    if (!(normWeight >= 0.0f && normWeight <= 1.0f))
        throw std::out_of_range("VolChannelMngr::setNormActiveWeight() : normWeight must be in [0, 1] range.");

    std::vector<float> w = getActiveWeights();
    float sum = getSumActiveWeights();
    float own = getVolChannel(idx).getWeight();
    // All weights 0 means equal shares (see getNormActiveWeights): start from
    // equal stored weights so that the arithmetic below has a sum to use.
    if (sum == 0.0f) {
        std::fill(w.begin(), w.end(), 1.0f);
        sum = static_cast<float>(n);
        own = 1.0f;
    }
    // wi is the channel's current share. delta is the change to its stored weight that gives it
    // the share normWeight at the current sum. The other n - 1 channels give up delta in equal
    // parts, so the sum stays the same. Example: weights 0.2, 0.6, 0.2 and normWeight 0.5 for the
    // first: wi = 0.2, delta = 0.3, result 0.5, 0.45, 0.05.
    const float wi = own / sum;
    const float delta = (normWeight - wi) * sum;
    const StructIdx p = toStructIdx(idx);
    // active and w share the same order, so matching the pair finds the edited channel's slot.
    for (std::size_t k = 0; k < n; ++k) {
        if (active[k] == p)
            w[k] += delta;
        else
            w[k] -= delta / static_cast<float>(n - 1);
    }
    // If a weight went negative, every weight is raised by the same amount so that all are at
    // least 0; e.g. 0.9, -0.1, 0.2 become 1.0, 0.0, 0.3.
    const float m = *std::min_element(w.begin(), w.end());
    if (m < 0.0f)
        for (float& x : w)
            x -= m;
    // Dividing by the largest weight keeps the ratios and brings every weight into [0, 1], which
    // setWeight requires; e.g. 1.5, 0.5, 0.0 become 1.0, 0.333, 0.0.
    const float mx = *std::max_element(w.begin(), w.end());
    if (mx > 1.0f)
        for (float& x : w)
            x /= mx;
    setActiveWeights(w);
}

void VolChannelMngr::setActiveWeights(const std::vector<float>& weights)
{
    const std::vector<StructIdx> active = getActiveStructIdxs();
    // weights[k] is written to the k-th active channel in visiting order, so the counts must
    // agree.
    if (weights.size() != active.size())
        throw std::logic_error("VolChannelMngr::setActiveWeights() : size of weights argument doesn't match "
                               "nr of active volChannels.");
    for (std::size_t k = 0; k < active.size(); ++k)
        getVolChannel(active[k]).setWeight(weights[k]);
}

bool VolChannelMngr::isBytesPerVoxelSetActive(std::int32_t bytesPerVoxel) const
{
    // Only 1 and 2 bytes per voxel occur in the sets; any other value is a caller's error.
    if (bytesPerVoxel != 1 && bytesPerVoxel != 2)
        throw std::logic_error(
            "VolChannelMngr::isBytesPerVoxelSetActive() : unexpected value for bytesPerVoxel.");
    // A set counts only if at least one of its channels is active.
    for (const VolChannelSet& set : volChannelSets)
        if (set.getNrActiveVolChannels() > 0 && set.getVolumeGeometryInfo().bytesPerVoxel == bytesPerVoxel)
            return true;
    return false;
}

bool VolChannelMngr::isCuttingModeActive() const
{
    bool any = false;
    // cuttingNone is 0, so any other mode on an active channel makes the result true.
    forEachActive([&](const StructIdx&, const VolChannel& c) { any = any || c.getCuttingMode() != 0; });
    return any;
}

bool VolChannelMngr::isCuttingModeUniform() const
{
    std::vector<std::int32_t> modes;
    forEachActive([&](const StructIdx&, const VolChannel& c) { modes.push_back(c.getCuttingMode()); });
    // adjacent_find with not_equal_to returns the first neighbouring pair that differs; finding
    // none means all modes match, which is also the result for zero or one active channel.
    return std::adjacent_find(modes.begin(), modes.end(), std::not_equal_to<>()) == modes.end();
}

bool VolChannelMngr::getBbox(CglCube<float>& box, CglXYZ<float>& minVoxelSize) const
{
    if (volChannelSets.empty())
        return false;
    // Starting from the first set means the min and max comparisons never involve an arbitrary
    // initial value.
    CglCube<float> b = volChannelSets.front().getVolumeGeometryInfo().getBbox();
    CglXYZ<float> v = volChannelSets.front().getVolumeGeometryInfo().voxelSize;
    for (std::size_t s = 1; s < volChannelSets.size(); ++s) {
        const VolumeGeometryInfo& g = volChannelSets[s].getVolumeGeometryInfo();
        const CglCube<float> next = g.getBbox();
        // On each axis the box grows to cover both boxes and the voxel size shrinks to the finer
        // one; the smallest sizes may come from different sets on different axes.
        for (int a = 0; a < 3; ++a) {
            b.lbf[a] = std::min(b.lbf[a], next.lbf[a]);
            b.rtb[a] = std::max(b.rtb[a], next.rtb[a]);
            v[a] = std::min(v[a], g.voxelSize[a]);
        }
    }
    box = b;
    minVoxelSize = v;
    return true;
}
