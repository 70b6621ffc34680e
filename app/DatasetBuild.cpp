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
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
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

// Adds count voxel values to the histogram (one bin per value). Bytes are
// counted into four tables in turn, so that runs of one value do not wait on
// the same counter.
void countVoxels(const std::uint8_t* voxels, std::size_t count, std::vector<std::uint64_t>& histogram)
{
    std::array<std::array<std::uint64_t, 256>, 4> tables{};
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t v = 0;
        std::memcpy(&v, voxels + i, sizeof v);
        ++tables[0][v & 0xFF];
        ++tables[1][(v >> 8) & 0xFF];
        ++tables[2][(v >> 16) & 0xFF];
        ++tables[3][(v >> 24) & 0xFF];
        ++tables[0][(v >> 32) & 0xFF];
        ++tables[1][(v >> 40) & 0xFF];
        ++tables[2][(v >> 48) & 0xFF];
        ++tables[3][v >> 56];
    }
    for (; i < count; ++i)
        ++tables[0][voxels[i]];
    for (std::size_t b = 0; b < 256; ++b)
        histogram[b] += tables[0][b] + tables[1][b] + tables[2][b] + tables[3][b];
}

// The same for count 16-bit values stored at bytes.
void countWordVoxels(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint64_t>& histogram)
{
    std::uint64_t* bins = histogram.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t v = 0;
        std::memcpy(&v, bytes + 2 * i, sizeof v);
        ++bins[v];
    }
}

// The second half of building each output slice, writing it to the volume's
// store and counting its voxels, done on a thread of its own while the next
// slice is read. It works on a copy: the next read reuses the slice's
// pixels. A failure of the thread is thrown again by the next put or by
// finish.
class SliceSink {
public:
    SliceSink(MemMngr& volume, std::uint64_t sliceBytes, int bytesPerVoxel, std::size_t bins)
        : m_volume(volume), m_sliceBytes(sliceBytes), m_bytesPerVoxel(bytesPerVoxel),
          m_buffer(static_cast<std::size_t>(sliceBytes)), m_histogram(bins, 0), m_thread([this] { run(); })
    {
    }
    SliceSink(const SliceSink&) = delete;
    SliceSink& operator=(const SliceSink&) = delete;
    ~SliceSink() { stop(); }

    // Waits until the previous slice is stored, then hands over rowBytes of
    // each of the slice's first nrRows rows as output slice z.
    template <class Image>
    void put(const Image& slice, std::uint64_t rowBytes, std::int32_t nrRows, std::int32_t z)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_full; });
        rethrowFailure();
        lock.unlock();
        for (std::int32_t y = 0; y < nrRows; ++y)
            std::memcpy(m_buffer.data() + std::uint64_t(y) * rowBytes, slice.rows[y],
                        static_cast<std::size_t>(rowBytes));
        lock.lock();
        m_z = z;
        m_full = true;
        m_changed.notify_all();
    }

    // Waits for the last slice and adds the counts to the histogram.
    void finish(std::vector<std::uint64_t>& histogram)
    {
        stop();
        rethrowFailure();
        for (std::size_t b = 0; b < histogram.size() && b < m_histogram.size(); ++b)
            histogram[b] += m_histogram[b];
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_full || m_stopping; });
            if (!m_full)
                return;
            // After a failure the remaining slices are only taken off.
            const bool failedBefore = m_failure != nullptr;
            lock.unlock();
            std::exception_ptr failure;
            try {
                if (!failedBefore)
                    store();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !m_failure)
                m_failure = failure;
            m_full = false;
            m_changed.notify_all();
        }
    }

    void store()
    {
        const platform::WritePiece piece{m_buffer.data(), m_buffer.size()};
        if (!m_volume.write(0, m_sliceBytes * std::uint64_t(m_z), std::span(&piece, 1)))
            throw MemMngrAllocException();
        if (m_bytesPerVoxel == 2)
            countWordVoxels(m_buffer.data(), m_buffer.size() / 2, m_histogram);
        else
            countVoxels(m_buffer.data(), m_buffer.size(), m_histogram);
    }

    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void rethrowFailure()
    {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

    MemMngr& m_volume;
    const std::uint64_t m_sliceBytes;
    const int m_bytesPerVoxel;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint64_t> m_histogram;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_full = false;
    bool m_stopping = false;
    std::int32_t m_z = 0;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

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

    SliceSink sink(volume, sliceBytes, geometry.bytesPerVoxel, bins);
    auto writeSlice = [&](const auto& slice, std::int32_t outZ) {
        if (slice.width < dims.x || slice.height < dims.y)
            throw ReadFileException(m_fileMngr.getDataFolder().GetStdString());
        // Only the part that is copied counts.
        sink.put(slice, rowBytes, dims.y, outZ);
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
    sink.finish(histogram);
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
