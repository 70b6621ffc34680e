#include "ExportConvertor.h"

#include "LargePages.h"
#include "MappedFile.h"
#include "TransFunctFile.h"
#include "VxmFormat.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <atomic>
#include <exception>
#include <future>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>

const std::array<char, 3> ExportConvertor::vxmMagic{'v', 'x', 'm'};

const std::map<int, std::map<int, ExportConvertor::LevelMask>> ExportConvertor::levelMasks{
    {1, {{1, LevelMask("00000011")}}},
    {2, {{1, LevelMask("00000111")}}},
    {3,
     {{1, LevelMask("00111111")},
      {2, LevelMask("00111100")},
      {3, LevelMask("00111100")},
      {4, LevelMask("00111100")}}},
};

namespace {

const ExportConvertor::LevelTable multiVolumeDims{{2, 1024}, {3, 1024}, {4, 2048}, {5, 4096}};

} // namespace

const ExportConvertor::VersionTable ExportConvertor::maxLevelDims{
    {1, {{1, {{0, 256}, {1, 256}}}}},
    {2, {{1, {{0, 256}, {1, 400}, {2, 1024}}}}},
    {3,
     {{1, {{0, 256}, {1, 400}, {2, 1024}, {3, 1024}, {4, 2048}, {5, 4096}}},
      {2, multiVolumeDims},
      {3, multiVolumeDims},
      {4, multiVolumeDims}}},
};

const ExportConvertor::VersionTable ExportConvertor::maxLevelMeanDims{
    {1, {{1, {{0, 128}, {1, 256}}}}},
    {2, {{1, {{0, 150}, {1, 240}, {2, 360}}}}},
    {3,
     {{1, {{0, 150}, {1, 240}, {2, 360}, {3, 512}, {4, 768}, {5, 1024}}},
      {2, {{2, 280}, {3, 400}, {4, 600}, {5, 800}}},
      {3, {{2, 240}, {3, 360}, {4, 540}, {5, 720}}},
      {4, {{2, 220}, {3, 320}, {4, 480}, {5, 640}}}}},
};

const std::map<int, std::uint32_t> ExportConvertor::chunkSizes{
    {0, 0x3600000}, {1, 0x3600000}, {2, 0x3600000}, {3, 0x3600000}, {4, 0x8000000}, {5, 0xFA00000},
};

int ExportConvertor::highestLevel(const LevelMask& mask)
{
    return static_cast<int>(std::bit_width(mask.to_ulong())) - 1;
}

std::int64_t ExportConvertor::meanLevelDim(const Dims& dims)
{
    const std::int64_t voxels = std::int64_t{dims[0]} * dims[1] * dims[2];
    return static_cast<std::int64_t>(std::ceil(std::pow(static_cast<double>(voxels), 1.0 / 3.0)));
}

namespace {

using LevelMask = ExportConvertor::LevelMask;
using Dims = ExportConvertor::Dims;

// What went wrong; each reader numbers these its own way.
enum class Fault {
    Read,
    Magic,
    Version,
    BitsPerVoxel,
    LevelMask,
    TransFunct,
    LevelDims,
    MeanDim,
    VoxelSize,
    Factor,
    VolumeCount,
    Level,
    Decompress,
    Stopped, // the caller's voxel sink asked to stop
};

struct VxmFault {
    Fault fault;
};

int infoCode(Fault fault)
{
    switch (fault) {
    case Fault::Read: return 1;
    case Fault::Magic: return 2;
    case Fault::Version: return 3;
    case Fault::BitsPerVoxel: return 4;
    case Fault::LevelMask: return 5;
    case Fault::TransFunct: return 6;
    case Fault::LevelDims: return 7;
    case Fault::MeanDim: return 8;
    case Fault::VoxelSize: return 9;
    case Fault::Factor: return 10;
    case Fault::VolumeCount: return 11;
    case Fault::Level:
    case Fault::Decompress:
    case Fault::Stopped: break;
    }
    throw std::logic_error("ExportConvertor::readVxmInfo() : unexpected fault.");
}

int dataCode(Fault fault)
{
    switch (fault) {
    case Fault::Read: return 1;
    case Fault::Magic: return 2;
    case Fault::Version: return 3;
    case Fault::BitsPerVoxel: return 4;
    case Fault::LevelMask: return 5;
    case Fault::Level: return 6;
    case Fault::TransFunct: return 7;
    case Fault::LevelDims: return 8;
    case Fault::MeanDim: return 9;
    case Fault::VoxelSize: return 10;
    case Fault::Factor: return 11;
    case Fault::Decompress: return 12;
    case Fault::VolumeCount: return 13;
    case Fault::Stopped: return -1;
    }
    throw std::logic_error("ExportConvertor::readVxmData() : unexpected fault.");
}

// Reads little-endian fields from the mapped file; every read is bounded by
// what is left of it, and running past the end is the reader's code 1.
class Cursor {
public:
    explicit Cursor(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    std::uint64_t remaining() const { return m_bytes.size() - m_pos; }

    const std::uint8_t* take(std::uint64_t n, Fault fault = Fault::Read)
    {
        if (n > remaining())
            throw VxmFault{fault};
        const auto* p = reinterpret_cast<const std::uint8_t*>(m_bytes.data() + m_pos);
        m_pos += static_cast<std::size_t>(n);
        return p;
    }
    void skip(std::uint64_t n) { take(n); }

    std::uint8_t u8() { return *take(1); }
    std::uint16_t u16()
    {
        const std::uint8_t* p = take(2);
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::uint32_t u32()
    {
        const std::uint8_t* p = take(4);
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    CglXYZ<float> xyz()
    {
        const float x = f32();
        const float y = f32();
        return {x, y, f32()};
    }

private:
    std::span<const std::byte> m_bytes;
    std::size_t m_pos = 0;
};

struct Header {
    int version;
    int nrVolumes;
    LevelMask allowed;
    const ExportConvertor::LevelTable* maxDims;
    const ExportConvertor::LevelTable* maxMeanDims;
};

Header selectTables(int version, int nrVolumes, const char* function)
{
    if (version < 1 || version > 3)
        throw std::logic_error(std::string(function) + "() : unexpected value for version.");
    return {version, nrVolumes, ExportConvertor::levelMasks.at(version).at(nrVolumes),
            &ExportConvertor::maxLevelDims.at(version).at(nrVolumes),
            &ExportConvertor::maxLevelMeanDims.at(version).at(nrVolumes)};
}

Header readHeader(Cursor& in, const char* function)
{
    const std::uint8_t* magic = in.take(vxm::magicSize);
    if (!std::equal(ExportConvertor::vxmMagic.begin(), ExportConvertor::vxmMagic.end(), magic))
        throw VxmFault{Fault::Magic};
    const int version = in.u16();
    if (version < 1 || version > 3)
        throw VxmFault{Fault::Version};
    if (in.u8() != vxm::bitsPerVoxel)
        throw VxmFault{Fault::BitsPerVoxel};
    int nrVolumes = 1;
    if (version == 3) {
        nrVolumes = in.u8();
        if (nrVolumes < 1 || nrVolumes > static_cast<int>(vxm::maxVolumes))
            throw VxmFault{Fault::VolumeCount};
        in.u16();
    }
    return selectTables(version, nrVolumes, function);
}

LevelMask readLevelMask(Cursor& in, const Header& header)
{
    const LevelMask mask(in.u8());
    if (mask.none() || (mask & ~header.allowed).any())
        throw VxmFault{Fault::LevelMask};
    return mask;
}

// A text ends at its first zero byte, if any.
std::string readText(Cursor& in)
{
    const std::uint8_t length = in.u8();
    const auto* text = reinterpret_cast<const char*>(in.take(length));
    return std::string(text, std::find(text, text + length, '\0'));
}

VxmContext readDescription(Cursor& in, const Header& header)
{
    VxmContext context;
    context.version = header.version;
    context.nrVolumes = header.nrVolumes;
    if (header.version < 3) {
        context.volumeNames = {std::string()};
        context.weights = {1.0f};
        return context;
    }
    if (in.u8() != 0) {
        const CglXYZ<float> rgb = in.xyz();
        context.backgroundColor.emplace(rgb.x, rgb.y, rgb.z);
    }
    const std::uint8_t nrLabels = in.u8();
    for (int i = 0; i < nrLabels; ++i)
        context.labels.push_back(readText(in));
    for (int v = 0; v < header.nrVolumes; ++v)
        context.volumeNames.push_back(readText(in));
    if (header.nrVolumes == 1) {
        context.weights = {1.0f};
    } else {
        for (int v = 0; v < header.nrVolumes; ++v)
            context.weights.push_back(in.f32());
    }
    return context;
}

std::vector<TransferFunction> readTransFuncts(Cursor& in, const Header& header)
{
    std::vector<TransferFunction> transFuncts;
    for (int v = 0; v < header.nrVolumes; ++v) {
        const std::uint8_t* block = in.take(vxm::transFunctBlockSize);
        TransferFunction transFunct(TransferFunction::VA);
        if (TransFunctFile::getInstance().readFromBuffer(block, vxm::transFunctBlockSize, transFunct) != 0)
            throw VxmFault{Fault::TransFunct};
        transFuncts.push_back(transFunct);
    }
    return transFuncts;
}

struct LevelRecord {
    Dims dims;
    CglXYZ<float> voxelSize;
    CglXYZ<float> factors;
};

bool allAtLeast(const CglXYZ<float>& v, double least)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(v[i]) || v[i] < least)
            return false;
    }
    return true;
}

// Reads the level's record, checks it and skips its histograms.
LevelRecord readLevelRecord(Cursor& in, const Header& header, int level)
{
    LevelRecord record{};
    const int maxDim = header.maxDims->at(level);
    for (auto& dim : record.dims) {
        dim = in.u16();
        if (dim > maxDim)
            throw VxmFault{Fault::LevelDims};
    }
    if (ExportConvertor::meanLevelDim(record.dims) > header.maxMeanDims->at(level))
        throw VxmFault{Fault::MeanDim};
    record.voxelSize = in.xyz();
    if (!allAtLeast(record.voxelSize, 1e-6))
        throw VxmFault{Fault::VoxelSize};
    record.factors = header.version >= 2 ? in.xyz() : CglXYZ<float>(1, 1, 1);
    if (!allAtLeast(record.factors, 1))
        throw VxmFault{Fault::Factor};
    in.skip(std::uint64_t{vxm::histogramBlockSize} * header.nrVolumes);
    return record;
}

std::uint64_t voxelBytes(const LevelRecord& record, const Header& header)
{
    return std::uint64_t(record.dims[0]) * std::uint64_t(record.dims[1]) * std::uint64_t(record.dims[2]) *
           std::uint64_t(header.nrVolumes);
}

// A compressed chunk that claims more bytes than the file has left is
// chunkFault; any other field past the end is a short file.
void skipVoxels(Cursor& in, const Header& header, std::uint64_t total, Fault chunkFault)
{
    if (header.version == 1) {
        in.skip(total);
        return;
    }
    int nrChunks = 1;
    if (header.version == 3) {
        in.u32();
        nrChunks = in.u8();
    }
    for (int k = 0; k < nrChunks; ++k)
        in.take(in.u32(), chunkFault);
}

// Deflate turns two bits into at most 258 bytes, so no stream inflates to
// more than 1032 times its size: a level that its streams cannot fill is
// refused before its buffer is allocated.
constexpr std::uint64_t maxInflateRatio = 1032;

struct Chunk {
    const std::uint8_t* bytes;
    std::uint32_t size;
};

// The voxels as they are produced, gathered in a buffer of a fixed size
// that is handed to the sink whenever it is full (and at the end). Without
// a sink the buffer is the whole destination.
class VoxelPieces {
public:
    VoxelPieces(std::uint8_t* buffer, std::uint64_t size, const ExportConvertor::VoxelSink* sink)
        : m_buffer(buffer), m_size(size), m_sink(sink)
    {
    }

    std::uint8_t* free() const { return m_buffer + m_used; }
    // Whether the buffer is the whole destination of total bytes, empty yet.
    bool isWhole(std::uint64_t total) const { return !m_sink && m_used == 0 && m_size >= total; }
    std::uint64_t room() const { return m_size - m_used; }
    void commit(std::uint64_t n)
    {
        m_used += n;
        if (m_used == m_size)
            flush();
    }
    void flush()
    {
        if (m_used != 0 && m_sink && !(*m_sink)(m_buffer, m_used))
            throw VxmFault{Fault::Stopped};
        m_used = 0;
    }

private:
    std::uint8_t* m_buffer;
    std::uint64_t m_size;
    std::uint64_t m_used = 0;
    const ExportConvertor::VoxelSink* m_sink;
};

struct InflateStream {
    z_stream stream{};
    InflateStream()
    {
        if (inflateInit(&stream) != Z_OK)
            throw VxmFault{Fault::Decompress};
    }
    ~InflateStream() { inflateEnd(&stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

// Inflates one chunk into at most room bytes of out; it must be one whole
// stream that fits. The bytes produced.
std::uint64_t inflateChunk(const Chunk& chunk, std::uint64_t room, VoxelPieces& out)
{
    platform::populateForReading(chunk.bytes, chunk.size);
    InflateStream inflater;
    z_stream& s = inflater.stream;
    s.next_in = const_cast<Bytef*>(chunk.bytes);
    s.avail_in = chunk.size;
    std::uint64_t produced = 0;
    for (;;) {
        if (produced == room) {
            // The room is full: only the stream's end may follow.
            Bytef probe = 0;
            s.next_out = &probe;
            s.avail_out = 1;
            if (inflate(&s, Z_NO_FLUSH) != Z_STREAM_END || s.avail_out != 1)
                throw VxmFault{Fault::Decompress};
            return produced;
        }
        const auto n = static_cast<uInt>(std::min<std::uint64_t>({room - produced, out.room(), 1u << 30}));
        s.next_out = out.free();
        s.avail_out = n;
        const int result = inflate(&s, Z_NO_FLUSH);
        const std::uint64_t made = n - s.avail_out;
        produced += made;
        out.commit(made);
        if (result == Z_STREAM_END)
            return produced;
        // Z_BUF_ERROR with output room left: the input ended early.
        if (result != Z_OK)
            throw VxmFault{Fault::Decompress};
    }
}

// Inflates one chunk into exactly room bytes at out: one whole stream
// that fills them and ends there. Faulting their pages in one by one as
// inflate reaches them would cost the kernel about as much as the
// inflating: they are made resident in one call, for a chunk of a few
// huge pages or more in huge pages and on a thread of its own, ahead of
// the inflate that follows it through them (a smaller one is worth neither
// the thread nor the kernel's search for huge pages).
void inflateInto(const Chunk& chunk, std::uint8_t* out, std::uint64_t room)
{
    constexpr std::uint64_t largeBytes = std::uint64_t(8) << 20;
    const auto size = static_cast<std::size_t>(room);
    if (room >= largeBytes)
        platform::adviseLargePages(out, size);
    std::future<void> resident;
    try {
        if (room >= largeBytes)
            resident = std::async(std::launch::async, [out, size] { platform::populateForWriting(out, size); });
    } catch (const std::system_error&) {
        // No thread to spare: the pages fault in as they are filled.
    }
    if (!resident.valid())
        platform::populateForWriting(out, size);
    VoxelPieces pieces(out, std::max<std::uint64_t>(room, 1), nullptr);
    if (inflateChunk(chunk, room, pieces) != room)
        throw VxmFault{Fault::Decompress};
}

// Hands n bytes to out in its pieces.
void feed(VoxelPieces& out, const std::uint8_t* bytes, std::uint64_t n)
{
    for (std::uint64_t done = 0; done < n;) {
        const std::uint64_t m = std::min(n - done, out.room());
        std::memcpy(out.free(), bytes + done, m);
        done += m;
        out.commit(m);
    }
}

unsigned nrInflateThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs job(i) for i in [0, count) on up to threads threads; the first
// fault of any of them is rethrown once all have ended.
template <class Job>
void runParallel(std::size_t count, unsigned threads, const Job& job)
{
    std::atomic<std::size_t> nextIndex{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (std::size_t i; !failed && (i = nextIndex++) < count;) {
            try {
                job(i);
            } catch (...) {
                failed = true;
                throw;
            }
        }
    };
    std::vector<std::future<void>> workers;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t)
        workers.push_back(std::async(std::launch::async, work));
    std::exception_ptr fault;
    try {
        work();
    } catch (...) {
        fault = std::current_exception();
    }
    for (auto& worker : workers) {
        try {
            worker.get();
        } catch (...) {
            if (!fault)
                fault = std::current_exception();
        }
    }
    if (fault)
        std::rethrow_exception(fault);
}

// Chunk k holds the bytes from k × chunkRoom on, as many as the level has
// left up to chunkRoom, and must inflate to exactly those: so the chunks
// are independent and inflate on all cores. Into a whole level they go
// straight to their places; into pieces for a sink, a few chunks at a time
// inflate to buffers of their own while the first of them streams to the
// sink, and the others follow it in order.
void inflateChunks(const std::vector<Chunk>& chunks, std::uint64_t chunkRoom, std::uint64_t total, VoxelPieces& out)
{
    std::vector<std::uint64_t> starts, rooms;
    std::uint64_t covered = 0;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const std::uint64_t start = std::min(total, k * chunkRoom);
        starts.push_back(start);
        rooms.push_back(std::min(chunkRoom, total - start));
        covered += rooms.back();
    }
    if (covered != total)
        throw VxmFault{Fault::Decompress};
    const unsigned threads = nrInflateThreads();
    if (out.isWhole(total)) {
        std::uint8_t* level = out.free();
        runParallel(chunks.size(), threads, [&](std::size_t k) { inflateInto(chunks[k], level + starts[k], rooms[k]); });
        out.commit(total);
        return;
    }
    for (std::size_t first = 0; first < chunks.size(); first += threads) {
        const std::size_t last = std::min<std::size_t>(chunks.size(), first + threads);
        std::vector<std::unique_ptr<std::uint8_t[]>> buffers(last - first);
        std::future<void> others = std::async(std::launch::async, [&] {
            runParallel(last - first - 1, threads - 1, [&](std::size_t i) {
                const std::size_t k = first + 1 + i;
                buffers[i + 1] = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::uint64_t>(rooms[k], 1));
                inflateInto(chunks[k], buffers[i + 1].get(), rooms[k]);
            });
        });
        std::exception_ptr fault;
        try {
            if (inflateChunk(chunks[first], rooms[first], out) != rooms[first])
                throw VxmFault{Fault::Decompress};
        } catch (...) {
            fault = std::current_exception();
        }
        try {
            others.get();
        } catch (...) {
            if (!fault)
                fault = std::current_exception();
        }
        if (fault)
            std::rethrow_exception(fault);
        for (std::size_t k = first + 1; k < last; ++k)
            feed(out, buffers[k - first].get(), rooms[k]);
    }
    out.flush();
}

void readVoxels(Cursor& in, const Header& header, std::uint64_t total, VoxelPieces& out)
{
    if (header.version == 1) {
        feed(out, in.take(total), total);
        out.flush();
        return;
    }
    std::vector<Chunk> chunks;
    std::uint64_t chunkRoom = total;
    std::uint64_t capacity = 0;
    const auto takeChunk = [&] {
        const std::uint32_t size = in.u32();
        chunks.push_back({in.take(size, Fault::Decompress), size});
        capacity += std::min(chunkRoom, size * maxInflateRatio);
    };
    if (header.version == 2) {
        takeChunk();
    } else {
        chunkRoom = in.u32();
        const int nrChunks = in.u8();
        for (int k = 0; k < nrChunks; ++k)
            takeChunk();
    }
    if (capacity < total)
        throw VxmFault{Fault::Decompress};
    inflateChunks(chunks, chunkRoom, total, out);
}

Cursor openFile(platform::MappedFile& file, const std::wstring& path)
{
    if (!file.open(path.c_str()))
        throw VxmFault{Fault::Read};
    return Cursor(file.bytes());
}

} // namespace

int ExportConvertor::readVxmInfo(const std::wstring& path, VxmContext& context, LevelMask& levelMask,
                                 std::vector<Dims>& dims, std::vector<CglXYZ<float>>& voxelSizes,
                                 std::vector<CglXYZ<float>>& factors)
{
    try {
        platform::MappedFile file;
        Cursor in = openFile(file, path);
        const Header header = readHeader(in, "ExportConvertor::readVxmInfo");
        const LevelMask mask = readLevelMask(in, header);
        VxmContext readContext = readDescription(in, header);
        readTransFuncts(in, header);
        std::vector<Dims> levelDims;
        std::vector<CglXYZ<float>> levelVoxelSizes;
        std::vector<CglXYZ<float>> levelFactors;
        for (int level = 0; level < static_cast<int>(mask.size()); ++level) {
            if (!mask[level])
                continue;
            const LevelRecord record = readLevelRecord(in, header, level);
            skipVoxels(in, header, voxelBytes(record, header), Fault::Read);
            levelDims.push_back(record.dims);
            levelVoxelSizes.push_back(record.voxelSize);
            levelFactors.push_back(record.factors);
        }
        context = std::move(readContext);
        levelMask = mask;
        dims = std::move(levelDims);
        voxelSizes = std::move(levelVoxelSizes);
        factors = std::move(levelFactors);
        return 0;
    } catch (const VxmFault& fault) {
        return infoCode(fault.fault);
    }
}

namespace {

// What readVxmData reads besides the voxels, kept until the whole level is read.
struct LevelRead {
    VxmContext context;
    std::vector<TransferFunction> transFuncts;
    LevelRecord record;
};

// Reads the level's description and record and hands the cursor, at its
// voxels, with the voxel count to readLevelVoxels.
template <class ReadVoxels>
LevelRead readLevel(const std::wstring& path, int level, ReadVoxels readLevelVoxels)
{
    platform::MappedFile file;
    Cursor in = openFile(file, path);
    const Header header = readHeader(in, "ExportConvertor::readVxmData");
    if (level > ExportConvertor::highestLevel(header.allowed))
        throw VxmFault{Fault::Level};
    const LevelMask mask = readLevelMask(in, header);
    if (level < 0)
        level = ExportConvertor::highestLevel(mask);
    if (!mask[level])
        throw VxmFault{Fault::Level};
    LevelRead read{readDescription(in, header), readTransFuncts(in, header), {}};
    for (int below = 0; below < level; ++below) {
        if (mask[below])
            skipVoxels(in, header, voxelBytes(readLevelRecord(in, header, below), header), Fault::Decompress);
    }
    read.record = readLevelRecord(in, header, level);
    readLevelVoxels(in, header, voxelBytes(read.record, header));
    return read;
}

// readLevel, with what it read besides the voxels handed to the caller; 0, or
// the result code of the fault that stopped it.
template <class ReadVoxels>
int readLevelInto(const std::wstring& path, int level, ReadVoxels readLevelVoxels, VxmContext& context,
                  std::vector<TransferFunction>& transFuncts, ExportConvertor::Dims& dims, CglXYZ<float>& voxelSize,
                  CglXYZ<float>& factors)
{
    try {
        LevelRead read = readLevel(path, level, readLevelVoxels);
        context = std::move(read.context);
        transFuncts = std::move(read.transFuncts);
        dims = read.record.dims;
        voxelSize = read.record.voxelSize;
        factors = read.record.factors;
        return 0;
    } catch (const VxmFault& fault) {
        return dataCode(fault.fault);
    }
}

} // namespace

int ExportConvertor::readVxmData(const std::wstring& path, int level, VxmContext& context,
                                 std::vector<TransferFunction>& transFuncts, Dims& dims,
                                 CglXYZ<float>& voxelSize, CglXYZ<float>& factors,
                                 std::unique_ptr<std::uint8_t[]>& data)
{
    std::unique_ptr<std::uint8_t[]> voxels;
    const int result = readLevelInto(
        path, level,
        [&](Cursor& in, const Header& header, std::uint64_t total) {
            voxels = std::make_unique_for_overwrite<std::uint8_t[]>(total);
            VoxelPieces out(voxels.get(), total, nullptr);
            readVoxels(in, header, total, out);
        },
        context, transFuncts, dims, voxelSize, factors);
    if (result == 0)
        data = std::move(voxels);
    return result;
}

int ExportConvertor::readVxmData(const std::wstring& path, int level, VxmContext& context,
                                 std::vector<TransferFunction>& transFuncts, Dims& dims,
                                 CglXYZ<float>& voxelSize, CglXYZ<float>& factors, std::uint64_t pieceBytes,
                                 const VoxelSink& sink)
{
    if (pieceBytes == 0)
        throw std::logic_error("ExportConvertor::readVxmData() : pieces of no bytes.");
    std::vector<std::uint8_t> buffer;
    return readLevelInto(
        path, level,
        [&](Cursor& in, const Header& header, std::uint64_t total) {
            buffer.resize(static_cast<std::size_t>(std::min(pieceBytes, std::max<std::uint64_t>(total, 1))));
            VoxelPieces out(buffer.data(), buffer.size(), &sink);
            readVoxels(in, header, total, out);
        },
        context, transFuncts, dims, voxelSize, factors);
}
