#pragma once
// The flight recorder: a storyboard of key frames of the scene and the
// channel states, played back with interpolated in-between frames and
// written out as movies. The application owns the one recorder. Its
// dialog never changes it directly: it edits a copy of the data part and
// sends it with a command; the recorder answers with events that carry
// the recorder itself, from which the dialog copies the data part back.
// It reaches the application only through the host it is made with.
//
// The recorder's code lies in several files: the model and its commands
// (FlightRecorder.cpp), key-frame apply, interpolation and playback
// (FlightRecorderPlayback.cpp), the storyboard file
// (FlightRecorderStoryboard.cpp) and movie output (FlightRecorderMovie.cpp).

#include "FlightRecStoryboard.h"
#include "FlightRecorderData.h"
#include "FlightRecorderHost.h"

#include <functional>
#include <string>

class GlScene;
namespace Gdiplus {
class Bitmap;
}

class FlightRecorder : public FlightRecorderData {
public:
    // Reads the registry section "FlightRecorder". The host outlives the
    // recorder.
    explicit FlightRecorder(FlightRecorderHost& host);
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
    // A cycle, playback or movie job is under way. Meanwhile the recorder
    // takes only Notify and Stop, and the program refuses dataset and
    // channel commands, whose changes the running frames would overwrite
    // or trip over.
    bool isRunning() const { return running; }

    // Tests: an observer that sees every event before the dialog does
    // (empty removes it), and one that stands in for the movie job's
    // progress pane: told the pane's text (asked -1) and then each time the
    // job asks whether to cancel, with the count of earlier asks; true
    // cancels. Each returns the previous observer.
    using EventObserver = std::function<void(int event)>;
    using ProgressObserver = std::function<bool(const std::wstring& text, int asked)>;
    static EventObserver setEventObserver(EventObserver observer);
    static ProgressObserver setMovieProgressObserver(ProgressObserver observer);

    // Frames of the animation, numbered from 1.
    int getNrFrames() const;
    bool isKeyFrame(int frame) const;
    int getKeyFrameIdx(int frame) const;

    void applyKeyFrame(bool playback);
    void interpolateFrame(int frame);
    // Frame `frame` as a run shows it: a key frame in playback mode, or
    // the in-between state, with the dialog told which.
    void showFrame(int frame);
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

    // Sets running for the lifetime of a loop, and clears it however the
    // loop ends.
    class RunningScope {
    public:
        explicit RunningScope(bool& running) : m_running(running) { m_running = true; }
        ~RunningScope() { m_running = false; }
        RunningScope(const RunningScope&) = delete;
        RunningScope& operator=(const RunningScope&) = delete;

    private:
        bool& m_running;
    };
    // The 500 ms between the key frames of a cycle, in short slices that
    // let the dialog pump; true when Stop arrived meanwhile.
    bool pauseBetweenKeyFrames();
    void cycle(bool forward);
    // True when Stop was asked for (and clears the request).
    bool takeStopRequest();

    FlightRecorderHost& m_host;
    bool stopRequested = false;
    bool running = false;
    FlightRecStoryboard storyboard;

    // Drives the storyboard file's commands directly.
    friend class FlightRecorderStoryboardTest;
};
