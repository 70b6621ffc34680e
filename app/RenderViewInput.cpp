/*
 * Maps mouse and key state to scene interaction codes, cursors and wheel moves, without touching
 * any window. choosePressAction first reduces Alt and Space to one Modifier, then dispatches by
 * button: the left button has its own table, while the middle and right buttons share otherPress
 * with their own codes. presetPressCursor and leftDragCursor map those codes and the scene's drag
 * states to cursors. WheelStopwatch is the only part that keeps state between calls.
 */
#include "RenderViewInput.h"

#include "VirtualKeys.h"
#include "WinMessages.h"

#include <cmath>

namespace {

// The view's modifier keys, in the order they are tested: Alt first, Space
// only where the flags carry neither Shift nor Ctrl.
enum class Modifier { none, alt, space };

Modifier modifierOf(UINT flags, bool alt, bool space)
{
    // Alt wins over Space, and Alt counts even when Shift or Ctrl is held.
    if (alt)
        return Modifier::alt;
    if (space && !(flags & (MK_SHIFT | MK_CONTROL)))
        return Modifier::space;
    return Modifier::none;
}

PressAction accept(int code, PressTarget needs = PressTarget::none)
{
    // ignored false marks the press as handled; the default PressAction{} keeps ignored true.
    return PressAction{false, code, needs};
}

PressAction leftPress(int mode, UINT flags, Modifier key)
{
    // The flags are compared whole, so any extra button or key falls to default and the press is
    // ignored, for example a left press while the middle button is held.
    switch (flags) {
    case MK_LBUTTON:
        if (key == Modifier::alt)
            return accept(13, PressTarget::cuttingShape);
        if (key == Modifier::space)
            return accept(14, PressTarget::stylus);
        // A plain left press by mode: 20 in camera mode, 9 in object mode, 6 in light mode.
        return accept(mode == 0 ? 20 : mode == 1 ? 9 : 6);
    case MK_LBUTTON | MK_SHIFT:
        // With Alt the press addresses the cutting shape with 24; without it the clipping box with
        // 22.
        return accept(key == Modifier::alt ? 24 : 22, key == Modifier::alt ? PressTarget::cuttingShape
                                                                           : PressTarget::clipBox);
    case MK_LBUTTON | MK_CONTROL:
        // Ctrl together with Alt gives an ignored press.
        return key == Modifier::alt ? PressAction{} : accept(12, PressTarget::clipBox);
    case MK_LBUTTON | MK_CONTROL | MK_SHIFT:
        return key == Modifier::alt ? PressAction{} : accept(22, PressTarget::clipBox);
    default:
        return {};
    }
}

// The middle and right buttons share one shape: plain, Alt, Space and Ctrl.
PressAction otherPress(UINT button, const int (&plain)[3], int alt, int space, int ctrl, int mode, UINT flags,
                       Modifier key)
{
    // plain[mode] relies on choosePressAction having kept the mode within 0 to 2.
    if (flags == button) {
        if (key == Modifier::alt)
            return accept(alt, PressTarget::cuttingShape);
        if (key == Modifier::space)
            return accept(space, PressTarget::stylus);
        return accept(plain[mode]);
    }
    // With Ctrl in the flags modifierOf never returns space, so Ctrl with Space still reaches the
    // Ctrl code here.
    if (flags == (button | MK_CONTROL) && key != Modifier::alt)
        return accept(ctrl, PressTarget::clipBox);
    return {};
}

} // namespace

PressAction choosePressAction(ViewButton button, int interactionMode, UINT flags, bool alt, bool space)
{
    // Modes outside 0 to 2 are ignored, which also keeps the plain[mode] index in range.
    if (interactionMode < 0 || interactionMode > 2)
        return {};
    const Modifier key = modifierOf(flags, alt, space);
    switch (button) {
    case ViewButton::left:
        return leftPress(interactionMode, flags, key);
    case ViewButton::middle:
        return otherPress(MK_MBUTTON, {16, 15, 0}, 18, 19, 17, interactionMode, flags, key);
    case ViewButton::right:
        return otherPress(MK_RBUTTON, {1, 2, 5}, 4, 8, 3, interactionMode, flags, key);
    }
    return {};
}

ViewCursor presetPressCursor(ViewButton button, int code)
{
    switch (button) {
    case ViewButton::left:
        // Codes 12 to 14 are the left presses with Ctrl, Alt and Space; every middle press presets
        // the hand and every right press presets the rotate cursor.
        return code >= 12 && code <= 14 ? ViewCursor::hand : ViewCursor::none;
    case ViewButton::middle:
        return ViewCursor::hand;
    case ViewButton::right:
        return ViewCursor::rotate;
    }
    return ViewCursor::none;
}

ViewCursor leftDragCursor(int state)
{
    switch (state) {
    case 7:
    case 10:
    case 26:
    case 27:
    case 32:
    case 33:
        return ViewCursor::hand;
    case 21:
        return ViewCursor::zoom;
    case 23:
    case 25:
        return ViewCursor::sizeAll;
    case 28:
        return ViewCursor::sizeWE;
    case 29:
        return ViewCursor::sizeNS;
    case 30:
        return ViewCursor::rotate;
    default:
        return ViewCursor::none;
    }
}

std::optional<int> wheelKeyFactor(UINT flags)
{
    switch (flags) {
    case 0:
        return 0;
    case MK_SHIFT:
        return 10;
    case MK_CONTROL:
        return 1;
    default:
        return std::nullopt;
    }
}

// A wheel message that comes in the same instant as the previous one turns
// infinitely fast, which counts as fast.
int adaptiveWheelFactor(float notches, float intervalSeconds)
{
    // Two notches 0.02 s apart give 100 notches per second and the factor 10. Zero notches in a
    // zero interval give NaN, which fails the comparison and yields 5.
    return std::fabs(notches) / intervalSeconds > 60.0f ? 10 : 5;
}

float wheelCameraShift(float notches, int factor, int mouseWheelMode)
{
    // One notch with factor 5 in mode 0 moves the camera by 0.05.
    const float sign = mouseWheelMode != 0 ? -1.0f : 1.0f;
    return sign * notches * static_cast<float>(factor) * 0.01f;
}

float WheelStopwatch::interval(float notches)
{
    if (!m_started) {
        m_started = true;
        m_stopwatch.start();
        // For any n notches the first rate is n / (n / 60 + 0.1) = 60n / (n + 6), which stays
        // below 60, so the first message always gets the factor 5.
        return std::fabs(notches) / 60.0f + 0.1f;
    }
    const float seconds = m_stopwatch.getElapsedSeconds();
    // Restarting on every call measures each interval from the previous message.
    m_stopwatch.start();
    return seconds;
}

bool isSceneStepKey(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_PRIOR:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case 'B':
    case 'D':
    case 'F':
    case 'L':
    case 'R':
    case 'U':
        return true;
    default:
        return false;
    }
}

int keyCommandTarget(bool ctrl, bool alt)
{
    // Ctrl takes precedence over Alt when both are held.
    return ctrl ? 1 : alt ? 2 : 0;
}
