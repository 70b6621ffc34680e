#include "ViewBackgroundScene.h"
#include "ViewBackgroundSettings.h"

#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dravo::test::FreshRegistry;

namespace {

constexpr const wchar_t* kApp = L"Dravo";
constexpr const wchar_t* kSection = L"View";

// Records what the record asks of the scene, in order.
class FakeScene final : public ViewBackgroundScene {
public:
    FakeScene() { install(this); }
    ~FakeScene() { install(nullptr); }

    void setBckgrndBoxVisible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    bool loadBckgrndTextures() override {
        calls.push_back("load");
        return texturesLoad;
    }
    void clampCameraTranslation() override { calls.push_back("clampCamera"); }
    void clampVolumeTranslation() override { calls.push_back("clampVolume"); }
    void dollyCamera(float change) override { calls.push_back("dolly " + std::to_string(change)); }
    float getFovAngle() const override { return fov; }
    void setFovAngle(float degrees) override { fov = degrees; }

    std::vector<std::string> calls;
    bool texturesLoad = true;
    float fov = 30.0f;
};

using Calls = std::vector<std::string>;

} // namespace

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
    const std::wstring longName(70, L'c');
    {
        ViewBackgroundSettings view;
        view.setBckgrndType(2);
        view.setBckgrndColor(0x00FF8040);
        view.setCubeColor(0x80123456);
        view.setCubeImagesBaseFilename(longName);
        view.setCubeSize(12.5f);
    }
    EXPECT_EQ(readSettingsText(kSection, L"CubeSize", L""), L"12.5");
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
    const Case cases[] = {
        {L"40", 32.0f}, {L"3", 6.0f},     {L"-7", 6.0f},  {L"12.5", 12.5f},
        {L"abc", 16.0f}, {L" 20", 16.0f}, {L"", 16.0f},   {L"1e50", 16.0f},
    };
    for (const Case& c : cases) {
        FreshRegistry registry;
        writeRegistryString(kApp, kSection, L"CubeSize", c.text);
        EXPECT_EQ(ViewBackgroundSettings().getCubeSize(), c.size) << c.text;
    }
}

TEST(ViewBackgroundSettings, TypeShowsOrHidesTheBoxThenKeepsCameraAndVolumeInside) {
    FreshRegistry registry;
    FakeScene scene;
    ViewBackgroundSettings view;
    view.setCubeImagesBaseFilename(L"marble_");
    view.setBckgrndType(1);
    view.setBckgrndType(0);
    view.setBckgrndType(7);
    EXPECT_EQ(scene.calls, (Calls{"show", "clampCamera", "clampVolume", "hide", "clampCamera", "clampVolume",
                                  "clampCamera", "clampVolume"}));
    EXPECT_EQ(view.getBckgrndType(), 7);
    // Hiding the cube keeps what describes it.
    EXPECT_EQ(view.getCubeImagesBaseFilename(), L"marble_");
    EXPECT_EQ(view.getCubeSize(), 16.0f);
}

TEST(ViewBackgroundSettings, ApplyShowsByTypeAndReportsTheImageLoad) {
    FreshRegistry registry;
    writeRegistryInt(kApp, kSection, L"BckgrndType", 2);
    FakeScene scene;
    ViewBackgroundSettings view;
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_TRUE(view.apply());
    scene.texturesLoad = false;
    EXPECT_FALSE(view.loadCubeImages());
    EXPECT_EQ(scene.calls, (Calls{"show", "load", "load"}));
}

TEST(ViewBackgroundSettings, CubeSizeChangeDolliesTheCameraByTheDifference) {
    FreshRegistry registry;
    FakeScene scene;
    ViewBackgroundSettings view;
    view.setCubeSize(24.0f);
    view.setCubeSize(24.0f);
    EXPECT_EQ(scene.calls, (Calls{"dolly 8.000000", "clampVolume", "dolly 0.000000", "clampVolume"}));
    EXPECT_EQ(view.getCubeSize(), 24.0f);
}

TEST(ViewBackgroundSettings, ViewAngleIsTheCamerasAndWithoutASceneOnlyValuesAreStored) {
    FreshRegistry registry;
    ViewBackgroundSettings view;
    EXPECT_FALSE(view.apply());
    EXPECT_EQ(view.getViewAngle(), 0.0f);
    view.setBckgrndType(1);
    view.setCubeSize(20.0f);
    EXPECT_EQ(view.getBckgrndType(), 1);
    EXPECT_EQ(view.getCubeSize(), 20.0f);

    FakeScene scene;
    EXPECT_EQ(view.getViewAngle(), 30.0f);
    view.setViewAngle(42.5f);
    EXPECT_EQ(scene.fov, 42.5f);
}
