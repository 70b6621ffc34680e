/*
 * Tests ExportConvertor's VXM and I3M export: planning and reducing levels for each version and
 * mode, turning float values into bytes and into I3M voxels with normals, the exact bytes of
 * headers and chunks, and reading each level back both whole and streamed. It also checks that a
 * cancelled, failed or refused write keeps the old file. Export gathers the arguments writeVxmData
 * takes, with level data that differs per level. The VxmWriteTest fixture adds a temporary folder
 * and the read-back check, and VxmTestFile's byte writers build the expected layouts.
 */
#include "ExportConvertor.h"

#include "TestSupport.h"
#include "VxmTestFile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace dravo::test;
using Dims = ExportConvertor::Dims;
using LevelMask = ExportConvertor::LevelMask;

// Counts the calls and cancels from a given IsCancelled call on.
class TestProgress : public IPlgProgress {
public:
    explicit TestProgress(int cancelAt = -1) : m_cancelAt(cancelAt) {}
    int SetStep(int) override { return 0; }
    int StepIt() override { return ++steps; }
    int SetPos(int p) override
    {
        EXPECT_GE(p, position) << "the position never goes back";
        position = p;
        return 0;
    }
    void SetRange(int, int) override {}
    void SetText(const wchar_t*) override {}
    // asked counts only when cancelling is enabled. The call numbered cancelAt (from 0) and every
    // later one report a cancel, so 0 cancels at the first check and the default -1 never cancels.
    int IsCancelled() override { return m_cancelAt >= 0 && asked++ >= m_cancelAt; }

    int steps = 0;
    int position = 0;
    int asked = 0;

private:
    int m_cancelAt;
};

// An empty sizes list skips the size check. Factors are then compared in full, or only at levels 0
// and 2 when four are given.
struct PlanCase {
    const char* name;
    int version;
    int nrVolumes;
    int mode;
    Dims size;
    CglXYZ<float> voxelSize;
    std::vector<int> levels;
    std::vector<Dims> factors;
    std::vector<Dims> sizes;
};

TEST(VxmLevelPlanTest, PlansTheLevelsOfEachVersionAndMode)
{
    const Dims cube{512, 512, 512};
    const CglXYZ<float> unit(1, 1, 1);
    const std::vector<Dims> v3Factors{{4, 3, 4}, {3, 2, 2}, {2, 1, 2}, {1, 1, 1}};
    // Each size is the cube divided by the factor, truncated: 512 / 3 = 170.
    const std::vector<Dims> v3Sizes{{128, 170, 128}, {170, 256, 256}, {256, 512, 256}, {512, 512, 512}};
    // As the names say, mode 1 keeps only the finest level, mode 2 leaves out levels 4 and 5, and
    // mode 3 does both. With slices three times thicker, z is reduced least: level 0 uses 4, 4, 3
    // rather than 4, 3, 4.
    const std::vector<PlanCase> cases{
        {"all levels, 4 and 5 repeat level 3", 3, 1, 0, cube, unit, {0, 1, 2, 3}, v3Factors, v3Sizes},
        {"without levels 4 and 5", 3, 1, 2, cube, unit, {0, 1, 2, 3}, v3Factors, v3Sizes},
        {"finest only", 3, 1, 1, cube, unit, {3}, {{1, 1, 1}}, {{512, 512, 512}}},
        {"both restrictions", 3, 1, 3, cube, unit, {3}, {{1, 1, 1}}, {{512, 512, 512}}},
        {"thick slices: the finer axes first", 3, 1, 2, cube, CglXYZ<float>(1, 1, 3), {0, 1, 2, 3},
         {{4, 4, 3}, {3, 3, 2}, {2, 2, 1}, {1, 1, 1}}, {}},
        {"version 1 in equal steps", 1, 1, 0, cube, unit, {0, 1}, {{4, 4, 4}, {2, 2, 2}},
         {{128, 128, 128}, {256, 256, 256}}},
        {"two volumes hold no level 0 or 1", 3, 2, 0, cube, unit, {2, 3, 4}, {{2, 2, 2}, {2, 1, 2}, {1, 1, 1}}, {}},
        {"a small volume is one level", 3, 1, 0, Dims{40, 30, 20}, unit, {0}, {{1, 1, 1}}, {{40, 30, 20}}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = ExportConvertor::planLevels(c.version, c.nrVolumes, c.mode, c.size, c.voxelSize);
        std::vector<int> levels;
        // The mask's set bits 0 to 7 become the list of planned levels.
        for (int i = 0; i < 8; ++i)
            if (plan.mask[i])
                levels.push_back(i);
        EXPECT_EQ(levels, c.levels);
        // The two-volume case also gives no sizes, but it has three factors, so it takes the else
        // branch and all its factors are compared.
        if (c.sizes.empty() && c.factors.size() == 4) {
            // Only levels 0 and 2 show which axes go first.
            ASSERT_EQ(plan.factors.size(), 4u);
            EXPECT_EQ(plan.factors[0], c.factors[0]);
            EXPECT_EQ(plan.factors[2], c.factors[2]);
        } else {
            EXPECT_EQ(plan.factors, c.factors);
        }
        if (!c.sizes.empty()) {
            EXPECT_EQ(plan.sizes, c.sizes);
        }
        // Each planned voxel size is the source voxel size times that level's factor per axis.
        ASSERT_EQ(plan.voxelSizes.size(), plan.factors.size());
        for (std::size_t k = 0; k < plan.factors.size(); ++k)
            EXPECT_EQ(plan.voxelSizes[k], CglXYZ<float>(c.voxelSize.x * plan.factors[k][0],
                                                        c.voxelSize.y * plan.factors[k][1],
                                                        c.voxelSize.z * plan.factors[k][2]));
    }
    // Mode 4 is refused.
    EXPECT_THROW(ExportConvertor::planLevels(3, 1, 4, cube, unit), std::logic_error);
}

TEST(VxmLevelPlanTest, EqualStepsRaiseTheLaggingAxes)
{
    // One raise is enough under a mean edge of 204: which axes it raises
    // decides the factors.
    Dims reduced{}, factors{};
    ExportConvertor::reduceVolume(0, Dims{512, 512, 256}, CglXYZ<float>(1, 1, 1), 256, 204, reduced, factors);
    EXPECT_EQ(factors, (Dims{2, 2, 2})) << "from (2, 2, 1) z is raised";
    // The reduced dims are the input divided by the factors: 256 / 2 = 128 and 512 / 2 = 256.
    ExportConvertor::reduceVolume(0, Dims{256, 256, 512}, CglXYZ<float>(1, 1, 1), 256, 204, reduced, factors);
    EXPECT_EQ(factors, (Dims{2, 2, 2})) << "from (1, 1, 2) x and y are raised together";
    EXPECT_EQ(reduced, (Dims{128, 128, 256}));
    // Level 2 with these arguments is refused with a logic_error.
    EXPECT_THROW(ExportConvertor::reduceVolume(2, Dims{8, 8, 8}, CglXYZ<float>(1, 1, 1), 4, 4, reduced, factors),
                 std::logic_error);
}

TEST(VxmFloatToByteTest, RoundsEachValueAndStopsOnCancel)
{
    const std::vector<float> values{0.0f, 1.0f, 0.5f, 0.998f, 0.001f, 0.002f};
    std::vector<std::uint8_t> bytes(values.size());
    TestProgress progress;
    // Six values with arguments 2 and 3 give three StepIt calls. Each value is scaled by 255 and
    // rounded to nearest: 0.5 gives 127.5, stored as 128; 0.998 gives 254.49, stored as 254; 0.002
    // gives 0.51, stored as 1.
    ASSERT_EQ(ExportConvertor::convertFloatToByte(values.data(), bytes.data(), 2, 3, progress), 0);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 255, 128, 254, 0, 1}));
    EXPECT_EQ(progress.steps, 3);

    // Cancelling from the second check returns 1, and byte 2, the first after the first pair,
    // stays unwritten.
    TestProgress cancelling(1);
    std::vector<std::uint8_t> untouched(values.size(), 7);
    EXPECT_EQ(ExportConvertor::convertFloatToByte(values.data(), untouched.data(), 2, 3, cancelling), 1);
    EXPECT_EQ(untouched[2], 7) << "the cancelled slice is not converted";
}

// A file's worth of export input, with levels of any size and order.
struct Export {
    VxmContext context;
    std::vector<std::vector<std::uint8_t>> blocks;
    LevelMask mask;
    std::vector<std::vector<std::vector<float>>> histograms;
    std::vector<std::unique_ptr<std::uint8_t[]>> voxels;
    std::vector<Dims> sizes;
    std::vector<CglXYZ<float>> voxelSizes;
    std::vector<Dims> factors;

    explicit Export(int version, int nrVolumes = 1)
    {
        context.version = version;
        context.nrVolumes = nrVolumes;
        context.volumeNames.assign(nrVolumes, "");
        // Equal weights of 1/n, so they sum to 1 as the context requires.
        context.weights.assign(nrVolumes, 1.0f / nrVolumes);
        for (int v = 0; v < nrVolumes; ++v) {
            TransferFunction tf(TransferFunction::VA);
            // Each volume gets a different base colour, so each transfer-function block is built
            // from a different function.
            tf.setBaseColor(static_cast<COLORREF>(0x0AC800 + 40 * v));
            blocks.emplace_back();
            TransFunctFile::getInstance().writeToBuffer(tf, blocks.back());
        }
    }

    // A level holds every volume's voxels, dims product × nrVolumes bytes. Mixing in i >> 9 keeps
    // the pattern from repeating every 256 bytes. The voxel size's x and the factor's x depend on
    // the level, so levels can be told apart when read back.
    void addLevel(int level, Dims size, int seed)
    {
        mask.set(level);
        const std::uint64_t n = std::uint64_t(size[0]) * size[1] * size[2] * context.nrVolumes;
        auto bytes = std::make_unique<std::uint8_t[]>(n);
        for (std::uint64_t i = 0; i < n; ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) ^ (i >> 9));
        voxels.push_back(std::move(bytes));
        sizes.push_back(size);
        voxelSizes.emplace_back(0.5f * (level + 1), 0.25f, 0.75f);
        factors.push_back(Dims{6 - level, 1, 2});
        histograms.emplace_back(context.nrVolumes, std::vector<float>(256, 0.0f));
    }

    int write(const std::wstring& path, IPlgProgress* progress = nullptr) const
    {
        return ExportConvertor::writeVxmData(path, context, blocks, mask, histograms, voxels, sizes, voxelSizes,
                                             factors, progress);
    }

    std::uint64_t levelBytes(std::size_t k) const
    {
        return std::uint64_t(sizes[k][0]) * sizes[k][1] * sizes[k][2] * context.nrVolumes;
    }
};

class VxmWriteTest : public ::testing::Test {
protected:
    std::wstring path(const char* name = "out.vxm") const { return (dir.path() / name).wstring(); }

    // Every level read back equals what was written, as a whole and in pieces.
    void expectReadsBack(const Export& e, const std::wstring& file)
    {
        VxmContext context;
        LevelMask mask;
        std::vector<Dims> dims;
        std::vector<CglXYZ<float>> voxelSizes, factors;
        // readVxmInfo must report the same mask, dims, labels, names and weights as were written.
        ASSERT_EQ(ExportConvertor::readVxmInfo(file, context, mask, dims, voxelSizes, factors), 0);
        EXPECT_EQ(mask, e.mask);
        EXPECT_EQ(dims, e.sizes);
        EXPECT_EQ(context.labels, e.context.labels);
        EXPECT_EQ(context.volumeNames, e.context.volumeNames);
        EXPECT_EQ(context.weights, e.context.weights);
        std::size_t k = 0;
        for (int level = 0; level < 8; ++level) {
            if (!e.mask[level])
                continue;
            SCOPED_TRACE(level);
            std::vector<TransferFunction> tfs;
            Dims levelDims{};
            CglXYZ<float> voxelSize, levelFactors;
            std::unique_ptr<std::uint8_t[]> data;
            // First read: the whole level in one buffer, compared byte for byte over levelBytes.
            ASSERT_EQ(ExportConvertor::readVxmData(file, level, context, tfs, levelDims, voxelSize, levelFactors, data),
                      0);
            EXPECT_EQ(tfs.size(), static_cast<std::size_t>(e.context.nrVolumes));
            EXPECT_EQ(voxelSize, e.voxelSizes[k]);
            const std::uint64_t n = e.levelBytes(k);
            EXPECT_TRUE(std::equal(data.get(), data.get() + n, e.voxels[k].get()));
            std::uint64_t streamed = 0;
            bool same = true;
            // Second read: the same level is handed to the callback in pieces, with 1 << 20 as the
            // piece size argument. Each piece must match the written bytes at the running offset,
            // and the pieces must add up to the level's size.
            ASSERT_EQ(ExportConvertor::readVxmData(file, level, context, tfs, levelDims, voxelSize, levelFactors,
                                                   1 << 20,
                                                   [&](const std::uint8_t* bytes, std::uint64_t count) {
                                                       same = same && std::equal(bytes, bytes + count,
                                                                                 e.voxels[k].get() + streamed);
                                                       streamed += count;
                                                       return true;
                                                   }),
                      0);
            EXPECT_TRUE(same);
            EXPECT_EQ(streamed, n);
            // k walks the Export's vectors in the order the levels were added, which the tests
            // keep ascending so that it matches the mask order.
            ++k;
        }
    }

    TempDir dir;
};

TEST_F(VxmWriteTest, WritesTheExactHeaderAndDescription)
{
    Export e(3, 2);
    e.context.labels = {"Femur", ""};
    e.context.volumeNames = {"bone", "stain"};
    e.context.weights = {0.25f, 0.75f};
    e.context.backgroundColor.emplace(0.5f, 0.25f, 1.0f);
    e.addLevel(2, Dims{3, 2, 2}, 1);
    ASSERT_EQ(e.write(path()), 0);

    const std::string bytes = readFile(dir.path() / "out.vxm");
    // Magic, version 3 as 3 and 0, 8 bits per voxel, 2 volumes, two zero bytes, mask 0b100 for
    // level 2, then 1 for a background colour present.
    Bytes expected{'v', 'x', 'm', 3, 0, 8, 2, 0, 0, 0b100, 1};
    for (float c : {0.5f, 0.25f, 1.0f})
        VxmTestFile::f32(expected, c);
    // Two labels, two names, then the weights, since there is more than one volume.
    expected.push_back(2);
    VxmTestFile::text(expected, "Femur");
    VxmTestFile::text(expected, "");
    VxmTestFile::text(expected, "bone");
    VxmTestFile::text(expected, "stain");
    VxmTestFile::f32(expected, 0.25f);
    VxmTestFile::f32(expected, 0.75f);
    for (const auto& block : e.blocks) {
        expected.insert(expected.end(), block.begin(), block.end());
        // Each block is padded with zeros to 2061 bytes.
        expected.resize(expected.size() + 2061 - block.size(), 0);
    }
    for (std::uint16_t d : {3, 2, 2})
        VxmTestFile::u16(expected, d);
    // Level 2's voxel size (0.5 × 3, 0.25, 0.75) and factors (6 - 2, 1, 2), all written as floats.
    for (float f : {1.5f, 0.25f, 0.75f, 4.0f, 1.0f, 2.0f})
        VxmTestFile::f32(expected, f);
    // 2 × 1024 histogram bytes, all zero because the histograms are all 0.
    expected.resize(expected.size() + 2 * 1024, 0);
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + expected.size()), expected);

    // One chunk of all 24 bytes, as a standard zlib stream.
    const auto* chunk = reinterpret_cast<const std::uint8_t*>(bytes.data()) + expected.size();
    std::uint32_t chunkSize, compressed;
    // The chunk header is a u32 size, one count byte and a u32 compressed length, 4 + 1 + 4 = 9
    // bytes; the stream then runs to the end of the file.
    std::memcpy(&chunkSize, chunk, 4);
    std::memcpy(&compressed, chunk + 5, 4);
    // 24 = 3 × 2 × 2 voxels × 2 volumes.
    EXPECT_EQ(chunkSize, 24u);
    EXPECT_EQ(chunk[4], 1);
    EXPECT_EQ(expected.size() + 9 + compressed, bytes.size());
    Bytes inflated(24);
    uLongf length = 24;
    ASSERT_EQ(uncompress(inflated.data(), &length, chunk + 9, compressed), Z_OK);
    EXPECT_TRUE(std::equal(inflated.begin(), inflated.end(), e.voxels[0].get()));
}

TEST_F(VxmWriteTest, EveryVersionReadsBackLevelForLevel)
{
    // Levels need not be contiguous: version 2 holds 0 and 2, version 3 holds 2, 3 and 5, and each
    // is read back by its number.
    Export v1(1);
    v1.addLevel(0, Dims{5, 4, 3}, 1);
    v1.addLevel(1, Dims{10, 8, 6}, 2);
    Export v2(2);
    v2.addLevel(0, Dims{7, 3, 2}, 3);
    v2.addLevel(2, Dims{21, 9, 6}, 4);
    Export v3(3, 3);
    v3.context.labels = {"a label"};
    v3.context.weights = {0.5f, 0.25f, 0.25f};
    v3.addLevel(2, Dims{16, 12, 8}, 5);
    v3.addLevel(3, Dims{32, 24, 16}, 6);
    v3.addLevel(5, Dims{64, 48, 32}, 7);
    // All three write to the same path, each replacing the previous file.
    for (const Export* e : {&v1, &v2, &v3}) {
        SCOPED_TRACE(e->context.version);
        ASSERT_EQ(e->write(path()), 0);
        expectReadsBack(*e, path());
    }
}

// 400³ bytes at level 3 are two chunks of the level's chunk size and the
// rest; 384³ bytes are exactly one chunk. Each chunk is its own zlib stream.
TEST_F(VxmWriteTest, SplitsALevelIntoChunksOfTheLevelsSize)
{
    for (int edge : {400, 384}) {
        SCOPED_TRACE(edge);
        Export e(3);
        e.addLevel(3, Dims{edge, edge, edge}, edge);
        ASSERT_EQ(e.write(path()), 0);
        const std::string bytes = readFile(dir.path() / "out.vxm");
        // The offset of the first chunk header for one volume: 10 bytes up to and including the
        // mask, 1 background flag, 1 label count, 1 length byte for the empty name, no weights,
        // one 2061-byte block, 30 bytes of dims, voxel sizes and factors, then 1024 histogram
        // bytes.
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 10 + 1 + 1 + 1 + 2061 + 30 + 1024;
        std::uint32_t chunkSize;
        std::memcpy(&chunkSize, p, 4);
        const std::uint64_t total = std::uint64_t(edge) * edge * edge;
        // The stored chunk size is the level's total or 0x3600000, whichever is smaller; 400³ =
        // 64000000 bytes exceed the cap, and 384³ = 56623104 do not.
        EXPECT_EQ(chunkSize, std::min<std::uint64_t>(total, 0x3600000));
        const int count = p[4];
        EXPECT_EQ(count, edge == 400 ? 2 : 1);
        p += 5;
        std::uint64_t offset = 0;
        Bytes inflated;
        for (int k = 0; k < count; ++k) {
            std::uint32_t compressed;
            std::memcpy(&compressed, p, 4);
            const std::uint64_t expectedSize = std::min<std::uint64_t>(chunkSize, total - offset);
            // One spare byte: a stream one byte too long shows in the length check, and longer
            // ones make uncompress fail.
            inflated.assign(expectedSize + 1, 0);
            uLongf length = static_cast<uLongf>(inflated.size());
            ASSERT_EQ(uncompress(inflated.data(), &length, p + 4, compressed), Z_OK);
            EXPECT_EQ(length, expectedSize);
            EXPECT_TRUE(std::equal(inflated.begin(), inflated.begin() + length, e.voxels[0].get() + offset));
            offset += length;
            p += 4 + compressed;
        }
        EXPECT_EQ(offset, total);
        // The last chunk ends exactly at the end of the file.
        EXPECT_EQ(p, reinterpret_cast<const std::uint8_t*>(bytes.data()) + bytes.size());
        if (edge == 400)
            expectReadsBack(e, path());
    }
}

TEST_F(VxmWriteTest, ACancelledOrFailedWriteLeavesTheOldFile)
{
    Export e(3);
    e.addLevel(2, Dims{40, 30, 20}, 1);
    e.addLevel(3, Dims{80, 60, 40}, 2);
    writeFile(dir.path() / "out.vxm", "the old export");
    // Cancelling at the first, second or fourth check returns 1 and keeps the old contents.
    for (int cancelAt : {0, 1, 3}) {
        SCOPED_TRACE(cancelAt);
        TestProgress progress(cancelAt);
        EXPECT_EQ(e.write(path(), &progress), 1);
        EXPECT_EQ(readFile(dir.path() / "out.vxm"), "the old export");
    }
    // Only out.vxm is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file stays";

    // A missing folder, or a path taken by a non-empty directory, returns 2, and the directory
    // stays.
    EXPECT_EQ(e.write((dir.path() / "no such folder" / "out.vxm").wstring()), 2);
    std::filesystem::create_directory(dir.path() / "taken.vxm");
    writeFile(dir.path() / "taken.vxm" / "inside", "x");
    EXPECT_EQ(e.write(path("taken.vxm")), 2);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken.vxm"));

    TestProgress progress;
    ASSERT_EQ(e.write(path(), &progress), 0);
    // A full write ends at writeProgressRange for its two levels.
    EXPECT_EQ(progress.position, ExportConvertor::writeProgressRange(2));
}

TEST_F(VxmWriteTest, RefusesArgumentsThatDoNotAgree)
{
    Export e(3, 2);
    e.addLevel(2, Dims{2, 2, 2}, 1);
    // A mask bit with no level data throws runtime_error. Two volumes in version 2, one block for
    // two volumes, and weights summing to 1.1 each throw logic_error.
    Export noLevel = Export(3, 2);
    noLevel.mask.set(3);
    EXPECT_THROW(noLevel.write(path()), std::runtime_error);
    Export v2(2, 2);
    v2.addLevel(0, Dims{2, 2, 2}, 1);
    EXPECT_THROW(v2.write(path()), std::logic_error);
    e.blocks.pop_back();
    EXPECT_THROW(e.write(path()), std::logic_error);
    Export heavy(3, 2);
    heavy.addLevel(2, Dims{2, 2, 2}, 1);
    heavy.context.weights = {0.5f, 0.6f};
    EXPECT_THROW(heavy.write(path()), std::logic_error);
    // None of the refused writes created the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.vxm"));
}

TEST(I3mTest, ReducesToAtMost128AlongEachAxis)
{
    Dims reduced{}, factors{};
    // Each axis gets the smallest factor that brings it to at most 128: 512 needs 4, and 300 needs
    // 3, giving 300 / 3 = 100. Axes already at most 128 keep factor 1.
    ExportConvertor::planI3m(Dims{512, 512, 300}, reduced, factors);
    EXPECT_EQ(factors, (Dims{4, 4, 3}));
    EXPECT_EQ(reduced, (Dims{128, 128, 100}));
    ExportConvertor::planI3m(Dims{100, 100, 100}, reduced, factors);
    EXPECT_EQ(factors, (Dims{1, 1, 1}));
    EXPECT_EQ(reduced, (Dims{100, 100, 100}));
}

TEST(I3mTest, NormalsPointToLowerValuesAndValuesAreTruncated)
{
    // 1 × 2 × 3: x has no neighbours, y rises, z falls twice as steep over
    // slices twice as far apart.
    const Dims size{1, 2, 3};
    std::vector<float> values(6);
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 2; ++y)
            values[z * 2 + y] = 0.5f + 0.1f * y - 0.2f * z;
    // Four bytes per voxel for six voxels.
    std::vector<std::uint8_t> voxels(24);
    TestProgress progress;
    ASSERT_FALSE(ExportConvertor::computeI3mVoxels(values.data(), voxels.data(), size, CglXYZ<float>(1, 1, 2),
                                                   progress));
    // One StepIt per z slice.
    EXPECT_EQ(progress.steps, 3);
    // Voxel (0, 0, 1): g = (0, (0.3 - 0.4) / 1, (0.5 - 0.1) / 2) = (0, -0.1, 0.2).
    const std::uint8_t* v = &voxels[4 * 2];
    // Voxel (0, 0, 1) has index 1 × 2 + 0 = 2, so its bytes start at 8. Each normal component n is
    // stored as n × 127 + 127 cast to int. The value 0.3 is stored as 0.3 × 255 = 76.5, truncated
    // to 76.
    const float len = std::sqrt(0.01f + 0.04f);
    EXPECT_EQ(v[0], 127);
    EXPECT_EQ(v[1], static_cast<int>(-0.1f / len * 127 + 127));
    EXPECT_EQ(v[2], static_cast<int>(0.2f / len * 127 + 127));
    EXPECT_EQ(v[3], static_cast<int>(0.3f * 255));

    // A single voxel has no differences: the normal falls back to +z.
    for (const auto& [value, stored] : {std::pair{1.0f, 255}, std::pair{0.999f, 254}}) {
        std::uint8_t voxel[4];
        ASSERT_FALSE(ExportConvertor::computeI3mVoxels(&value, voxel, Dims{1, 1, 1}, CglXYZ<float>(1, 1, 1),
                                                       progress));
        // 0.999 × 255 = 254.745 is stored as 254, truncated rather than rounded; the fallback
        // normal (0, 0, 1) gives 127, 127, 254.
        EXPECT_EQ(Bytes(voxel, voxel + 4), (Bytes{127, 127, 254, std::uint8_t(stored)})) << value;
    }

    TestProgress cancelling(0);
    // computeI3mVoxels returns true when cancelled, here at the first check.
    EXPECT_TRUE(ExportConvertor::computeI3mVoxels(values.data(), voxels.data(), size, CglXYZ<float>(1, 1, 1),
                                                  cancelling));
}

TEST(I3mTest, WritesTheHeaderAndVoxelsAndKeepsTheOldFileOnFailure)
{
    TempDir dir;
    const Dims size{3, 2, 2};
    Bytes voxels(4 * 12);
    for (std::size_t i = 0; i < voxels.size(); ++i)
        voxels[i] = static_cast<std::uint8_t>(i);
    const auto file = dir.path() / "v.i3m";
    // The 32-byte header is four leading bytes, a u32 1, the dims 3, 2, 2 as u32, and three float
    // voxel sizes; the voxels follow unchanged.
    ASSERT_EQ(ExportConvertor::writeI3mData(file.wstring(), voxels.data(), size, CglXYZ<float>(1, 1, 1.5f)), 0);
    const std::string bytes = readFile(file);
    ASSERT_EQ(bytes.size(), 32u + voxels.size());
    Bytes header{0xFE, 0x5E, 0x23, 0x04, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    for (float s : {1.0f, 1.0f, 1.5f})
        VxmTestFile::f32(header, s);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 32), header);
    EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.end()), voxels);

    std::filesystem::create_directory(dir.path() / "taken.i3m");
    writeFile(dir.path() / "taken.i3m" / "inside", "x");
    // Unlike writeVxmData, failures here return 1, both for a path taken by a directory and for a
    // missing folder.
    EXPECT_EQ(ExportConvertor::writeI3mData((dir.path() / "taken.i3m").wstring(), voxels.data(), size,
                                            CglXYZ<float>(1, 1, 1)),
              1);
    EXPECT_EQ(ExportConvertor::writeI3mData((dir.path() / "none" / "v.i3m").wstring(), voxels.data(), size,
                                            CglXYZ<float>(1, 1, 1)),
              1);
}

} // namespace

// What readVxmInfo would refuse is not written: levels the version does not
// hold, sizes and mean edges over the level's limits, voxel sizes and
// factors out of range. The old file stays.
TEST_F(VxmWriteTest, RefusesLevelsItsReadersWouldRefuse)
{
    struct Case {
        const char* what;
        int version;
        int level;
        Dims size;
        float voxelSize = 0.5f;
        int factor = 1;
    };
    // Each case changes one thing. voxelSize and factor default to 0.5 and 1, which replace only
    // the y of addLevel's values and keep them valid.
    const Case cases[] = {
        {"version 1 level 0 over 256 along x", 1, 0, Dims{257, 2, 2}},
        {"version 1 level 1 over 256 along z", 1, 1, Dims{2, 2, 300}},
        {"version 2 level 0 mean edge over 150", 2, 0, Dims{151, 151, 151}},
        {"version 1 has no level 2", 1, 2, Dims{2, 2, 2}},
        {"version 2 has no level 3", 2, 3, Dims{2, 2, 2}},
        {"a voxel size of 0", 2, 1, Dims{2, 2, 2}, 0.0f},
        {"a factor of 0", 3, 2, Dims{2, 2, 2}, 0.5f, 0},
    };
    writeFile(dir.path() / "out.vxm", "the old export");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Export e(c.version);
        e.addLevel(c.level, c.size, 1);
        e.voxelSizes.back().y = c.voxelSize;
        e.factors.back()[1] = c.factor;
        // A refused level returns 2 and leaves the old file in place.
        EXPECT_EQ(e.write(path()), 2);
        EXPECT_EQ(readFile(dir.path() / "out.vxm"), "the old export");
    }

    // The limits themselves are taken and read back.
    Export edge(1);
    // Version 1 accepts exactly 256 along an axis; the factors are replaced with 1, 1, 1 for both
    // levels.
    edge.addLevel(0, Dims{256, 4, 2}, 1);
    edge.addLevel(1, Dims{2, 256, 2}, 2);
    edge.factors = {Dims{1, 1, 1}, Dims{1, 1, 1}};
    ASSERT_EQ(edge.write(path()), 0);
    expectReadsBack(edge, path());
}
