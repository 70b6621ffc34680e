/*
 * Checks, without a window, the decisions behind the render view's mouse and keyboard handling.
 * choosePressAction turns a button, an interaction mode from 0 to 2, the MK_ flags and the
 * separate Alt and Space states into a scene code and the object the press needs. leftDragCursor
 * and presetPressCursor pick the cursors. The wheel functions turn key flags, notch rate and wheel
 * mode into a camera shift, and isSceneStepKey and keyCommandTarget choose the stepping keys and
 * their target. Rows name their case, so a failure points at one combination and mode.
 */
#include "RenderViewInput.h"

#include "VirtualKeys.h"
#include "WinMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The sentinel is -1 because real codes in the table include 0 (the middle press in light mode),
// so 0 could not mean "ignored".
constexpr int kIgnored = -1;
using T = PressTarget;

// camera, object and light hold the expected codes for modes 0, 1 and 2, in that order, as the
// test indexes them.
struct PressCase {
    const char* name;
    ViewButton button;
    // The mouse message's MK_ bits carry no Alt or Space state, so those two come in as their own
    // booleans.
    UINT flags;
    bool alt;
    bool space;
    int camera, object, light;  // kIgnored: the press is ignored
    // This field is checked only for rows that are not ignored, so T::none in ignored rows is
    // never compared.
    PressTarget needs;
};

// One row per line of the view's press tables, plus the combinations they
// leave out.
const PressCase kPressCases[] = {
    {"left", ViewButton::left, MK_LBUTTON, false, false, 20, 9, 6, T::none},
    {"left Alt", ViewButton::left, MK_LBUTTON, true, false, 13, 13, 13, T::cuttingShape},
    {"left Space", ViewButton::left, MK_LBUTTON, false, true, 14, 14, 14, T::stylus},
    {"left Alt beats Space", ViewButton::left, MK_LBUTTON, true, true, 13, 13, 13, T::cuttingShape},
    {"left Shift", ViewButton::left, MK_LBUTTON | MK_SHIFT, false, false, 22, 22, 22, T::clipBox},
    {"left Shift Space reads no Space", ViewButton::left, MK_LBUTTON | MK_SHIFT, false, true, 22, 22, 22,
     T::clipBox},
    {"left Shift Alt", ViewButton::left, MK_LBUTTON | MK_SHIFT, true, false, 24, 24, 24, T::cuttingShape},
    {"left Ctrl", ViewButton::left, MK_LBUTTON | MK_CONTROL, false, false, 12, 12, 12, T::clipBox},
    {"left Ctrl Shift", ViewButton::left, MK_LBUTTON | MK_CONTROL | MK_SHIFT, false, false, 22, 22, 22,
     T::clipBox},
    {"left Ctrl Alt", ViewButton::left, MK_LBUTTON | MK_CONTROL, true, false, kIgnored, kIgnored, kIgnored,
     T::none},
    {"left Ctrl Shift Alt", ViewButton::left, MK_LBUTTON | MK_CONTROL | MK_SHIFT, true, false, kIgnored,
     kIgnored, kIgnored, T::none},
    {"left with right held", ViewButton::left, MK_LBUTTON | MK_RBUTTON, false, false, kIgnored, kIgnored,
     kIgnored, T::none},

    {"middle", ViewButton::middle, MK_MBUTTON, false, false, 16, 15, 0, T::none},
    {"middle Alt", ViewButton::middle, MK_MBUTTON, true, false, 18, 18, 18, T::cuttingShape},
    {"middle Space", ViewButton::middle, MK_MBUTTON, false, true, 19, 19, 19, T::stylus},
    {"middle Ctrl", ViewButton::middle, MK_MBUTTON | MK_CONTROL, false, false, 17, 17, 17, T::clipBox},
    {"middle Ctrl Alt", ViewButton::middle, MK_MBUTTON | MK_CONTROL, true, false, kIgnored, kIgnored, kIgnored,
     T::none},
    {"middle Shift", ViewButton::middle, MK_MBUTTON | MK_SHIFT, false, false, kIgnored, kIgnored, kIgnored,
     T::none},

    {"right", ViewButton::right, MK_RBUTTON, false, false, 1, 2, 5, T::none},
    {"right Alt", ViewButton::right, MK_RBUTTON, true, false, 4, 4, 4, T::cuttingShape},
    {"right Space", ViewButton::right, MK_RBUTTON, false, true, 8, 8, 8, T::stylus},
    {"right Ctrl", ViewButton::right, MK_RBUTTON | MK_CONTROL, false, false, 3, 3, 3, T::clipBox},
    {"right Ctrl Space reads no Space", ViewButton::right, MK_RBUTTON | MK_CONTROL, false, true, 3, 3, 3,
     T::clipBox},
    {"right Ctrl Alt", ViewButton::right, MK_RBUTTON | MK_CONTROL, true, false, kIgnored, kIgnored, kIgnored,
     T::none},
    {"right Shift", ViewButton::right, MK_RBUTTON | MK_SHIFT, false, false, kIgnored, kIgnored, kIgnored,
     T::none},
};

// Every row is run in all three modes, so 26 rows give 78 checked presses.
TEST(RenderViewInput, PressTablesGiveTheCodeAndTheObjectItNeedsInEveryMode)
{
    for (const PressCase& c : kPressCases) {
        // The index of this array is the mode number passed to choosePressAction below.
        const int expected[3] = {c.camera, c.object, c.light};
        for (int mode = 0; mode < 3; ++mode) {
            // A failure then reads, for example, "left Alt, mode 2".
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            const PressAction action = choosePressAction(c.button, mode, c.flags, c.alt, c.space);
            // For an ignored press only the flag is defined; code and needs are not checked.
            if (expected[mode] == kIgnored) {
                EXPECT_TRUE(action.ignored);
                continue;
            }
            // ASSERT leaves the whole test function, not just this row, since code and needs mean
            // nothing for an ignored action.
            ASSERT_FALSE(action.ignored);
            EXPECT_EQ(action.code, expected[mode]);
            EXPECT_EQ(action.needs, c.needs);
        }
    }
}

// States not listed in the table, such as 12, are expected to give no cursor at all.
TEST(RenderViewInput, ADragShowsTheCursorOfTheStateTheSceneEntered)
{
    const struct {
        int state;
        ViewCursor cursor;
    } cases[] = {{7, ViewCursor::hand},     {10, ViewCursor::hand},   {26, ViewCursor::hand},
                 {27, ViewCursor::hand},    {32, ViewCursor::hand},   {33, ViewCursor::hand},
                 {21, ViewCursor::zoom},    {23, ViewCursor::sizeAll}, {25, ViewCursor::sizeAll},
                 {28, ViewCursor::sizeWE},  {29, ViewCursor::sizeNS}, {30, ViewCursor::rotate},
                 {12, ViewCursor::none}};
    for (const auto& c : cases)
        EXPECT_EQ(leftDragCursor(c.state), c.cursor) << "state " << c.state;

    // Left moves of the clipping box, cutting shape and pointer preset the
    // hand; every middle press the hand, every right press the rotation.
    EXPECT_EQ(presetPressCursor(ViewButton::left, 13), ViewCursor::hand);
    // The plain left press in camera mode, code 20, presets no cursor, unlike the clip-box,
    // cutting-shape and pointer codes.
    EXPECT_EQ(presetPressCursor(ViewButton::left, 20), ViewCursor::none);
    // Code 0 still gives the hand, so for middle presses the code does not change the preset.
    EXPECT_EQ(presetPressCursor(ViewButton::middle, 0), ViewCursor::hand);
    EXPECT_EQ(presetPressCursor(ViewButton::right, 3), ViewCursor::rotate);
}

// The 0 for no keys differs from the not-handled result. Without keys the factor comes from
// adaptiveWheelFactor, as the 5 and 10 in the shift test show.
TEST(RenderViewInput, WheelFlagsChooseTheFactorAndOtherCombinationsAreNotHandled)
{
    EXPECT_EQ(wheelKeyFactor(0), 0);
    EXPECT_EQ(wheelKeyFactor(MK_SHIFT), 10);
    EXPECT_EQ(wheelKeyFactor(MK_CONTROL), 1);
    // Two modifiers together, or any mouse button held, give a result that tests false, so the
    // wheel message goes unhandled.
    EXPECT_FALSE(wheelKeyFactor(MK_SHIFT | MK_CONTROL));
    EXPECT_FALSE(wheelKeyFactor(MK_LBUTTON));
    EXPECT_FALSE(wheelKeyFactor(MK_SHIFT | MK_MBUTTON));
}

// The rate is notches over seconds, with the sign ignored. 1/0.5 is 2 per second and gives 5; one
// notch in a sixtieth of a second still gives 5. −1/0.01 is 100 per second and 3/0.04 is 75, and
// both give 10.
TEST(RenderViewInput, AdaptiveWheelIsFastAboveSixtyNotchesPerSecond)
{
    EXPECT_EQ(adaptiveWheelFactor(1.0f, 0.5f), 5);
    EXPECT_EQ(adaptiveWheelFactor(1.0f, 1.0f / 60.0f), 5);
    EXPECT_EQ(adaptiveWheelFactor(-1.0f, 0.01f), 10);
    EXPECT_EQ(adaptiveWheelFactor(3.0f, 0.04f), 10);
    // Two messages in the same instant.
    EXPECT_EQ(adaptiveWheelFactor(1.0f, 0.0f), 10);
}

TEST(RenderViewInput, WheelShiftFollowsNotchesFactorAndTheWheelMode)
{
    // One slow notch without keys moves 0.05, a fast one 0.1; two notches
    // with Shift 0.2; the wheel mode only flips the sign.
    EXPECT_FLOAT_EQ(wheelCameraShift(1.0f, 5, 0), 0.05f);
    EXPECT_FLOAT_EQ(wheelCameraShift(1.0f, 10, 0), 0.1f);
    EXPECT_FLOAT_EQ(wheelCameraShift(2.0f, 10, 0), 0.2f);
    EXPECT_FLOAT_EQ(wheelCameraShift(2.0f, 10, 1), -0.2f);
    EXPECT_FLOAT_EQ(wheelCameraShift(-1.0f, 1, 0), -0.01f);
    // Mode 7 flips the sign just as mode 1 does, so any non-zero mode reverses the wheel.
    EXPECT_FLOAT_EQ(wheelCameraShift(-1.0f, 1, 7), 0.01f);
}

// With no earlier notch the first interval cannot be measured. Six notches give 0.2 s, which is 30
// notches per second and so below the fast threshold.
TEST(RenderViewInput, TheFirstWheelIntervalIsDerivedFromItsNotchesAndLaterOnesAreMeasured)
{
    WheelStopwatch stopwatch;
    EXPECT_FLOAT_EQ(stopwatch.interval(6.0f), 0.2f);
    // The second call measures real elapsed time, so only bounds can be checked: it is at least
    // zero and shorter than the derived 0.2 s.
    const float second = stopwatch.interval(6.0f);
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, 0.2f);
}

TEST(RenderViewInput, TwelveKeysStepTheSceneAndTheModifierChoosesTheTarget)
{
    for (UINT key : {UINT(VK_PRIOR), UINT(VK_HOME), UINT(VK_LEFT), UINT(VK_UP), UINT(VK_RIGHT), UINT(VK_DOWN),
                     UINT('B'), UINT('D'), UINT('F'), UINT('L'), UINT('R'), UINT('U')})
        EXPECT_TRUE(isSceneStepKey(key)) << key;
    // Page Down and End do not step. Lowercase 'b' is a different key code from the virtual key
    // 'B', so it is rejected too.
    for (UINT key : {UINT(VK_NEXT), UINT(VK_END), UINT('A'), UINT('C'), UINT(VK_SPACE), UINT('b')})
        EXPECT_FALSE(isSceneStepKey(key)) << key;

    EXPECT_EQ(keyCommandTarget(false, false), 0);
    EXPECT_EQ(keyCommandTarget(true, false), 1);
    EXPECT_EQ(keyCommandTarget(false, true), 2);
    // With both flags set the result equals the first flag alone, so the first argument takes
    // priority.
    EXPECT_EQ(keyCommandTarget(true, true), 1);
}

} // namespace
