// The flight recorder's storyboard commands: a saved storyboard loads back
// with key frame 1 current, a file is replaced only once the new one is
// whole, and every failure shows its message and leaves the recorder's
// storyboard as it was.

#include "AppResources.h"
#include "FlightRecorder.h"
#include "MessageBoxCapture.h"
#include "RunningApp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A loaded storyboard shows its first key frame in the program's scene.
class FlightRecorderStoryboardTest : public dravo::test::RunningApp {
protected:
    // ASSERT_NO_FATAL_FAILURE makes a failed startApp end SetUp, and gtest then skips the test
    // body, so no recorder is built on an application that did not start.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startApp()); }
    void TearDown() override { stopApp(); }

    // These wrappers hand the path to the recorder as a wide string, the form saveStoryboard and
    // loadStoryboard take.
    static void save(FlightRecorder& recorder, const fs::path& file) { recorder.saveStoryboard(file.wstring()); }
    static void load(FlightRecorder& recorder, const fs::path& file) { recorder.loadStoryboard(file.wstring()); }

    // n key frames whose channel weights count them: 0.1, 0.2, ...
    static void fill(FlightRecorder& recorder, int n)
    {
        // Key frame i gets scene i % 4, field of view 15 + i and channel-0 weight 0.1 * (i + 1).
        // With n = 4, the last one (i = 3) has GlScene(3), field of view 18, an RGBA transfer
        // function and weight 0.4.
        for (int i = 0; i < n; ++i) {
            GlScene scene(i % 4);
            scene.getView().setFovAngle(15.0f + static_cast<float>(i));
            TransferFunction tf(i % 2 ? TransferFunction::RGBA : TransferFunction::VA);
            // Channel 1 is the same in every key frame: inactive, weight 1 and an LA transfer
            // function. That is why the load test can check its colour mode.
            recorder.storyboard.insertKeyFrame(
                i, KeyFrame(scene, {VolChannelKeyFrame(true, 0.1f * static_cast<float>(i + 1), tf, i % 3),
                                    VolChannelKeyFrame(false, 1.0f, TransferFunction(TransferFunction::LA), 0)}));
        }
        // The counters are set here directly, which makes the last key frame current (n of n). A
        // load must change them: to 1 of the file's count when it succeeds, and not at all when it
        // fails.
        recorder.nrKeyFrames = n;
        recorder.currentKeyFrame = n;
    }

    // This lists channel 0's weight for each key frame in storyboard order. at(0) throws if a key
    // frame has no channels.
    static std::vector<float> weights(const FlightRecorder& recorder)
    {
        std::vector<float> result;
        for (const KeyFrame& key : recorder.getStoryboard().keyFrames)
            result.push_back(key.volChannels.at(0).weight);
        return result;
    }

    // directory_iterator yields entries in no set order, so comparing the result with a vector
    // only holds when the folder has a single entry, as in both uses here.
    static std::vector<std::string> folderNames(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    dravo::test::TempDir dir;
};

TEST_F(FlightRecorderStoryboardTest, ASavedStoryboardLoadsWithKeyFrameOneCurrent)
{
    FlightRecorder source(*m_app);
    fill(source, 4);
    const fs::path file = dir / "flight.sb";
    // The folder already holds an older file, so the save must replace it rather than create it.
    dravo::test::writeFile(file, "an older file that the save replaces");
    platform::MessageBoxCapture boxes;
    save(source, file);
    // Only the file itself is left: the temporary one was renamed over it.
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"flight.sb"});
    // rfind with position 0 only matches at the start, so this checks that the file begins with an
    // XML declaration.
    EXPECT_EQ(dravo::test::readFile(file).rfind("<?xml", 0), 0u);

    FlightRecorder target(*m_app);
    // The target starts with 2 key frames, so the expected count of 4 shows that the load replaced
    // the storyboard instead of adding to it.
    fill(target, 2);
    load(target, file);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(target.currentKeyFrame, 1);
    EXPECT_EQ(target.nrKeyFrames, 4);
    EXPECT_EQ(weights(target), weights(source));
    // Storyboard indices start at 1. [1] comes from fill's i = 0 (field of view 15), and [4] comes
    // from i = 3.
    const KeyFrame& first = target.getStoryboard()[1];
    EXPECT_EQ(first.glScene.getView().getFovAngle(), 15.0f);
    EXPECT_EQ(first.volChannels.at(1).transFunct.getColorMode(), TransferFunction::LA);
    EXPECT_EQ(target.getStoryboard()[4].glScene.getCuttingShape()->getType(), cuttingWedge);
}

TEST_F(FlightRecorderStoryboardTest, FailedLoadsKeepTheStoryboardAndShowTheMessage)
{
    FlightRecorder source(*m_app);
    fill(source, 3);
    const fs::path good = dir / "good.sb";
    save(source, good);
    const std::string text = dravo::test::readFile(good);
    ASSERT_FALSE(text.empty());

    FlightRecorder none(*m_app);
    // A recorder with no key frames still saves a file. Its bytes become the "nokeyframes" case,
    // which must load as a failure.
    save(none, dir / "none.sb");

    // Only the first match is replaced. A marker that is not found fails the test and names the
    // marker, so a change in the file format shows up here.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string copy = text;
        const std::size_t at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            copy.replace(at, from.size(), to);
        return copy;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"empty.sb", ""},
        {"truncated.sb", text.substr(0, text.size() * 2 / 3)},
        {"keyframe3.sb", edited("<item class_id=\"2\" tracking_level=\"0\" version=\"2\">",
                                "<item class_id=\"2\" tracking_level=\"0\" version=\"3\">")},
        {"channel2.sb", edited("tracking_level=\"0\" version=\"1\">\n\t\t\t\t\t<isActive>",
                               "tracking_level=\"0\" version=\"2\">\n\t\t\t\t\t<isActive>")},
        {"illum.sb", edited("<string>000</string>", "<string>0a1</string>")},
        {"shape.sb", edited("class_name=\"GlCuttingBox\"", "class_name=\"GlCuttingTorus\"")},
        {"malformed.sb", edited("</glScene>", "</glScene")},
        {"nokeyframes.sb", dravo::test::readFile(dir / "none.sb")},
    };
    // Each case gets a fresh recorder with key frames 0.1 and 0.2 and a capture of its own.
    // shown() therefore holds only this load's box.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        dravo::test::writeFile(file, bytes);
        FlightRecorder recorder(*m_app);
        fill(recorder, 2);
        recorder.currentKeyFrame = 2;
        platform::MessageBoxCapture boxes;
        load(recorder, file);
        // This is an ASSERT so that shown()[0] below is never read from an empty list.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, L"An error was encountered during loading of " + file.wstring() + L".");
        EXPECT_EQ(boxes.shown()[0].caption, L"Load Frames");
        EXPECT_EQ(boxes.shown()[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(recorder.nrKeyFrames, 2);
        EXPECT_EQ(recorder.currentKeyFrame, 2);
        EXPECT_EQ(weights(recorder), (std::vector<float>{0.1f, 0.2f}));
    }
}

// The recorder's window asked for the file: the message is its own, so that
// the box disables it while it is up.
TEST_F(FlightRecorderStoryboardTest, TheMessageBelongsToTheRecordersWindowWhenItIsShown)
{
    FlightRecorder recorder(*m_app);
    fill(recorder, 1);
    CFlightRecorderDlg& window = m_frame->getFlightRecorderDlg();
    ASSERT_TRUE(window.GetSafeHwnd());
    // The window is hidden first and then shown. The box's owner is expected to be the main frame
    // while the window is hidden and the window while it is shown.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        window.ShowWindow(shown ? SW_SHOW : SW_HIDE);
        platform::MessageBoxCapture boxes;
        // The parent folder does not exist, so the save fails and shows its box.
        save(recorder, dir / "no such folder" / "x.sb");
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].owner, shown ? window.GetSafeHwnd() : m_frame->GetSafeHwnd());
    }
    // The window is hidden again so that later tests start with it hidden.
    window.ShowWindow(SW_HIDE);
}

TEST_F(FlightRecorderStoryboardTest, AFailedSaveShowsTheMessageAndLeavesTheTargetAlone)
{
    FlightRecorder recorder(*m_app);
    fill(recorder, 1);
    // A folder where the file should go cannot be replaced by it.
    const fs::path folder = dir / "taken.sb";
    fs::create_directory(folder);
    // The file inside lets the end of the test check that the failed save left the folder's
    // contents alone.
    dravo::test::writeFile(folder / "inside", "kept");
    const fs::path missing = dir / "no such folder" / "x.sb";
    for (const fs::path& target : {folder, missing}) {
        SCOPED_TRACE(target.string());
        platform::MessageBoxCapture boxes;
        save(recorder, target);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, L"An error was encountered during saving to " + target.wstring() + L".");
        EXPECT_EQ(boxes.shown()[0].caption, L"Save Frames");
        EXPECT_EQ(boxes.shown()[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    EXPECT_EQ(dravo::test::readFile(folder / "inside"), "kept");
    // Only the folder is left. The failed saves left no temporary file in dir and did not create
    // the missing folder.
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"taken.sb"});
}
