// Showing key frames and in-between frames, and the timed runs through
// them: the two cycles and playback.
#include "FlightRecorder.h"

#include "GlScene.h"
#include "MessageApi.h"
#include "PrivateMessages.h"
#include "Time.h"
#include "VolChannelMngr.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The pause between the key frames of a cycle, and the slices it is cut in
// so that the dialog keeps painting and a Stop is seen at once.
constexpr DWORD kCyclePauseMs = 500;
constexpr DWORD kPauseSliceMs = 20;

// The weight of an in-between frame; the rounding of the blend must not
// leave the range a channel accepts.
float blendWeight(float from, float to, float t)
{
    return std::clamp(from * (1.0f - t) + to * t, 0.0f, 1.0f);
}

} // namespace

int FlightRecorder::getNrFrames() const
{
    return nrKeyFrames > 0 ? (nrKeyFrames - 1) * (nrInterpolFrames + 1) + 1 : 0;
}

bool FlightRecorder::isKeyFrame(int frame) const { return (frame - 1) % (nrInterpolFrames + 1) == 0; }

int FlightRecorder::getKeyFrameIdx(int frame) const { return (frame - 1) / (nrInterpolFrames + 1) + 1; }

void FlightRecorder::showScene(const GlScene& scene, bool hideBox, bool hideShape, bool hideLight)
{
    m_host.assignScene(scene);
    GlScene& shown = m_host.getScene();
    if (hideBox)
        shown.getClipPlanes().setVisible(false);
    if (hideShape && shown.getCuttingShape())
        shown.getCuttingShape()->setVisible(false);
    if (hideLight)
        shown.getLightSource().setVisible(false);
}

// Channels beyond the key frame's entries are switched off.
void FlightRecorder::applyKeyFrame(bool playback)
{
    const KeyFrame& keyFrame = storyboard[currentKeyFrame];
    showScene(keyFrame.glScene, playback && suppressClippingBox == 1, playback && suppressCuttingShape == 1, playback);
    VolChannelMngr& mngr = m_host.getVolChannelMngr();
    const std::size_t nrEntries = keyFrame.volChannels.size();
    for (int i = 0; i < mngr.getNrVolChannels(); ++i) {
        VolChannel& channel = mngr.getVolChannel(i);
        if (static_cast<std::size_t>(i) >= nrEntries) {
            channel.setActive(false);
            continue;
        }
        const VolChannelKeyFrame& entry = keyFrame.volChannels[static_cast<std::size_t>(i)];
        channel.setActive(entry.isActive);
        channel.setWeight(entry.weight);
        channel.getTransFunct() = entry.transFunct;
        channel.setCuttingMode(entry.cuttingMode);
        m_host.updateTransFunctTex(i);
    }
    m_host.onVolChannelsActiveChanged();
    ::SendMessage(m_host.getMainWindow(), UWM_KEY_FRAME_APPLIED, 0, 0);
}

// The frame lies between key frames a and b. A channel that b has no entry
// for (a storyboard taken from a dataset with fewer channels) keeps a's
// state for the whole stretch. The channels' own transfer functions stay
// as they are: only their textures get the blend.
void FlightRecorder::interpolateFrame(int frame)
{
    const int c = getKeyFrameIdx(frame);
    const float t = static_cast<float>((frame - 1) % (nrInterpolFrames + 1)) / static_cast<float>(nrInterpolFrames + 1);
    const KeyFrame& a = storyboard[c];
    const KeyFrame& b = storyboard[c + 1];

    GlScene scene(a.glScene);
    if (smoothAnimation == 1) {
        const KeyFrame& before = c == 1 ? a : storyboard[c - 1];
        const KeyFrame& after = c + 1 == nrKeyFrames ? b : storyboard[c + 2];
        scene.interpolate(b.glScene, t, true, &before.glScene, &after.glScene);
    } else {
        scene.interpolate(b.glScene, t, false, nullptr, nullptr);
    }
    showScene(scene, suppressClippingBox == 1, suppressCuttingShape == 1, true);

    VolChannelMngr& mngr = m_host.getVolChannelMngr();
    for (int i = 0; i < mngr.getNrVolChannels(); ++i) {
        const std::size_t idx = static_cast<std::size_t>(i);
        VolChannel& channel = mngr.getVolChannel(i);
        if (idx >= a.volChannels.size()) {
            channel.setActive(false);
            continue;
        }
        const VolChannelKeyFrame& from = a.volChannels[idx];
        const VolChannelKeyFrame& to = idx < b.volChannels.size() ? b.volChannels[idx] : from;
        channel.setActive(from.isActive);
        if (!channel.isActive())
            continue;
        channel.setWeight(blendWeight(from.weight, to.weight, t));
        const VolChannelSet& set = mngr.getSet(mngr.toStructIdx(i).first);
        const std::vector<std::uint8_t> table = blendLookupTables(
            static_cast<std::uint32_t>(set.getSizeTransFunctMap()), from.transFunct, to.transFunct, t);
        m_host.updateTransFunctTex(i, table.data());
        channel.setCuttingMode(from.cuttingMode);
    }
    ::SendMessage(m_host.getMainWindow(), UWM_FRAME_INTERPOLATED, 0, 0);
}

void FlightRecorder::showFrame(int frame)
{
    if (isKeyFrame(frame)) {
        currentKeyFrame = getKeyFrameIdx(frame);
        notify(StateChanged);
        applyKeyFrame(true);
    } else {
        progress = static_cast<float>(frame) / static_cast<float>(getNrFrames());
        notify(ProgressChanged);
        interpolateFrame(frame);
    }
}

bool FlightRecorder::takeStopRequest()
{
    const bool requested = stopRequested;
    stopRequested = false;
    return requested;
}

bool FlightRecorder::pauseBetweenKeyFrames()
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kCyclePauseMs)
            return false;
        Sleep(std::min(kPauseSliceMs, kCyclePauseMs - elapsed));
        notify(PumpMessages);
        if (takeStopRequest())
            return true;
    }
}

// From the current key frame to the first (or last) one, never in playback
// mode; with loop set around and around until Stop.
void FlightRecorder::cycle(bool forward)
{
    if (nrKeyFrames > 0) {
        RunningScope scope(running);
        const int end = forward ? nrKeyFrames : 1;
        for (;;) {
            notify(StateChanged);
            applyKeyFrame(false);
            if (loop == 0 && currentKeyFrame == end)
                break;
            notify(PumpMessages);
            if (takeStopRequest() || pauseBetweenKeyFrames())
                break;
            if (forward)
                stepForward(true);
            else
                stepBackward(true);
        }
    }
    notify(PlaybackEnded);
}

void FlightRecorder::cycleBackward() { cycle(false); }

void FlightRecorder::cycleForward() { cycle(true); }

// Every frame from key frame 1 on, as fast as they render. Without loop the
// run ends on the last key frame; it is shown once more in normal mode.
void FlightRecorder::play()
{
    if (nrKeyFrames > 0) {
        RunningScope scope(running);
        const int nrFrames = getNrFrames();
        currentKeyFrame = 1;
        for (int i = 1;; i = i % nrFrames + 1) {
            showFrame(i);
            if (loop == 0 && currentKeyFrame == nrKeyFrames)
                break;
            notify(PumpMessages);
            if (takeStopRequest())
                break;
        }
    }
    notify(PlaybackEnded);
    if (nrKeyFrames > 0) {
        notify(StateChanged);
        applyKeyFrame(false);
    }
}
