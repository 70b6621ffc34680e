/*
 * Checks that Preferences loads its values from the Preferences section of the settings registry,
 * falls back to defaults or corrects values it cannot use, and writes every value back only when
 * it is destroyed. Each test starts from a FreshRegistry, plants raw values with the registry
 * helpers, then constructs Preferences and reads its getters. Scoped blocks end an instance so its
 * destructor saves before stored values are checked. The size lists and their conversions are
 * static and need no registry.
 */
#include "Preferences.h"

#include "CodePage.h"
#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

using dravo::test::FreshRegistry;

namespace {

constexpr const wchar_t* kApp = L"Dravo";
constexpr const wchar_t* kSection = L"Preferences";

// Separates an absent value from a stored one, so a test can tell that loading alone wrote
// nothing.
std::optional<int> storedInt(const wchar_t* name) {
    if (!registryValueExists(kApp, kSection, name))
        return std::nullopt;
    return readRegistryInt(kApp, kSection, name, -12345);
}

} // namespace

TEST(Preferences, FreshRegistryGivesDefaultsAndClosingWritesEveryValue) {
    FreshRegistry registry;
    {
        // The block ends this instance before the checks below, because values are stored only
        // once it is destroyed.
        const Preferences prefs;
        EXPECT_EQ(prefs.getMouseWheelMode(), 0);
        EXPECT_FALSE(prefs.getAdjustRenderingQuality());
        EXPECT_EQ(prefs.getJpegQualityFactor(), 75);
        EXPECT_EQ(prefs.getVideoFramerate(), 12);
        EXPECT_EQ(prefs.getStereoAngle(), -2.0f);
        EXPECT_FALSE(prefs.getDefaultResize());
        EXPECT_EQ(prefs.getDefaultResizeFactor(), 2);
        // 12517567 is the same number as the 0xBF00BF later read back from storage.
        EXPECT_EQ(prefs.getClippingBoxColor(), 12517567u);
        EXPECT_EQ(prefs.getCuttingShapeColor(), 0xBFBF00u);
        EXPECT_EQ(prefs.getTickStyle(), 0);
        EXPECT_EQ(prefs.getMaxVolSizeMethod(), 0);
        EXPECT_EQ(prefs.getVideoMemSize(), 1024);
        EXPECT_EQ(prefs.getMaxTexSize(), 900);
        EXPECT_EQ(prefs.getMaxVolSize(), 900);
        // Loading wrote nothing.
        EXPECT_FALSE(storedInt(L"MouseWheelMode"));
    }
    EXPECT_EQ(storedInt(L"MouseWheelMode"), 0);
    EXPECT_EQ(storedInt(L"AdjustRenderingQuality"), 0);
    EXPECT_EQ(storedInt(L"JpegQualityFactor"), 75);
    EXPECT_EQ(storedInt(L"VideoFramerate"), 12);
    // The stereo angle is stored as text, so it is read back as a string rather than an int.
    EXPECT_EQ(readSettingsText(kSection, L"StereoAngle", L"missing"), L"-2");
    EXPECT_EQ(storedInt(L"DefaultResize"), 0);
    EXPECT_EQ(storedInt(L"DefaultResizeFactor"), 2);
    EXPECT_EQ(storedInt(L"ClippingBoxColor"), 0xBF00BF);
    EXPECT_EQ(storedInt(L"CuttingShapeColor"), 0xBFBF00);
    EXPECT_EQ(storedInt(L"TickStyle"), 0);
    EXPECT_EQ(storedInt(L"MaxVolSizeMethod"), 0);
    EXPECT_EQ(storedInt(L"VideoMemSize"), 1024);
    EXPECT_EQ(storedInt(L"MaxTexSize"), 900);
}

TEST(Preferences, ValuesSurviveARestart) {
    FreshRegistry registry;
    {
        Preferences prefs;
        prefs.setMouseWheelMode(1);
        prefs.setAdjustRenderingQuality(true);
        prefs.setJpegQualityFactor(90);
        prefs.setVideoFramerate(25);
        const float angle = -1.5f;
        prefs.setStereoAngle(angle);
        prefs.setDefaultResize(true);
        prefs.setDefaultResizeFactor(3);
        prefs.setClippingBoxColor(0xFF102030);
        prefs.setCuttingShapeColor(0x00ABCDEF);
        prefs.setTickStyle(1);
        prefs.setMaxVolSizeMethod(1);
        prefs.setVideoMemSize(4096);
        prefs.setMaxTexSize(2200);
    }
    // The angle text is already written once the first instance is gone, before any restart.
    EXPECT_EQ(readSettingsText(kSection, L"StereoAngle", L""), L"-1.5");
    // The next Preferences then loads what the first one saved.
    registry.restart();
    const Preferences prefs;
    EXPECT_EQ(prefs.getMouseWheelMode(), 1);
    EXPECT_TRUE(prefs.getAdjustRenderingQuality());
    EXPECT_EQ(prefs.getJpegQualityFactor(), 90);
    EXPECT_EQ(prefs.getVideoFramerate(), 25);
    EXPECT_EQ(prefs.getStereoAngle(), -1.5f);
    EXPECT_TRUE(prefs.getDefaultResize());
    EXPECT_EQ(prefs.getDefaultResizeFactor(), 3);
    // A colour with its high byte set goes through the signed DWORD unharmed.
    EXPECT_EQ(prefs.getClippingBoxColor(), 0xFF102030u);
    EXPECT_EQ(prefs.getCuttingShapeColor(), 0x00ABCDEFu);
    EXPECT_EQ(prefs.getTickStyle(), 1);
    EXPECT_EQ(prefs.getMaxVolSizeMethod(), 1);
    EXPECT_EQ(prefs.getVideoMemSize(), 4096);
    EXPECT_EQ(prefs.getMaxTexSize(), 2200);
}

// Sizes become the selectable size below them; the frame rate and the size
// method are clamped into their ranges, so nothing later divides by a zero
// rate or meets an unknown method.
TEST(Preferences, StoredValuesOutOfRangeAreCorrectedOnLoad) {
    struct Case {
        const wchar_t* name;
        int stored;
        int loaded;
    };
    // Reading the rows: a VideoMemSize of 2000 becomes 1536 and 255 becomes 0, the nearest listed
    // sizes below; a MaxTexSize under the smallest becomes 500; a frame rate of 0 or -7 becomes 1
    // and 1000 becomes 25; a method of 2 becomes 1 and -1 becomes 0.
    const Case cases[] = {
        {L"VideoMemSize", 2000, 1536},  {L"VideoMemSize", 100000, 32768}, {L"VideoMemSize", -5, 0},
        {L"VideoMemSize", 255, 0},      {L"VideoMemSize", 256, 256},      {L"MaxTexSize", 1000, 900},
        {L"MaxTexSize", 100, 500},      {L"MaxTexSize", -1, 500},         {L"MaxTexSize", 5000, 3100},
        {L"MaxTexSize", 3100, 3100},    {L"VideoFramerate", 0, 1},        {L"VideoFramerate", -7, 1},
        {L"VideoFramerate", 25, 25},    {L"VideoFramerate", 1000, 25},    {L"MaxVolSizeMethod", 1, 1},
        {L"MaxVolSizeMethod", 2, 1},    {L"MaxVolSizeMethod", -1, 0},
    };
    const std::map<std::wstring, int (Preferences::*)() const> getters{
        {L"VideoMemSize", &Preferences::getVideoMemSize},
        {L"MaxTexSize", &Preferences::getMaxTexSize},
        {L"VideoFramerate", &Preferences::getVideoFramerate},
        {L"MaxVolSizeMethod", &Preferences::getMaxVolSizeMethod},
    };
    for (const Case& c : cases) {
        // Each row gets its own registry so one corrected value cannot leak into the next case.
        FreshRegistry registry;
        writeRegistryInt(kApp, kSection, c.name, c.stored);
        const Preferences prefs;
        // The map picks the getter for the stored name; at() throws on a name it does not hold.
        EXPECT_EQ((prefs.*getters.at(c.name))(), c.loaded) << platform::wideToUtf8(c.name) << " " << c.stored;
        // After correction every row leaves a size and method that getMaxVolSize accepts.
        EXPECT_NO_THROW(prefs.getMaxVolSize());
    }
}

TEST(Preferences, StereoAngleTextMustBeWhollyANumber) {
    struct Case {
        const wchar_t* text;
        float angle;
    };
    // The whole text must parse: surrounding spaces, trailing letters, an empty string and a value
    // too large for a float all give the default -2.
    const Case cases[] = {
        {L"-1.5", -1.5f}, {L"3", 3.0f},       {L"abc", -2.0f},  {L" -1.5", -2.0f},
        {L"-1.5 ", -2.0f}, {L"1.5x", -2.0f}, {L"", -2.0f},     {L"1e60", -2.0f},
    };
    for (const Case& c : cases) {
        FreshRegistry registry;
        writeRegistryString(kApp, kSection, L"StereoAngle", c.text);
        EXPECT_EQ(Preferences().getStereoAngle(), c.angle) << c.text;
    }
}

TEST(Preferences, ValuesOfAnotherSizeOrTypeFallBack) {
    FreshRegistry registry;
    const std::uint64_t wide = 90;
    // An 8-byte binary value does not fit this integer setting, so the default 75 is used.
    writeRegistryBinary(kApp, kSection, L"JpegQualityFactor", &wide, sizeof wide);
    const std::uint32_t stereo = 7;
    // Binary data in place of the angle text is not read as a number.
    writeRegistryBinary(kApp, kSection, L"StereoAngle", &stereo, sizeof stereo);
    writeRegistryInt(kApp, kSection, L"AdjustRenderingQuality", 5);
    const Preferences prefs;
    EXPECT_EQ(prefs.getJpegQualityFactor(), 75);
    EXPECT_EQ(prefs.getStereoAngle(), -2.0f);
    // A stored 5 loads as true, not only 1.
    EXPECT_TRUE(prefs.getAdjustRenderingQuality());
}

TEST(Preferences, MaxVolSizeFollowsTheChosenMethod) {
    FreshRegistry registry;
    Preferences prefs;
    prefs.setVideoMemSize(0);
    // With method 0 the size follows the video memory, 0 giving 0 and 4096 giving 1500; method 1
    // takes the maximum texture size as set.
    EXPECT_EQ(prefs.getMaxVolSize(), 0);
    prefs.setVideoMemSize(4096);
    EXPECT_EQ(prefs.getMaxVolSize(), 1500);
    prefs.setMaxVolSizeMethod(1);
    prefs.setMaxTexSize(2200);
    EXPECT_EQ(prefs.getMaxVolSize(), 2200);
    prefs.setMaxVolSizeMethod(2);
    // A method outside the known ones makes getMaxVolSize throw a logic_error.
    EXPECT_THROW(prefs.getMaxVolSize(), std::logic_error);
    // An unchecked setter can leave a size that is not selectable.
    prefs.setMaxVolSizeMethod(0);
    prefs.setVideoMemSize(1000);
    EXPECT_THROW(prefs.getMaxVolSize(), std::logic_error);
}

TEST(Preferences, SizeListsAndTheirTexts) {
    const auto memSizes = Preferences::getVideoMemSizes();
    // There are 16 memory sizes from 0 to 32768 and 15 texture sizes from 500 to 3100; converting
    // a value not in these lists throws.
    ASSERT_EQ(memSizes.size(), 16u);
    EXPECT_EQ(memSizes.front(), 0);
    EXPECT_EQ(memSizes.back(), 32768);
    const auto texSizes = Preferences::getVolTexSizes();
    ASSERT_EQ(texSizes.size(), 15u);
    EXPECT_EQ(texSizes.front(), 500);
    EXPECT_EQ(texSizes.back(), 3100);
    // Memory size 0 reads as Shared; 1536 is shown as 1.5GB while 512 stays in MB.
    EXPECT_EQ(Preferences::videoMemSizeToString(0), L"Shared");
    EXPECT_EQ(Preferences::videoMemSizeToString(1536), L"1.5GB");
    EXPECT_EQ(Preferences::videoMemSizeToString(512), L"512MB");
    EXPECT_EQ(Preferences::videoMemSizeToMaxVolTexSize(24576), 2800);
    EXPECT_EQ(Preferences::volTexSizeToString(1100), L"1100");
    EXPECT_THROW(Preferences::videoMemSizeToString(1000), std::logic_error);
    EXPECT_THROW(Preferences::videoMemSizeToMaxVolTexSize(-1), std::logic_error);
    EXPECT_THROW(Preferences::volTexSizeToString(1000), std::logic_error);
    // Checks the exact message the exception carries.
    try {
        Preferences::videoMemSizeToString(1000);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Preferences::videoMemSizeToString() : unexpected video memory size.");
    }
}

TEST(Preferences, SectionAndValueNamesIgnoreCase) {
    FreshRegistry registry;
    // The names are planted with casings that differ from those Preferences uses.
    writeRegistryInt(L"DRAVO", L"preferences", L"jpegqualityfactor", 40);
    writeRegistryString(L"dravo", L"PREFERENCES", L"STEREOANGLE", L"1.25");
    {
        const Preferences prefs;
        EXPECT_EQ(prefs.getJpegQualityFactor(), 40);
        EXPECT_EQ(prefs.getStereoAngle(), 1.25f);
    }
    // Saving wrote into the one existing value rather than beside it.
    std::string file = dravo::test::readFile(registry.file());
    // Lowercasing the saved file lets one search find the value whatever its casing; equal first
    // and last positions mean a single entry.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(file.find("\"jpegqualityfactor\""), file.rfind("\"jpegqualityfactor\""));
    registry.restart();
    // A reader using yet another casing still finds the saved value after the restart.
    EXPECT_EQ(readRegistryInt(L"dRaVo", L"pReFeReNcEs", L"JPEGQUALITYFACTOR", 0), 40);
    EXPECT_EQ(Preferences().getJpegQualityFactor(), 40);
}
