// The flight recorder in the running program: key frames taken from and
// applied to the application's scene and channels of a loaded dataset, the
// timed runs, movies written as numbered images, as AVI files through the
// chosen codec and through the external encoder, and storyboards saved and
// loaded through its window. The recorder's events
// are watched through its observer, which also plays the dialog's part of
// pumping and clicking Stop.

#include "AppResources.h"
#include "AviCompressors.h"
#include "Bitmap.h"
#include "CCmdUI.h"
#include "CFlightRecorderDlg.h"
#include "CMainFrame.h"
#include "CVolRenderApp.h"
#include "CommandIds.h"
#include "ExportConvertor.h"
#include "FlightRecorder.h"
#include "GlScene.h"
#include "MessageBoxCapture.h"
#include "MovieProbe.h"
#include "Preferences.h"
#include "PrivateMessages.h"
#include "Processes.h"
#include "Resources.h"
#include "InputTranslation.h"
#include "LightingFiles.h"
#include "RunningApp.h"
#include "SliceFiles.h"
#include "TestSupport.h"
#include "TransFunctFile.h"
#include "ViewBackgroundSettings.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dravo::test::TempDir;

// A grey 8 × 8 × 8 series; its name's prefix tells the series apart.
std::wstring writeSeries(const fs::path& dir, const std::string& prefix, int shade)
{
    dravo::slicefiles::BmpSpec spec;
    spec.width = spec.height = 8;
    spec.palette = dravo::slicefiles::grayPalette();
    spec.bits.assign(64, static_cast<BYTE>(shade));
    for (int k = 1; k <= 8; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%04d.bmp", prefix.c_str(), k);
        dravo::test::writeFile(dir / name, dravo::slicefiles::makeBmp(spec));
    }
    return (dir / (prefix + "0001.bmp")).wstring();
}

// What an update handler made of a command.
class RecordingCmdUI : public CCmdUI {
public:
    explicit RecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL on) override
    {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    bool enabled = true;
};

class FlightRecorderTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        m_boxes = std::make_unique<platform::MessageBoxCapture>();
        FlightRecorder::setEventObserver([this](int event) {
            m_events.push_back(event);
            if (m_onEvent)
                m_onEvent(event);
            if (event == PumpMessages)
                stopARunPastTheDeadline();
        });
    }
    void TearDown() override
    {
        FlightRecorder::setEventObserver({});
        FlightRecorder::setMovieProgressObserver({});
        m_boxes.reset();
        stopApp();
    }

    // Channels of the given count, each a series of its own.
    void loadChannels(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(m_app->openDataset(writeSeries(m_data.path(), "ch" + std::to_string(i) + "_", 60 + 60 * i), 4, 100,
                                           100, 1, false, false, i > 0));
        ASSERT_EQ(channels().getNrVolChannels(), count);
        pump();
    }

    FlightRecorder& recorder() { return m_app->getFlightRecorder(); }
    VolChannelMngr& channels() { return m_app->getVolChannelMngr(); }
    GlScene& scene() { return m_app->getScene(); }

    void send(int command, const std::function<void(FlightRecorderData&)>& edit = {})
    {
        m_sent = std::chrono::steady_clock::now();
        FlightRecorderData record = recorder();
        if (edit)
            edit(record);
        m_app->sendFlightRecorderCommand(command, record);
    }

    // Key frames added after the current one, whose volume stands at x =
    // the number of key frames with it.
    void addKeyFrames(int count)
    {
        for (int k = 1; k <= count; ++k) {
            scene().getVolume().setTranslation(CglXYZ<float>(static_cast<float>(recorder().nrKeyFrames + 1), 0.0f, 0.0f));
            send(AddKeyFrame);
        }
    }
    float shownX() { return scene().getVolume().getTranslation().x; }
    static float keyFrameX(const KeyFrame& k) { return k.glScene.getVolume().getTranslation().x; }

    void settings(const std::function<void(FlightRecorderData&)>& edit) { send(ApplySettings, edit); }

    bool enabled(UINT id)
    {
        RecordingCmdUI cmdUI(id);
        cmdUI.DoUpdate(m_frame, TRUE);
        return cmdUI.enabled;
    }

    // A run that should end by itself but plays on (a frame count off by
    // one never reaches the last key frame) is stopped once the deadline has
    // passed since the last command, and the test fails instead of hanging.
    void stopARunPastTheDeadline()
    {
        if (std::chrono::steady_clock::now() - m_sent <= dravo::test::kWaitDeadline)
            return;
        ADD_FAILURE() << "the run was still going " << dravo::test::kWaitDeadline.count()
                      << " s after the last command: stopped";
        send(Stop);
    }

    std::chrono::steady_clock::time_point m_sent = std::chrono::steady_clock::now();
    TempDir m_data;
    std::unique_ptr<platform::MessageBoxCapture> m_boxes;
    std::vector<int> m_events;
    std::function<void(int)> m_onEvent;
};

TEST_F(FlightRecorderTest, AddReplaceDeleteAndStepKeepTheCurrentKeyFrame)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    addKeyFrames(1);
    EXPECT_EQ(recorder().currentKeyFrame, 1);
    EXPECT_EQ(recorder().nrKeyFrames, 1);
    addKeyFrames(2);
    // Key 2 of 3 current: the new one follows it as key 3 of 4.
    send(GoToKeyFrame, [](FlightRecorderData& r) { r.currentKeyFrame = 2; });
    EXPECT_EQ(shownX(), 2.0f);
    m_events.clear();
    scene().getVolume().setTranslation(CglXYZ<float>(2.5f, 0.0f, 0.0f));
    send(AddKeyFrame);
    EXPECT_EQ(recorder().currentKeyFrame, 3);
    EXPECT_EQ(recorder().nrKeyFrames, 4);
    EXPECT_EQ(m_events, std::vector<int>{StateChanged});
    send(NextKeyFrame);
    scene().getVolume().setTranslation(CglXYZ<float>(4.0f, 0.0f, 0.0f));
    send(AddKeyFrame);
    std::vector<float> xs;
    for (const KeyFrame& k : recorder().getStoryboard().keyFrames)
        xs.push_back(keyFrameX(k));
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 2.5f, 3, 4}));

    // Replace takes the scene as it is now.
    scene().getVolume().setTranslation(CglXYZ<float>(5.0f, 0.0f, 0.0f));
    send(ReplaceKeyFrame);
    EXPECT_EQ(keyFrameX(recorder().getStoryboard()[5]), 5.0f);

    struct Step {
        int command;
        int current;
        float shown;
    };
    const Step steps[] = {
        {NextKeyFrame, 1, 1.0f},     // wraps from the last to the first
        {PreviousKeyFrame, 5, 5.0f}, // and back
        {PreviousKeyFrame, 4, 3.0f},
    };
    for (const Step& s : steps) {
        send(s.command);
        EXPECT_EQ(recorder().currentKeyFrame, s.current) << s.command;
        EXPECT_EQ(shownX(), s.shown) << s.command;
    }

    // Deleting key 3 of 5 shows the former key 4 as key 3; deleting the last
    // key shows its predecessor.
    send(GoToKeyFrame, [](FlightRecorderData& r) { r.currentKeyFrame = 3; });
    send(DeleteKeyFrame);
    EXPECT_EQ(recorder().currentKeyFrame, 3);
    EXPECT_EQ(recorder().nrKeyFrames, 4);
    EXPECT_EQ(shownX(), 3.0f);
    send(GoToKeyFrame, [](FlightRecorderData& r) { r.currentKeyFrame = 4; });
    send(DeleteKeyFrame);
    EXPECT_EQ(recorder().currentKeyFrame, 3);
    EXPECT_EQ(shownX(), 3.0f);

    // Go to sends nothing; the last delete leaves 0 of 0 and shows nothing new.
    m_events.clear();
    send(GoToKeyFrame, [](FlightRecorderData& r) { r.currentKeyFrame = 1; });
    EXPECT_TRUE(m_events.empty());
    send(ClearAll);
    addKeyFrames(1);
    scene().getVolume().setTranslation(CglXYZ<float>(9.0f, 0.0f, 0.0f));
    send(DeleteKeyFrame);
    EXPECT_EQ(recorder().currentKeyFrame, 0);
    EXPECT_EQ(recorder().nrKeyFrames, 0);
    EXPECT_EQ(shownX(), 9.0f);
}

TEST_F(FlightRecorderTest, ApplySettingsTakesTheWholeRecordAndALoadResetsTheKeyFrames)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    addKeyFrames(2);
    settings([](FlightRecorderData& r) {
        r.loop = 1;
        r.nrInterpolFrames = 9;
        r.fileName = L"/x/movie.avi";
        r.movieType = Avi;
        r.progress = 0.5f;
    });
    EXPECT_EQ(recorder().loop, 1);
    EXPECT_EQ(recorder().nrInterpolFrames, 9);
    EXPECT_EQ(recorder().fileName, L"/x/movie.avi");
    EXPECT_EQ(recorder().movieType, Avi);
    EXPECT_EQ(recorder().progress, 0.5f);

    // The dialog is hidden: the reset sends nothing.
    m_events.clear();
    ASSERT_TRUE(m_app->openDataset(writeSeries(m_data.path(), "other", 90), 4, 100, 100, 1, false, false, true));
    EXPECT_EQ(recorder().nrKeyFrames, 0);
    EXPECT_EQ(recorder().currentKeyFrame, 0);
    EXPECT_TRUE(recorder().getStoryboard().keyFrames.empty());
    EXPECT_TRUE(m_events.empty());
}

// Between key frames of 2 and (in the second) 1 channel entries: the
// scene's path and the channels' weights at the frame's t.
TEST_F(FlightRecorderTest, InterpolatedFramesBlendTheChannelsThatExist)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(2));
    settings([](FlightRecorderData& r) {
        r.nrInterpolFrames = 3;
        r.smoothAnimation = 2;
    });
    channels().getVolChannel(0).setWeight(1.0f);
    channels().getVolChannel(1).setWeight(0.2f);
    channels().getVolChannel(1).setCuttingMode(cuttingClip);
    addKeyFrames(1);
    channels().getVolChannel(0).setWeight(0.0f);
    channels().getVolChannel(1).setWeight(0.6f);
    addKeyFrames(3);
    // A key frame taken on a dataset with one channel fewer, as a storyboard
    // file can bring.
    auto& storyboard = const_cast<FlightRecStoryboard&>(recorder().getStoryboard());
    storyboard[2].volChannels.pop_back();
    const COLORREF base = channels().getVolChannel(0).getTransFunct().getBaseColor();

    struct Case {
        int frame;
        float x; // 1 and 2 at the key frames, straight between
        float weight0;
        float weight1;
    };
    const Case cases[] = {
        {2, 1.25f, 0.75f, 0.2f},
        {4, 1.75f, 0.25f, 0.2f},
        // Frames of the second stretch start at key 2, which has channel 0
        // only: channel 1 is switched off.
        {7, 2.5f, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        recorder().interpolateFrame(c.frame);
        EXPECT_FLOAT_EQ(shownX(), c.x);
        EXPECT_FLOAT_EQ(channels().getVolChannel(0).getWeight(), c.weight0);
        if (c.weight1 < 0) {
            EXPECT_FALSE(channels().getVolChannel(1).isActive());
        } else {
            EXPECT_TRUE(channels().getVolChannel(1).isActive());
            EXPECT_FLOAT_EQ(channels().getVolChannel(1).getWeight(), c.weight1);
            EXPECT_EQ(channels().getVolChannel(1).getCuttingMode(), cuttingClip);
        }
        // The light is hidden in every in-between frame; the channel's own
        // transfer function is left alone.
        EXPECT_FALSE(scene().getLightSource().isVisible());
        EXPECT_EQ(channels().getVolChannel(0).getTransFunct().getBaseColor(), base);
    }

    // Smooth paths bend through the neighbouring key frames when they are
    // not in line.
    storyboard[3].glScene.getVolume().setTranslation(CglXYZ<float>(3.0f, 4.0f, 0.0f));
    storyboard[4].glScene.getVolume().setTranslation(CglXYZ<float>(4.0f, 4.0f, 0.0f));
    recorder().interpolateFrame(6);
    EXPECT_FLOAT_EQ(scene().getVolume().getTranslation().y, 1.0f);
    settings([](FlightRecorderData& r) { r.smoothAnimation = 1; });
    recorder().interpolateFrame(6);
    EXPECT_GT(std::abs(scene().getVolume().getTranslation().y - 1.0f), 0.01f);
}

TEST_F(FlightRecorderTest, PlayEndsOnTheLastKeyFrameAndShowsItAgainInNormalMode)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    scene().getClipPlanes().setVisible(true);
    scene().getLightSource().setVisible(true);
    scene().setCuttingShapeType(cuttingSphere);
    scene().getCuttingShape()->setVisible(true);
    addKeyFrames(3);
    settings([](FlightRecorderData& r) {
        r.nrInterpolFrames = 2;
        r.smoothAnimation = 0;
        r.suppressClippingBox = 1;
        r.suppressCuttingShape = 1;
    });
    std::vector<float> shown;
    std::vector<bool> boxShown;
    std::vector<bool> shapeShown;
    m_onEvent = [&](int event) {
        if (event == PumpMessages) {
            shown.push_back(shownX());
            boxShown.push_back(scene().getClipPlanes().isVisible());
            shapeShown.push_back(scene().getCuttingShape() && scene().getCuttingShape()->isVisible());
            // The recorder refuses everything but Notify and Stop while it
            // plays, and so does the frame for dataset and channel commands.
            EXPECT_TRUE(recorder().isRunning());
            EXPECT_FALSE(enabled(ID_LOAD_VOLUME));
            EXPECT_FALSE(m_app->openDataset(writeSeries(m_data.path(), "late", 10), 4, 100, 100, 1, false, false, false));
            m_frame->SendMessage(UWM_VOL_CHANNEL_ACTIVE, 0, FALSE);
            EXPECT_TRUE(channels().getVolChannel(0).isActive());
        }
    };
    send(Play);
    // Frames 1..6 pumped; frame 7 is key 3, which ends the run.
    const std::vector<float> expected{1, 4.0f / 3, 5.0f / 3, 2, 7.0f / 3, 8.0f / 3};
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shown[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(boxShown, std::vector<bool>(6, false));
    EXPECT_EQ(shapeShown, std::vector<bool>(6, false));
    ASSERT_GE(m_events.size(), 2u);
    EXPECT_EQ(std::vector<int>(m_events.end() - 2, m_events.end()), (std::vector<int>{PlaybackEnded, StateChanged}));
    EXPECT_EQ(recorder().currentKeyFrame, 3);
    EXPECT_EQ(shownX(), 3.0f);
    EXPECT_TRUE(scene().getClipPlanes().isVisible());
    ASSERT_NE(scene().getCuttingShape(), nullptr);
    EXPECT_TRUE(scene().getCuttingShape()->isVisible());
    EXPECT_TRUE(scene().getLightSource().isVisible());
    EXPECT_FALSE(recorder().isRunning());
    EXPECT_TRUE(enabled(ID_LOAD_VOLUME));
}

TEST_F(FlightRecorderTest, ALoopRunsUntilStopArrivesThroughThePump)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    addKeyFrames(3);
    settings([](FlightRecorderData& r) {
        r.nrInterpolFrames = 2;
        r.loop = 1;
    });
    // Play around once and then to frame 5 of the second round, where Stop is
    // clicked: key 2 is current and shown once more.
    int pumps = 0;
    m_onEvent = [&](int event) {
        if (event == PumpMessages && ++pumps == 12)
            send(Stop);
    };
    send(Play);
    EXPECT_EQ(pumps, 12);
    EXPECT_EQ(recorder().currentKeyFrame, 2);
    EXPECT_EQ(shownX(), 2.0f);
    EXPECT_FALSE(recorder().isStopRequested());

    // A backward cycle from key 1 wraps to key 3; Stop during its pause ends it.
    send(GoToKeyFrame, [](FlightRecorderData& r) { r.currentKeyFrame = 1; });
    std::vector<int> cycled;
    m_onEvent = [&](int event) {
        if (event == StateChanged)
            cycled.push_back(recorder().currentKeyFrame);
        if (event == PumpMessages && cycled.size() == 3)
            send(Stop);
    };
    m_events.clear();
    send(CycleBackward);
    EXPECT_EQ(cycled, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(m_events.back(), PlaybackEnded);
}

TEST_F(FlightRecorderTest, ACycleWithoutLoopEndsOnTheLastKeyFrame)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    addKeyFrames(3);
    send(GoToKeyFrame, [](FlightRecorderData& r) { r.currentKeyFrame = 2; });
    std::vector<int> shown;
    m_onEvent = [&](int event) {
        if (event == StateChanged)
            shown.push_back(recorder().currentKeyFrame);
    };
    send(CycleForward);
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));
    EXPECT_EQ(shownX(), 3.0f);
    EXPECT_EQ(m_events.back(), PlaybackEnded);
}

class FlightRecorderMovieTest : public FlightRecorderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FlightRecorderTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(loadChannels(1));
        m_app->getViewBackgroundSettings().setBckgrndType(ViewBackgroundSettings::colorFill);
        m_app->getViewBackgroundSettings().setBckgrndColor(RGB(0, 0, 255));
        addKeyFrames(2);
        platform::setShellOpenHandler([this](const std::wstring& target) {
            m_opened.push_back(target);
            return true;
        });
    }
    void TearDown() override
    {
        platform::setShellOpenHandler(nullptr);
        FlightRecorderTest::TearDown();
    }

    // The files of the folder, by name.
    static std::set<std::string> filesIn(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                names.insert(fs::relative(entry.path(), folder).string());
        return names;
    }
    static std::set<std::string> numbered(const std::string& title, int count, const std::string& extension)
    {
        std::set<std::string> names;
        for (int i = 1; i <= count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%04d.%s", title.c_str(), i, extension.c_str());
            names.insert(name);
        }
        return names;
    }

    // Cancels when the job asks for the given time (from 0).
    void cancelAt(int ask)
    {
        FlightRecorder::setMovieProgressObserver(
            [ask](const std::wstring&, int asked) { return asked >= ask; });
    }

    void createMovie(const fs::path& path, int type)
    {
        send(CreateMovie, [&](FlightRecorderData& r) {
            r.fileName = path.wstring();
            r.movieType = type;
        });
    }

    std::vector<std::wstring> m_opened;
};

// Mean brightness of the image.
double brightness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

TEST_F(FlightRecorderMovieTest, AnImageSeriesWithFadesNumbersEveryFrame)
{
    const TempDir out;
    settings([](FlightRecorderData& r) {
        r.nrInterpolFrames = 0;
        r.fadeIn = r.fadeInFromColor = 1;
        r.nrFramesFadeIn = 5;
        r.colorFadeIn = RGB(0, 0, 0);
        r.fadeOut = r.fadeOutToColor = 1;
        r.nrFramesFadeOut = 5;
        r.colorFadeOut = RGB(255, 255, 255);
    });
    // The extension follows the name, the format follows the type.
    createMovie(out / "Movie.Final.PNG", BmpSeries);
    EXPECT_EQ(filesIn(out.path()), numbered("movie.final", 12, "png"));
    std::vector<double> light;
    for (int i = 1; i <= 12; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "movie.final%04d.png", i);
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString((out / name).string()), "BMP")) << name;
        light.push_back(brightness(image));
    }
    EXPECT_EQ(light[0], 0.0);
    EXPECT_EQ(light[11], 255.0);
    for (int i = 1; i < 6; ++i)
        EXPECT_GT(light[static_cast<std::size_t>(i)], light[static_cast<std::size_t>(i - 1)]) << i;
    for (int i = 7; i < 12; ++i)
        EXPECT_GT(light[static_cast<std::size_t>(i)], light[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(m_events.back(), StateChanged);
    EXPECT_NE(std::find(m_events.begin(), m_events.end(), MovieEnded), m_events.end());
    EXPECT_EQ(recorder().currentKeyFrame, 1);
    EXPECT_EQ(shownX(), 1.0f);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_FALSE(recorder().isRunning());
}

// A fade from a key frame's background hides everything while it draws
// the background: the overlays whose visibility is class-wide come back
// after it as they were. The scale bar stays shown with the scale markers,
// the colour bar and the legend stay shown.
TEST_F(FlightRecorderMovieTest, AFadeFromTheBackgroundLeavesTheOverlaysShown)
{
    GlTransFunctPreviewBar& colourBar = scene().getTransFunctPreviewBar();
    GlLegend& legend = scene().getLegend();
    // The class-wide state goes back as it was for the tests after this one.
    struct Restore {
        GlScene& s;
        bool colourBar = s.getTransFunctPreviewBar().isVisible();
        bool legend = s.getLegend().isVisible();
        ~Restore()
        {
            GlClipPlanes::setShowScaleMarkers(false);
            s.getScaleBar().setVisible(false);
            s.getTransFunctPreviewBar().setVisible(colourBar);
            s.getLegend().setVisible(legend);
        }
    } restore{scene()};
    m_frame->SendMessage(WM_COMMAND, ID_SHOW_SCALE_MARKERS, 0);
    ASSERT_TRUE(GlClipPlanes::getShowScaleMarkers());
    ASSERT_TRUE(scene().getScaleBar().isVisible());
    colourBar.setVisible(true);
    legend.setVisible(true);

    const TempDir out;
    settings([](FlightRecorderData& r) {
        r.nrInterpolFrames = 0;
        r.fadeIn = r.fadeOut = 1;
        r.fadeInFromColor = r.fadeOutToColor = 0;
        r.nrFramesFadeIn = r.nrFramesFadeOut = 2;
    });
    createMovie(out / "movie.png", BmpSeries);
    EXPECT_EQ(filesIn(out.path()).size(), 6u);
    EXPECT_TRUE(GlClipPlanes::getShowScaleMarkers());
    EXPECT_TRUE(scene().getScaleBar().isVisible()) << "the scale markers are on";
    EXPECT_TRUE(colourBar.isVisible());
    EXPECT_TRUE(legend.isVisible());
}

// Frame k of the n frames between two key frames shows the state
// interpolated at k / n: here the volume a third of the way from x = 1 to
// x = 2, the same image as a one-frame movie of a key frame at x = 4/3.
// Both an image series and an uncompressed AVI.
TEST_F(FlightRecorderMovieTest, AnInBetweenFrameShowsTheInterpolatedKeyFrameState)
{
    // Frame i (from 1) of the movie as rows of RGB from the top.
    const auto frame = [](const fs::path& movie, int type, int i) {
        if (type == Avi)
            return dravo::test::decodeFrameRgb(movie, i - 1);
        char name[64];
        std::snprintf(name, sizeof name, "%04d.bmp", i);
        QImage image;
        const fs::path file = movie.parent_path() / (movie.stem().string() + name);
        EXPECT_TRUE(image.load(QString::fromStdString(file.string()), "BMP")) << file;
        image = image.convertToFormat(QImage::Format_RGB888);
        std::vector<unsigned char> rgb;
        for (int y = 0; y < image.height(); ++y)
            rgb.insert(rgb.end(), image.constScanLine(y), image.constScanLine(y) + 3 * image.width());
        return rgb;
    };
    platform::AviCompressorAnswer uncompressed(comptypeDIB);
    for (const int type : {static_cast<int>(BmpSeries), static_cast<int>(Avi)}) {
        SCOPED_TRACE(type == Avi ? "AVI" : "image series");
        const TempDir out;
        const std::string extension = type == Avi ? ".avi" : ".bmp";
        send(ClearAll);
        addKeyFrames(2);
        settings([](FlightRecorderData& r) {
            r.nrInterpolFrames = 2;
            r.smoothAnimation = 0;
        });
        const fs::path movie = out / ("flight" + extension);
        createMovie(movie, type);
        const auto first = frame(movie, type, 1);
        const auto between = frame(movie, type, 2);
        const auto last = frame(movie, type, 4);
        ASSERT_FALSE(first.empty());
        ASSERT_NE(first, last) << "the key frames must look different";

        send(ClearAll);
        ASSERT_EQ(recorder().nrKeyFrames, 0);
        scene().getVolume().setTranslation(CglXYZ<float>(4.0f / 3.0f, 0.0f, 0.0f));
        send(AddKeyFrame);
        const fs::path reference = out / ("reference" + extension);
        createMovie(reference, type);
        const auto expected = frame(reference, type, 1);
        ASSERT_FALSE(expected.empty());
        EXPECT_NE(expected, first);
        EXPECT_TRUE(between == expected) << "the in-between frame is not the state at 1/3";
    }
}

// The progress caption is the string table's entry, so that a translated
// table changes it.
TEST_F(FlightRecorderMovieTest, TheProgressCaptionComesFromTheStringTable)
{
    const TempDir out;
    settings([](FlightRecorderData& r) { r.nrInterpolFrames = 2; });
    std::set<std::wstring> captions;
    FlightRecorder::setMovieProgressObserver([&](const std::wstring& text, int) {
        captions.insert(text);
        return false;
    });
    createMovie(out / "scan.bmp", BmpSeries);
    EXPECT_EQ(captions, std::set<std::wstring>{L"Creating movie  "});

    static constexpr platform::ResourceString translated[] = {{133, L"Film wird erstellt  "}};
    platform::registerResourceStrings(translated);
    captions.clear();
    createMovie(out / "again.bmp", BmpSeries);
    registerAppResources();
    EXPECT_EQ(captions, std::set<std::wstring>{L"Film wird erstellt  "});
}

TEST_F(FlightRecorderMovieTest, ACancelKeepsTheImagesWrittenAndRemovesTheEncodersFrames)
{
    const TempDir out;
    settings([](FlightRecorderData& r) { r.nrInterpolFrames = 2; });
    cancelAt(2);
    createMovie(out / "scan.bmp", BmpSeries);
    EXPECT_EQ(filesIn(out.path()), numbered("scan", 2, "bmp"));

    // The encoder's frames go to a folder of their own in the temporary
    // folder, gone after the job whether it was cancelled or the encoder
    // failed; other files there stay.
    const fs::path temp = dravo::test::sandboxDir() / "tmp";
    fs::create_directories(temp);
    dravo::test::writeFile(temp / "scan0001.png", "someone else's");
    const std::set<std::string> before = filesIn(temp);
    createMovie(out / "scan.avi", AviExternalEncoder);
    EXPECT_EQ(filesIn(temp), before);
    EXPECT_TRUE(m_boxes->shown().empty());

    FlightRecorder::setMovieProgressObserver({});
    createMovie(out / "scan.avi", AviExternalEncoder);
    EXPECT_EQ(filesIn(temp), before);
    EXPECT_FALSE(fs::exists(out / "scan.avi"));
    ASSERT_EQ(m_boxes->shown().size(), 1u);
    EXPECT_NE(m_boxes->shown()[0].text.find(L"png2avi could not be started"), std::wstring::npos);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(recorder().currentKeyFrame, 1);
}

TEST_F(FlightRecorderMovieTest, AnImageThatCannotBeWrittenEndsTheSeriesAndIsSaid)
{
    const TempDir out;
    settings([](FlightRecorderData& r) { r.nrInterpolFrames = 2; });
    // A folder where the second image should go cannot be replaced by it.
    fs::create_directory(out / "scan0002.bmp");
    createMovie(out / "scan.bmp", BmpSeries);
    EXPECT_EQ(filesIn(out.path()), numbered("scan", 1, "bmp"));
    EXPECT_TRUE(fs::is_directory(out / "scan0002.bmp"));
    ASSERT_EQ(m_boxes->shown().size(), 1u);
    EXPECT_EQ(m_boxes->shown()[0].text,
              L"An error was encountered during saving to " + (out / "scan0002.bmp").wstring() + L".");
    EXPECT_EQ(m_boxes->shown()[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_NE(std::find(m_events.begin(), m_events.end(), MovieEnded), m_events.end());
    EXPECT_EQ(recorder().currentKeyFrame, 1);
    EXPECT_FALSE(recorder().isRunning());
    EXPECT_TRUE(m_opened.empty());
}

// Puts a folder first on PATH while it lives.
class PathFirst {
public:
    explicit PathFirst(const fs::path& folder)
    {
        const char* old = std::getenv("PATH");
        m_old = old ? old : "";
        ::setenv("PATH", (folder.string() + ":" + m_old).c_str(), 1);
    }
    ~PathFirst() { ::setenv("PATH", m_old.c_str(), 1); }
    PathFirst(const PathFirst&) = delete;
    PathFirst& operator=(const PathFirst&) = delete;

private:
    std::string m_old;
};

// Two key frames with two in-between frames, two frames faded in from
// black and three faded out to the last key frame's background: 9 frames
// at the preferences' rate of 10 a second.
class FlightRecorderAviTest : public FlightRecorderMovieTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FlightRecorderMovieTest::SetUp());
        m_app->getPreferences().setVideoFramerate(10);
        settings([](FlightRecorderData& r) {
            r.nrInterpolFrames = 2;
            r.fadeIn = r.fadeInFromColor = 1;
            r.nrFramesFadeIn = 2;
            r.colorFadeIn = RGB(0, 0, 0);
            r.fadeOut = 1;
            r.fadeOutToColor = 0;
            r.nrFramesFadeOut = 3;
        });
    }
    static constexpr int kFrames = 9;
};

// A one-level VXM file of 8 x 8 x 8 voxels; true when written.
bool writeSmallVxm(const fs::path& path)
{
    VxmContext context;
    context.version = 3;
    context.nrVolumes = 1;
    context.volumeNames = {""};
    context.weights = {1.0f};
    std::vector<std::vector<std::uint8_t>> blocks(1);
    TransFunctFile::getInstance().writeToBuffer(TransferFunction(TransferFunction::VA), blocks[0]);
    ExportConvertor::LevelMask mask;
    mask.set(2);
    std::vector<std::unique_ptr<std::uint8_t[]>> voxels;
    voxels.push_back(std::make_unique<std::uint8_t[]>(512));
    return ExportConvertor::writeVxmData(path.wstring(), context, blocks, mask,
                                         {{std::vector<float>(256, 0.0f)}}, voxels, {ExportConvertor::Dims{8, 8, 8}},
                                         {CglXYZ<float>(1, 1, 1)}, {ExportConvertor::Dims{1, 1, 1}}, nullptr) == 0;
}

bool allBlack(const std::vector<unsigned char>& rgb)
{
    return !rgb.empty() && std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c < 16; });
}

TEST_F(FlightRecorderAviTest, TheChosenCodecWritesEveryFrameAtThePreferencesRate)
{
    struct Case {
        DWORD handler;
        const char* codec;
    };
    for (const Case& c : {Case{comptypeDIB, "rawvideo"}, Case{mmioFOURCC('M', 'J', 'P', 'G'), "mjpeg"},
                          Case{comptypeRLE, "msrle"}}) {
        SCOPED_TRACE(c.codec);
        const TempDir out;
        const fs::path movie = out / "flight one.avi";
        m_opened.clear();
        platform::AviCompressorAnswer answer(c.handler);
        createMovie(movie, Avi);
        EXPECT_EQ(answer.asked(), 1);
        auto info = dravo::test::probeVideo(movie);
        EXPECT_EQ(info["codec_name"], c.codec);
        EXPECT_EQ(info["nb_read_frames"], std::to_string(kFrames));
        EXPECT_EQ(info["r_frame_rate"], "10/1");
        // The first frame is the fade's black, the first key frame is not.
        EXPECT_TRUE(allBlack(dravo::test::decodeFrameRgb(movie, 0)));
        const auto keyFrame = dravo::test::decodeFrameRgb(movie, 2);
        EXPECT_FALSE(keyFrame.empty());
        EXPECT_FALSE(allBlack(keyFrame));
        // The second key frame moved the volume.
        EXPECT_NE(dravo::test::decodeFrameRgb(movie, 5), keyFrame);
        EXPECT_EQ(filesIn(out.path()), std::set<std::string>{"flight one.avi"});
        EXPECT_EQ(m_opened, std::vector<std::wstring>{movie.wstring()});
        EXPECT_TRUE(m_boxes->shown().empty());
    }
    EXPECT_EQ(recorder().currentKeyFrame, 1);
    EXPECT_FALSE(recorder().isRunning());
}

// A movie replaces the file at its path only once it is complete: a
// cancelled codec choice, a cancelled job and a failed write (a full disk)
// each leave the movie that was there as it was, and no other file.
TEST_F(FlightRecorderAviTest, AFailedOrCancelledMovieKeepsTheOldOne)
{
    const std::string old = "last week's movie";
    {
        SCOPED_TRACE("codec choice cancelled");
        const TempDir out;
        dravo::test::writeFile(out / "cut.avi", old);
        platform::AviCompressorAnswer answer(0);
        createMovie(out / "cut.avi", Avi);
        EXPECT_EQ(answer.asked(), 1);
        EXPECT_EQ(dravo::test::readFile(out / "cut.avi"), old);
        EXPECT_EQ(filesIn(out.path()), std::set<std::string>{"cut.avi"});
    }
    {
        SCOPED_TRACE("job cancelled");
        const TempDir out;
        dravo::test::writeFile(out / "cut.avi", old);
        platform::AviCompressorAnswer answer(comptypeDIB);
        cancelAt(4);
        createMovie(out / "cut.avi", Avi);
        FlightRecorder::setMovieProgressObserver({});
        EXPECT_EQ(dravo::test::readFile(out / "cut.avi"), old);
        EXPECT_EQ(filesIn(out.path()), std::set<std::string>{"cut.avi"});
    }
    EXPECT_TRUE(m_boxes->shown().empty());
    EXPECT_TRUE(m_opened.empty());
    // The message says what became of the movie and of the file that was
    // there, if any.
    for (const bool oldMovie : {true, false}) {
        SCOPED_TRACE(oldMovie ? "full disk, with a movie there" : "full disk, with no movie there");
        dravo::test::FullDisk disk;
        if (!disk.isReal())
            GTEST_SKIP() << "no small file system can be mounted here";
        if (oldMovie)
            dravo::test::writeFile(disk / "cut.avi", old);
        disk.fill();
        const std::size_t before = m_boxes->shown().size();
        platform::AviCompressorAnswer answer(comptypeDIB);
        createMovie(disk / "cut.avi", Avi);
        ASSERT_EQ(m_boxes->shown().size(), before + 1);
        EXPECT_EQ(m_boxes->shown()[before].text,
                  L"An error was encountered during writing of the movie " + (disk / "cut.avi").wstring() + L".\n" +
                      (oldMovie ? L"The new movie could not be written; the file that was there is unchanged."
                                : L"No movie was written."));
        if (oldMovie) {
            EXPECT_EQ(dravo::test::readFile(disk / "cut.avi"), old);
            EXPECT_EQ(filesIn(disk.path()), (std::set<std::string>{"cut.avi", "filler"}));
        } else {
            EXPECT_EQ(filesIn(disk.path()), std::set<std::string>{"filler"});
        }
        EXPECT_TRUE(m_opened.empty());
    }
    EXPECT_EQ(recorder().currentKeyFrame, 1);
}

// Every file the program writes, through the call that writes it: run onto a
// full disk it reports the failure as it reports any other and leaves the
// old file byte for byte;
// a new file gets the mode any new file gets and a replaced one keeps its
// own.
TEST_F(FlightRecorderAviTest, EveryWriterKeepsTheOldFileOnAFullDiskAndItsMode)
{
    const PathFirst encoderPath(DRAVO_PROGRAM_DIR);
    platform::AviCompressorAnswer answer(comptypeDIB);
    const auto noNewBox = [this](const std::function<void()>& write) {
        const std::size_t before = m_boxes->shown().size();
        write();
        return m_boxes->shown().size() == before;
    };
    const auto movie = [this, noNewBox](int type) {
        return [this, noNewBox, type](const fs::path& p) { return noNewBox([&] { createMovie(p, type); }); };
    };
    struct Writer {
        const char* what;
        const char* file;      // as the call is given it
        const char* written;   // the file it writes
        std::function<bool(const fs::path&)> write; // true when it reports success
    };
    const Writer writers[] = {
        {"storyboard", "flight.sb", "flight.sb",
         [&](const fs::path& p) {
             return noNewBox([&] { send(SaveStoryboard, [&](FlightRecorderData& r) { r.fileName = p.wstring(); }); });
         }},
        {"lighting file", "light.ls", "light.ls",
         [](const fs::path& p) { return saveLightingSettingsFile(p.wstring(), LightingSettings()); }},
        {"material file", "shine.mp", "shine.mp",
         [](const fs::path& p) { return saveMaterialPropertiesFile(p.wstring(), LightingMaterialProperties()); }},
        {"transfer function", "bone.tf", "bone.tf",
         [](const fs::path& p) {
             return TransFunctFile::getInstance().save(p.wstring(), TransferFunction(TransferFunction::VA)) == 0;
         }},
        {"1D table", "bone.1dt", "bone.1dt",
         [](const fs::path& p) {
             return TransFunctFile::getInstance().save1dt(p.wstring(), 256, TransferFunction(TransferFunction::VA)) == 0;
         }},
        {"VXM volume", "scan.vxm", "scan.vxm", writeSmallVxm},
        {"I3M volume", "scan.i3m", "scan.i3m",
         [](const fs::path& p) {
             const std::vector<std::uint8_t> voxels(4 * 4 * 4 * 4, 9);
             return ExportConvertor::writeI3mData(p.wstring(), voxels.data(), ExportConvertor::Dims{4, 4, 4},
                                                  CglXYZ<float>(1, 1, 1)) == 0;
         }},
        {"AVI movie", "movie.avi", "movie.avi", movie(Avi)},
        {"AVI movie by png2avi", "encoded.avi", "encoded.avi", movie(AviExternalEncoder)},
        {"numbered images", "shot.png", "shot0001.png", movie(PngSeries)},
        {"saved image", "view.png", "view.png",
         [&](const fs::path& p) { return noNewBox([&] { CMainFrame::saveScreenCaptureAs(p.wstring(), 3); }); }},
    };
    const std::string old = "the file as it was";
    const mode_t savedMask = ::umask(022);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        {
            dravo::test::FullDisk disk;
            dravo::test::writeFile(disk / w.written, old);
            disk.fill();
            if (disk.isReal() || std::string_view(w.what).find("movie") == std::string_view::npos) {
                EXPECT_FALSE(w.write(disk / w.file));
                EXPECT_EQ(dravo::test::readFile(disk / w.written), old);
                if (disk.isReal()) {
                    for (const auto& entry : fs::directory_iterator(disk.path()))
                        EXPECT_TRUE(entry.path().filename() == w.written || entry.path().filename() == "filler")
                            << entry.path();
                }
            }
        }
        const TempDir out;
        for (const mode_t mask : {mode_t(022), mode_t(002)}) {
            ::umask(mask);
            fs::remove(out / w.written);
            ASSERT_TRUE(w.write(out / w.file));
            EXPECT_EQ(dravo::test::fileMode(out / w.written), 0666u & ~mask) << "umask " << mask;
        }
        ::umask(022);
        fs::permissions(out / w.written, fs::perms(0664));
        ASSERT_TRUE(w.write(out / w.file));
        EXPECT_EQ(dravo::test::fileMode(out / w.written), 0664u) << "replaced";
    }
    ::umask(savedMask);
    EXPECT_EQ(recorder().currentKeyFrame, 1);
}

// The project's own encoder, as the build installs it beside the program.
TEST_F(FlightRecorderAviTest, TheExternalEncoderMakesTheAviAndLeavesNoFrames)
{
    const PathFirst path(DRAVO_PROGRAM_DIR);
    const TempDir out;
    const fs::path temp = dravo::test::sandboxDir() / "tmp";
    fs::create_directories(temp);
    const std::set<std::string> before = filesIn(temp);
    const fs::path movie = out / "by encoder.avi";
    createMovie(movie, AviExternalEncoder);
    ASSERT_TRUE(m_boxes->shown().empty()) << m_boxes->shown()[0].text.c_str();
    auto info = dravo::test::probeVideo(movie);
    EXPECT_EQ(info["codec_name"], "mjpeg");
    EXPECT_EQ(info["nb_read_frames"], std::to_string(kFrames));
    EXPECT_EQ(info["r_frame_rate"], "10/1");
    EXPECT_EQ(filesIn(temp), before);
    EXPECT_EQ(filesIn(out.path()), std::set<std::string>{"by encoder.avi"});
    EXPECT_EQ(m_opened, std::vector<std::wstring>{movie.wstring()});
}

// Save and load go from the window through the recorder's commands, and the
// window's copy follows the loaded key frames.
TEST_F(FlightRecorderTest, TheWindowSavesAndLoadsStoryboardsThroughTheRecorder)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    CFlightRecorderDlg& dlg = m_frame->getFlightRecorderDlg();
    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
    ASSERT_TRUE(dlg.IsWindowVisible());
    addKeyFrames(2);
    EXPECT_EQ(dlg.getData().nrKeyFrames, 2);
    const TempDir out;
    const fs::path file = out / "two keys.sb";
    dlg.saveStoryboardTo(file.wstring());
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(m_boxes->shown().empty());

    addKeyFrames(1);
    ASSERT_EQ(dlg.getData().nrKeyFrames, 3);
    ASSERT_EQ(dlg.getData().currentKeyFrame, 3);
    m_events.clear();
    dlg.loadStoryboardFrom(file.wstring());
    EXPECT_TRUE(m_boxes->shown().empty());
    EXPECT_EQ(recorder().nrKeyFrames, 2);
    EXPECT_EQ(recorder().currentKeyFrame, 1);
    EXPECT_EQ(shownX(), 1.0f);
    EXPECT_NE(std::find(m_events.begin(), m_events.end(), StateChanged), m_events.end());
    EXPECT_EQ(dlg.getData().nrKeyFrames, 2);
    EXPECT_EQ(dlg.getData().currentKeyFrame, 1);
    EXPECT_EQ(dlg.getTotalFrames(), flightRecorderNrFrames(2, recorder().nrInterpolFrames));
    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
}

} // namespace

// A move dragged in the view is part of the key frame the window's Add
// takes after it, and the window's previous and next buttons show each.
TEST_F(FlightRecorderTest, AKeyFrameHoldsTheMoveDraggedInTheView)
{
    ASSERT_NO_FATAL_FAILURE(loadChannels(1));
    CFlightRecorderDlg& dlg = m_frame->getFlightRecorderDlg();
    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
    pump();
    auto click = [&](int id) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
        pump();
    };
    click(1084);  // Add
    const CglXYZ<float> before = scene().getVolume().getTranslation();
    RECT view;
    m_view->GetClientRect(&view);
    POINT at{view.right / 2, view.bottom / 2};
    ClientToScreen(m_view->m_hWnd, &at);
    platform::mouseInput(at, platform::MouseAction::Move, platform::MouseButton::None);
    platform::mouseInput(at, platform::MouseAction::Press, platform::MouseButton::Left);
    pump();
    for (int step = 1; step <= 6; ++step) {
        platform::mouseInput(POINT{at.x + step * 10, at.y - step * 5}, platform::MouseAction::Move,
                             platform::MouseButton::None);
        pump();
    }
    platform::mouseInput(POINT{at.x + 60, at.y - 30}, platform::MouseAction::Release, platform::MouseButton::Left);
    pump();
    const CglXYZ<float> moved = scene().getVolume().getTranslation();
    ASSERT_NE(moved, before) << "the drag moved nothing";
    click(1084);  // Add
    ASSERT_EQ(recorder().nrKeyFrames, 2);
    EXPECT_EQ(keyFrameX(recorder().getStoryboard()[2]), moved.x);
    click(1078);  // previous key frame
    EXPECT_EQ(scene().getVolume().getTranslation(), before);
    click(1082);  // next key frame
    EXPECT_EQ(scene().getVolume().getTranslation(), moved);
    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
}
