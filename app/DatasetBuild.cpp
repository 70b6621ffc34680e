// The last steps of loading one volume: how far it must shrink, building it
// at that size into a temporary file with its histogram, and handing the
// built volumes and transfer functions to the adapter.
#include "CVolRenderApp.h"

#include "DatasetStrings.h"
#include "GlVolumeData.h"
#include "LoadProgress.h"
#include "ParallelSlices.h"
#include "MemMngr.h"
#include "MemMngrAllocException.h"
#include "MessageBox.h"
#include "ReadFileException.h"
#include "CDib.h"
#include "FileMngr.h"
#include "RenderContext.h"
#include "SliceReduction.h"
#include "VolumeReduction.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

// A histogram being counted, one bin per voxel value. Bytes are counted
// into four tables in turn, so that runs of one value do not wait on the
// same counter; the tables last from one call to the next, so that counting
// a row at a time costs no more than counting a slice.
class VoxelCounts {
public:
    explicit VoxelCounts(int bytesPerVoxel) : m_words(bytesPerVoxel == 2 ? 65536 : 0, 0) {}

    // count voxels of the store's layout: bytes, or 16-bit values.
    void add(const std::uint8_t* voxels, std::size_t count)
    {
        if (m_words.empty())
            addBytes(voxels, count);
        else
            addWords(voxels, count);
    }

    void addTo(std::vector<std::uint64_t>& histogram) const
    {
        if (m_words.empty()) {
            for (std::size_t b = 0; b < 256 && b < histogram.size(); ++b)
                histogram[b] += m_tables[0][b] + m_tables[1][b] + m_tables[2][b] + m_tables[3][b];
        } else {
            for (std::size_t b = 0; b < m_words.size() && b < histogram.size(); ++b)
                histogram[b] += m_words[b];
        }
    }

private:
    void addBytes(const std::uint8_t* voxels, std::size_t count)
    {
        std::size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t v = 0;
            std::memcpy(&v, voxels + i, sizeof v);
            ++m_tables[0][v & 0xFF];
            ++m_tables[1][(v >> 8) & 0xFF];
            ++m_tables[2][(v >> 16) & 0xFF];
            ++m_tables[3][(v >> 24) & 0xFF];
            ++m_tables[0][(v >> 32) & 0xFF];
            ++m_tables[1][(v >> 40) & 0xFF];
            ++m_tables[2][(v >> 48) & 0xFF];
            ++m_tables[3][v >> 56];
        }
        for (; i < count; ++i)
            ++m_tables[0][voxels[i]];
    }

    void addWords(const std::uint8_t* bytes, std::size_t count)
    {
        std::uint64_t* bins = m_words.data();
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t v = 0;
            std::memcpy(&v, bytes + 2 * i, sizeof v);
            ++bins[v];
        }
    }

    std::array<std::array<std::uint64_t, 256>, 4> m_tables{};
    std::vector<std::uint64_t> m_words;
};

// The second half of building the output slices, writing them to the
// volume's store and counting their voxels, done on a thread of its own
// while the next slices are read. Slices are copied (the next read reuses
// their pixels) into one of two slabs of a few megabytes; a full slab goes
// to the thread while the other fills, so the threads meet once per slab,
// not once per slice. A failure of the thread is thrown again by the next
// hand-over or by finish.
class SliceSink {
public:
    SliceSink(MemMngr& volume, std::uint64_t sliceBytes, int bytesPerVoxel)
        : m_volume(volume), m_sliceBytes(sliceBytes), m_bytesPerVoxel(bytesPerVoxel),
          m_capacity(std::max<std::uint64_t>(1, kSlabBytes / std::max<std::uint64_t>(sliceBytes, 1))),
          m_counts(bytesPerVoxel)
    {
        // Slices are copied in before a slab is handed over: the slabs are
        // not cleared first.
        for (std::unique_ptr<std::uint8_t[]>& slab : m_slabs)
            slab = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(sliceBytes * m_capacity));
        m_thread = std::thread([this] { run(); });
    }
    SliceSink(const SliceSink&) = delete;
    SliceSink& operator=(const SliceSink&) = delete;
    ~SliceSink() { stop(); }

    // Takes rowBytes of each of the slice's first nrRows rows as output
    // slice z.
    template <class Image>
    void put(const Image& slice, std::uint64_t rowBytes, std::int32_t nrRows, std::int32_t z)
    {
        if (m_count > 0 && z != m_firstZ + static_cast<std::int32_t>(m_count))
            handOver();
        if (m_count == 0)
            m_firstZ = z;
        std::uint8_t* out = m_slabs[m_filling].get() + m_count * m_sliceBytes;
        for (std::int32_t y = 0; y < nrRows; ++y)
            std::memcpy(out + std::uint64_t(y) * rowBytes, slice.rows[y], static_cast<std::size_t>(rowBytes));
        if (++m_count == m_capacity)
            handOver();
    }

    // Stores what is left, waits for the thread and adds the counts to the
    // histogram.
    void finish(std::vector<std::uint64_t>& histogram)
    {
        if (m_count > 0)
            handOver();
        stop();
        rethrowFailure();
        m_counts.addTo(histogram);
    }

private:
    static constexpr std::uint64_t kSlabBytes = std::uint64_t(4) << 20;

    struct Job {
        std::size_t slab = 0;
        std::int32_t firstZ = 0;
        std::uint64_t count = 0;
    };

    void handOver()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_job; });
        rethrowFailure();
        m_job = Job{m_filling, m_firstZ, m_count};
        m_changed.notify_all();
        lock.unlock();
        m_filling ^= 1;
        m_count = 0;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_job || m_stopping; });
            if (!m_job)
                return;
            // After a failure the remaining slabs are only taken off.
            const bool failedBefore = m_failure != nullptr;
            const Job job = *m_job;
            lock.unlock();
            std::exception_ptr failure;
            try {
                if (!failedBefore)
                    store(job);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !m_failure)
                m_failure = failure;
            m_job.reset();
            m_changed.notify_all();
        }
    }

    void store(const Job& job)
    {
        const std::uint8_t* bytes = m_slabs[job.slab].get();
        const std::uint64_t size = job.count * m_sliceBytes;
        const platform::WritePiece piece{bytes, static_cast<std::size_t>(size)};
        if (!m_volume.write(0, m_sliceBytes * std::uint64_t(job.firstZ), std::span(&piece, 1)))
            throw MemMngrAllocException();
        m_counts.add(bytes, static_cast<std::size_t>(size / std::uint64_t(m_bytesPerVoxel)));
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
    const std::uint64_t m_capacity;
    std::array<std::unique_ptr<std::uint8_t[]>, 2> m_slabs;
    std::size_t m_filling = 0;
    std::uint64_t m_count = 0;
    std::int32_t m_firstZ = 0;
    VoxelCounts m_counts;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_job;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// Building a volume whose slices are taken as they are, from their files or
// the slice memory, on several threads at once: each thread reads the
// slices it takes with a reader of its own, writes them to their places in
// the store and counts them.
class ParallelBuild {
public:
    ParallelBuild(const FileMngr& files, MemMngr& volume, const CglXYZ<std::int32_t>& dims, int bytesPerVoxel)
        : m_files(files), m_volume(volume), m_dims(dims), m_bytesPerVoxel(bytesPerVoxel)
    {
    }

    // 0 built, 1 cancelled; throws what the first failed slice threw.
    int run(LoadProgress& progress, std::vector<std::uint64_t>& histogram, const std::function<void()>& alongside,
            const std::function<void(std::int32_t)>& prefixDone)
    {
        const unsigned nrThreads = sliceThreads(m_dims.z);
        std::deque<ThreadState> states; // readers do not move
        for (unsigned t = 0; t < nrThreads; ++t)
            states.emplace_back(m_bytesPerVoxel, m_dims.y);
        const int result = runSliceWork(m_dims.z, nrThreads, progress, [&](std::int32_t z, unsigned t) {
            ThreadState& state = states[t];
            if (m_bytesPerVoxel == 2)
                buildSlice(state, state.words, z);
            else
                buildSlice(state, state.bytes, z);
        }, alongside, prefixDone);
        if (result == 0)
            for (const ThreadState& state : states)
                state.counts.addTo(histogram);
        return result;
    }

private:
    struct ThreadState {
        ThreadState(int bytesPerVoxel, std::int32_t nrRows)
            : counts(bytesPerVoxel), rows(static_cast<std::size_t>(nrRows))
        {
        }
        CDib reader;
        CImg<unsigned char, unsigned short> bytes;
        CImg<unsigned short, DWORD> words;
        VoxelCounts counts;
        std::vector<platform::WritePiece> rows;
    };

    template <class Image>
    void buildSlice(ThreadState& state, Image& slice, std::int32_t z)
    {
        if (!m_files.viewSliceWith(state.reader, static_cast<std::uint32_t>(z), slice)) {
            const FileSlot* slot = m_files.getFileSlot(static_cast<std::uint32_t>(z));
            throw ReadFileException((m_files.getDataFolder() + (slot ? slot->fileName : L"")).GetStdString());
        }
        if (slice.width < m_dims.x || slice.height < m_dims.y)
            throw ReadFileException(m_files.getDataFolder().GetStdString());
        const std::uint64_t rowBytes = std::uint64_t(m_dims.x) * std::uint64_t(m_bytesPerVoxel);
        for (std::int32_t y = 0; y < m_dims.y; ++y)
            state.rows[static_cast<std::size_t>(y)] = {slice.rows[y], static_cast<std::size_t>(rowBytes)};
        if (!m_volume.write(0, rowBytes * std::uint64_t(m_dims.y) * std::uint64_t(z), state.rows))
            throw MemMngrAllocException();
        // Only the part that was copied counts.
        for (std::int32_t y = 0; y < m_dims.y; ++y)
            state.counts.add(reinterpret_cast<const std::uint8_t*>(slice.rows[y]),
                             static_cast<std::size_t>(m_dims.x));
    }

    const FileMngr& m_files;
    MemMngr& m_volume;
    const CglXYZ<std::int32_t> m_dims;
    const int m_bytesPerVoxel;
};

} // namespace

int CVolRenderApp::buildVolumeData(MemMngr& volume, const VolumeGeometryInfo& geometry,
                                   std::vector<std::uint64_t>& histogram, int volumeIdx, int nrSideBySide,
                                   int volumeNr, int total, std::size_t textureChannels)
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

    // Slices taken as they are are read on several threads.
    const bool asItIs = nrSideBySide == 1 && r.x == 1 && r.y == 1 && r.z == 1;
    const std::int32_t nrOut = std::min(dims.z, original.z);
    if (asItIs && nrOut >= 2 && std::uint32_t(nrOut) <= m_fileMngr.getNrSlices()) {
        if (sliceThreads(nrOut) > 1) {
            CglXYZ<std::int32_t> built = dims;
            built.z = nrOut;
            // The driver clears a new texture's memory: that runs here
            // while the slices are built. A lone channel then goes up as
            // its slices are done, a few megabytes at a time, rather than
            // all after the build.
            std::function<void()> reserve;
            std::function<void(std::int32_t)> fill;
            if (textureChannels > 0)
                reserve = [&] { GlVolumeData::reserveTexture(geometry, textureChannels); };
            if (textureChannels == 1) {
                const std::int32_t batch = static_cast<std::int32_t>(
                    std::clamp<std::uint64_t>(GlVolumeData::uploadSlabBytes / sliceBytes, 1, std::uint64_t(nrOut)));
                fill = [&, batch, sent = std::int32_t(0)](std::int32_t prefix) mutable {
                    if ((prefix - sent >= batch || prefix == nrOut) &&
                        GlVolumeData::fillReservedTexture(geometry, volume, prefix))
                        sent = prefix;
                };
            }
            return ParallelBuild(m_fileMngr, volume, built, geometry.bytesPerVoxel)
                .run(progress, histogram, reserve, fill);
        }
    }

    SliceSink sink(volume, sliceBytes, geometry.bytesPerVoxel);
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
    const int result = newSet ? GlVolumeData::appendSet(geometry, volumes) : GlVolumeData::appendToLastSet(geometry, volumes);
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
    GlVolumeData::updateTransFunctTex(mngr, volChanIdx);
    progress.stepCancelled();
    return 0;
}

void CVolRenderApp::reportUploadError()
{
    AfxMessageBox(formatString(IDS_UPLOAD_ERROR).c_str(), MB_OK | MB_ICONERROR);
}
