#pragma once
// The one application object: it owns the models that live for the whole
// run (slice-file manager, channel manager, scene) and the settings records,
// runs start-up and shut-down, translates the accelerators and gives every
// window its accessors. Dataset opening, loading and reduction live in the
// Dataset*.cpp files of this folder.

#include "AppServices.h"
#include "CWinApp.h"
#include "FileMngr.h"
#include "PageLayoutSettings.h"
#include "Preferences.h"
#include "UserSettings.h"
#include "ViewBackgroundSettings.h"
#include "VolChannelMngr.h"
#include "WinTypes.h"

#include <memory>
#include <string>

namespace Gdiplus {
class Image;
}

class GlScene;
class LightingContext;
class LightingSettings;
class TransferFunction;

class CVolRenderApp : public CWinApp, public AppServices {
public:
    CVolRenderApp();
    ~CVolRenderApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL ProcessMessageFilter(int code, LPMSG msg) override;

    // AppServices, and the accessors of the rest of the program.
    GlScene& getScene() override { return *m_scene; }
    GlScene* getScenePtr() { return m_scene; }
    VolChannelMngr& getVolChannelMngr() override { return m_volChannelMngr; }
    const VolChannelMngr& getVolChannelMngr() const override { return m_volChannelMngr; }
    FileMngr& getFileMngr() { return m_fileMngr; }
    Preferences& getPreferences() override { return m_preferences; }
    ViewBackgroundSettings& getViewBackgroundSettings() override { return m_viewBackgroundSettings; }
    UserSettings& getUserSettings() override { return m_userSettings; }
    PageLayoutSettings& getPageLayoutSettings() { return m_pageLayoutSettings; }
    LightingSettings& getLightingSettings();
    std::wstring getAppDir() const override { return m_appDir; }
    std::wstring getDatasetName() const;
    int getInteractionMode() const override { return m_interactionMode; }
    // False, changing nothing, when the mode is the current one.
    bool setInteractionMode(int mode);
    // Light mode needs light: without any illumination bit it becomes
    // object mode (true returned).
    bool checkInteractionMode();
    void getTransFunctPreviewXRange(int volChanIdx, float& from, float& to) const override;
    const CDravoCommandLineInfo& getCommandLineInfo() const override;
    HWND getMainWindow() const override;

    // Dataset opening, clearing and loading (Dataset*.cpp).
    bool openDataset(const std::wstring& path, int nrDigits, int centralXyPercent, int centralZPercent,
                     int resizeFactor, bool convertTo8Bit, bool markDiscrete, bool append);
    void clearDataset();
    std::wstring resolveFilePath(const std::wstring& path) const;

    // Images of the view: format 0 BMP, 1 JPEG (at the preferences' JPEG
    // quality), 2 PNG; other formats save nothing. Failures are not
    // reported and leave any earlier file as it was.
    void saveImage(Gdiplus::Image* image, const std::wstring& path, int format);
    // Renders the scene with its overlays off screen and saves that.
    void saveScreenCapture(const std::wstring& path, int format);

protected:
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()

private:
    FileMngr m_fileMngr;
    VolChannelMngr m_volChannelMngr;
    GlScene* m_scene = nullptr;
    int m_interactionMode = 1;
    Preferences m_preferences;
    ViewBackgroundSettings m_viewBackgroundSettings;
    UserSettings m_userSettings;
    PageLayoutSettings m_pageLayoutSettings;
    TransferFunction* m_pendingTransFunct = nullptr;
    LightingContext* m_pendingLightingContext = nullptr;
    HACCEL m_accelerators = nullptr;
    std::wstring m_appDir;
    bool m_glReady = false;
};

// The application object as the rest of the program finds it.
CVolRenderApp& theVolRenderApp();
