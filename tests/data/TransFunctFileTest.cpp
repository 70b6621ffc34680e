/*
 * Tests the TransFunctFile singleton, which turns a TransferFunction into a byte record and back,
 * saves and loads such records as files, and writes sampled lookup tables as text. Records are
 * built by hand with put, putFloat and putCurve. For a VA record the layout is: a two-letter
 * magic, a version byte, a zero byte, a mode byte, hue and saturation as raw floats, then for each
 * curve a model byte, a knot count byte and the knots as float pairs. A failing read must return
 * its numbered code and leave the target exactly as it was, which starting from marker() makes
 * visible.
 */
#include "TransFunctFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Knot = TransFunctTransform::Knot;

// Each int is cut to its low byte, so a model or knot count above 255 cannot be written here.
void put(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back(static_cast<std::uint8_t>(v));
}

// Copies the float's four bytes in host byte order, with no conversion.
void putFloat(Bytes& b, float f)
{
    std::uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
}

// One curve takes 2 + 8 × knots bytes: the model and the count as single bytes, then each knot's x
// and y.
void putCurve(Bytes& b, int model, const std::vector<Knot>& knots)
{
    put(b, {model, static_cast<int>(knots.size())});
    for (auto [x, y] : knots) {
        putFloat(b, x);
        putFloat(b, y);
    }
}

const std::vector<Knot> identityKnots{{0.f, 0.f}, {1.f, 1.f}};

// A current-form VA record with the given hue, saturation and curves.
Bytes vaRecord(float hue, float sat, const std::vector<Knot>& opacity = identityKnots,
               const std::vector<Knot>& l = identityKnots, int model = 1)
{
    // With identity curves the record is 5 leading bytes + 8 for hue and saturation + 2 × (2 + 16)
    // for the two curves = 49.
    Bytes b;
    put(b, {'t', 'f', 1, 0, 0x30});
    putFloat(b, hue);
    putFloat(b, sat);
    putCurve(b, model, opacity);
    putCurve(b, 1, l);
    return b;
}

TransFunctFile& file() { return TransFunctFile::getInstance(); }

// A function that differs from every default, to see it left untouched.
TransferFunction marker()
{
    // Mode 0 with a three-knot curve on transform 1, so a freshly built function of any mode
    // differs from it, and a read that touched the target shows up in sameFunction.
    TransferFunction tf(0);
    tf.getTransform(1)->setKnots({{0.f, 1.f}, {0.3f, 0.4f}, {1.f, 0.f}});
    return tf;
}

// Equal colour modes give equal sets of transform types, so once the first check passes, b has a
// curve for each of a's types.
bool sameFunction(const TransferFunction& a, const TransferFunction& b)
{
    if (a.getColorMode() != b.getColorMode() || a.getBaseColor() != b.getBaseColor())
        return false;
    for (int t : a.getTransformTypes())
        if (!(*a.getTransform(t) == *b.getTransform(t)))
            return false;
    return true;
}

TEST(TransFunctFile, NewVaFunctionIsFortyNineExactBytes)
{
    Bytes written;
    // A new VA function has hue 0, saturation 0 and model 1 identity curves, matching vaRecord's
    // defaults byte for byte.
    ASSERT_EQ(file().writeToBuffer(TransferFunction(2), written), 0);
    EXPECT_EQ(written, vaRecord(0.f, 0.f));
    EXPECT_EQ(written.size(), 49u);
    TransferFunction back = marker();
    // Reading into marker(), a mode 0 function, must switch it to mode 2 and replace every part,
    // so the result equals a fresh VA function.
    ASSERT_EQ(file().readFromBuffer(written.data(), written.size(), back), 0);
    EXPECT_TRUE(sameFunction(back, TransferFunction(2)));
}

TEST(TransFunctFile, RoundTripKeepsModesModelsAndKnots)
{
    TransferFunction rgba = marker();
    rgba.getTransform(2)->setModel(0);
    TransferFunction la(1);
    la.getTransform(3)->setKnots({{0.f, 0.2f}, {0.1f, 0.9f}, {1.f, 0.5f}});
    TransferFunction va(2);
    va.setBaseColor(0x000080);
    // One function per colour mode: RGBA with a changed model, LA with a bent curve, VA with a
    // changed base colour.
    for (const TransferFunction* tf : {&rgba, &la, &va}) {
        Bytes b;
        ASSERT_EQ(file().writeToBuffer(*tf, b), 0);
        b.push_back(0xEE); // trailing bytes are not the record's business
        TransferFunction back(2);
        // The extra byte still gives 0, so the reader stops at the record's end and does not
        // require the buffer to end there.
        ASSERT_EQ(file().readFromBuffer(b.data(), b.size(), back), 0);
        EXPECT_EQ(back.getColorMode(), tf->getColorMode());
        for (int t : tf->getTransformTypes())
            EXPECT_TRUE(*back.getTransform(t) == *tf->getTransform(t)) << t;
    }
    Bytes b;
    file().writeToBuffer(va, b);
    TransferFunction back(0);
    file().readFromBuffer(b.data(), b.size(), back);
    // The VA record carries hue and saturation only, so dark red 0x000080 comes back at full
    // brightness as 0x0000FF; COLORREF keeps red in its low byte.
    EXPECT_EQ(back.getBaseColor(), 0x0000FFu); // value comes back as 1
}

TEST(TransFunctFile, OldFormIsRead)
{
    // The old form starts with upper-case TF. This record must load as a VA function with base
    // colour 0xFF0000, blue in COLORREF order, and both VA curves as model 0 identities.
    const Bytes old{'T', 'F', 0x30, 0x00, 0x00, 0xFF, 0x00, 0x02, 0x00, 0x00, 0xFF, 0xFF,
                    0x00, 0x02, 0x00, 0x00, 0xFF, 0xFF};
    TransferFunction tf = marker();
    ASSERT_EQ(file().readFromBuffer(old.data(), old.size(), tf), 0);
    EXPECT_EQ(tf.getColorMode(), 2);
    EXPECT_EQ(tf.getBaseColor(), 0xFF0000u);
    for (int t : {4, 5}) {
        EXPECT_EQ(tf.getTransform(t)->getModel(), 0);
        EXPECT_EQ(tf.getTransform(t)->getKnots(), identityKnots);
    }
}

TEST(TransFunctFile, HostileRecordsGiveTheirCodeAndLeaveTheTargetAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 33 knots spread evenly from 0 to 1, one more than a curve may hold.
    std::vector<Knot> tooMany(33);
    for (std::size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i] = {i / 32.0f, 0.f};
    struct Case {
        const char* what;
        Bytes bytes;
        int code;
    };
    // Code 1 means too few bytes, 2 a bad magic, 3 an unknown version and 4 an unknown mode byte.
    // Code 5 covers hue or saturation out of range or NaN, and 6 too many knots. Code 7 covers any
    // other bad curve: fewer than two knots, first x not 0, last x not 1, x not strictly rising, a
    // NaN or huge y, or an unknown model.
    std::vector<Case> cases = {
        {"empty", {}, 1},
        {"magic only", {'t', 'f'}, 1},
        {"bad magic", {'x', 'f', 1, 0, 0x30}, 2},
        {"version 2", {'t', 'f', 2, 0, 0x30}, 3},
        {"mode mask 0x07", {'t', 'f', 1, 0, 0x07}, 4},
        {"hue 6.5", vaRecord(6.5f, 0.f), 5},
        {"hue NaN", vaRecord(nan, 0.f), 5},
        {"saturation NaN", vaRecord(1.f, nan), 5},
        {"saturation 1.5", vaRecord(1.f, 1.5f), 5},
        {"33 knots", vaRecord(0.f, 0.f, tooMany), 6},
        {"first knot at 0.5", vaRecord(0.f, 0.f, {{0.5f, 0.f}, {1.f, 1.f}}), 7},
        {"one knot", vaRecord(0.f, 0.f, {{0.f, 0.f}}), 7},
        {"no knot", vaRecord(0.f, 0.f, {}), 7},
        {"last x not 1", vaRecord(0.f, 0.f, {{0.f, 0.f}, {0.9f, 1.f}}), 7},
        {"x not increasing", vaRecord(0.f, 0.f, {{0.f, 0.f}, {0.6f, 1.f}, {0.4f, 0.f}, {1.f, 1.f}}), 7},
        {"repeated x", vaRecord(0.f, 0.f, {{0.f, 0.f}, {0.5f, 1.f}, {0.5f, 0.f}, {1.f, 1.f}}), 7},
        {"NaN y", vaRecord(0.f, 0.f, {{0.f, nan}, {1.f, 1.f}}), 7},
        {"huge y", vaRecord(0.f, 0.f, {{0.f, 1e30f}, {1.f, 1.f}}), 7},
        {"model 7", vaRecord(0.f, 0.f, identityKnots, identityKnots, 7), 7},
    };
    const Bytes good = vaRecord(2.f, 1.f);
    // Every strict prefix of a valid record, 0 to 48 bytes long, must give code 1, so a cut
    // anywhere, even mid-float, is caught.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(cut)), 1});
    // An old-form record with a bad first knot is refused with the same code 7 as a bad
    // current-form curve.
    Bytes oldBadKnot{'T', 'F', 0x18, 0x01, 0x02, 0x01, 0x00, 0xFF, 0xFF, 0x01, 0x02, 0x00, 0x00, 0xFF, 0xFF};
    cases.push_back({"old form, first x byte 1", oldBadKnot, 7});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh marker for each case, so no case's partial change can leak into the next;
        // sameFunction then shows that nothing was touched.
        TransferFunction tf = marker();
        EXPECT_EQ(file().readFromBuffer(c.bytes.data(), c.bytes.size(), tf), c.code);
        EXPECT_TRUE(sameFunction(tf, marker()));
    }
}

TEST(TransFunctFile, LargestRecordFitsItsAnnouncedSize)
{
    TransferFunction tf(0);
    // Mode 0 owns transforms 0, 1, 2 and 4. Each is filled to maxNrKnots by inserting (i + 1) / 40
    // after knot i, which keeps x rising and below 1.
    for (int t : {0, 1, 2, 4}) {
        TransFunctTransform* c = tf.getTransform(t);
        for (std::uint32_t i = 0; c->getNrKnots() < TransFunctTransform::maxNrKnots; ++i)
            ASSERT_EQ(c->insertKnot(i, {(i + 1) / 40.0f, 0.5f}), 0);
    }
    Bytes b;
    ASSERT_EQ(file().writeToBuffer(tf, b), 0);
    // 1037 = 5 + 4 × (2 + 8n) gives n = 32 knots per curve: four curves take 1032 bytes and the
    // five leading bytes the rest, so this RGBA record has no hue or saturation. maxEncodedSize
    // must equal this largest size.
    EXPECT_EQ(b.size(), 1037u);
    EXPECT_EQ(b.size(), TransFunctFile::maxEncodedSize);
    TransferFunction back(2);
    EXPECT_EQ(file().readFromBuffer(b.data(), b.size(), back), 0);
}

TEST(TransFunctFile, UnreadableCurvesAreNotWritten)
{
    TransferFunction tf(2);
    tf.getTransform(5)->setModel(7);
    Bytes b{1, 2, 3};
    // A model the reader would refuse makes writeToBuffer return 1 and leave the buffer's earlier
    // bytes as they were.
    EXPECT_EQ(file().writeToBuffer(tf, b), 1);
    EXPECT_EQ(b, (Bytes{1, 2, 3}));
    tf.getTransform(5)->setModel(1);
    tf.getTransform(5)->setKnot(1, {0.5f, 1.f}); // last knot no longer at x = 1
    // A curve the reader would refuse with code 7 is refused by the writer as well.
    EXPECT_EQ(file().writeToBuffer(tf, b), 1);
}

TEST(TransFunctFile, FilesLoadLaAsVaAndReplaceAtomically)
{
    dravo::test::TempDir dir;
    const std::wstring path = (dir / "Curve.tf").wstring();
    TransferFunction la(1);
    la.getTransform(3)->setKnots({{0.f, 0.2f}, {1.f, 0.8f}});
    // save writes exactly the bytes that writeToBuffer produces, with nothing added.
    ASSERT_EQ(file().save(path, la), 0);
    Bytes written;
    file().writeToBuffer(la, written);
    EXPECT_EQ(dravo::test::readFile(dir / "Curve.tf"), std::string(written.begin(), written.end()));

    TransferFunction loaded(0);
    // The path is given in other letter case and still opens, as on a case-insensitive file
    // system. The LA record loads as VA, with a white base and the L curve as VA curve 5.
    ASSERT_EQ(file().load((dir / "CURVE.TF").wstring(), loaded), 0);
    EXPECT_EQ(loaded.getColorMode(), 2);
    EXPECT_EQ(loaded.getBaseColor(), 0xFFFFFFu);
    EXPECT_EQ(loaded.getTransform(5)->getKnots(), la.getTransform(3)->getKnots());

    TransferFunction bad(2);
    bad.getTransform(4)->setModel(9);
    // A failed save returns 1, keeps the old file's bytes and leaves no second file in the
    // directory.
    EXPECT_EQ(file().save(path, bad), 1);
    EXPECT_EQ(dravo::test::readFile(dir / "Curve.tf"), std::string(written.begin(), written.end()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // Missing files and missing directories raise std::ios_base::failure rather than returning a
    // code.
    EXPECT_THROW(file().load((dir / "missing.tf").wstring(), loaded), std::ios_base::failure);
    EXPECT_THROW(file().save((dir / "no" / "such.tf").wstring(), la), std::ios_base::failure);
}

TEST(TransFunctFile, TableFileHasCrLfLinesWithSixDecimals)
{
    dravo::test::TempDir dir;
    const std::wstring path = (dir / "volume.i3m.1dt").wstring();
    TransferFunction tf(2);
    tf.setBaseColor(0x0000FF);
    // The table holds the entry count, then one line per entry with red, green, blue and alpha to
    // six decimals, each value followed by a space and each line ended by CR LF.
    ASSERT_EQ(file().save1dt(path, 256, tf), 0);
    const std::string text = dravo::test::readFile(dir / "volume.i3m.1dt");
    EXPECT_EQ(text.substr(0, 5), "256\r\n");
    EXPECT_NE(text.find("\r\n0.000000 0.000000 0.000000 0.000000 \r\n"), std::string::npos);
    // 40 characters are the previous line's CR LF, 4 × 9 characters of values and the final CR LF.
    // With base 0x0000FF, red, the top entry is red 1, green 0, blue 0, opacity 1.
    EXPECT_EQ(text.substr(text.size() - 40), "\r\n1.000000 0.000000 0.000000 1.000000 \r\n");
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2)
        ++lines;
    // 257 line ends: one for the count and 256 for the entries.
    EXPECT_EQ(lines, 257u);
    // The first LF is part of a CR LF pair, not a bare line ending.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

    std::ostringstream small;
    // Three entries sample 0, 0.5 and 1 through the white VA identity, so every channel equals the
    // position.
    ASSERT_EQ(file().write1dt(small, 3, TransferFunction(2)), 0);
    EXPECT_EQ(small.str(), "3\r\n"
                           "0.000000 0.000000 0.000000 0.000000 \r\n"
                           "0.500000 0.500000 0.500000 0.500000 \r\n"
                           "1.000000 1.000000 1.000000 1.000000 \r\n");
    // A stream buffer on which every write fails, as on a full disk. With exceptions enabled the
    // stream throws, and write1dt must turn that into return code 1.
    struct FullDisk : std::streambuf {
        int_type overflow(int_type) override { return traits_type::eof(); }
    } full;
    std::ostream broken(&full);
    broken.exceptions(std::ios_base::badbit | std::ios_base::failbit);
    EXPECT_EQ(file().write1dt(broken, 3, TransferFunction(2)), 1);
}

} // namespace
