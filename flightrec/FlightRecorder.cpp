// The flight recorder's settings, its commands and the editing of the
// storyboard.
#include "FlightRecorder.h"

#include "SettingsRegistry.h"
#include "VolChannelMngr.h"

#include <utility>

namespace {

constexpr wchar_t kSection[] = L"FlightRecorder";

// One observer shared by every recorder through the static setter; it stays empty until a test
// installs one.
FlightRecorder::EventObserver eventObserver;

int readInt(const wchar_t* name, int defaultValue) { return readSettingsInt(kSection, name, defaultValue); }

COLORREF readColor(const wchar_t* name, COLORREF defaultColor)
{
    // COLORREF values fit below 2^24, so the cast to int and back keeps them unchanged.
    return static_cast<COLORREF>(readSettingsInt(kSection, name, static_cast<int>(defaultColor)));
}

void writeInt(const wchar_t* name, int value) { writeSettingsInt(kSection, name, value); }

} // namespace

// Settings are read when the recorder is made and written when it is destroyed, so values applied
// in between persist to the next run.
FlightRecorder::FlightRecorder(FlightRecorderHost& host) : m_host(host) { loadSettings(); }

FlightRecorder::~FlightRecorder() { saveSettings(); }

// The defaults are the members' initial values.
void FlightRecorder::loadSettings()
{
    // Each read passes the member's current value as its default, so a missing registry value
    // keeps the initial one.
    nrInterpolFrames = readInt(L"nrInterpolFrames", nrInterpolFrames);
    fadeIn = readInt(L"fadeIn", fadeIn);
    nrFramesFadeIn = readInt(L"nrFramesFadeIn", nrFramesFadeIn);
    fadeInFromColor = readInt(L"fadeInFromColor", fadeInFromColor);
    colorFadeIn = readColor(L"colorFadeIn", colorFadeIn);
    fadeOut = readInt(L"fadeOut", fadeOut);
    nrFramesFadeOut = readInt(L"nrFramesFadeOut", nrFramesFadeOut);
    fadeOutToColor = readInt(L"fadeOutToColor", fadeOutToColor);
    colorFadeOut = readColor(L"colorFadeOut", colorFadeOut);
    smoothAnimation = readInt(L"smoothAnimation", smoothAnimation);
    suppressClippingBox = readInt(L"suppressClippingBox", suppressClippingBox);
    suppressCuttingShape = readInt(L"suppressCuttingShape", suppressCuttingShape);
}

void FlightRecorder::saveSettings() const
{
    writeInt(L"nrInterpolFrames", nrInterpolFrames);
    writeInt(L"fadeIn", fadeIn);
    writeInt(L"nrFramesFadeIn", nrFramesFadeIn);
    writeInt(L"fadeInFromColor", fadeInFromColor);
    writeInt(L"colorFadeIn", static_cast<int>(colorFadeIn));
    writeInt(L"fadeOut", fadeOut);
    writeInt(L"nrFramesFadeOut", nrFramesFadeOut);
    writeInt(L"fadeOutToColor", fadeOutToColor);
    writeInt(L"colorFadeOut", static_cast<int>(colorFadeOut));
    writeInt(L"smoothAnimation", smoothAnimation);
    writeInt(L"suppressClippingBox", suppressClippingBox);
    writeInt(L"suppressCuttingShape", suppressCuttingShape);
}

FlightRecorder::EventObserver FlightRecorder::setEventObserver(EventObserver observer)
{
    // std::exchange installs the new observer and returns the old one, so a test can put it back
    // afterwards.
    return std::exchange(eventObserver, std::move(observer));
}

void FlightRecorder::execute(int command, const FlightRecorderData& record)
{
    // A running loop pumps messages, so commands can arrive in the middle
    // of it; only these two leave its state alone.
    if (running && command != Notify && command != Stop)
        return;
    switch (command) {
    case ApplySettings:
        // Copies the whole data base sub-object from the dialog's copy; the host, storyboard and
        // run flags are declared outside it and stay as they are.
        static_cast<FlightRecorderData&>(*this) = record;
        break;
    case Notify:
        notify(StateChanged);
        break;
    case AddKeyFrame:
        addKeyFrame();
        break;
    case ReplaceKeyFrame:
        replaceKeyFrame();
        break;
    case DeleteKeyFrame:
        deleteKeyFrame();
        break;
    case ClearAll:
        clearKeyFrames();
        // clearKeyFrames sends no event itself, so ClearAll notifies here.
        notify(StateChanged);
        break;
    case SaveStoryboard:
        saveStoryboard(record.fileName);
        break;
    case LoadStoryboard:
        loadStoryboard(record.fileName);
        break;
    case GoToKeyFrame:
        // The key frame the dialog chose becomes current and is applied outside playback mode.
        currentKeyFrame = record.currentKeyFrame;
        applyKeyFrame(false);
        break;
    case PreviousKeyFrame:
        // Previous and next wrap around the ends, and the dialog hears the new index before the
        // scene changes.
        stepBackward(true);
        notify(StateChanged);
        applyKeyFrame(false);
        break;
    case NextKeyFrame:
        stepForward(true);
        notify(StateChanged);
        applyKeyFrame(false);
        break;
    case CycleBackward:
        cycleBackward();
        break;
    case CycleForward:
        cycleForward();
        break;
    case Play:
        play();
        break;
    case Stop:
        // Only the flag is set here; a running loop finds it later, since Stop is one of the two
        // commands allowed during a run.
        stopRequested = true;
        break;
    case CreateMovie:
        createMovie(record.fileName, record.movieType);
        break;
    default:
        break;
    }
}

void FlightRecorder::reset()
{
    clearKeyFrames();
    if (m_host.isFlightRecorderDlgVisible())
        notify(StateChanged);
}

void FlightRecorder::notify(int event)
{
    // The test observer sees each event first, then the dialog through the host.
    if (eventObserver)
        eventObserver(event);
    m_host.notifyFlightRecorderDlg(event, *this);
}

void FlightRecorder::clearKeyFrames()
{
    currentKeyFrame = 0;
    nrKeyFrames = 0;
    // Key frames are numbered from 1, so 0 marks that there is no current key frame.
    storyboard.clear();
}

KeyFrame FlightRecorder::makeKeyFrame() const
{
    // Each key frame is a snapshot of the host's scene together with the channels' key-frame
    // states.
    return KeyFrame(m_host.getScene(), m_host.getVolChannelMngr().getVolChannelKeyFrames());
}

// The new key frame follows the current one and becomes current; the scene
// is not applied again.
void FlightRecorder::addKeyFrame()
{
    // On an empty storyboard current is 0, so the new key frame becomes number 1 and the current
    // one.
    storyboard.insertKeyFrame(currentKeyFrame, makeKeyFrame());
    ++currentKeyFrame;
    // The count is re-read from the storyboard rather than incremented.
    nrKeyFrames = storyboard.getNrKeyFrames();
    notify(StateChanged);
}

void FlightRecorder::replaceKeyFrame()
{
    storyboard.replaceKeyFrame(currentKeyFrame, makeKeyFrame());
    notify(StateChanged);
}

// The successor takes the deleted key frame's number; after the last one
// its predecessor becomes current.
void FlightRecorder::deleteKeyFrame()
{
    storyboard.deleteKeyFrame(currentKeyFrame);
    nrKeyFrames = storyboard.getNrKeyFrames();
    // For example, deleting 3 of 3 leaves 2, which becomes current; deleting 2 of 3 keeps current
    // 2, the old third; deleting the only key frame gives 0.
    if (nrKeyFrames == 0 || nrKeyFrames < currentKeyFrame)
        currentKeyFrame = nrKeyFrames;
    notify(StateChanged);
    // Nothing is applied once the storyboard is empty.
    if (currentKeyFrame != 0)
        applyKeyFrame(false);
}

void FlightRecorder::stepBackward(bool wrap)
{
    // Without wrap the index stops at 1. With wrap, stepping back from 1 of 4 goes to 4; on an
    // empty storyboard it stays 0.
    if (currentKeyFrame > 1)
        --currentKeyFrame;
    else if (wrap)
        currentKeyFrame = nrKeyFrames;
}

void FlightRecorder::stepForward(bool wrap)
{
    if (currentKeyFrame < nrKeyFrames)
        ++currentKeyFrame;
    else if (wrap)
        currentKeyFrame = nrKeyFrames > 0 ? 1 : 0;
}
