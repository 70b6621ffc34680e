/*
 * Exports volume channels to VXM or I3M files by resampling them into a float render target,
 * turning the floats into bytes and writing through ExportConvertor. convertToVxmData checks its
 * arguments, optionally cuts the region to the clipping box, encodes every transfer function, and
 * then resamples each planned level into its own byte buffer before one write of all the levels.
 * exportI3m resamples a single channel whole, computes four bytes per voxel, writes the volume and
 * then a 256-entry table beside it. Each phase runs under its own ExportProgress and ends with a
 * status code on a cancel or failure; the render target is one process-wide object, created on
 * first use and created again at each size needed.
 */
#include "VolumeExport.h"

#include "AppServices.h"
#include "DatasetStrings.h"
#include "ExportConvertor.h"
#include "ExportProgress.h"
#include "GlFloatRenderTarget.h"
#include "GlScene.h"
#include "GlVolumeData.h"
#include "MessageBox.h"
#include "Resources.h"
#include "TransFunctFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ios>
#include <memory>
#include <stdexcept>

namespace {

constexpr UINT IDS_SAVE_ERROR = 102;
constexpr UINT IDS_EXPORTING_VOLUME_DATA = 105;
constexpr UINT IDS_EXPORTING_TRANS_FUNCT = 146;
constexpr UINT IDS_SAVING_VXM = 147;
constexpr UINT IDS_RESAMPLING_LEVEL = 148;
constexpr UINT IDS_EXPORTING_TRANS_FUNCTS = 152;
constexpr UINT IDS_RESAMPLING = 1083;
constexpr UINT IDS_SAVING_I3M_TRANS_FUNCT = 1084;
constexpr UINT IDS_COMPUTING_NORMALS = 1085;
constexpr UINT IDS_SAVING_I3M = 1123;

// The captions of the messages of a failed I3M export.
constexpr const wchar_t* kI3mVolumeCaption = L"Save I3M volume data";
constexpr const wchar_t* kI3mTableCaption = L"Save I3M transfer function";

// The texts that registerExportStrings registers under these identifiers.
constexpr std::array strings{
    platform::ResourceString{IDS_SAVE_ERROR, L"An error was encountered during saving to %s."},
    platform::ResourceString{IDS_EXPORTING_VOLUME_DATA, L"Exporting volume data [level %d]  "},
    platform::ResourceString{IDS_EXPORTING_TRANS_FUNCT, L"Exporting transfer function  "},
    platform::ResourceString{IDS_SAVING_VXM, L"Saving VXM data  "},
    platform::ResourceString{IDS_RESAMPLING_LEVEL, L"Resampling volume data [level %d]  "},
    platform::ResourceString{IDS_EXPORTING_TRANS_FUNCTS, L"Exporting transfer functions  "},
    platform::ResourceString{IDS_RESAMPLING, L"Resampling volume data"},
    platform::ResourceString{IDS_SAVING_I3M_TRANS_FUNCT, L"Saving I3M transfer function"},
    platform::ResourceString{IDS_COMPUTING_NORMALS, L"Computing normals"},
    platform::ResourceString{IDS_SAVING_I3M, L"Saving I3M volume data"},
};

// The side of the square the render target starts with: the largest
// level of a single volume that is not split along an axis.
constexpr int kInitialTargetSide = 1024;
// The floats of one resampled slab of slices: a level is resampled and
// turned into bytes slab by slab, never held as floats whole.
constexpr std::uint64_t kSlabFloats = std::uint64_t{1} << 24;

// Null until createRenderTarget or renderTarget runs, and again after deleteRenderTarget.
std::unique_ptr<GlFloatRenderTarget> target;

using Dims = ExportConvertor::Dims;

Dims toDims(const CglXYZ<std::int32_t>& v) { return {v.x, v.y, v.z}; }

// The checks run in order and the first that fails names the fault: the version must be 1 to 3,
// mode 4 is rejected, several volumes need version 3, there must be 1 to 4 volumes, one channel
// per volume, and a consistent context.
void checkArguments(const std::vector<VolumeExport::StructIdx>& channels, int mode, const VxmContext& context)
{
    const char* fault = nullptr;
    if (context.version < 1 || context.version > 3)
        fault = "unexpected value for version.";
    else if (mode == 4)
        fault = "invalid value for mode.";
    else if (context.nrVolumes > 1 && context.version < 3)
        fault = "multiple volumes requires version >= 3.";
    else if (context.nrVolumes < 1 || context.nrVolumes > 4)
        fault = "invalid value for nr of volumes.";
    else if (channels.size() != static_cast<std::size_t>(context.nrVolumes))
        fault = "state inconsistet for nr of volumes.";
    else if (!context.isConsistent())
        fault = "vxmContext is inconsistent.";
    if (fault)
        throw std::logic_error(std::string("ExportConvertor::convertToVxmData(): ") + fault);
}

// The transfer functions in the file's encoding; 1 when cancelled, 3 when
// one cannot be encoded.
int encodeTransFuncts(const VolChannelMngr& mngr, const std::vector<VolumeExport::StructIdx>& channels,
                      std::vector<std::vector<std::uint8_t>>& blocks)
{
    // One progress step per channel; a single channel gets the singular caption.
    const int n = static_cast<int>(channels.size());
    ExportProgress progress(formatString(n == 1 ? IDS_EXPORTING_TRANS_FUNCT : IDS_EXPORTING_TRANS_FUNCTS), true, 0,
                            n, 1);
    for (const auto& channel : channels) {
        std::vector<std::uint8_t> block;
        const int encoded = TransFunctFile::getInstance().writeToBuffer(mngr.getVolChannel(channel).getTransFunct(),
                                                                        block);
        // The cancel is tested before the encoding result, so a cancel at a function that could
        // not be encoded still reports a cancel.
        if (progress.IsCancelled())
            return VolumeExport::vxmCancelled;
        if (encoded != 0)
            return VolumeExport::vxmBadTransFunct;
        blocks.push_back(std::move(block));
        progress.StepIt();
    }
    return VolumeExport::vxmWritten;
}

// Resamples one level of the region into bytes in the file's order, slab
// by slab from the last slice down. 0, 1 cancelled or 4 failed. The level
// is one pass of its pane, in which each slice steps twice, resampled and
// turned into bytes; the caption says which of the two a slab is in.
int resampleLevel(const std::vector<VolumeExport::StructIdx>& channels, const Dims& size, const Dims& factors,
                  const CglXYZ<std::int32_t>& offset, std::uint8_t* bytes, GlFloatRenderTarget& renderTarget,
                  int position)
{
    if (!renderTarget.create(size[0], size[1]))
        return VolumeExport::vxmResampleFailed;
    // The values of one slice across all channels: a 512 by 512 slice with 2 channels holds
    // 524288.
    const std::uint64_t sliceValues = std::uint64_t(size[0]) * std::uint64_t(size[1]) * channels.size();
    // For that slice the slab is 2^24 / 524288 = 32 slices, clamped to the level's depth; a slice
    // larger than kSlabFloats gives a quotient of 0, raised to 1.
    const int slab = static_cast<int>(std::clamp<std::uint64_t>(kSlabFloats / sliceValues, 1, size[2]));
    std::vector<float> floats(sliceValues * slab);
    const std::wstring resampling = formatString(IDS_RESAMPLING_LEVEL, position);
    const std::wstring converting = formatString(IDS_EXPORTING_VOLUME_DATA, position);
    // The range is twice the depth because each slice is stepped once while resampling and once
    // while converting.
    ExportProgress progress(resampling, true, 0, 2 * size[2], 1);
    // With depth 70 and slab 32, the tops are 70, 38 and 6, covering slices 38 to 69, 6 to 37 and
    // 0 to 5.
    for (int top = size[2]; top > 0; top -= slab) {
        const int first = std::max(0, top - slab);
        const int count = top - first;
        // The first slab shows the caption given to the constructor; later slabs switch back from
        // the converting caption.
        if (top != size[2])
            progress.SetText(resampling.c_str());
        const int result = GlVolumeData::resampleVolDataForExport(
            floats.data(), renderTarget, channels, size[0], size[1], count, offset.x, offset.y,
            offset.z + first * factors[2], factors[0], factors[1], factors[2], progress);
        if (result != 0)
            return result == 1 ? VolumeExport::vxmCancelled : VolumeExport::vxmResampleFailed;
        // The highest slices go first in the buffer: the slab with top 70 starts at byte 0 and the
        // one with top 38 starts 32 slices in.
        std::uint8_t* slabBytes = bytes + sliceValues * std::uint64_t(size[2] - top);
        progress.SetText(converting.c_str());
        // Any nonzero result from the conversion is reported as a cancel.
        if (ExportConvertor::convertFloatToByte(floats.data(), slabBytes, sliceValues, count, progress) != 0)
            return VolumeExport::vxmCancelled;
    }
    return VolumeExport::vxmWritten;
}

// Guards against an axis of zero size in the volume box.
float ratio(float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; }

void reportSaveError(const std::wstring& path, const wchar_t* caption)
{
    MessageBoxW(appServices().getMainWindow(), formatString(IDS_SAVE_ERROR, path.c_str()).c_str(), caption,
                MB_OK | MB_ICONERROR);
}

} // namespace

void registerExportStrings() { platform::registerResourceStrings(strings); }

void VolumeExport::createRenderTarget()
{
    target = std::make_unique<GlFloatRenderTarget>();
    // The result of create is not checked here; resampleLevel and exportI3m call create again with
    // their own sizes and check it there.
    target->create(kInitialTargetSide, kInitialTargetSide);
}

void VolumeExport::deleteRenderTarget() { target.reset(); }

GlFloatRenderTarget& VolumeExport::renderTarget()
{
    if (!target)
        createRenderTarget();
    return *target;
}

bool VolumeExport::clipRegion(const CglCube<float>& volumeBox, const CglCube<float>& clipBox,
                              const CglXYZ<std::int32_t>& dims, CglXYZ<std::int32_t>& offset,
                              CglXYZ<std::int32_t>& size)
{
    // intersect shrinks inside to the overlap with the clipping box and fails when there is none.
    CglCube<float> inside = volumeBox;
    if (!inside.intersect(clipBox))
        return false;
    const CglXYZ<float> s = volumeBox.getSize();
    const CglXYZ<float> t = inside.getSize();
    // The volume's x runs along the scene's x, its y against the scene's z
    // and its slices against the scene's y.
    const float start[3] = {ratio(inside.lbf.x - volumeBox.lbf.x, s.x), ratio(volumeBox.rtb.z - inside.rtb.z, s.z),
                            ratio(volumeBox.rtb.y - inside.rtb.y, s.y)};
    const float extent[3] = {ratio(t.x, s.x), ratio(t.z, s.z), ratio(t.y, s.y)};
    for (int i = 0; i < 3; ++i) {
        const float d = static_cast<float>(dims[i]);
        // With 100 slices, start 0.25 and extent 0.5, the offset is floor(0.25 * 99) = 24 and the
        // size ceil(50) = 50, within the 76 that remain; the clamps keep the offset inside the
        // volume and the size between 1 and what remains.
        offset[i] = std::clamp(static_cast<int>(std::floor(start[i] * (d - 1.0f))), 0, std::max(0, dims[i] - 1));
        size[i] = std::clamp(static_cast<int>(std::ceil(extent[i] * d)), 1, std::max(1, dims[i] - offset[i]));
    }
    return true;
}

int VolumeExport::convertToVxmData(const VolChannelMngr& mngr, const std::vector<StructIdx>& channels,
                                   const std::wstring& path, int mode, bool useClipBox, const VxmContext& context)
{
    checkArguments(channels, mode, context);
    // The geometry of the first channel's set is used for every channel.
    const VolumeGeometryInfo& geometry = mngr.getSet(channels.front().first).getVolumeGeometryInfo();
    CglXYZ<std::int32_t> offset(0, 0, 0);
    CglXYZ<std::int32_t> region = geometry.dims;
    if (useClipBox &&
        !clipRegion(GlVolumeData::getBboxObj(channels.front().first), appServices().getScene().getClipPlanes().getBox(),
                    geometry.dims, offset, region))
        return vxmNoOverlap;

    std::vector<std::vector<std::uint8_t>> blocks;
    // Every transfer function is encoded before any resampling, so a cancel or bad function ends
    // the export before the costly GPU work.
    if (const int encoded = encodeTransFuncts(mngr, channels, blocks); encoded != vxmWritten)
        return encoded;

    const ExportConvertor::LevelPlan plan =
        ExportConvertor::planLevels(context.version, context.nrVolumes, mode, toDims(region), geometry.voxelSize);
    std::vector<std::unique_ptr<std::uint8_t[]>> voxels;
    std::vector<std::vector<std::vector<float>>> histograms;
    // Every level's bytes stay allocated until the single write at the end.
    for (std::size_t k = 0; k < plan.sizes.size(); ++k) {
        const Dims& size = plan.sizes[k];
        const std::uint64_t total = std::uint64_t(size[0]) * std::uint64_t(size[1]) * std::uint64_t(size[2]) *
                                    channels.size();
        // Left uninitialised; resampleLevel fills every slice of the level.
        voxels.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(total));
        const int resampled = resampleLevel(channels, size, plan.factors[k], offset, voxels.back().get(),
                                            renderTarget(), static_cast<int>(k) + 1);
        if (resampled != vxmWritten)
            return resampled;
        // One zeroed 256-bin vector per channel of each level, created only after that level
        // resampled.
        histograms.emplace_back(channels.size(), std::vector<float>(256, 0.0f));
    }

    const int levels = static_cast<int>(plan.sizes.size());
    ExportProgress progress(formatString(IDS_SAVING_VXM), true, 0, ExportConvertor::writeProgressRange(levels), 1);
    const int written = ExportConvertor::writeVxmData(path, context, blocks, plan.mask, histograms, voxels,
                                                      plan.sizes, plan.voxelSizes, plan.factors, &progress);
    // A 1 from writeVxmData is a cancel; any other nonzero value is a write failure.
    if (written != 0)
        return written == 1 ? vxmCancelled : vxmWriteFailed;
    return vxmWritten;
}

int VolumeExport::exportI3m(const VolChannelMngr& mngr, const StructIdx& channel, const std::wstring& path)
{
    const VolumeGeometryInfo& geometry = mngr.getSet(channel.first).getVolumeGeometryInfo();
    Dims size{}, factors{};
    // planI3m fills in the output size and the per-axis resampling factors.
    ExportConvertor::planI3m(toDims(geometry.dims), size, factors);
    GlFloatRenderTarget& renderTarget = VolumeExport::renderTarget();
    if (!renderTarget.create(size[0], size[1]))
        return i3mResampleFailed;
    const std::uint64_t count = std::uint64_t(size[0]) * std::uint64_t(size[1]) * std::uint64_t(size[2]);
    // Unlike the VXM path, the whole volume is held as floats at once.
    std::vector<float> values(count);
    {
        ExportProgress progress(platform::loadResourceString(IDS_RESAMPLING).value_or(L""), true, 0, size[2], 1);
        const int result = GlVolumeData::resampleVolDataForExport(values.data(), renderTarget, {channel}, size[0], size[1],
                                                              size[2], 0, 0, 0, factors[0], factors[1], factors[2],
                                                              progress);
        if (result != 0)
            return result == 1 ? i3mCancelled : i3mResampleFailed;
    }
    CglXYZ<float> spacing(geometry.voxelSize.x * factors[0], geometry.voxelSize.y * factors[1],
                          geometry.voxelSize.z * factors[2]);
    // The spacing is scaled so that its smallest axis is 1: factors giving 0.5, 0.5 and 1.0 become
    // 1, 1 and 2.
    const float smallest = std::min({spacing.x, spacing.y, spacing.z});
    spacing = CglXYZ<float>(spacing.x / smallest, spacing.y / smallest, spacing.z / smallest);

    std::vector<std::uint8_t> voxels(4 * count);
    {
        ExportProgress progress(platform::loadResourceString(IDS_COMPUTING_NORMALS).value_or(L""), true, 0, size[2],
                                1);
        if (ExportConvertor::computeI3mVoxels(values.data(), voxels.data(), size, spacing, progress))
            return i3mCancelled;
    }
    // The floats are released before the write, once the voxel bytes hold everything needed.
    values = {};
    {
        // Cancel is not offered while writing; the single step marks the write as done.
        ExportProgress progress(platform::loadResourceString(IDS_SAVING_I3M).value_or(L""), false, 0, 1, 1);
        const int written = ExportConvertor::writeI3mData(path, voxels.data(), size, spacing);
        progress.StepIt();
        if (written != 0) {
            reportSaveError(path, kI3mVolumeCaption);
            return i3mWriteFailed;
        }
    }
    // The suffix is appended to the whole path, so head.i3m gets its table in head.i3m.1dt.
    const std::wstring tablePath = path + L".1dt";
    ExportProgress progress(platform::loadResourceString(IDS_SAVING_I3M_TRANS_FUNCT).value_or(L""), false, 0, 1, 1);
    int saved = 1;
    try {
        saved = TransFunctFile::getInstance().save1dt(tablePath, 256, mngr.getVolChannel(channel).getTransFunct());
    } catch (const std::ios_base::failure&) {
        saved = 1;
    }
    // Stepped before the result is tested, so the pane completes even when the save failed.
    progress.StepIt();
    if (saved != 0) {
        reportSaveError(tablePath, kI3mTableCaption);
        return i3mTableWriteFailed;
    }
    return i3mWritten;
}
