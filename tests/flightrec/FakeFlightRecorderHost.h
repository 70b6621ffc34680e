#pragma once
// A host for a recorder made without the program: a scene, channels and
// preferences of its own, no main window and no dialog; it notes the events
// the dialog would have been told and opens no progress pane.
#include "CPaneProgress.h"
#include "FlightRecorderHost.h"
#include "GlScene.h"
#include "Preferences.h"
#include "VolChannelMngr.h"

#include <vector>

namespace dravo::test {

class FakeFlightRecorderHost : public FlightRecorderHost {
public:
    GlScene& getScene() override { return scene; }
    void assignScene(const GlScene& other) override { scene = other; }
    VolChannelMngr& getVolChannelMngr() override { return channels; }
    void updateTransFunctTex(int) override {}
    void updateTransFunctTex(int, const std::uint8_t*) override {}
    bool onVolChannelsActiveChanged() override { return false; }
    Preferences& getPreferences() override { return preferences; }
    HWND getMainWindow() const override { return nullptr; }
    void notifyFlightRecorderDlg(int event, const FlightRecorderData&) override { events.push_back(event); }
    bool isFlightRecorderDlgVisible() const override { return false; }
    HWND getFlightRecorderDlgWindow() const override { return nullptr; }
    std::unique_ptr<CPaneProgress> openProgressStage(const StageObserver& observer, const std::wstring& text, bool,
                                                     int, int, int) override
    {
        if (observer)
            observer(text, -1);
        return nullptr;
    }
    bool writeImageFile(Gdiplus::Image&, const std::wstring&, int, LONG) override { return true; }

    GlScene scene{0};
    VolChannelMngr channels;
    Preferences preferences;
    std::vector<int> events;
};

} // namespace dravo::test
