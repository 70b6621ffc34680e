#pragma once
// What the flight recorder needs of the application: the one scene and the
// loaded channels that key frames are taken from and applied to, the
// preferences of a movie, the main window that hears of every frame shown,
// the recorder's dialog, the status-bar progress pane and the writing of
// image files. The application lies above this library; it implements
// this interface and hands it to the recorder when it makes it.

#include "WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPaneProgress;
class GlScene;
class Preferences;
class VolChannelMngr;
struct FlightRecorderData;
namespace Gdiplus {
class Image;
}

class FlightRecorderHost {
public:
    virtual GlScene& getScene() = 0;
    // Copies a whole scene state into the one scene, which stays the same
    // object.
    virtual void assignScene(const GlScene& scene) = 0;
    virtual VolChannelMngr& getVolChannelMngr() = 0;
    // Uploads the channel's transfer function, or a ready lookup table for
    // it (an in-between frame's blend).
    virtual void updateTransFunctTex(int volChanIdx) = 0;
    virtual void updateTransFunctTex(int volChanIdx, const std::uint8_t* table) = 0;
    // After a key frame set the channels' active flags; true when the
    // interaction mode had to leave light mode.
    virtual bool onVolChannelsActiveChanged() = 0;
    // The movie's frame rate and JPEG quality.
    virtual Preferences& getPreferences() = 0;
    // Hears of every frame shown; owns what the recorder hands to the
    // desktop. Null while there is none.
    virtual HWND getMainWindow() const = 0;

    // The recorder's dialog: told every event, also while it is hidden.
    virtual void notifyFlightRecorderDlg(int event, const FlightRecorderData& record) = 0;
    virtual bool isFlightRecorderDlgVisible() const = 0;
    // Its window, which the messages about its commands belong to (null
    // while there is none).
    virtual HWND getFlightRecorderDlgWindow() const = 0;

    // Opens one stage of a long job in the main frame's progress pane, with
    // Cancel offered or not, the range and the step; while a test has
    // installed an observer it tells the observer the stage's text (index
    // -1) instead and returns null.
    using StageObserver = std::function<bool(const std::wstring& text, int index)>;
    virtual std::unique_ptr<CPaneProgress> openProgressStage(const StageObserver& observer, const std::wstring& text,
                                                             bool cancelEnabled, int lower, int upper, int step) = 0;
    // Saves an image of a movie: format 0 BMP, 1 JPEG at the quality given,
    // 2 PNG; true when the file was written. Called on the movie's writer
    // thread: it must read nothing of the application.
    virtual bool writeImageFile(Gdiplus::Image& image, const std::wstring& path, int format, LONG jpegQuality) = 0;

protected:
    FlightRecorderHost() = default;
    FlightRecorderHost(const FlightRecorderHost&) = default;
    FlightRecorderHost& operator=(const FlightRecorderHost&) = default;
    ~FlightRecorderHost() = default;
};
