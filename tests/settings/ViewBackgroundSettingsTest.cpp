/*
 * Checks that the view background record reads its five values from the registry store, falls back
 * to defaults when the store is empty, and writes every value back when it is destroyed. Each test
 * starts from an empty store through FreshRegistry. The scoped blocks end the record's life at a
 * chosen point, so the store can be read after its write.
 */
#include "ViewBackgroundSettings.h"

#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using dravo::test::FreshRegistry;

namespace {

constexpr const wchar_t* kApp = L"Dravo";
constexpr const wchar_t* kSection = L"View";

} // namespace

// Nothing is written while the record lives: the value is still absent inside the block. The
// destructor writes all five values, the defaults among them, and CubeSize is stored as text.
TEST(ViewBackgroundSettings, FreshRegistryGivesDefaultsAndClosingWritesEveryValue) {
    FreshRegistry registry;
    {
        const ViewBackgroundSettings view;
        EXPECT_EQ(view.getBckgrndType(), 0);
        EXPECT_EQ(view.getBckgrndColor(), 0u);
        EXPECT_EQ(view.getCubeColor(), 0x7F4E00u);
        EXPECT_EQ(view.getCubeImagesBaseFilename(), L"");
        EXPECT_EQ(view.getCubeSize(), 16.0f);
        EXPECT_FALSE(registryValueExists(kApp, kSection, L"BckgrndType"));
    }
    EXPECT_EQ(readRegistryInt(kApp, kSection, L"BckgrndType", -1), 0);
    EXPECT_EQ(readRegistryInt(kApp, kSection, L"BckgrndColor", -1), 0);
    EXPECT_EQ(readRegistryInt(kApp, kSection, L"CubeColor", -1), 0x7F4E00);
    EXPECT_TRUE(registryValueExists(kApp, kSection, L"CubeImagesBaseFilename"));
    EXPECT_EQ(readSettingsText(kSection, L"CubeSize", L""), L"16");
}

TEST(ViewBackgroundSettings, ValuesSurviveARestart) {
    FreshRegistry registry;
    // A 70-character name checks that a base filename longer than a short fixed buffer comes back
    // whole.
    const std::wstring longName(70, L'c');
    {
        ViewBackgroundSettings view;
        view.setBckgrndType(2);
        view.setBckgrndColor(0x00FF8040);
        // A value with the top bit set must come back unchanged through the stored integer.
        view.setCubeColor(0x80123456);
        view.setCubeImagesBaseFilename(longName);
        view.setCubeSize(12.5f);
    }
    // The size is stored as short decimal text, here "12.5".
    EXPECT_EQ(readSettingsText(kSection, L"CubeSize", L""), L"12.5");
    // restart() drops the loaded store as a new run would, so the values below are read back from
    // the file.
    registry.restart();
    const ViewBackgroundSettings view;
    EXPECT_EQ(view.getBckgrndType(), 2);
    EXPECT_EQ(view.getBckgrndColor(), 0x00FF8040u);
    EXPECT_EQ(view.getCubeColor(), 0x80123456u);
    EXPECT_EQ(view.getCubeImagesBaseFilename(), longName);
    EXPECT_EQ(view.getCubeSize(), 12.5f);
}

TEST(ViewBackgroundSettings, StoredCubeSizeIsParsedAndClamped) {
    struct Case {
        const wchar_t* text;
        float size;
    };
    // Text inside the range is read as written. Text past either end is clamped to 6 or 32. Text
    // that is not a plain number reads as the default 16: letters, a leading space, empty text,
    // and 1e50, which is beyond a float.
    const Case cases[] = {
        {L"40", 32.0f}, {L"3", 6.0f},     {L"-7", 6.0f},  {L"12.5", 12.5f},
        {L"abc", 16.0f}, {L" 20", 16.0f}, {L"", 16.0f},   {L"1e50", 16.0f},
    };
    for (const Case& c : cases) {
        // Each case gets an empty store, so only its own text is read.
        FreshRegistry registry;
        writeRegistryString(kApp, kSection, L"CubeSize", c.text);
        EXPECT_EQ(ViewBackgroundSettings().getCubeSize(), c.size) << c.text;
    }
}

// What the record does to the scene is tested in the running program.
TEST(ViewBackgroundSettings, WithoutASceneOnlyValuesAreStored) {
    FreshRegistry registry;
    ViewBackgroundSettings view;
    // Without a scene both calls report failure. The setters still store values, and the getters
    // return them.
    EXPECT_FALSE(view.apply());
    EXPECT_FALSE(view.loadCubeImages());
    EXPECT_EQ(view.getViewAngle(), 0.0f);
    view.setViewAngle(42.5f);
    view.setBckgrndType(1);
    view.setCubeSize(20.0f);
    EXPECT_EQ(view.getBckgrndType(), 1);
    EXPECT_EQ(view.getCubeSize(), 20.0f);
}
