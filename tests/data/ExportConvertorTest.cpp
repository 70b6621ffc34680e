/*
 * Tests the VXM readers of ExportConvertor against files built by VxmTestFile. The info reader
 * returns a context, a level mask and per-level dims, voxel sizes and factors. The data reader
 * returns one level's voxels, either in a buffer it allocates or in pieces passed to a callback.
 * Each test writes its bytes to volume.vxm in a temporary directory and calls a reader on that
 * path, comparing return codes and outputs with what the builder stored. The cases span versions 1
 * to 3, one or several volumes, chunked streams, truncated or damaged files and the field limits,
 * and the two readers number their failures differently.
 */
#include "ExportConvertor.h"

#include "TestSupport.h"
#include "VxmTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace dravo::test;
using Dims = ExportConvertor::Dims;
using LevelMask = ExportConvertor::LevelMask;

Bytes pattern(std::size_t n, int seed)
{
    // Bytes i * 7 + seed, wrapping at 256, so that levels with different indexes hold different
    // voxels.
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return b;
}

VxmTestLevel makeLevel(int index, std::uint16_t w, std::uint16_t h, std::uint16_t d, int nrVolumes = 1)
{
    // Voxel size, factors and bytes all depend on the index, so a reader that returns the wrong
    // level fails the comparison. The voxel count is w * h * d for each of nrVolumes volumes.
    VxmTestLevel level;
    level.level = index;
    level.dims = {w, h, d};
    level.voxelSize = {0.25f * (index + 1), 0.5f, 0.75f};
    // For indexes 0..5 these factors stay at least 1; the fault table expects a factor below 1 to
    // be refused.
    level.factors = {float(6 - index), 1, 2};
    level.voxels = pattern(std::size_t{w} * h * d * nrVolumes, index);
    return level;
}

TransferFunction colouredFunction(COLORREF color)
{
    TransferFunction tf(TransferFunction::VA);
    tf.setBaseColor(color);
    return tf;
}

// Transfer functions are compared through these encoded bytes, not member by member.
Bytes encoded(const TransferFunction& tf)
{
    Bytes bytes;
    TransFunctFile::getInstance().writeToBuffer(tf, bytes);
    return bytes;
}

// Outputs of readVxmInfo and its code. The vectors hold one entry per stored level, in ascending
// level order.
struct Info {
    int code;
    VxmContext context;
    LevelMask mask;
    std::vector<Dims> dims;
    std::vector<CglXYZ<float>> voxelSizes;
    std::vector<CglXYZ<float>> factors;
};

// Outputs of the buffered readVxmData. bytes receives the reader's allocation, sized for the
// level's voxels of every volume.
struct Data {
    int code;
    VxmContext context;
    std::vector<TransferFunction> transFuncts;
    Dims dims{};
    CglXYZ<float> voxelSize;
    CglXYZ<float> factors;
    std::unique_ptr<std::uint8_t[]> bytes;
};

class VxmReadTest : public ::testing::Test {
protected:
    std::wstring write(const Bytes& bytes)
    {
        // Every call overwrites the same file, so a path only refers to the most recently written
        // bytes.
        const auto path = dir / "volume.vxm";
        writeFile(path, std::string(bytes.begin(), bytes.end()));
        return path.wstring();
    }

    Info info(const Bytes& bytes) { return infoOf(write(bytes)); }
    Data data(const Bytes& bytes, int level) { return dataOf(write(bytes), level); }

    static Info infoOf(const std::wstring& path)
    {
        Info r{};
        r.code = ExportConvertor::readVxmInfo(path, r.context, r.mask, r.dims, r.voxelSizes, r.factors);
        return r;
    }
    static Data dataOf(const std::wstring& path, int level)
    {
        Data r{};
        r.code = ExportConvertor::readVxmData(path, level, r.context, r.transFuncts, r.dims, r.voxelSize,
                                              r.factors, r.bytes);
        return r;
    }

    TempDir dir;
};

void expectLevel(const VxmTestLevel& level, const Dims& dims, const CglXYZ<float>& voxelSize,
                 const CglXYZ<float>& factors, int version)
{
    EXPECT_EQ(dims, (Dims{level.dims[0], level.dims[1], level.dims[2]}));
    EXPECT_EQ(voxelSize, CglXYZ<float>(level.voxelSize[0], level.voxelSize[1], level.voxelSize[2]));
    const CglXYZ<float> stored(level.factors[0], level.factors[1], level.factors[2]);
    // For version 1 the readers must report factors 1, 1, 1, whatever the level was built with.
    EXPECT_EQ(factors, version == 1 ? CglXYZ<float>(1, 1, 1) : stored);
}

struct RoundTripCase {
    const char* name;
    VxmTestFile file;
};

std::vector<RoundTripCase> roundTripCases()
{
    // Histogram bytes and chunk sizes vary per level where the version has them, and none of this
    // may change the voxels read back.
    std::vector<RoundTripCase> cases;
    VxmTestFile v1;
    v1.version = 1;
    v1.levels = {makeLevel(0, 3, 2, 2), makeLevel(1, 6, 4, 3)};
    cases.push_back({"version 1, raw voxels", v1});

    VxmTestFile v2;
    v2.version = 2;
    v2.levels = {makeLevel(0, 2, 2, 2), makeLevel(1, 4, 3, 2), makeLevel(2, 8, 5, 3)};
    v2.levels[1].histogramByte = 0xFF;
    cases.push_back({"version 2, one stream", v2});

    VxmTestFile v3;
    for (int i = 0; i <= 5; ++i)
        v3.levels.push_back(makeLevel(i, std::uint16_t(i + 1), 3, 2));
    v3.levels[5].chunkSize = 7;
    v3.levels[3].histogramByte = 0xA5;
    cases.push_back({"version 3, one volume, six levels", v3});

    VxmTestFile multi;
    multi.nrVolumes = 3;
    multi.names = {"bone", "soft", "metal"};
    multi.weights = {0.5f, 0.25f, 0.25f};
    // Volume v gets colour 0xFF << 8 * v, the formula the round-trip test uses to rebuild the
    // expected function.
    multi.transFunctBlocks = {vxmTransFunctBlock(colouredFunction(0x0000FF)),
                              vxmTransFunctBlock(colouredFunction(0x00FF00)),
                              vxmTransFunctBlock(colouredFunction(0xFF0000))};
    multi.levels = {makeLevel(2, 3, 3, 3, 3), makeLevel(4, 5, 4, 3, 3)};
    multi.levels[1].chunkSize = 32;
    multi.levels[1].histogramByte = 0x7F;
    cases.push_back({"version 3, three volumes in chunks", multi});
    return cases;
}

TEST_F(VxmReadTest, ReadsBackWhatEachVersionStores)
{
    // Info must flag each stored level in the mask and describe it in order. Data must return the
    // same level, one transfer function per volume (the default VA function when the file has
    // none) and the same volume names.
    for (const auto& [name, file] : roundTripCases()) {
        SCOPED_TRACE(name);
        const std::wstring path = write(file.build());
        const Info in = infoOf(path);
        ASSERT_EQ(in.code, 0);
        EXPECT_EQ(in.context.version, file.version);
        EXPECT_EQ(in.context.nrVolumes, file.nrVolumes);
        EXPECT_EQ(in.mask.count(), file.levels.size());
        ASSERT_EQ(in.dims.size(), file.levels.size());
        for (std::size_t i = 0; i < file.levels.size(); ++i) {
            EXPECT_TRUE(in.mask[file.levels[i].level]);
            expectLevel(file.levels[i], in.dims[i], in.voxelSizes[i], in.factors[i], file.version);
        }
        for (const VxmTestLevel& level : file.levels) {
            SCOPED_TRACE(level.level);
            const Data d = dataOf(path, level.level);
            ASSERT_EQ(d.code, 0);
            expectLevel(level, d.dims, d.voxelSize, d.factors, file.version);
            EXPECT_EQ(Bytes(d.bytes.get(), d.bytes.get() + level.voxels.size()), level.voxels);
            ASSERT_EQ(d.transFuncts.size(), std::size_t{file.nrVolumes});
            for (int v = 0; v < file.nrVolumes; ++v) {
                const Bytes expected = file.transFunctBlocks.empty()
                                           ? encoded(TransferFunction(TransferFunction::VA))
                                           : encoded(colouredFunction(0xFFu << 8 * v));
                EXPECT_EQ(encoded(d.transFuncts[v]), expected);
            }
            EXPECT_EQ(d.context.volumeNames, in.context.volumeNames);
        }
    }
}

TEST_F(VxmReadTest, DescriptionOfEachVersion)
{
    VxmTestFile v2;
    v2.version = 2;
    v2.levels = {makeLevel(0, 2, 2, 2)};
    // A version 2 file must read as one unnamed volume with weight 1, no labels and no background
    // colour.
    const Info old = info(v2.build());
    ASSERT_EQ(old.code, 0);
    EXPECT_EQ(old.context.volumeNames, std::vector<std::string>{""});
    EXPECT_EQ(old.context.weights, std::vector<float>{1.0f});
    EXPECT_TRUE(old.context.labels.empty());
    EXPECT_FALSE(old.context.backgroundColor);
    EXPECT_TRUE(old.context.isConsistent());

    VxmTestFile single;
    single.background = std::array<float, 3>{0.25f, 0.5f, 1.0f};
    // A label ends at its first NUL, so "cut\0here" reads back as "cut". The name containing a
    // byte above 127 must come back unchanged.
    single.labels = {"scan 7", std::string("cut\0here", 8), ""};
    single.names = {"tooth \xE9"};
    single.levels = {makeLevel(3, 2, 2, 2)};
    // Level -1 asks for the highest stored level, here 3.
    const Data d = data(single.build(), -1);
    ASSERT_EQ(d.code, 0);
    EXPECT_EQ(d.context.labels, (std::vector<std::string>{"scan 7", "cut", ""}));
    EXPECT_EQ(d.context.volumeNames, std::vector<std::string>{"tooth \xE9"});
    EXPECT_EQ(d.context.weights, std::vector<float>{1.0f}) << "one volume stores no weight";
    ASSERT_TRUE(d.context.backgroundColor);
    EXPECT_EQ(d.context.backgroundColor->r, 0.25f);
    EXPECT_EQ(d.context.backgroundColor->g, 0.5f);
    EXPECT_EQ(d.context.backgroundColor->b, 1.0f);

    VxmTestFile multi;
    multi.nrVolumes = 2;
    multi.names = {"a", "b"};
    multi.weights = {0.75f, 0.25f};
    multi.levels = {makeLevel(2, 2, 2, 2, 2)};
    const Info m = info(multi.build());
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.context.weights, (std::vector<float>{0.75f, 0.25f}));
    EXPECT_TRUE(m.context.isConsistent());
}

TEST_F(VxmReadTest, ChoosesTheRequestedLevel)
{
    VxmTestFile file;
    file.levels = {makeLevel(2, 2, 2, 2), makeLevel(4, 4, 3, 2)};
    const std::wstring path = write(file.build());
    // Any negative level picks the highest stored level, 4. Both a level missing from the mask and
    // level 6 give code 6.
    const Data finest = dataOf(path, -1);
    ASSERT_EQ(finest.code, 0);
    EXPECT_EQ(finest.dims, (Dims{4, 3, 2}));
    EXPECT_EQ(dataOf(path, -7).dims, (Dims{4, 3, 2}));
    EXPECT_EQ(dataOf(path, 2).dims, (Dims{2, 2, 2}));
    EXPECT_EQ(dataOf(path, 3).code, 6) << "not stored";
    EXPECT_EQ(dataOf(path, 6).code, 6) << "above the version's levels";

    VxmTestFile v2;
    v2.version = 2;
    v2.levelMask = 0;
    // In version 3, level 6 is the first refused. Version 2 already refuses level 5 with code 6,
    // while level 2 passes that check and then fails on the empty mask with code 5.
    EXPECT_EQ(data(v2.build(), 5).code, 6) << "refused before the mask is read";
    EXPECT_EQ(data(v2.build(), 2).code, 5);
}

// One change to a valid version 2 file, with the codes expected from the info reader and from the
// data reader.
struct FaultCase {
    const char* name;
    std::function<void(VxmTestFile&)> change;
    int infoCode;
    int dataCode;
};

VxmTestFile validV2()
{
    VxmTestFile file;
    file.version = 2;
    file.levels = {makeLevel(0, 2, 2, 2), makeLevel(1, 3, 2, 2)};
    return file;
}

TEST_F(VxmReadTest, FaultsGiveEachReadersCode)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<FaultCase> cases{
        {"magic in capitals", [](VxmTestFile& f) { f.magic = "VXM"; }, 2, 2},
        {"version 0", [](VxmTestFile& f) { f.version = 0; }, 3, 3},
        {"version 4", [](VxmTestFile& f) { f.version = 4; }, 3, 3},
        {"16 bits per voxel", [](VxmTestFile& f) { f.bitsPerVoxel = 16; }, 4, 4},
        {"empty level mask", [](VxmTestFile& f) { f.levelMask = 0; }, 5, 5},
        {"level 3 in version 2", [](VxmTestFile& f) { f.levelMask = 0b1001; }, 5, 5},
        {"two volumes with level 0",
         [](VxmTestFile& f) {
             // A mask that holds level 0 with two volumes must be refused; the same kind of mask
             // with one volume is accepted in the next test.
             f.version = 3;
             f.nrVolumes = 2;
             f.weights = {0.5f, 0.5f};
             f.levelMask = 0b111100 | 1;
         },
         5, 5},
        {"no volume", [](VxmTestFile& f) { f.version = 3, f.nrVolumes = 0; }, 11, 13},
        {"five volumes", [](VxmTestFile& f) { f.version = 3, f.nrVolumes = 5; }, 11, 13},
        {"undecodable transfer function",
         [](VxmTestFile& f) { f.transFunctBlocks = {Bytes(2061, 0x55)}; }, 6, 7},
        {"level wider than its limit", [](VxmTestFile& f) { f.levels[0].dims = {300, 100, 100}; }, 7, 8},
        {"mean edge over its limit", [](VxmTestFile& f) { f.levels[0].dims = {256, 256, 256}; }, 8, 9},
        {"voxel size 0", [](VxmTestFile& f) { f.levels[1].voxelSize[2] = 0; }, 9, 10},
        {"voxel size not a number", [](VxmTestFile& f) { f.levels[1].voxelSize[0] = nan; }, 9, 10},
        {"factor below 1", [](VxmTestFile& f) { f.levels[0].factors[1] = 0.5f; }, 10, 11},
        {"infinite factor",
         [](VxmTestFile& f) { f.levels[1].factors[0] = std::numeric_limits<float>::infinity(); }, 10, 11},
    };
    // Each case starts from a fresh valid file, so only one field is wrong at a time.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        VxmTestFile file = validV2();
        c.change(file);
        const std::wstring path = write(file.build());
        EXPECT_EQ(infoOf(path).code, c.infoCode);
        EXPECT_EQ(dataOf(path, -1).code, c.dataCode);
    }
}

TEST_F(VxmReadTest, SameLimitsAcceptedForOneVolume)
{
    VxmTestFile file;
    file.levels = {makeLevel(0, 2, 2, 2), makeLevel(2, 2, 2, 2)};
    EXPECT_EQ(info(file.build()).code, 0) << "one volume may hold level 0";
}

TEST_F(VxmReadTest, MissingOrShortFilesCannotBeRead)
{
    // A missing file, an empty one and a 2-byte one all give code 1 from both readers.
    EXPECT_EQ(infoOf((dir / "absent.vxm").wstring()).code, 1);
    EXPECT_EQ(dataOf((dir / "absent.vxm").wstring(), -1).code, 1);
    for (const Bytes& bytes : {Bytes{}, Bytes{'v', 'x'}}) {
        EXPECT_EQ(info(bytes).code, 1);
        EXPECT_EQ(data(bytes, -1).code, 1);
    }
}

// Cut anywhere, a file cannot be read: its fields give code 1; a cut into
// the zlib data of the level asked for is a decompression failure. Every cut
// through the fields is tried, a sample of those through the padding of the
// transfer functions and through the histograms.
TEST_F(VxmReadTest, EveryTruncationIsRefused)
{
    VxmTestFile v1;
    v1.version = 1;
    v1.levels = {makeLevel(0, 3, 3, 3)};
    VxmTestFile v3;
    v3.nrVolumes = 2;
    v3.weights = {0.5f, 0.5f};
    v3.labels = {"x"};
    v3.levels = {makeLevel(5, 4, 4, 4, 2)};
    for (const VxmTestFile& file : {v1, v3}) {
        SCOPED_TRACE(file.version);
        std::size_t streamStart = 0;
        const Bytes whole = file.build(&streamStart);
        const std::size_t nrVolumes = file.nrVolumes;
        // levelStart counts back from the stream start by 1024 bytes per volume and a constant
        // that depends on the version. Cuts before byte 128, within 40 bytes after levelStart and
        // within 64 bytes of the stream are tried one by one; others only at multiples of 61.
        const std::size_t levelStart = streamStart - 1024 * nrVolumes - (file.version == 1 ? 18 : 30 + 5 + 4);
        const auto inFields = [&](std::size_t size) {
            return size < 128 || (size >= levelStart && size < levelStart + 40) || size + 64 >= streamStart;
        };
        for (std::size_t size = 0; size < whole.size(); ++size) {
            if (!inFields(size) && size % 61 != 0)
                continue;
            SCOPED_TRACE(size);
            const std::wstring path = write(Bytes(whole.begin(), whole.begin() + size));
            ASSERT_EQ(infoOf(path).code, 1);
            // A cut in version 1 is always a plain read failure (1). In later versions a cut at or
            // past the stream start gives code 12 from the data reader.
            const bool inStream = file.version > 1 && size >= streamStart;
            ASSERT_EQ(dataOf(path, -1).code, inStream ? 12 : 1);
        }
    }
}

TEST_F(VxmReadTest, VoxelsThatDoNotFillTheLevelAreRefused)
{
    const auto v3With = [](std::function<void(VxmTestLevel&)> change) {
        VxmTestFile file;
        file.levels = {makeLevel(3, 4, 2, 2)};
        change(file.levels[0]);
        return file.build();
    };
    // The level holds 4 * 2 * 2 = 16 voxels. Streams of 10 or 20 bytes, too few or no chunks, an
    // oversized chunk, or dims of 1024 cubed backed by 16 bytes must all give code 12 from the
    // data reader, while the info reader accepts each file.
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"stream shorter than the level", v3With([](VxmTestLevel& l) { l.voxels.resize(10); })},
        {"stream longer than the level", v3With([](VxmTestLevel& l) { l.voxels.resize(20); })},
        {"too few chunks", v3With([](VxmTestLevel& l) { l.chunkSize = 4, l.chunkCount = 3; })},
        {"no chunk", v3With([](VxmTestLevel& l) { l.chunkCount = 0; })},
        {"a chunk bigger than its share", v3With([](VxmTestLevel& l) { l.chunkSize = 4, l.chunkCount = 2; })},
        {"a huge level from a tiny stream", v3With([](VxmTestLevel& l) { l.level = 5, l.dims = {1024, 1024, 1024}; })},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::wstring path = write(bytes);
        EXPECT_EQ(infoOf(path).code, 0) << "the level table itself is sound";
        EXPECT_EQ(dataOf(path, -1).code, 12);
    }
}

TEST_F(VxmReadTest, DamagedStreamsAreRefused)
{
    VxmTestFile file = validV2();
    std::size_t streamStart = 0;
    Bytes bytes = file.build(&streamStart);
    // Flipping one byte just inside the first stream damages its compressed data.
    bytes[streamStart + 3] ^= 0xFF;
    EXPECT_EQ(data(bytes, 1).code, 12);

    // A stored size beyond the end of the file.
    bytes = file.build(&streamStart);
    // Setting the byte just before the stream to 0x7F must give code 12 from the data reader but
    // code 1 from the info reader.
    bytes[streamStart - 1] = 0x7F;
    EXPECT_EQ(data(bytes, 1).code, 12);
    EXPECT_EQ(info(bytes).code, 1);

    // The same in a level below the one asked for.
    VxmTestFile two;
    two.levels = {makeLevel(2, 2, 2, 2), makeLevel(4, 3, 3, 3)};
    VxmTestFile firstOnly = two;
    firstOnly.levels.pop_back();
    firstOnly.build(&streamStart);
    bytes = two.build();
    bytes[streamStart - 1] = 0x40;
    EXPECT_EQ(data(bytes, -1).code, 12);
    EXPECT_EQ(info(bytes).code, 1);

    // Raw voxels of version 1 that the file does not hold.
    VxmTestFile v1;
    v1.version = 1;
    v1.levels = {makeLevel(0, 3, 3, 3)};
    // 26 of the 27 bytes that a 3x3x3 level needs.
    v1.levels[0].voxels.resize(26);
    EXPECT_EQ(data(v1.build(), 0).code, 1);
}

// The level handed over in pieces is the level read whole, whatever the
// piece size and however the file stores it; a damaged stream and a sink
// that asks to stop end the read.
TEST_F(VxmReadTest, PiecesOfALevelAddUpToTheWholeLevel)
{
    // Every piece is appended to all and may not exceed pieceBytes. Returning false on the
    // stopAfter-th callback asks the reader to stop.
    const auto readInPieces = [](const std::wstring& path, int level, std::uint64_t pieceBytes, Bytes& all,
                                 int stopAfter = -1) {
        VxmContext context;
        std::vector<TransferFunction> transFuncts;
        Dims dims{};
        CglXYZ<float> voxelSize, factors;
        int pieces = 0;
        return ExportConvertor::readVxmData(path, level, context, transFuncts, dims, voxelSize, factors, pieceBytes,
                                            [&](const std::uint8_t* bytes, std::uint64_t count) {
                                                EXPECT_LE(count, pieceBytes);
                                                all.insert(all.end(), bytes, bytes + count);
                                                return ++pieces != stopAfter;
                                            });
    };
    for (const auto& [name, file] : roundTripCases()) {
        SCOPED_TRACE(name);
        const std::wstring path = write(file.build());
        const VxmTestLevel& level = file.levels.back();
        // Pieces of 1 and 5 bytes split chunks unevenly, while 1 << 20 exceeds every level here.
        for (std::uint64_t pieceBytes : {std::uint64_t{1}, std::uint64_t{5}, std::uint64_t{1} << 20}) {
            Bytes all;
            EXPECT_EQ(readInPieces(path, level.level, pieceBytes, all), 0);
            EXPECT_EQ(all, level.voxels) << pieceBytes;
        }
    }
    VxmTestFile chunked;
    chunked.levels = {makeLevel(3, 4, 4, 4)};
    chunked.levels[0].chunkSize = 16;
    Bytes all;
    // 64 voxels in 16-byte chunks, read in 8-byte pieces: stopping at the third piece returns -1
    // after exactly 3 * 8 = 24 bytes.
    EXPECT_EQ(readInPieces(write(chunked.build()), -1, 8, all, 3), -1);
    EXPECT_EQ(all.size(), 24u);

    std::size_t streamStart = 0;
    Bytes bytes = validV2().build(&streamStart);
    bytes[streamStart + 3] ^= 0xFF;
    all.clear();
    // Damage in the stream ends a piecewise read with code 12 as well.
    EXPECT_EQ(readInPieces(write(bytes), 1, 4, all), 12);
}

// A level of megabytes, in chunks that end within a page, inflates on
// several threads into one buffer whose pages are made resident per chunk:
// the voxels are those written, whole and in pieces, and a damaged last
// chunk still fails the read.
TEST_F(VxmReadTest, ALargeLevelInChunksReadsBackOnSeveralThreads)
{
    VxmTestFile file;
    // 200 * 160 * 150 = 4,800,000 voxels in chunks of 1,500,001 bytes gives three full chunks and
    // a last one of 299,997.
    file.levels = {makeLevel(3, 200, 160, 150)};
    Bytes& voxels = file.levels[0].voxels;
    // Voxels that vary along the level, so a misplaced chunk cannot compare equal.
    for (std::size_t i = 0; i < voxels.size(); ++i)
        voxels[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    file.levels[0].chunkSize = 1500001;
    const std::wstring path = write(file.build());
    const Data whole = dataOf(path, 3);
    ASSERT_EQ(whole.code, 0);
    EXPECT_TRUE(std::equal(voxels.begin(), voxels.end(), whole.bytes.get()));

    Bytes all;
    VxmContext context;
    std::vector<TransferFunction> transFuncts;
    Dims dims{};
    CglXYZ<float> voxelSize, factors;
    EXPECT_EQ(ExportConvertor::readVxmData(path, 3, context, transFuncts, dims, voxelSize, factors, 1 << 20,
                                           [&](const std::uint8_t* bytes, std::uint64_t count) {
                                               all.insert(all.end(), bytes, bytes + count);
                                               return true;
                                           }),
              0);
    EXPECT_EQ(all, voxels);

    Bytes damaged = file.build();
    // Only the final chunk is damaged, and the read must still give code 12.
    damaged.back() ^= 0xFF;
    EXPECT_EQ(data(damaged, 3).code, 12);
}

TEST_F(VxmReadTest, FailureLeavesTheOutputsAlone)
{
    VxmTestFile file = validV2();
    // A zero voxel size in level 1 makes the info reader return 9 and the data reader 10.
    file.levels[1].voxelSize[1] = 0;
    const std::wstring path = write(file.build());

    // The outputs are preset to marker values. A failing read must return its code without
    // changing any of them, including the caller's buffer pointer.
    VxmContext context;
    context.version = 42;
    LevelMask mask(0x80);
    std::vector<Dims> dims{{7, 7, 7}};
    std::vector<CglXYZ<float>> sizes{{9, 9, 9}};
    std::vector<CglXYZ<float>> factors;
    ASSERT_EQ(ExportConvertor::readVxmInfo(path, context, mask, dims, sizes, factors), 9);
    EXPECT_EQ(context.version, 42);
    EXPECT_EQ(mask, LevelMask(0x80));
    EXPECT_EQ(dims, (std::vector<Dims>{{7, 7, 7}}));
    EXPECT_EQ(sizes.size(), 1u);

    std::vector<TransferFunction> transFuncts;
    Dims one{1, 2, 3};
    CglXYZ<float> voxelSize(4, 5, 6);
    CglXYZ<float> factor(7, 8, 9);
    auto buffer = std::make_unique<std::uint8_t[]>(1);
    const std::uint8_t* before = buffer.get();
    ASSERT_EQ(ExportConvertor::readVxmData(path, 1, context, transFuncts, one, voxelSize, factor, buffer), 10);
    EXPECT_EQ(context.version, 42);
    EXPECT_TRUE(transFuncts.empty());
    EXPECT_EQ(one, (Dims{1, 2, 3}));
    EXPECT_EQ(buffer.get(), before);
}

TEST(ExportConvertorTables, HighestLevelAndMeanEdge)
{
    // The index of the highest set bit, or -1 when no bit is set. "00010100" has bits 2 and 4 set.
    EXPECT_EQ(ExportConvertor::highestLevel(LevelMask()), -1);
    EXPECT_EQ(ExportConvertor::highestLevel(LevelMask("00010100")), 4);
    EXPECT_EQ(ExportConvertor::highestLevel(LevelMask("10000001")), 7);
    // A cube returns exactly its edge, and one side one longer returns edge + 1, so any fraction
    // rounds up. A zero side gives 0 however long the others are.
    for (int edge : {128, 150, 240, 256, 360, 512, 640, 720, 800, 1024}) {
        SCOPED_TRACE(edge);
        EXPECT_EQ(ExportConvertor::meanLevelDim({edge, edge, edge}), edge) << "a cube at a limit stays within it";
        EXPECT_EQ(ExportConvertor::meanLevelDim({edge, edge, edge + 1}), edge + 1);
    }
    EXPECT_EQ(ExportConvertor::meanLevelDim({0, 5, 5}), 0);
}

} // namespace
