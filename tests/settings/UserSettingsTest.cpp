/*
 * Checks that UserSettings and PageLayoutSettings load from the Movements, Dirs and PageLayout
 * sections, use defaults when values are missing or of the wrong size, and save everything only on
 * destruction. Each test uses a FreshRegistry, and scoped blocks end the instances before stored
 * values or a restart are checked.
 */
#include "PageLayoutSettings.h"
#include "UserSettings.h"

#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using dravo::test::FreshRegistry;

namespace {

constexpr const wchar_t* kApp = L"Dravo";

} // namespace

TEST(UserSettings, FreshRegistryGivesDefaultsAndClosingWritesEveryValue) {
    FreshRegistry registry;
    {
        const UserSettings user;
        const PageLayoutSettings page;
        EXPECT_EQ(user.getRotationSteps(), 1);
        EXPECT_EQ(user.getTranslationSteps(), 1);
        EXPECT_EQ(user.getClippingPlaneTranslationSteps(), 1);
        EXPECT_EQ(user.getDataDir(), L"");
        EXPECT_EQ(user.getTransFunctDir(), L"");
        EXPECT_EQ(user.getLightingDir(), L"");
        EXPECT_EQ(page.m_leftMargin, 25);
        EXPECT_EQ(page.m_topMargin, 25);
        EXPECT_EQ(page.m_imageSize, 140);
    }
    // Each step count is saved as an integer in Movements.
    for (const wchar_t* name : {L"RotationSteps", L"TranslationSteps", L"ClippingPlaneTranslationSteps"})
        EXPECT_EQ(readRegistryInt(kApp, L"Movements", name, 0), 1) << name;
    for (const wchar_t* name : {L"DataDir", L"TransFunctDir", L"LightingDir"}) {
        // Empty folders are still written as values rather than skipped.
        EXPECT_TRUE(registryValueExists(kApp, L"Dirs", name)) << name;
        EXPECT_EQ(readSettingsText(L"Dirs", name, L"missing"), L"") << name;
    }
    EXPECT_EQ(readRegistryInt(kApp, L"PageLayout", L"LeftMargin", 0), 25);
    EXPECT_EQ(readRegistryInt(kApp, L"PageLayout", L"TopMargin", 0), 25);
    EXPECT_EQ(readRegistryInt(kApp, L"PageLayout", L"ImageSize", 0), 140);
}

TEST(UserSettings, ValuesAreWrittenOnlyAtTheEndAndSurviveARestart) {
    FreshRegistry registry;
    // Folders longer than any fixed buffer come back whole.
    const std::wstring longDir = L"/data/" + std::wstring(200, L'd') + L"/\u00e9t\u00e9/";
    {
        UserSettings user;
        PageLayoutSettings page;
        user.setRotationSteps(5);
        // A negative step count is accepted as set.
        user.setTranslationSteps(-2);
        user.setClippingPlaneTranslationSteps(10);
        user.setDataDir(longDir);
        user.setTransFunctDir(L"C:\\tf\\");
        user.setLightingDir(L"/home/u/light/");
        page.m_leftMargin = 10;
        page.m_topMargin = 20;
        page.m_imageSize = 300;
        // Setters only change the objects; nothing reaches the registry until they are destroyed.
        EXPECT_FALSE(registryValueExists(kApp, L"Movements", L"RotationSteps"));
        EXPECT_FALSE(registryValueExists(kApp, L"PageLayout", L"ImageSize"));
    }
    registry.restart();
    // Instances built after the restart read what the scoped ones saved, the long folder included.
    const UserSettings user;
    const PageLayoutSettings page;
    EXPECT_EQ(user.getRotationSteps(), 5);
    EXPECT_EQ(user.getTranslationSteps(), -2);
    EXPECT_EQ(user.getClippingPlaneTranslationSteps(), 10);
    EXPECT_EQ(user.getDataDir(), longDir);
    EXPECT_EQ(user.getTransFunctDir(), L"C:\\tf\\");
    EXPECT_EQ(user.getLightingDir(), L"/home/u/light/");
    EXPECT_EQ(page.m_leftMargin, 10);
    EXPECT_EQ(page.m_topMargin, 20);
    EXPECT_EQ(page.m_imageSize, 300);
}

TEST(UserSettings, StoredValuesAreTakenUncheckedButWrongSizesFallBack) {
    FreshRegistry registry;
    // A negative margin loads unchanged, as these classes apply no range checks.
    writeRegistryInt(kApp, L"PageLayout", L"LeftMargin", -40);
    const std::uint64_t wide = 3;
    // The same 8-byte value is planted for an integer setting in each class; both fall back to
    // their defaults, 1 and 140.
    writeRegistryBinary(kApp, L"Movements", L"RotationSteps", &wide, sizeof wide);
    writeRegistryBinary(kApp, L"PageLayout", L"ImageSize", &wide, sizeof wide);
    const UserSettings user;
    const PageLayoutSettings page;
    EXPECT_EQ(page.m_leftMargin, -40);
    EXPECT_EQ(page.m_imageSize, 140);
    EXPECT_EQ(user.getRotationSteps(), 1);
}
