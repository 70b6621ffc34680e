#pragma once
// The flight recorder: a storyboard of key frames of the scene and the
// channel states, played back with interpolated in-between frames and
// written out as movies. The application owns the one recorder. Its
// dialog never changes it directly: it edits a copy of the data part and
// sends it with a command; the recorder answers with events that carry
// the recorder itself, from which the dialog copies the data part back.
//
// The recorder's code lies in several files: the model and its commands
// (FlightRecorder.cpp), key-frame apply, interpolation and playback
// (FlightRecorderPlayback.cpp), the storyboard file
// (FlightRecorderStoryboard.cpp) and movie output (FlightRecorderMovie.cpp).

#include "FlightRecStoryboard.h"
#include "WinTypes.h"

#include <string>

class GlScene;
namespace Gdiplus {
class Bitmap;
}

enum FlightRecorderCommand {
    ApplySettings = 0,
    Notify = 1,
    AddKeyFrame = 2,
    ReplaceKeyFrame = 3,
    DeleteKeyFrame = 4,
    ClearAll = 5,
    SaveStoryboard = 6,
    LoadStoryboard = 7,
    GoToKeyFrame = 8,
    PreviousKeyFrame = 9,
    NextKeyFrame = 10,
    CycleBackward = 11,
    CycleForward = 12,
    Play = 13,
    Stop = 15,
    CreateMovie = 16,
};

enum FlightRecorderEvent {
    StateChanged = 0,
    ProgressChanged = 1,
    PumpMessages = 2,
    PlaybackEnded = 3,
    MovieEnded = 4,
};

enum MovieType {
    BmpSeries = 0,
    JpgSeries = 1,
    PngSeries = 2,
    Avi = 3,
    AviExternalEncoder = 4,
};

// The part of the recorder that the dialog copies and every command carries.
struct FlightRecorderData {
    int currentKeyFrame = 0;
    int nrKeyFrames = 0;
    float progress = 0.0f;
    int loop = 0;
    int nrInterpolFrames = 2;
    int fadeIn = 0;
    int nrFramesFadeIn = 5;
    int fadeInFromColor = 0;
    COLORREF colorFadeIn = 0;
    int fadeOut = 0;
    int nrFramesFadeOut = 5;
    int fadeOutToColor = 0;
    COLORREF colorFadeOut = 0;
    int smoothAnimation = 1;
    int suppressClippingBox = 0;
    int suppressCuttingShape = 0;
    std::wstring fileName;
    int movieType = BmpSeries;
};

class FlightRecorder : public FlightRecorderData {
public:
    // Reads the registry section "FlightRecorder".
    FlightRecorder();
    // Writes the registry section back.
    ~FlightRecorder();
    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    void execute(int command, const FlightRecorderData& record);
    // After a dataset load or clear: no key frames; event 0 only while the
    // dialog is visible.
    void reset();
    void notify(int event);
    void clearKeyFrames();

    const FlightRecStoryboard& getStoryboard() const { return storyboard; }
    bool isStopRequested() const { return stopRequested; }

    // Frames of the animation, numbered from 1.
    int getNrFrames() const;
    bool isKeyFrame(int frame) const;
    int getKeyFrameIdx(int frame) const;

    void applyKeyFrame(bool playback);
    void interpolateFrame(int frame);
    void showScene(const GlScene& scene, bool hideBox, bool hideShape, bool hideLight);

    // 0 when the job ran (finished or cancelled), 1 when the AVI writer
    // could not be opened.
    int createMovie(const std::wstring& path, int movieType);
    static std::wstring makeFrameFileName(const std::wstring& prefix, int number,
                                          const std::wstring& extension, int digits);

private:
    void loadSettings();
    void saveSettings() const;

    void addKeyFrame();
    void replaceKeyFrame();
    void deleteKeyFrame();
    void stepBackward(bool wrap);
    void stepForward(bool wrap);
    KeyFrame makeKeyFrame() const;

    void cycleBackward();
    void cycleForward();
    void play();

    void saveStoryboard(const std::wstring& path);
    void loadStoryboard(const std::wstring& path);

    Gdiplus::Bitmap* makeColorImage(COLORREF color);
    Gdiplus::Bitmap* makeBackgroundImage(int keyFrame);
    static Gdiplus::Bitmap* mixImages(Gdiplus::Bitmap* base, Gdiplus::Bitmap* fade, float x);

    bool stopRequested = false;
    FlightRecStoryboard storyboard;

    // Drives the storyboard file's commands directly.
    friend class FlightRecorderStoryboardTest;
};
