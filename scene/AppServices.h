#pragma once
// What the scene and its objects need of the application object: its one
// scene, the loaded channels, the settings records, the interaction mode,
// the program folder, the command line and the main window. The
// application lies above this library; it implements this interface and
// registers it at start-up. Tests register a fake.

#include "WinTypes.h"

#include <string>

class CDravoCommandLineInfo;
class GlScene;
class Preferences;
class UserSettings;
class ViewBackgroundSettings;
class VolChannelMngr;

class AppServices {
public:
    virtual GlScene& getScene() = 0;
    virtual VolChannelMngr& getVolChannelMngr() = 0;
    virtual const VolChannelMngr& getVolChannelMngr() const = 0;
    virtual Preferences& getPreferences() = 0;
    virtual UserSettings& getUserSettings() = 0;
    virtual ViewBackgroundSettings& getViewBackgroundSettings() = 0;
    // 0 camera, 1 object, 2 light.
    virtual int getInteractionMode() const = 0;
    // The program's folder with a trailing separator.
    virtual std::wstring getAppDir() const = 0;
    // The data range the transfer-function editor shows for a channel, as
    // normalised values; std::out_of_range for an unknown channel.
    virtual void getTransFunctPreviewXRange(int volChanIdx, float& from, float& to) const = 0;
    virtual const CDravoCommandLineInfo& getCommandLineInfo() const = 0;
    // The window that receives the scene's notifications; null while there
    // is none (start-up, tools, tests that do not look at messages).
    virtual HWND getMainWindow() const = 0;

protected:
    AppServices() = default;
    AppServices(const AppServices&) = default;
    AppServices& operator=(const AppServices&) = default;
    ~AppServices() = default;
};

// Registers the application (null unregisters); the caller keeps ownership.
void registerAppServices(AppServices* services);
// The registered application; std::logic_error when none is registered,
// since every caller runs after start-up has registered it.
AppServices& appServices();
// True once an application is registered.
bool hasAppServices();
// Posts message (wParam, lParam) to the main window; nothing without one.
void postToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
