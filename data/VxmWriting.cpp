// Writing VXM files: the plan of resolution levels, the conversion of the
// resampled values to bytes and the file itself, whose chunks are deflated
// on all cores while the user-interface thread writes them in file order.
#include "ExportConvertor.h"

#include "AtomicFile.h"
#include "Paths.h"
#include "VxmFormat.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using Dims = ExportConvertor::Dims;
using LevelMask = ExportConvertor::LevelMask;

// The (value, index) pairs sorted by value; equal values keep the order
// x, y, z.
template <class T>
std::vector<std::pair<T, int>> sortWithIndex(const std::vector<T>& values)
{
    std::vector<std::pair<T, int>> sorted;
    for (std::size_t i = 0; i < values.size(); ++i)
        sorted.emplace_back(values[i], static_cast<int>(i));
    // stable_sort rather than sort keeps equal values in index order, so a tie picks x before y
    // before z; for {2, 1, 1} the result is (1, 1), (1, 2), (2, 0).
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

int smallestIndex(const std::vector<float>& values, const char* what)
{
    // The front pair holds the smallest value and, among ties, the lowest index; for {3, 2, 2}
    // this is 1. The result then indexes a three-element Dims.
    const int index = sortWithIndex(values).front().second;
    if (index < 0 || index > 2)
        throw std::logic_error(std::string("ExportConvertor::reduceVolume() : unexpected index into ") + what + ".");
    return index;
}

// Widened to 64 bits before multiplying, since 2048 cubed already exceeds the int range.
std::int64_t voxelCount(const Dims& dims) { return std::int64_t{dims[0]} * dims[1] * dims[2]; }

void reduce(const Dims& size, const Dims& factors, Dims& reduced)
{
    // Integer division truncates: a size of 500 with factor 3 gives 166, and the remaining 2
    // voxels are dropped.
    for (int i = 0; i < 3; ++i)
        reduced[i] = size[i] / factors[i];
}

// Equal steps: x and y move together, z catches up with them.
void raiseEqually(Dims& f)
{
    // With x and y equal, both rise while they are below z, otherwise z rises alone; (2, 2, 1)
    // goes to (2, 2, 2), then (2, 2, 3), then (3, 3, 3).
    if (f[0] == f[1]) {
        if (f[0] < f[2]) {
            ++f[0];
            ++f[1];
        } else {
            ++f[2];
        }
        return;
    }
    // With x and y apart, the smallest factor is raised, the lower axis on a tie: (1, 2, 1) raises
    // x.
    const std::vector<float> factors{float(f[0]), float(f[1]), float(f[2])};
    ++f[smallestIndex(factors, "reductList")];
}

// The anisotropy of the reduced voxel when factor c is raised by one.
float anisotropyRaising(const Dims& f, const CglXYZ<float>& voxelSize, int c)
{
    float w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = voxelSize[i] * static_cast<float>(f[i] + (i == c ? 1 : 0));
    return *std::max_element(w, w + 3) / *std::min_element(w, w + 3);
}

// Near cubes: of two equal factors the one whose raise keeps the voxel
// rounder goes first; a lagging factor catches up.
void raiseTowardsCubes(Dims& f, const CglXYZ<float>& voxelSize)
{
    // All three candidates are computed from the same current factors, so every branch below
    // compares raises from one state.
    const float a[3] = {anisotropyRaising(f, voxelSize, 0), anisotropyRaising(f, voxelSize, 1),
                        anisotropyRaising(f, voxelSize, 2)};
    const auto pairCase = [&](int p, int q, int other) {
        // When the third factor lags behind the equal pair, it is raised first. Otherwise the pair
        // member whose raise gives the lower anisotropy goes up, and q goes up on equal
        // anisotropy.
        if (f[other] < f[p])
            ++f[other];
        else
            ++f[a[q] > a[p] ? p : q];
    };
    // A worked case for voxel size (1, 1, 2). From (1, 1, 1) the anisotropies are 2, 2 and 4, so x
    // rises to (2, 1, 1). Then y and z are equal and x does not lag; raising y gives 1 against 4
    // for z, so the result is (2, 2, 1).
    if (f[0] == f[1] && f[1] == f[2])
        ++f[smallestIndex({a[0], a[1], a[2]}, "anisotropies")];
    else if (f[0] == f[1])
        pairCase(0, 1, 2);
    else if (f[0] == f[2])
        pairCase(0, 2, 1);
    else if (f[1] == f[2])
        pairCase(1, 2, 0);
    else
        ++f[smallestIndex({float(f[0]), float(f[1]), float(f[2])}, "reductions")];
}

} // namespace

bool ExportConvertor::reduceVolume(int method, const Dims& size, const CglXYZ<float>& voxelSize, int maxDim,
                                   int maxMeanDim, Dims& reduced, Dims& factors)
{
    // Method 0 raises factors in equal steps; method 1 keeps the reduced voxels near cubes.
    if (method != 0 && method != 1)
        throw std::logic_error("ExportConvertor::reduceVolume() : unexpected value for method.");
    Dims f{};
    for (int i = 0; i < 3; ++i)
        f[i] = std::max(1, static_cast<int>(std::ceil(static_cast<double>(size[i]) / maxDim)));
    Dims r{};
    reduce(size, f, r);
    // The mean-edge limit is applied to the voxel count: maxMeanDim 256 allows 16,777,216 reduced
    // voxels.
    const std::int64_t limit = std::int64_t{maxMeanDim} * maxMeanDim * maxMeanDim;
    // Each pass raises one factor, or x and y together, and recomputes the size until the count
    // fits. From 1000×1000×500 with maxDim 512 and maxMeanDim 256, method 0 goes through factors
    // (2,2,1), (2,2,2), (2,2,3), (3,3,3) and (3,3,4), stopping at 333×333×125.
    while (voxelCount(r) > limit) {
        if (method == 0)
            raiseEqually(f);
        else
            raiseTowardsCubes(f, voxelSize);
        reduce(size, f, r);
    }
    reduced = r;
    factors = f;
    // The return is always true; an invalid method is reported by the throw above instead.
    return true;
}

ExportConvertor::LevelPlan ExportConvertor::planLevels(int version, int nrVolumes, int mode, const Dims& size,
                                                       const CglXYZ<float>& voxelSize)
{
    if (mode < 0 || mode > 3)
        throw std::logic_error("ExportConvertor::convertToVxmData(): invalid value for mode.");
    // The tables are indexed by version and then by volume count; at() throws std::out_of_range
    // for a pair with no entry.
    LevelMask allowed = levelMasks.at(version).at(nrVolumes);
    // Modes 2 and 3 remove levels 4 and 5 from a version 3 file's candidates.
    if (version == 3 && (mode == 2 || mode == 3)) {
        allowed.reset(4);
        allowed.reset(5);
    }
    const LevelTable& maxDims = maxLevelDims.at(version).at(nrVolumes);
    const LevelTable& maxMeanDims = maxLevelMeanDims.at(version).at(nrVolumes);
    // Version 1 uses equal-step reduction; later versions use the near-cube strategy.
    const int method = version == 1 ? 0 : 1;
    LevelPlan plan;
    Dims previous{-1, -1, -1};
    for (int level = 0; level < static_cast<int>(allowed.size()); ++level) {
        if (!allowed[level])
            continue;
        Dims reduced{}, factors{};
        reduceVolume(method, size, voxelSize, maxDims.at(level), maxMeanDims.at(level), reduced, factors);
        // A level whose factors repeat the last kept level's would store the same voxels again, so
        // it is skipped. previous starts at -1 and factors are at least 1, so the first allowed
        // level is always kept.
        if (factors == previous)
            continue;
        plan.mask.set(level);
        plan.sizes.push_back(reduced);
        plan.factors.push_back(factors);
        // The stored voxel size is the source voxel size scaled by each axis's factor.
        plan.voxelSizes.emplace_back(voxelSize.x * factors[0], voxelSize.y * factors[1], voxelSize.z * factors[2]);
        previous = factors;
    }
    // Modes 1 and 3 keep only the last level planned, whose entries sit at the back of each
    // vector.
    if ((mode == 1 || mode == 3) && plan.sizes.size() > 1) {
        const int highest = highestLevel(plan.mask);
        plan.mask = LevelMask().set(highest);
        plan.sizes = {plan.sizes.back()};
        plan.factors = {plan.factors.back()};
        plan.voxelSizes = {plan.voxelSizes.back()};
    }
    return plan;
}

int ExportConvertor::convertFloatToByte(const float* source, std::uint8_t* destination, std::uint64_t valuesPerSlice,
                                        std::uint64_t slices, IPlgProgress& progress)
{
    // Cancellation is checked once per slice, before that slice is converted, so a cancelled run
    // returns 1 with the earlier slices already written.
    for (std::uint64_t z = 0; z < slices; ++z) {
        if (progress.IsCancelled())
            return 1;
        for (std::uint64_t i = 0; i < valuesPerSlice; ++i)
            *destination++ = static_cast<std::uint8_t>(static_cast<std::int64_t>(*source++ * 255.0f + 0.5f));
        progress.StepIt();
    }
    return 0;
}

namespace {

// Unsigned little-endian numbers and floats to a stream.
class Out {
public:
    explicit Out(std::ostream& out) : m_out(out) {}
    void bytes(const void* data, std::size_t n) { m_out.write(static_cast<const char*>(data), std::streamsize(n)); }
    void u8(std::uint8_t v) { bytes(&v, 1); }
    void u16(std::uint16_t v)
    {
        // The low byte goes first: 0x0102 is written as 02 01.
        const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        bytes(b, 2);
    }
    void u32(std::uint32_t v)
    {
        const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        bytes(b, 4);
    }
    // The float's bits are written unchanged, in the same byte order as u32.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void text(const std::string& s)
    {
        // The length is a one-byte prefix; texts over 255 bytes are refused by isConsistent before
        // anything is written.
        u8(static_cast<std::uint8_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void zeros(std::size_t n)
    {
        static const char none[256] = {};
        // Bytes are written from a 256-byte block of zeros: 600 bytes go out as 256, 256 and 88.
        for (; n > 0; n -= std::min(n, sizeof none))
            bytes(none, std::min(n, sizeof none));
    }

private:
    std::ostream& m_out;
};

void checkWriteArguments(const VxmContext& context, const std::vector<std::vector<std::uint8_t>>& blocks,
                         const LevelMask& mask, const std::vector<std::vector<std::vector<float>>>& histograms,
                         std::size_t nrVoxelLevels, std::size_t nrSizes, std::size_t nrVoxelSizes,
                         std::size_t nrFactors)
{
    // Each failed check here throws; only the later checks of level limits, file opening and
    // writing return 2.
    if (context.version < 1 || context.version > 3)
        throw std::runtime_error("ExportConvertor::writeVxmData() : invalid value for version.");
    // Every per-level vector needs one entry per set bit of the mask, because levelsFitVersion and
    // the writing loop index them in mask order.
    const std::size_t levels = mask.count();
    if (histograms.size() != levels || nrVoxelLevels != levels || nrSizes != levels || nrVoxelSizes != levels ||
        nrFactors != levels)
        throw std::runtime_error("ExportConvertor::writeVxmData() : nr of levels is not consistent.");
    if (context.nrVolumes > 1 && context.version < 3)
        throw std::logic_error("ExportConvertor::writeVxmData(): multiple volumes requires version >= 3.");
    if (context.nrVolumes < 1 || context.nrVolumes > static_cast<int>(vxm::maxVolumes))
        throw std::logic_error("ExportConvertor::writeVxmData(): invalid value for nr of volumes.");
    if (blocks.size() != static_cast<std::size_t>(context.nrVolumes))
        throw std::logic_error(
            "ExportConvertor::writeVxmData(): nr of transfer functtions is not consistent with nr of volumes.");
    for (const auto& levelHistograms : histograms)
        if (levelHistograms.size() != static_cast<std::size_t>(context.nrVolumes))
            throw std::logic_error("ExportConvertor::writeVxmData(): nr of volumes is not consistent.");
    if (!context.isConsistent())
        throw std::logic_error("ExportConvertor::writeVxmData(): vxmContext is inconsistent.");
    // Each block is written padded to the fixed block size, so a longer one would not fit its
    // slot.
    for (const auto& block : blocks)
        if (block.size() > vxm::transFunctBlockSize)
            throw std::logic_error("ExportConvertor::writeVxmData(): transfer function too long for its block.");
}

// Whether the readers take the levels: the version's levels and, per level,
// its limits of size and mean edge, positive voxel sizes and factors of at
// least 1. A file they would refuse is not written.
bool levelsFitVersion(const VxmContext& context, const LevelMask& mask, const std::vector<Dims>& sizes,
                      const std::vector<CglXYZ<float>>& voxelSizes, const std::vector<Dims>& factors)
{
    const LevelMask allowed = ExportConvertor::levelMasks.at(context.version).at(context.nrVolumes);
    // An empty mask, or a bit outside the version's allowed levels, fails the check.
    if (mask.none() || (mask & ~allowed).any())
        return false;
    const auto& maxDims = ExportConvertor::maxLevelDims.at(context.version).at(context.nrVolumes);
    const auto& maxMeanDims = ExportConvertor::maxLevelMeanDims.at(context.version).at(context.nrVolumes);
    // k walks the per-level vectors while level walks the mask bits.
    std::size_t k = 0;
    for (int level = 0; level < static_cast<int>(mask.size()); ++level) {
        if (!mask[level])
            continue;
        for (int i = 0; i < 3; ++i) {
            if (sizes[k][i] < 0 || sizes[k][i] > maxDims.at(level))
                return false;
            // The comparison is negated so that NaN also fails; infinity is caught separately.
            if (!(voxelSizes[k][i] >= 1e-6f) || !std::isfinite(voxelSizes[k][i]))
                return false;
            if (factors[k][i] < 1)
                return false;
        }
        if (ExportConvertor::meanLevelDim(sizes[k]) > maxMeanDims.at(level))
            return false;
        ++k;
    }
    return true;
}

void writeHeader(Out& out, const VxmContext& context, const LevelMask& mask)
{
    // The field order follows the header layout in VxmFormat.h; version 3 inserts the volume count
    // and a zero reserved word before the mask.
    out.bytes(ExportConvertor::vxmMagic.data(), vxm::magicSize);
    out.u16(static_cast<std::uint16_t>(context.version));
    out.u8(vxm::bitsPerVoxel);
    if (context.version == 3) {
        out.u8(static_cast<std::uint8_t>(context.nrVolumes));
        out.u16(0);
    }
    // Only the low byte of the mask is stored.
    out.u8(static_cast<std::uint8_t>(mask.to_ulong()));
}

void writeDescription(Out& out, const VxmContext& context)
{
    // A flag byte of 1 announces three float colour components; after 0 the label count follows
    // directly.
    out.u8(context.backgroundColor ? 1 : 0);
    if (context.backgroundColor) {
        out.f32(context.backgroundColor->r);
        out.f32(context.backgroundColor->g);
        out.f32(context.backgroundColor->b);
    }
    out.u8(static_cast<std::uint8_t>(context.labels.size()));
    for (const std::string& label : context.labels)
        out.text(label);
    for (const std::string& name : context.volumeNames)
        out.text(name);
    // A single volume has no weights in the file.
    if (context.nrVolumes > 1)
        for (float weight : context.weights)
            out.f32(weight);
}

// One piece of a level's voxels that becomes one zlib stream.
struct ChunkJob {
    const std::uint8_t* bytes;
    std::uint64_t size;
};

struct Cancelled {};

// A compressed chunk; the buffer is only as resident as the bytes written.
struct Stream {
    std::unique_ptr<std::uint8_t[]> bytes;
    // This counts the bytes of the buffer actually filled; the rest of the allocation stays
    // uninitialised.
    std::size_t size = 0;
};

// Deflates a chunk as zlib's compress does (one stream, default level),
// in slices of input so that a cancel stops it soon.
Stream deflateChunk(const ChunkJob& job, const std::atomic<bool>& stop)
{
    z_stream s{};
    // Every zlib failure here surfaces as std::bad_alloc, which writeVxmData does not catch.
    if (deflateInit(&s, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    // deflateBound gives the largest stream this input can produce, so one buffer holds the whole
    // output.
    const uLong bound = deflateBound(&s, static_cast<uLong>(job.size));
    Stream out{std::make_unique_for_overwrite<std::uint8_t[]>(bound), 0};
    // Input goes in 4 MiB slices (1 << 22 bytes); a 10,000,000-byte chunk takes three deflate
    // calls and three cancel checks.
    constexpr std::uint64_t slice = 1u << 22;
    s.next_out = out.bytes.get();
    s.avail_out = static_cast<uInt>(bound);
    std::uint64_t done = 0;
    int result = Z_OK;
    do {
        // The stop flag is checked before each slice, and the stream is freed before the throw.
        if (stop) {
            deflateEnd(&s);
            throw Cancelled{};
        }
        const std::uint64_t n = std::min(slice, job.size - done);
        s.next_in = const_cast<Bytef*>(job.bytes + done);
        s.avail_in = static_cast<uInt>(n);
        done += n;
        // The output has room for the whole stream, so each call takes all
        // of its input.
        result = deflate(&s, done == job.size ? Z_FINISH : Z_NO_FLUSH);
    } while (result == Z_OK && s.avail_in == 0 && done < job.size);
    // total_out counts every byte deflate produced across all calls. The last slice was passed
    // with Z_FINISH, and only Z_STREAM_END counts as success.
    out.size = s.total_out;
    deflateEnd(&s);
    if (result != Z_STREAM_END)
        throw std::bad_alloc();
    return out;
}

// Deflates the chunks in order on a few threads at a time; the chunks are
// taken back in the same order. At most `window` chunks are started and not
// yet taken, which bounds the compressed bytes held at once.
class ParallelDeflate {
public:
    // The window holds one job per hardware thread, or 1 where the count is reported as 0; the
    // first window of jobs starts at once.
    explicit ParallelDeflate(std::vector<ChunkJob> jobs)
        : m_jobs(std::move(jobs)), m_window(std::max(1u, std::thread::hardware_concurrency()))
    {
        fill();
    }
    ~ParallelDeflate()
    {
        // Running jobs see the stop flag at their next slice and throw Cancelled. Waiting here
        // keeps them from reading m_stop after the object is gone, and their results are dropped
        // without get().
        m_stop = true;
        for (auto& f : m_running)
            f.wait();
    }
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // The next chunk's stream; progress (may be null) is asked while waiting,
    // and a cancel throws Cancelled.
    Stream next(IPlgProgress* progress)
    {
        // Chunks come back strictly in job order. The caller calls next at most once per job,
        // since front() needs a running future.
        std::future<Stream>& head = m_running.front();
        using namespace std::chrono_literals;
        // With a progress object the wait polls every 50 ms to check for a cancel; without one it
        // waits in long stretches.
        while (head.wait_for(progress ? 50ms : 1h) != std::future_status::ready)
            if (progress && progress->IsCancelled())
                throw Cancelled{};
        // get() rethrows a worker's exception, such as Cancelled or std::bad_alloc.
        Stream stream = head.get();
        m_running.pop_front();
        // Taking a stream frees a window slot, so the next job starts now.
        fill();
        return stream;
    }

private:
    void fill()
    {
        while (m_running.size() < m_window && m_started < m_jobs.size()) {
            const ChunkJob job = m_jobs[m_started++];
            // The job is copied into its task. The task reads m_stop through this, which the
            // destructor's wait keeps valid.
            m_running.push_back(std::async(std::launch::async, [this, job] { return deflateChunk(job, m_stop); }));
        }
    }

    std::vector<ChunkJob> m_jobs;
    std::size_t m_window;
    std::size_t m_started = 0;
    std::deque<std::future<Stream>> m_running;
    std::atomic<bool> m_stop{false};
};

struct LevelLayout {
    int level;
    // These are the bytes of the level: one byte per voxel per volume.
    std::uint64_t total;
    std::uint64_t chunkSize; // version 3
    // The count is 0 for version 1, which stores raw voxels, and for an empty level.
    int nrChunks;
};

std::vector<LevelLayout> layoutLevels(const VxmContext& context, const LevelMask& mask,
                                      const std::vector<Dims>& sizes)
{
    std::vector<LevelLayout> layouts;
    std::size_t k = 0;
    for (int level = 0; level < static_cast<int>(mask.size()); ++level) {
        if (!mask[level])
            continue;
        const Dims& d = sizes[k++];
        const std::uint64_t total = std::uint64_t(d[0]) * std::uint64_t(d[1]) * std::uint64_t(d[2]) *
                                    std::uint64_t(context.nrVolumes);
        // Versions 1 and 2 keep the whole level as one piece; version 3 caps the chunk at the
        // level's table size.
        std::uint64_t chunk = total;
        if (context.version == 3)
            chunk = std::min<std::uint64_t>(total, ExportConvertor::chunkSizes.at(level));
        // Ceiling division: a total of 10,000,000 with chunks of 4,194,304 gives 3 chunks, the
        // last one of 1,611,392 bytes.
        const int nrChunks = context.version == 1 ? 0 : chunk == 0 ? 0 : int((total + chunk - 1) / chunk);
        // The count is stored in a uint8, so more than 255 chunks cannot be written.
        if (nrChunks > 255)
            throw std::logic_error("ExportConvertor::writeVxmData(): too many chunks in a level.");
        layouts.push_back({level, total, chunk, nrChunks});
    }
    return layouts;
}

std::vector<ChunkJob> chunkJobs(const std::vector<LevelLayout>& layouts,
                                const std::vector<std::unique_ptr<std::uint8_t[]>>& voxels)
{
    // Jobs are listed level by level and chunk by chunk, the same order in which writeVxmData
    // takes streams from ParallelDeflate.
    std::vector<ChunkJob> jobs;
    for (std::size_t k = 0; k < layouts.size(); ++k)
        for (int c = 0; c < layouts[k].nrChunks; ++c) {
            const std::uint64_t from = std::uint64_t(c) * layouts[k].chunkSize;
            // The last chunk takes only what is left of the level.
            jobs.push_back({voxels[k].get() + from, std::min(layouts[k].chunkSize, layouts[k].total - from)});
        }
    return jobs;
}

// The progress of writing: level k (from 1) advances by 2k² in steps.
class WriteProgress {
public:
    explicit WriteProgress(IPlgProgress* progress) : m_progress(progress) {}
    void checkCancel()
    {
        if (m_progress && m_progress->IsCancelled())
            throw Cancelled{};
    }
    void advance(int by)
    {
        m_pos += by;
        if (m_progress)
            m_progress->SetPos(m_pos);
    }
    void endLevel(int k)
    {
        // The position jumps to the level's exact end, so rounding in the per-chunk shares never
        // accumulates: after levels 1, 2 and 3 it stands at 2, 10 and 28.
        m_levelEnd += 2 * k * k;
        m_pos = m_levelEnd;
        if (m_progress)
            m_progress->SetPos(m_pos);
    }
    IPlgProgress* get() const { return m_progress; }

private:
    IPlgProgress* m_progress;
    int m_pos = 0;
    int m_levelEnd = 0;
};

void writeLevelRecord(Out& out, const VxmContext& context, const Dims& size, const CglXYZ<float>& voxelSize,
                      const Dims& factors, const std::vector<std::vector<float>>& histograms)
{
    for (int i = 0; i < 3; ++i)
        out.u16(static_cast<std::uint16_t>(size[i]));
    for (int i = 0; i < 3; ++i)
        out.f32(voxelSize[i]);
    if (context.version >= 2)
        for (int i = 0; i < 3; ++i)
            out.f32(static_cast<float>(factors[i]));
    // There is one histogram per volume, in volume order.
    for (const std::vector<float>& histogram : histograms) {
        for (std::size_t b = 0; b < vxm::histogramBins; ++b)
            out.f32(b < histogram.size() ? histogram[b] : 0.0f);
    }
}

} // namespace

int ExportConvertor::writeVxmData(const std::wstring& path, const VxmContext& context,
                                  const std::vector<std::vector<std::uint8_t>>& transFunctBlocks,
                                  const LevelMask& levelMask,
                                  const std::vector<std::vector<std::vector<float>>>& histograms,
                                  const std::vector<std::unique_ptr<std::uint8_t[]>>& voxels,
                                  const std::vector<Dims>& sizes, const std::vector<CglXYZ<float>>& voxelSizes,
                                  const std::vector<Dims>& factors, IPlgProgress* progress)
{
    // Argument mismatches throw. A level set the readers would refuse, a file that cannot be
    // opened or a failed write return 2, a cancel returns 1, and 0 means the file was committed.
    checkWriteArguments(context, transFunctBlocks, levelMask, histograms, voxels.size(), sizes.size(),
                        voxelSizes.size(), factors.size());
    if (!levelsFitVersion(context, levelMask, sizes, voxelSizes, factors))
        return 2;
    const std::vector<LevelLayout> layouts = layoutLevels(context, levelMask, sizes);
    // Everything goes to an AtomicFile, which is committed only at the very end, after every part
    // is written and the stream is still good.
    platform::AtomicFile file(platform::toNativePath(path));
    if (!file.isOpen())
        return 2;
    std::ostream& stream = file.stream();
    Out out(stream);
    WriteProgress steps(progress);
    try {
        writeHeader(out, context, levelMask);
        if (context.version == 3)
            writeDescription(out, context);
        for (const auto& block : transFunctBlocks) {
            out.bytes(block.data(), block.size());
            // Each transfer function occupies a fixed 2061-byte block, with its unused tail filled
            // with zeros.
            out.zeros(vxm::transFunctBlockSize - block.size());
        }
        steps.checkCancel();
        // Compression of all levels starts before any level record is written, so later chunks
        // deflate while earlier ones are written; version 1 has nothing to compress. Because the
        // deflater lives inside the try, its destructor stops outstanding jobs before return 1.
        ParallelDeflate deflater(context.version == 1 ? std::vector<ChunkJob>() : chunkJobs(layouts, voxels));
        for (std::size_t k = 0; k < layouts.size(); ++k) {
            const LevelLayout& layout = layouts[k];
            // Levels are counted from 1 for the progress weight of 2k².
            const int position = static_cast<int>(k) + 1;
            writeLevelRecord(out, context, sizes[k], voxelSizes[k], factors[k], histograms[k]);
            if (context.version == 1) {
                out.bytes(voxels[k].get(), layout.total);
                steps.checkCancel();
            } else {
                if (context.version == 3) {
                    out.u32(static_cast<std::uint32_t>(layout.chunkSize));
                    out.u8(static_cast<std::uint8_t>(layout.nrChunks));
                }
                // Each chunk advances the progress twice by k²/nrChunks, rounded down. Level 3
                // with 4 chunks moves 2 per step, 16 in all, and endLevel makes up the rest to 18.
                const int share = position * position / std::max(1, layout.nrChunks);
                for (int c = 0; c < layout.nrChunks; ++c) {
                    // Streams arrive in chunkJobs order, which matches the order the chunks are
                    // written here.
                    const Stream chunk = deflater.next(steps.get());
                    steps.checkCancel();
                    steps.advance(share);
                    out.u32(static_cast<std::uint32_t>(chunk.size));
                    out.bytes(chunk.bytes.get(), chunk.size);
                    steps.checkCancel();
                    steps.advance(share);
                }
            }
            // A failed write ends the run with 2 before more chunks are taken.
            if (!stream)
                return 2;
            steps.endLevel(position);
        }
    } catch (const Cancelled&) {
        return 1;
    }
    if (!stream)
        return 2;
    // commit returning 0 means success; any other value is reported as 2.
    return file.commit() == 0 ? 0 : 2;
}
