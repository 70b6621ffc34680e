// The last steps of loading one volume: how far it must shrink, building it
// at that size into a temporary file with its histogram, and handing the
// built volumes and transfer functions to the adapter.
#include "CVolRenderApp.h"

#include "DatasetStrings.h"
#include "GlVolume.h"
#include "LoadProgress.h"
#include "MemMngr.h"
#include "MemMngrAllocException.h"
#include "MessageBox.h"
#include "ReadFileException.h"
#include "RenderContext.h"
#include "SliceReduction.h"
#include "VolumeReduction.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

int computeVolumeReduction(VolumeGeometryInfo& geometry, int nrVolumes, int maxTex, int maxVolSize,
                           std::int64_t usedBytes)
{
    const std::int64_t edge = maxVolSize == -1 ? maxTex : maxVolSize == 0 ? maxTex / 4 : maxVolSize;
    const std::int64_t budget = edge * edge * edge - usedBytes;
    if (budget < minFreeBudget)
        return 1;
    const CglXYZ<std::int32_t>& original = geometry.originalDims;
    std::int32_t fx = 1, fy = 1, fz = 1;
    while (original.x / fx > maxTex)
        ++fx, ++fy;
    while (original.y / fy > maxTex)
        ++fx, ++fy;
    while (original.z / fz > maxTex)
        ++fz;
    for (;;) {
        const std::int64_t size = std::int64_t(original.x / fx) * std::int64_t(original.y / fy) *
                                  std::int64_t(original.z / fz) * geometry.bytesPerVoxel * nrVolumes;
        if (size < budget)
            break;
        // z shrinks first at equal factors.
        if (fz <= fx)
            ++fz;
        else
            ++fx, ++fy;
    }
    const CglXYZ<std::int32_t> dims(original.x / fx, original.y / fy, original.z / fz);
    if (dims.x == 0 || dims.y == 0 || dims.z == 0)
        return 2;
    geometry.dims = dims;
    // Building bins by originalDims / dims, which exceeds a factor that
    // stopped shrinking its axis (11 slices at factor 6 make 1 slice of 11):
    // the voxel size follows the binning that is done.
    geometry.voxelSize = CglXYZ<float>(geometry.originalVoxelSize.x * static_cast<float>(original.x / dims.x),
                                       geometry.originalVoxelSize.y * static_cast<float>(original.y / dims.y),
                                       geometry.originalVoxelSize.z * static_cast<float>(original.z / dims.z));
    return 0;
}

int CVolRenderApp::computeReduction(const VolChannelMngr& mngr, VolumeGeometryInfo& geometry, int nrVolumes)
{
    return computeVolumeReduction(geometry, nrVolumes, RenderContext::getInstance()->getMax3DTextureSize(),
                                  m_preferences.getMaxVolSize(), mngr.getDataSize());
}

namespace {

// Output slices from the stored slices z .. z + rz - 1, each first cut to
// volume a of n side by side, binned by rx, ry and rz. The slice images are
// kept from one output slice to the next: a stack of fresh slice-sized
// blocks would cost page faults on every slice.
template <class Image>
class SliceBuilder {
public:
    SliceBuilder(FileMngr& files, const CglXYZ<std::int32_t>& r, int a, int n, bool discrete)
        : m_files(files), m_r(r), m_a(a), m_n(n), m_discrete(discrete), m_stack(static_cast<std::size_t>(r.z))
    {
    }

    const Image& build(std::uint32_t z)
    {
        // A slice taken as it is needs no copy of its own: a view of the
        // manager's is enough until the next one is asked for.
        const bool asItIs = m_n == 1 && m_r.x == 1 && m_r.y == 1 && m_r.z == 1;
        for (std::int32_t k = 0; k < m_r.z; ++k) {
            Image& slice = m_stack[static_cast<std::size_t>(k)];
            const std::uint32_t index = z + static_cast<std::uint32_t>(k);
            if (!(asItIs ? m_files.viewSlice(index, slice) : m_files.loadSlice(index, slice))) {
                const FileSlot* slot = m_files.getFileSlot(index);
                throw ReadFileException((m_files.getDataFolder() + (slot ? slot->fileName : L"")).GetStdString());
            }
            if (m_n > 1) {
                Image reduced = ImageReduceX(slice, m_a, m_n);
                slice.clear();
                slice = std::move(reduced);
            }
        }
        if (m_r.x == 1 && m_r.y == 1 && m_r.z == 1)
            return m_stack[0];
        m_binned.clear();
        m_binned = m_discrete ? ImageBinMedian(m_stack.data(), m_r.x, m_r.y, m_r.z)
                              : ImageBinMean(m_stack.data(), m_r.x, m_r.y, m_r.z);
        return m_binned;
    }

private:
    FileMngr& m_files;
    CglXYZ<std::int32_t> m_r;
    int m_a;
    int m_n;
    bool m_discrete;
    std::vector<Image> m_stack;
    Image m_binned;
};

// Adds the values of the width x height pixels at the top left of the slice
// to the histogram (one bin per value). Bytes are counted into four tables
// in turn, so that runs of one value do not wait on the same counter.
void countVoxels(const CImg<unsigned char, unsigned short>& slice, std::int32_t width, std::int32_t height,
                 std::vector<std::uint64_t>& histogram)
{
    std::array<std::array<std::uint64_t, 256>, 4> tables{};
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char* row = slice.rows[y];
        std::int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t v = 0;
            std::memcpy(&v, row + x, sizeof v);
            ++tables[0][v & 0xFF];
            ++tables[1][(v >> 8) & 0xFF];
            ++tables[2][(v >> 16) & 0xFF];
            ++tables[3][(v >> 24) & 0xFF];
            ++tables[0][(v >> 32) & 0xFF];
            ++tables[1][(v >> 40) & 0xFF];
            ++tables[2][(v >> 48) & 0xFF];
            ++tables[3][v >> 56];
        }
        for (; x < width; ++x)
            ++tables[0][row[x]];
    }
    for (std::size_t i = 0; i < 256; ++i)
        histogram[i] += tables[0][i] + tables[1][i] + tables[2][i] + tables[3][i];
}

void countVoxels(const CImg<unsigned short, DWORD>& slice, std::int32_t width, std::int32_t height,
                 std::vector<std::uint64_t>& histogram)
{
    std::uint64_t* bins = histogram.data();
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned short* row = slice.rows[y];
        for (std::int32_t x = 0; x < width; ++x)
            ++bins[row[x]];
    }
}

} // namespace

int CVolRenderApp::buildVolumeData(MemMngr& volume, const VolumeGeometryInfo& geometry,
                                   std::vector<std::uint64_t>& histogram, int volumeIdx, int nrSideBySide,
                                   int volumeNr, int total)
{
    const CglXYZ<std::int32_t>& original = geometry.originalDims;
    const CglXYZ<std::int32_t>& dims = geometry.dims;
    const CglXYZ<std::int32_t> r(original.x / dims.x, original.y / dims.y, original.z / dims.z);
    LoadProgress progress(formatString(IDS_BUILDING_VOLUME, volumePrefix(volumeNr, total).c_str()), true, 0,
                          original.z - r.z, r.z);
    const std::uint64_t rowBytes = std::uint64_t(dims.x) * std::uint64_t(geometry.bytesPerVoxel);
    const std::uint64_t sliceBytes = rowBytes * std::uint64_t(dims.y);
    if (!volume.create(1, sliceBytes * std::uint64_t(dims.z), nullptr))
        throw MemMngrAllocException();
    const std::size_t bins = geometry.bytesPerVoxel == 2 ? 65536 : 256;
    histogram.assign(bins, 0);
    const bool discrete = geometry.isDiscrete != 0;

    // Each output slice is written to the store through its file, row by
    // row, and its voxels counted while they are in the cache.
    std::vector<platform::WritePiece> rows(static_cast<std::size_t>(dims.y));
    auto writeSlice = [&](const auto& slice, std::int32_t outZ) {
        if (slice.width < dims.x || slice.height < dims.y)
            throw ReadFileException(m_fileMngr.getDataFolder().GetStdString());
        for (std::int32_t y = 0; y < dims.y; ++y)
            rows[static_cast<std::size_t>(y)] = {slice.rows[y], static_cast<std::size_t>(rowBytes)};
        if (!volume.write(0, sliceBytes * std::uint64_t(outZ), rows))
            throw MemMngrAllocException();
        // Only the part that was copied counts.
        countVoxels(slice, dims.x, dims.y, histogram);
    };
    SliceBuilder<CImg<unsigned char, unsigned short>> bytes(m_fileMngr, r, volumeIdx, nrSideBySide, discrete);
    SliceBuilder<CImg<unsigned short, DWORD>> words(m_fileMngr, r, volumeIdx, nrSideBySide, discrete);
    std::int32_t outZ = 0;
    for (std::int32_t z = 0; z <= original.z - r.z && outZ < dims.z; z += r.z, ++outZ) {
        if (progress.stepCancelled()) {
            progress.close();
            return 1;
        }
        if (geometry.bytesPerVoxel == 2)
            writeSlice(words.build(static_cast<std::uint32_t>(z)), outZ);
        else
            writeSlice(bytes.build(static_cast<std::uint32_t>(z)), outZ);
    }
    return 0;
}

int CVolRenderApp::uploadVolumeData(bool newSet, const std::vector<MemMngr*>& volumes,
                                    const VolumeGeometryInfo& geometry)
{
    LoadProgress progress(formatString(IDS_UPLOADING_VOLUME), false, 0, 1, 1);
    const int result = newSet ? GlVolume::appendSet(geometry, volumes) : GlVolume::appendToLastSet(geometry, volumes);
    progress.stepCancelled();
    return result;
}

int CVolRenderApp::uploadSingleVolumeData(MemMngr& volume, const VolumeGeometryInfo& geometry)
{
    return uploadVolumeData(true, {&volume}, geometry);
}

int CVolRenderApp::uploadTransFuncts(const VolChannelMngr& mngr, int volChanIdx)
{
    LoadProgress progress(formatString(IDS_UPLOADING_TRANS_FUNCT), false, 0, 1, 1);
    GlVolume::updateTransFunctTex(mngr, volChanIdx);
    progress.stepCancelled();
    return 0;
}

void CVolRenderApp::reportUploadError()
{
    AfxMessageBox(formatString(IDS_UPLOAD_ERROR).c_str(), MB_OK | MB_ICONERROR);
}
