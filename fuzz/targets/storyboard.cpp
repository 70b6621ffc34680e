// Flight-recorder storyboards (".sb"): XML archives of whole scenes with
// their channels' transfer functions. What is read must be usable: written
// back, it reads again and writes the same text.
#include "AppServices.h"
#include "FuzzTarget.h"
#include "StoryboardArchive.h"
#include "ViewBackgroundSettings.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

using dravo::fuzz::require;

namespace {

// Loading a scene asks only for the view background, which bounds the
// camera; everything else is refused.
class StoryboardServices : public AppServices {
public:
    GlScene& getScene() override { throw std::logic_error("no scene"); }
    VolChannelMngr& getVolChannelMngr() override { throw std::logic_error("no channels"); }
    const VolChannelMngr& getVolChannelMngr() const override { throw std::logic_error("no channels"); }
    Preferences& getPreferences() override { throw std::logic_error("no preferences"); }
    UserSettings& getUserSettings() override { throw std::logic_error("no user settings"); }
    ViewBackgroundSettings& getViewBackgroundSettings() override { return background; }
    int getInteractionMode() const override { return 0; }
    std::wstring getAppDir() const override { return L"/"; }
    void getTransFunctPreviewXRange(int, float& from, float& to) const override
    {
        from = 0.0f;
        to = 1.0f;
    }
    const CDravoCommandLineInfo& getCommandLineInfo() const override { throw std::logic_error("no command line"); }
    HWND getMainWindow() const override { return nullptr; }

private:
    ViewBackgroundSettings background;
};

// The settings records read and write the registry: outside the test
// suite's sandbox they get a folder of their own.
void useOwnSettingsFolder()
{
    if (const char* dir = std::getenv("DRAVO_CONFIG_DIR"); dir && *dir)
        return;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dravo-fuzz-storyboard";
    std::filesystem::create_directories(folder);
    setenv("DRAVO_CONFIG_DIR", folder.c_str(), 1);
}

void registerServices()
{
    static bool registered = [] {
        useOwnSettingsFolder();
        static StoryboardServices services;
        registerAppServices(&services);
        return true;
    }();
    (void)registered;
}

} // namespace

DRAVO_FUZZ_TARGET(storyboard) {
    registerServices();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    FlightRecStoryboard storyboard;
    try {
        readStoryboard(in, storyboard);
    } catch (const std::exception&) {
        require(storyboard.getNrKeyFrames() == 0, "a refused file leaves the storyboard as it was");
        return;
    }
    std::ostringstream written;
    writeStoryboard(written, storyboard);
    std::istringstream again(written.str());
    FlightRecStoryboard reread;
    try {
        readStoryboard(again, reread);
    } catch (const std::exception&) {
        require(false, "a written storyboard reads again");
        return;
    }
    require(reread.getNrKeyFrames() == storyboard.getNrKeyFrames(), "a written storyboard keeps its key frames");
    std::ostringstream rewritten;
    writeStoryboard(rewritten, reread);
    require(rewritten.str() == written.str(), "a written storyboard reads to the same text");
}
