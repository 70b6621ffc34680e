// The recorder's own state, without the program: its settings in the
// registry and the numbering of its frames and frame files.

#include "FakeFlightRecorderHost.h"
#include "FlightRecorder.h"
#include "RegistryStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The application key whose FlightRecorder section the recorder reads at construction and writes
// at destruction; the checks below read and write the same section.
constexpr wchar_t kAppKey[] = L"Dravo";

} // namespace

TEST(FlightRecorderSettings, AreReadAtConstructionAndWrittenAtDestruction)
{
    const dravo::test::FreshRegistry registry;
    writeRegistryInt(kAppKey, L"FlightRecorder", L"nrInterpolFrames", 7);
    writeRegistryInt(kAppKey, L"FlightRecorder", L"colorFadeOut", 0x123456);
    writeRegistryInt(kAppKey, L"FlightRecorder", L"smoothAnimation", 2);
    {
        dravo::test::FakeFlightRecorderHost host;
        // Construction picks up the three stored values. Values that were never stored keep their
        // defaults, which the next two checks show.
        FlightRecorder recorder(host);
        EXPECT_EQ(recorder.nrInterpolFrames, 7);
        EXPECT_EQ(recorder.colorFadeOut, 0x123456u);
        EXPECT_EQ(recorder.smoothAnimation, 2);
        // The defaults of the values not stored.
        EXPECT_EQ(recorder.nrFramesFadeIn, 5);
        EXPECT_EQ(recorder.suppressCuttingShape, 0);
        // These are changed inside the block so that the destructor, at the closing brace, is what
        // writes them out.
        recorder.fadeIn = 1;
        recorder.colorFadeIn = 0xFFFFFF;
        recorder.loop = 1;
    }
    EXPECT_EQ(readRegistryInt(kAppKey, L"FlightRecorder", L"fadeIn", -1), 1);
    EXPECT_EQ(readRegistryInt(kAppKey, L"FlightRecorder", L"colorFadeIn", -1), 0xFFFFFF);
    // nrFramesFadeOut was never set here, yet it is written with its default of 5.
    EXPECT_EQ(readRegistryInt(kAppKey, L"FlightRecorder", L"nrFramesFadeOut", -1), 5);
    // Neither the run's state nor the movie's path are kept.
    EXPECT_FALSE(registryValueExists(kAppKey, L"FlightRecorder", L"loop"));
    EXPECT_FALSE(registryValueExists(kAppKey, L"FlightRecorder", L"currentKeyFrame"));
}

TEST(FlightRecorderFrames, NumberFramesAndNameFrameFiles)
{
    const dravo::test::FreshRegistry registry;
    dravo::test::FakeFlightRecorderHost host;
    FlightRecorder recorder(host);
    recorder.nrKeyFrames = 3;
    recorder.nrInterpolFrames = 2;
    // Three key frames with two in-between frames in each of the two gaps: 3 + 2·2 = 7.
    EXPECT_EQ(recorder.getNrFrames(), 7);
    std::vector<int> keyFrameOf;
    for (int i = 1; i <= 7; ++i)
        keyFrameOf.push_back(recorder.isKeyFrame(i) ? recorder.getKeyFrameIdx(i) : -recorder.getKeyFrameIdx(i));
    EXPECT_EQ(keyFrameOf, (std::vector<int>{1, -1, -1, 2, -2, -2, 3}));
    recorder.nrInterpolFrames = 0;
    EXPECT_EQ(recorder.getNrFrames(), 3);
    recorder.nrKeyFrames = 0;
    EXPECT_EQ(recorder.getNrFrames(), 0);

    // The number is zero-padded to width 4 and a dot goes before the extension. A longer number,
    // such as 10000, is written whole rather than cut.
    EXPECT_EQ(FlightRecorder::makeFrameFileName(L"/out/scan", 1, L"bmp", 4), L"/out/scan0001.bmp");
    EXPECT_EQ(FlightRecorder::makeFrameFileName(L"/out/scan", 9999, L"png", 4), L"/out/scan9999.png");
    EXPECT_EQ(FlightRecorder::makeFrameFileName(L"/out/scan", 10000, L"png", 4), L"/out/scan10000.png");
}
