#pragma once
// The application as the scene and the renderer see it, for tests: owns a
// scene, the channel model and the settings records, and registers itself
// for its lifetime. Settings records read and write the sandboxed registry.

#include "AppServices.h"
#include "CDravoCommandLineInfo.h"
#include "GlScene.h"
#include "Preferences.h"
#include "UserSettings.h"
#include "ViewBackgroundSettings.h"
#include "VolChannelMngr.h"

#include <stdexcept>

namespace dravo::test {

class FakeAppServices : public AppServices {
public:
    FakeAppServices() { registerAppServices(this); }
    ~FakeAppServices() { registerAppServices(nullptr); }
    FakeAppServices(const FakeAppServices&) = delete;
    FakeAppServices& operator=(const FakeAppServices&) = delete;

    GlScene& getScene() override { return scene; }
    VolChannelMngr& getVolChannelMngr() override { return mngr; }
    const VolChannelMngr& getVolChannelMngr() const override { return mngr; }
    Preferences& getPreferences() override { return preferences; }
    UserSettings& getUserSettings() override { return userSettings; }
    ViewBackgroundSettings& getViewBackgroundSettings() override { return background; }
    int getInteractionMode() const override { return interactionMode; }
    std::wstring getAppDir() const override { return appDir; }
    void getTransFunctPreviewXRange(int volChanIdx, float& from, float& to) const override
    {
        if (volChanIdx < 0 || volChanIdx >= mngr.getNrVolChannels())
            throw std::out_of_range("CVolRenderApp::getTransFunctPreviewXRange(): unexpected value for volChanIdx.");
        from = previewFrom;
        to = previewTo;
    }
    const CDravoCommandLineInfo& getCommandLineInfo() const override { return commandLine; }
    HWND getMainWindow() const override { return mainWindow; }

    Preferences preferences;
    UserSettings userSettings;
    ViewBackgroundSettings background;
    CDravoCommandLineInfo commandLine;
    VolChannelMngr mngr;
    int interactionMode = 1;
    std::wstring appDir = L"/opt/dravo/";
    HWND mainWindow = nullptr;
    // The editor's range of every channel.
    float previewFrom = 0.0f;
    float previewTo = 1.0f;
    // Last, so that it is built once the records it reads exist.
    GlScene scene{0};
};

} // namespace dravo::test
