/*
 * Tests TransferFunction, which holds one curve for each transform type its colour mode owns: mode
 * 0 (RGBA) owns types 0, 1, 2 and 4, mode 1 (LA) owns 3 and 4, and mode 2 (VA) owns 4 and 5 plus a
 * base colour. Byte lookup tables of four channels per entry, float tables, preview colours and
 * blends are sampled from those curves. Further tests cover conversions between modes, refusal of
 * unknown modes before any change, deep copies, and a black base colour becoming white.
 */
#include "TransferFunction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Knot = TransFunctTransform::Knot;

// Returns entry i's four bytes in red, green, blue, alpha order.
std::vector<std::uint8_t> entry(const std::vector<std::uint8_t>& table, int i)
{
    return {table.begin() + 4 * i, table.begin() + 4 * i + 4};
}

TEST(TransferFunction, ModesOwnTheirCurves)
{
    struct Case {
        int mode;
        std::set<int> types;
    };
    // For each mode, draw order 0 is the set of its own types, while draw order 3 is type 4 alone.
    // For types 0 to 5, getTransform is null and resetTransform returns 1 exactly when the mode
    // does not own that type.
    const Case cases[] = {{0, {0, 1, 2, 4}}, {1, {3, 4}}, {2, {4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TransferFunction tf(c.mode);
        EXPECT_EQ(tf.getTransformTypes(), c.types);
        EXPECT_EQ(tf.getDrawOrder(0), c.types);
        EXPECT_EQ(tf.getDrawOrder(3), std::set<int>{4});
        for (int t = 0; t <= 5; ++t) {
            EXPECT_EQ(tf.getTransform(t) != nullptr, c.types.count(t) == 1) << t;
            EXPECT_EQ(tf.resetTransform(t), c.types.count(t) == 1 ? 0 : 1) << t;
        }
    }
    try {
        // A type outside 0..5 throws instead of returning null.
        TransferFunction(2).getTransform(6);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TransferFunction::getTransform(): unexpected flow path reached.");
    }
    EXPECT_EQ(TransferFunction::getTransformName(4), L"Opacity");
    EXPECT_EQ(TransferFunction::getTransformName(3), L"RGB");
    EXPECT_EQ(TransferFunction::getTransformName(7), L"");
}

TEST(TransferFunction, BaseColourIsNeverBlack)
{
    TransferFunction tf(2);
    EXPECT_EQ(tf.getBaseColor(), 0xFFFFFFu);
    tf.setBaseColor(0x123456);
    EXPECT_EQ(tf.getBaseColor(), 0x123456u);
    // Zero, black, is replaced by white 0xFFFFFF.
    tf.setBaseColor(0);
    EXPECT_EQ(tf.getBaseColor(), 0xFFFFFFu);
}

TEST(TransferFunction, LookupTablesOfTheThreeModes)
{
    struct Case {
        const char* what;
        int mode;
        COLORREF base;
        std::vector<std::uint8_t> at128;
    };
    // At entry 128 of 256, the identity curves give 128 in each channel the base colour lights.
    // The base's hue and saturation choose the channels but not its brightness: grey 0x808080
    // gives the same as white, and dark green 0x008000 gives green 128. COLORREF keeps red in the
    // low byte, so 0x0000FF lights red.
    const Case cases[] = {
        {"VA white", 2, 0xFFFFFF, {128, 128, 128, 128}},
        {"VA red", 2, 0x0000FF, {128, 0, 0, 128}},
        {"VA grey base", 2, 0x808080, {128, 128, 128, 128}},
        {"VA dark green takes no value from the base", 2, 0x008000, {0, 128, 0, 128}},
        {"LA", 1, 0xFFFFFF, {128, 128, 128, 128}},
        {"RGBA", 0, 0xFFFFFF, {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferFunction tf(c.mode);
        tf.setBaseColor(c.base);
        const auto table = tf.getLookupTable(256);
        ASSERT_EQ(table.size(), 1024u);
        EXPECT_EQ(entry(table, 128), c.at128);
        // The identity opacity reaches 255 at the last entry.
        EXPECT_EQ(entry(table, 255)[3], 255);
        BYTE rgba[4];
        // getRgb at x = 128 / 255 must give the same bytes as table entry 128.
        tf.getRgb(128 / 255.0f, rgba);
        EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 4), c.at128);
        const auto floats = tf.getFloatLookupTable(256);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(floats[4 * 128 + k], c.at128[k] / 255.0f, 0.5 / 255);
    }
    TransferFunction white(2);
    const auto table = white.getLookupTable(256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(entry(table, i), (std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(i))));
}

TEST(TransferFunction, RgbaCurvesGoToTheirOwnComponents)
{
    TransferFunction tf(0);
    tf.getTransform(0)->setModel(0);
    tf.getTransform(1)->setKnots({{0.f, 1.f}, {1.f, 0.f}});
    tf.getTransform(2)->setKnots({{0.f, 0.5f}, {1.f, 0.5f}});
    tf.getTransform(4)->setKnots({{0.f, 1.f}, {1.f, 1.f}});
    // Red is the identity, green falls from 1, blue is flat at 0.5 (127.5 rounds to 128) and
    // opacity is 1. So entry 0 of a two-entry table is 0, 255, 128, 255.
    EXPECT_EQ(entry(tf.getLookupTable(2), 0), (std::vector<std::uint8_t>{0, 255, 128, 255}));
    // Preview colours pack as 0xAARRGGBB with alpha FF, so entry 0 is red 00, green FF, blue 80.
    EXPECT_EQ(tf.getPreviewColors(2, 0.f, 1.f),
              (std::vector<std::uint32_t>{0xFF00FF80u, 0xFFFF0080u}));
}

TEST(TransferFunction, PreviewColours)
{
    TransferFunction va(2);
    // The upper bound 2 is clamped to 1, so x is 0.5, 0.75 and 1, giving 0x80, 0xBF (from 191.25)
    // and 0xFF.
    EXPECT_EQ(va.getPreviewColors(3, 0.5f, 2.f),
              (std::vector<std::uint32_t>{0xFF808080u, 0xFFBFBFBFu, 0xFFFFFFFFu}));
    // Opacity-weighted: the identity opacity squares the value.
    EXPECT_EQ(va.getAssocPreviewColors(3, 0.f, 1.f),
              (std::vector<std::uint32_t>{0xFF000000u, 0xFF404040u, 0xFFFFFFFFu}));
    va.setBaseColor(0xFF0000); // blue
    // COLORREF puts blue in its high byte, while the preview puts it in its low byte, so this base
    // shows as 0xFF0000FF.
    EXPECT_EQ(va.getPreviewColors(2, 0.f, 1.f), (std::vector<std::uint32_t>{0xFF000000u, 0xFF0000FFu}));
    EXPECT_EQ(va.getAssocPreviewColors(3, 0.f, 1.f),
              (std::vector<std::uint32_t>{0xFF000000u, 0xFF000040u, 0xFF0000FFu}));
    TransferFunction la(1);
    // LA weighted by its identity opacity gives black at 0 and white at 1.
    EXPECT_EQ(la.getAssocPreviewColors(2, 0.f, 1.f), (std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
}

TEST(TransferFunction, ColourModeConversions)
{
    const std::vector<Knot> bent{{0.f, 0.f}, {0.5f, 0.2f}, {1.f, 1.f}};
    const std::vector<Knot> opacity{{0.f, 0.1f}, {1.f, 0.9f}};

    TransferFunction grey(0);
    for (int t : {0, 1, 2})
        grey.getTransform(t)->setKnots(bent);
    grey.getTransform(4)->setKnots(opacity);
    // Equal red, green and blue curves count as greyscale.
    ASSERT_TRUE(grey.isGreyscale());
    TransferFunction toLa = grey;
    // Converting to LA turns the shared colour curve into curve 3 and keeps opacity; RGBA curve 0
    // no longer exists.
    toLa.setColorMode(1);
    EXPECT_EQ(toLa.getTransform(3)->getKnots(), bent);
    EXPECT_EQ(toLa.getTransform(4)->getKnots(), opacity);
    EXPECT_EQ(toLa.getTransform(0), nullptr);

    TransferFunction coloured = grey;
    coloured.getTransform(1)->reset();
    ASSERT_FALSE(coloured.isGreyscale());
    coloured.setBaseColor(0x00FF00);
    // From RGBA with differing colour curves, VA gets an identity curve 5 and a white base and
    // keeps opacity; the base set just before is dropped.
    coloured.setColorMode(2);
    EXPECT_TRUE(*coloured.getTransform(5) == TransFunctTransform(1));
    EXPECT_EQ(coloured.getBaseColor(), 0xFFFFFFu);
    EXPECT_EQ(coloured.getTransform(4)->getKnots(), opacity);

    TransferFunction green(2);
    green.setBaseColor(0x00FF00);
    // A green VA base becomes RGBA curves: the identity for green and flat 0 for red and blue,
    // with the base reset to white.
    green.setColorMode(0);
    EXPECT_EQ(green.getTransform(1)->getKnots(), (std::vector<Knot>{{0.f, 0.f}, {1.f, 1.f}}));
    EXPECT_EQ(green.getTransform(0)->getKnots(), (std::vector<Knot>{{0.f, 0.f}, {1.f, 0.f}}));
    EXPECT_EQ(green.getTransform(2)->getKnots(), (std::vector<Knot>{{0.f, 0.f}, {1.f, 0.f}}));
    EXPECT_EQ(green.getBaseColor(), 0xFFFFFFu);

    TransferFunction la(1);
    la.getTransform(3)->setKnots(bent);
    // LA to RGBA copies the L curve into all three colour curves. Going back through LA to VA, and
    // to LA again, keeps the same curve.
    la.setColorMode(0);
    for (int t : {0, 1, 2})
        EXPECT_EQ(la.getTransform(t)->getKnots(), bent);
    la.setColorMode(1);
    la.setColorMode(2);
    EXPECT_EQ(la.getTransform(5)->getKnots(), bent);
    la.setColorMode(1);
    EXPECT_EQ(la.getTransform(3)->getKnots(), bent);
}

TEST(TransferFunction, UnknownColourModesAreRefusedBeforeAnyChange)
{
    TransferFunction tf(0);
    tf.getTransform(1)->setKnots({{0.f, 0.f}, {0.5f, 0.9f}, {1.f, 1.f}});
    const std::vector<std::uint8_t> before = tf.getLookupTable(16);
    // -1 lies below the known modes; 3 and 5 lie above them.
    for (int mode : {-1, 3, 5}) {
        SCOPED_TRACE(mode);
        try {
            tf.setColorMode(mode);
            FAIL();
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "TransferFunction::setColorMode() : unexpected value for colorMode.");
        }
        EXPECT_EQ(tf.getColorMode(), 0);
        // The throw leaves the mode and the table unchanged.
        EXPECT_EQ(tf.getLookupTable(16), before);
        // The constructor refuses the same values.
        EXPECT_THROW(TransferFunction{mode}, std::logic_error);
    }
}

TEST(TransferFunction, CopiesAreDeep)
{
    TransferFunction a(2);
    TransferFunction b = a;
    // Changing the copy leaves a's identity curve 5 alone.
    b.getTransform(5)->setKnots({{0.f, 1.f}, {1.f, 0.f}});
    b.setBaseColor(0x0000FF);
    EXPECT_EQ(a.getTransform(5)->getKnots(), (std::vector<Knot>{{0.f, 0.f}, {1.f, 1.f}}));
    a = b;
    // After the assignment a holds its own curves, so later changes to b's curves and mode do not
    // reach it.
    b.getTransform(4)->reset();
    b.setColorMode(0);
    EXPECT_EQ(a.getColorMode(), 2);
    EXPECT_EQ(a.getBaseColor(), 0x0000FFu);
    EXPECT_EQ(a.getTransform(5)->getKnots(), (std::vector<Knot>{{0.f, 1.f}, {1.f, 0.f}}));
    // Self-assignment leaves the function intact.
    a = a;
    EXPECT_EQ(a.getColorMode(), 2);
}

TEST(TransferFunction, BlendOfTwoTables)
{
    TransferFunction dark(2);
    dark.getTransform(5)->setKnots({{0.f, 0.f}, {1.f, 0.f}});
    TransferFunction bright(2);
    bright.getTransform(5)->setKnots({{0.f, 1.f}, {1.f, 1.f}});
    // Weight 0 gives the first table exactly, and weight 1 the second.
    EXPECT_EQ(blendLookupTables(16, dark, bright, 0.f), dark.getLookupTable(16));
    EXPECT_EQ(blendLookupTables(16, dark, bright, 1.f), bright.getLookupTable(16));
    const auto half = blendLookupTables(2, dark, bright, 0.5f);
    // Dark VA has colour 0 and bright VA has 255 in every entry, with the same identity opacity.
    // Halfway, colour 127.5 rounds to 128, while opacity stays 0 and 255.
    EXPECT_EQ(half, (std::vector<std::uint8_t>{128, 128, 128, 0, 128, 128, 128, 255}));
    const auto wild = blendLookupTables(2, dark, bright, 3.f);
    // Weight 3 extrapolates colour to 3 × 255 = 765, which is clamped to 255.
    EXPECT_EQ(wild[0], 255);
}

} // namespace
