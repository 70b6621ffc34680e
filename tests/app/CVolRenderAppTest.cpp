/*
 * Exercises CVolRenderApp without any window. The tests cover the rules tying interaction mode,
 * blend mode, illumination and channel activity together, the registry records of the last active
 * transfer function, the lighting and the launch, and the exact exception texts for bad indices.
 * Every test owns a FreshRegistry, so no stored value from another test is seen, and
 * registry.restart() separates each save from the load that checks it. AppWithChannels creates the
 * scene in SetUp and builds one channel set per addChannels call with chosen active flags.
 * expectThrowWithText checks both the exception type and its what() text.
 */
#include "CVolRenderApp.h"

#include "AppConstants.h"
#include "GlScene.h"
#include "GlTransFunctPreviewBar.h"
#include "LightingContext.h"
#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"
#include "TransFunctFile.h"
#include "TransferFunction.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using dravo::test::FreshRegistry;

namespace {

// This is the registry key that every read and write in these tests uses.
constexpr const wchar_t* kApp = AppConstants::applicationKey;

// An application with its scene and, in one channel set, one channel per
// entry of active.
class AppWithChannels : public testing::Test {
protected:
    // The first channel goes into the constructor and the loop adds size-1 more. The active flags
    // are applied afterwards by index, so {true, false} gives channel 0 on and channel 1 off. An
    // empty vector still yields one channel, left with its default activity.
    void addChannels(const std::vector<bool>& active)
    {
        VolChannelSet set(VolChannel(VolFileInfo{}), VolumeGeometryInfo{});
        for (std::size_t i = 1; i < active.size(); ++i)
            set.addVolChannel(VolChannel(VolFileInfo{}));
        for (std::size_t i = 0; i < active.size(); ++i)
            set.getVolChannel(static_cast<int>(i)).setActive(active[i]);
        app.getVolChannelMngr().addSet(set);
    }
    VolChannel& channel(int idx) { return app.getVolChannelMngr().getVolChannel(idx); }
    std::vector<int> cuttingModes()
    {
        std::vector<int> modes;
        for (int i = 0; i < app.getVolChannelMngr().getNrVolChannels(); ++i)
            modes.push_back(channel(i).getCuttingMode());
        return modes;
    }

    // registry is declared before app, so the fresh registry is built before the application and
    // destroyed after it.
    FreshRegistry registry;
    CVolRenderApp app;

    // createScene runs before every test body, so calls that reach the scene, such as those on the
    // colour bar, find one.
    void SetUp() override { app.createScene(); }
};

// A normal return is reported as a failure. An exception of another type is not caught here and
// fails the test through gtest's own handling.
template <class Exception, class F>
void expectThrowWithText(F f, const std::string& text)
{
    try {
        f();
        ADD_FAILURE() << "nothing thrown, expected: " << text;
    } catch (const Exception& e) {
        // The whole message is compared, so any change to the text thrown fails here.
        EXPECT_EQ(e.what(), text);
    }
}

// An RGBA function whose four curves hold the most knots a curve may
// have: its record is longer than 1024 bytes.
TransferFunction largestTransFunct()
{
    TransferFunction tf(TransferFunction::RGBA);
    // Each of the R, G, B and Opacity curves gets maxNrKnots knots, spread evenly so the first
    // sits at x = 0 and the last at exactly 1. The heights follow (i·7 mod 11)/10 and stay within
    // 0..1; for example, i = 3 gives 21 mod 11 = 10, a height of 1.0.
    for (const int type : {TransferFunction::R, TransferFunction::G, TransferFunction::B, TransferFunction::Opacity}) {
        std::vector<TransFunctTransform::Knot> knots;
        for (std::uint32_t i = 0; i < TransFunctTransform::maxNrKnots; ++i) {
            const float x = static_cast<float>(i) / (TransFunctTransform::maxNrKnots - 1);
            knots.emplace_back(x, (i * 7 % 11) / 10.0f);
        }
        // 0 here means the full maxNrKnots list was accepted for the curve.
        EXPECT_EQ(tf.getTransform(type)->setKnots(knots), 0);
    }
    return tf;
}

} // namespace

TEST(CVolRenderApp, InteractionModeRules)
{
    FreshRegistry registry;
    CVolRenderApp app;
    app.createScene();
    EXPECT_EQ(app.getInteractionMode(), 1);
    EXPECT_FALSE(app.setInteractionMode(1));
    EXPECT_TRUE(app.setInteractionMode(2));

    // Light mode stays while some illumination bit is set.
    EXPECT_TRUE(app.setIllumMode(IllumMode("010")));
    EXPECT_EQ(app.getInteractionMode(), 2);
    EXPECT_FALSE(app.checkInteractionMode());
    // Switching the last bit off leaves light mode.
    EXPECT_TRUE(app.toggleIllumMode(illumShadows));
    EXPECT_EQ(app.getInteractionMode(), 1);
    EXPECT_FALSE(app.checkInteractionMode());

    // Camera mode does not depend on the lighting.
    app.setInteractionMode(0);
    EXPECT_FALSE(app.checkInteractionMode());
    EXPECT_EQ(app.getInteractionMode(), 0);
}

TEST(CVolRenderApp, LastActiveTransferFunctionIsReadWhole)
{
    FreshRegistry registry;
    CVolRenderApp app;
    TransferFunction loaded(TransferFunction::VA);
    // Nothing is stored yet, so the load fails. An empty record written next fails too.
    EXPECT_FALSE(app.loadLastActiveTransFunct(loaded));
    writeRegistryBinary(kApp, L"TransferFunction", L"LastActive", "", 0);
    EXPECT_FALSE(app.loadLastActiveTransFunct(loaded));

    const TransferFunction saved = largestTransFunct();
    std::vector<std::uint8_t> record;
    ASSERT_EQ(TransFunctFile::getInstance().writeToBuffer(saved, record), 0);
    // The record has to be longer than 1024 bytes, so a read that stopped at 1024 bytes would not
    // return the same function.
    ASSERT_GT(record.size(), 1024u);
    app.saveLastActiveTransFunct(saved);
    registry.restart();
    ASSERT_TRUE(app.loadLastActiveTransFunct(loaded));
    EXPECT_EQ(loaded.getColorMode(), TransferFunction::RGBA);
    // The lookup tables are compared at 256 entries, which checks all four curves through their
    // combined effect.
    EXPECT_EQ(loaded.getLookupTable(256), saved.getLookupTable(256));

    // A record the reader refuses leaves the function as it was.
    record.resize(record.size() / 2);
    writeRegistryBinary(kApp, L"TransferFunction", L"LastActive", record.data(), static_cast<UINT>(record.size()));
    TransferFunction untouched(TransferFunction::LA);
    EXPECT_FALSE(app.loadLastActiveTransFunct(untouched));
    EXPECT_EQ(untouched.getColorMode(), TransferFunction::LA);
}

TEST(CVolRenderApp, LastActiveLightingContextRoundTrip)
{
    FreshRegistry registry;
    CVolRenderApp app;
    LightingContext loaded;
    EXPECT_FALSE(app.loadLastActiveLightingContext(loaded));

    LightingContext saved;
    saved.illumMode = IllumMode("011");
    saved.lightSource.setDistance(9.0f);
    app.saveLastActiveLightingContext(saved);
    registry.restart();
    ASSERT_TRUE(app.loadLastActiveLightingContext(loaded));
    EXPECT_EQ(loaded.illumMode, IllumMode("011"));
    EXPECT_EQ(loaded.lightSource.getDistance(), 9.0f);

    // The 22 bytes are exactly the characters of "serialization::archive" with no terminator and
    // nothing after them. The reader refuses this and leaves the default illumination.
    writeRegistryBinary(kApp, L"LightingContext", L"LastActive", "serialization::archive", 22);
    LightingContext untouched;
    EXPECT_FALSE(app.loadLastActiveLightingContext(untouched));
    EXPECT_EQ(untouched.illumMode, IllumMode());
}

TEST_F(AppWithChannels, ShutDownKeepsTheLastActiveStateOfExactlyOneChannel)
{
    // No channel: nothing stored.
    app.saveLastActiveState();
    EXPECT_FALSE(registryValueExists(kApp, L"TransferFunction", L"LastActive"));

    addChannels({true});
    channel(0).getTransFunct().setBaseColor(0x0000FF);
    app.setIllumMode(IllumMode("001"));
    // With one active channel, the base colour 0x0000FF and illumination "001" are both stored and
    // read back.
    app.saveLastActiveState();
    TransferFunction tf(TransferFunction::LA);
    ASSERT_TRUE(app.loadLastActiveTransFunct(tf));
    EXPECT_EQ(tf.getBaseColor(), 0x0000FFu);
    LightingContext context;
    ASSERT_TRUE(app.loadLastActiveLightingContext(context));
    EXPECT_EQ(context.illumMode, IllumMode("001"));

    // Two channels: the stored values stay as they were.
    const std::string tfBytes = readSettingsBinary(L"TransferFunction", L"LastActive");
    const std::string contextBytes = readSettingsBinary(L"LightingContext", L"LastActive");
    // Adding a second set makes two channels. New colour and lighting values are then set, but
    // saving leaves both records untouched.
    addChannels({true});
    channel(0).getTransFunct().setBaseColor(0x00FF00);
    app.setIllumMode(IllumMode("010"));
    app.saveLastActiveState();
    EXPECT_EQ(readSettingsBinary(L"TransferFunction", L"LastActive"), tfBytes);
    EXPECT_EQ(readSettingsBinary(L"LightingContext", L"LastActive"), contextBytes);
}

TEST(CVolRenderApp, LaunchRecordHoldsTheRunningVersion)
{
    FreshRegistry registry;
    CVolRenderApp app;
    DWORD ms = 0;
    DWORD ls = 7;
    // ls starts at 7 so the check shows that the call overwrites it.
    app.readHighestVersion(ms, ls);
    EXPECT_EQ(ms, 0x10000u);
    EXPECT_EQ(ls, 0u);

    // An older program launched last is replaced by the running one.
    writeRegistryInt(kApp, L"LastLaunch", L"HighestVersionMS", 0x7FFF0000);
    // After writeLastLaunch, the stored pair matches the running program's version, whatever
    // HighestVersionMS held before.
    app.writeLastLaunch();
    registry.restart();
    app.readHighestVersion(ms, ls);
    const platform::ProgramVersion& version = platform::programVersion();
    // Each DWORD packs two 16-bit halves: major and minor in ms, and patch and build in ls. For
    // example, version 2.3 gives ms = 0x00020003.
    EXPECT_EQ(ms, (DWORD{version.major} << 16) | version.minor);
    EXPECT_EQ(ls, (DWORD{version.patch} << 16) | version.build);
    // A launch time is also written as text.
    EXPECT_FALSE(readSettingsText(L"LastLaunch", L"Time", L"").empty());
}

TEST_F(AppWithChannels, SwitchingOnASecondChannelBlendsAsVolumeWithoutSurfaceLighting)
{
    addChannels({true, false});
    app.setBlendMode(2);
    app.setIllumMode(IllumMode("011"));
    // Activating channel 1 makes two active channels. Blend mode goes from 2 to 0, and the surface
    // bit is dropped from "011", leaving shadows "010".
    EXPECT_TRUE(app.setVolChannelActive(1, true));
    EXPECT_EQ(app.getBlendMode(), 0);
    EXPECT_EQ(app.getIllumMode(), IllumMode("010"));
    // Already active: nothing to do.
    EXPECT_FALSE(app.setVolChannelActive(1, true));
}

TEST_F(AppWithChannels, SwitchingOffTheLastActiveChannelSwitchesLightingOff)
{
    addChannels({true, false});
    app.setIllumMode(IllumMode("011"));
    app.setInteractionMode(2);
    // Channel 0 was the only active channel. Switching it off clears every illumination bit and
    // moves light mode (2) back to object mode (1).
    EXPECT_TRUE(app.setVolChannelActive(0, false));
    EXPECT_TRUE(app.getIllumMode().none());
    EXPECT_EQ(app.getInteractionMode(), 1);
}

TEST_F(AppWithChannels, LeavingVolumeBlendingHidesTheColourBar)
{
    addChannels({true});
    GlTransFunctPreviewBar& bar = app.getScene().getTransFunctPreviewBar();
    bar.setVisible(true);
    // Leaving mode 0 hides the colour bar and clears the illumination in the same call.
    EXPECT_TRUE(app.setBlendMode(2));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(app.getIllumMode().none());
    // Back to volume blending: the bar stays as the user left it.
    bar.setVisible(true);
    EXPECT_TRUE(app.setBlendMode(0));
    EXPECT_TRUE(bar.isVisible());
}

TEST_F(AppWithChannels, AllChannelsAtOnce)
{
    // With no channels, neither direction changes anything, so both return false.
    EXPECT_FALSE(app.setAllVolChannelsActive(true));
    EXPECT_FALSE(app.setAllVolChannelsActive(false));
    addChannels({true, false, false});
    app.setBlendMode(3);
    app.setIllumMode(IllumMode("011"));
    // Starting from one of three active with blend mode 3: all three come on, blending is forced
    // to 0 and the surface bit is dropped, as with a single second channel.
    EXPECT_TRUE(app.setAllVolChannelsActive(true));
    EXPECT_EQ(app.getVolChannelMngr().getNrActiveVolChannels(), 3);
    EXPECT_EQ(app.getBlendMode(), 0);
    EXPECT_EQ(app.getIllumMode(), IllumMode("010"));
    // Every channel is already active, so the call reports no change.
    EXPECT_FALSE(app.setAllVolChannelsActive(true));

    app.setInteractionMode(2);
    EXPECT_TRUE(app.setAllVolChannelsActive(false));
    EXPECT_EQ(app.getVolChannelMngr().getNrActiveVolChannels(), 0);
    EXPECT_TRUE(app.getIllumMode().none());
    EXPECT_EQ(app.getInteractionMode(), 1);
}

TEST_F(AppWithChannels, BadChannelIndicesThrowTheirOwnTextsAndChangeNothing)
{
    addChannels({true, false});
    app.setIllumMode(IllumMode("011"));
    // -1 and 2 lie one below and one past the two valid indices.
    for (const int idx : {-1, 2}) {
        expectThrowWithText<std::runtime_error>([&] { app.setVolChannelActive(idx, true); },
                                                "CVolRenderApp::setVolChannelActive() : idx out of range.");
        expectThrowWithText<std::runtime_error>([&] { app.setVolChannelLabel(idx, L"x"); },
                                                "CVolRenderApp::setVolChannelLabel() : idx out of range.");
        // from and to start at 5 and 6, so a call that wrote into them before throwing would show
        // up in the check.
        float from = 5.0f, to = 6.0f;
        expectThrowWithText<std::out_of_range>(
            [&] { app.getTransFunctPreviewXRange(idx, from, to); },
            "CVolRenderApp::getTransFunctPreviewXRange(): unexpected value for volChanIdx.");
        EXPECT_EQ(from, 5.0f);
    }
    // 3 is not a toggle index the app accepts, and it throws out_of_range.
    EXPECT_THROW(app.toggleIllumMode(3), std::out_of_range);
    // After all the throws, the illumination, the active count and the label are unchanged.
    EXPECT_EQ(app.getIllumMode(), IllumMode("011"));
    EXPECT_EQ(app.getVolChannelMngr().getNrActiveVolChannels(), 1);
    EXPECT_EQ(channel(0).getLabel(), L"");
}

TEST_F(AppWithChannels, LabelsChangeOnlyWhenDifferent)
{
    addChannels({true});
    EXPECT_TRUE(app.setVolChannelLabel(0, L"bone"));
    // Setting the same label again reports no change.
    EXPECT_FALSE(app.setVolChannelLabel(0, L"bone"));
    EXPECT_EQ(channel(0).getLabel(), L"bone");
}

TEST_F(AppWithChannels, CuttingModesOfActiveChannelsStepTogether)
{
    struct Case {
        std::vector<bool> active;
        std::vector<int> before;
        std::vector<int> after;
    };
    // Each row gives the activity, the cutting modes before, and the modes expected after one
    // step. Equal active modes step 0→1→2→0, and mixed active modes ({0,1}) reset to 0. In {1,2,1}
    // with the middle channel inactive, the active ones agree at 1 and step to 2. In {0,2} only
    // the second channel is active, and its 2 wraps to 0.
    const Case cases[] = {
        {{true, true}, {0, 0}, {1, 1}},
        {{true, true}, {1, 1}, {2, 2}},
        {{true, true}, {2, 2}, {0, 0}},
        {{true, true}, {0, 1}, {0, 0}},
        // Inactive channels keep theirs and do not count as mixed.
        {{true, false, true}, {1, 2, 1}, {2, 2, 2}},
        {{false, true}, {0, 2}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The manager is cleared for every case, so channel indices start at 0 in the new set.
        app.getVolChannelMngr().clear();
        addChannels(c.active);
        for (std::size_t i = 0; i < c.before.size(); ++i)
            channel(static_cast<int>(i)).setCuttingMode(c.before[i]);
        app.toggleCuttingModeForActive();
        // The before modes are printed on failure to identify the case.
        EXPECT_EQ(cuttingModes(), c.after) << testing::PrintToString(c.before);
    }
}

TEST_F(AppWithChannels, CuttingModesThatCannotStepChangeNothing)
{
    addChannels({false, false});
    // With no active channel, the step throws logic_error.
    expectThrowWithText<std::logic_error>(
        [&] { app.toggleCuttingModeForActive(); },
        "CVolRenderApp::toggleCuttingModeForActive() : nrActiveVolChannels should be > 0.");
    app.getVolChannelMngr().clear();
    addChannels({true, true});
    // 7 is not a mode the step knows. It throws, and both channels keep 7.
    channel(0).setCuttingMode(7);
    channel(1).setCuttingMode(7);
    expectThrowWithText<std::logic_error>([&] { app.toggleCuttingModeForActive(); },
                                          "CVolRenderApp::toggleCuttingModes() : unexpected value for cuttingMode.");
    EXPECT_EQ(cuttingModes(), (std::vector<int>{7, 7}));
}

TEST_F(AppWithChannels, LeavingVolumeBlendingSwitchesLightingOff)
{
    app.setIllumMode(IllumMode("001"));
    app.setInteractionMode(2);
    // Blend mode is already 0, so nothing changes and the call returns false.
    EXPECT_FALSE(app.setBlendMode(0));
    // Moving to mode 2 clears the illumination, and light mode falls back to object mode (1).
    EXPECT_TRUE(app.setBlendMode(2));
    EXPECT_TRUE(app.getIllumMode().none());
    EXPECT_EQ(app.getInteractionMode(), 1);

    // Between the other modes and back to volume blending the lighting is
    // left alone.
    app.setIllumMode(IllumMode("010"));
    // Going to mode 1 and back to 0 leaves the shadows bit set.
    EXPECT_TRUE(app.setBlendMode(1));
    EXPECT_TRUE(app.setBlendMode(0));
    EXPECT_EQ(app.getIllumMode(), IllumMode("010"));
}
