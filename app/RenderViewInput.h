#pragma once
// How the render view reads its input: which interaction a button press
// asks the scene for, which cursor a drag shows, how far the wheel moves
// the camera and which keys step the scene. Free of windows, so that the
// rules can be checked on their own.

#include "Stopwatch.h"
#include "WinTypes.h"

#include <optional>

enum class ViewButton { left, middle, right };

// The object a press addresses; the press counts only while it is visible.
enum class PressTarget { none, cuttingShape, stylus, clipBox };

struct PressAction {
    bool ignored = true;
    // The scene's interaction code (0 in light mode's plain middle press,
    // which only captures the mouse).
    int code = 0;
    PressTarget needs = PressTarget::none;
};

// interactionMode: 0 camera, 1 object, 2 light. flags: the message's MK_*
// word, compared whole; alt and space: those keys held as the message is
// handled.
PressAction choosePressAction(ViewButton button, int interactionMode, UINT flags, bool alt, bool space);

enum class ViewCursor { none, arrow, hand, rotate, zoom, sizeAll, sizeWE, sizeNS };

// The cursor a press presets before the scene answers (none: keep the
// current one).
ViewCursor presetPressCursor(ViewButton button, int code);
// The cursor of a left drag by the state the scene entered; none leaves
// the preset.
ViewCursor leftDragCursor(int state);

// The speed factor the wheel message's key flags ask for: 10 with Shift
// alone, 1 with Ctrl alone, 0 for the adaptive factor without keys, and
// nothing for any other combination (the message is not handled).
std::optional<int> wheelKeyFactor(UINT flags);
// 10 when the wheel turns faster than 60 notches per second, else 5.
int adaptiveWheelFactor(float notches, float intervalSeconds);
// The camera's move along its view axis: the preference's wheel mode 0
// moves towards positive z for positive notches, any other mode the other
// way.
float wheelCameraShift(float notches, int factor, int mouseWheelMode);
// Times the wheel messages: the view keeps one for the whole process.
class WheelStopwatch {
public:
    // Seconds since the previous call; for the first one |notches| / 60 + 0.1.
    float interval(float notches);

private:
    Stopwatch m_stopwatch;
    bool m_started = false;
};

// The keys that step the scene: rotations (Page Up, Home, arrows) and the
// translation letters B, D, F, L, R and U.
bool isSceneStepKey(UINT virtualKey);
// The scene's key target by the modifier held: Ctrl the clipping box (1),
// else Alt the cutting shape (2), else the camera or volume (0).
int keyCommandTarget(bool ctrl, bool alt);
