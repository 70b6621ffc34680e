// The main frame's whole command table, walked against the running
// program: the menu, the toolbar and the accelerators carry exactly the
// table's commands, each reaches a handler, each is enabled and checked by
// its rule in the states that rule names, a toolbar button shows exactly
// its command's state, and every enabled command does what its row says.
#include "CMainFrame.h"
#include "CRenderView.h"
#include "CVolRenderApp.h"
#include "CommandIds.h"
#include "FrameCommands.h"
#include "GlScene.h"
#include "HelpApi.h"
#include "MessageBoxCapture.h"
#include "MenuApi.h"
#include "RunningApp.h"
#include "Win32.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using dravo::test::RecordingCmdUI;

// The menu's items in order, popups opened, separators left out.
const std::vector<UINT> kMenuCommands = {
    // Actions
    ID_LOAD_VOLUME, ID_SAVE_IMAGE, ID_FLIGHT_RECORDER, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
    ID_PAGE_LAYOUT, ID_EXPORT_I3M, ID_EXPORT_VXM, ID_MOVE_CAMERA, ID_MOVE_OBJECT, ID_MOVE_LIGHT, ID_RESET_CAMERA,
    ID_RESET_OBJECT, ID_RESET_LIGHT, ID_MOVEMENTS, ID_BLEND_VOLUME, ID_BLEND_ATTENUATION, ID_BLEND_MIP,
    ID_LIGHTING_SHADOWS, ID_LIGHTING_SURFACE, ID_CUTTING_NONE, ID_CUTTING_CUT, ID_CUTTING_CLIP, ID_SHAPE_BOX,
    ID_SHAPE_SPHERE, ID_SHAPE_CYLINDER, ID_SHAPE_WEDGE, ID_SHAPE_PRISM, ID_RESET_SHAPE, ID_APP_EXIT,
    // Options
    ID_VOLUME_MANAGER, ID_TRANS_FUNCT_EDITOR, ID_VIEW_OPTIONS, ID_LIGHTING_OPTIONS, ID_ANNOTATIONS, ID_STEREO_MODE,
    ID_SHOW_CLIPPING_BOX, ID_SHOW_CUTTING_SHAPE, ID_SHOW_AXES, ID_SHOW_SCALE_MARKERS, ID_VOLUME_PROPERTIES,
    ID_PREFERENCES,
    // Help
    ID_HELP_FINDER, ID_CONTEXT_HELP, ID_CONTROLS_HELP, ID_APP_ABOUT};

// The toolbar's buttons in order, separators left out.
const std::vector<UINT> kToolbarCommands = {
    ID_LOAD_VOLUME, ID_SAVE_IMAGE, ID_BLEND_VOLUME, ID_BLEND_ATTENUATION, ID_BLEND_MIP, ID_MOVE_CAMERA,
    ID_MOVE_OBJECT, ID_RESET_CAMERA, ID_RESET_OBJECT, ID_SHOW_CLIPPING_BOX, ID_SHOW_SCALE_MARKERS,
    ID_SHOW_CUTTING_SHAPE, ID_CUTTING_NONE, ID_CUTTING_CUT, ID_CUTTING_CLIP, ID_RESET_SHAPE, ID_SHAPE_BOX,
    ID_SHAPE_SPHERE, ID_SHAPE_CYLINDER, ID_SHAPE_WEDGE, ID_SHAPE_PRISM, ID_VOLUME_MANAGER, ID_TRANS_FUNCT_EDITOR,
    ID_VIEW_OPTIONS, ID_LIGHTING_OPTIONS, ID_ANNOTATIONS, ID_FLIGHT_RECORDER, ID_STEREO_MODE, ID_CONTEXT_HELP};

// The accelerators' commands, in any order.
const std::set<UINT> kAcceleratorCommands = {
    ID_HELP, ID_CONTEXT_HELP, ID_APP_ABOUT, ID_SHOW_CLIPPING_BOX, ID_SHOW_CUTTING_SHAPE, ID_TRANS_FUNCT_EDITOR,
    ID_VOLUME_MANAGER, ID_LIGHTING_OPTIONS, ID_MOVEMENTS, ID_ANNOTATIONS, ID_LOAD_VOLUME, ID_FILE_PRINT,
    ID_FLIGHT_RECORDER, ID_SAVE_IMAGE, ID_SHOW_SCALE_MARKERS, ID_VIEW_OPTIONS};

// Commands whose windows are not part of the program yet.
const std::set<UINT> kPending = {};

// The states the update rules name.
enum State { noData, oneChannel, twoChannels, oneOfTwoMip, oneLit };
// These names are indexed by State for SCOPED_TRACE, so their order must match the enum.
const char* const kStateNames[] = {"no data", "one channel", "two active channels", "one of two active, MIP",
                                   "one channel with shadows"};

// Starts the application with the render view's paints ignored. TearDown puts back the class-wide
// scale markers, scale bar and stereo mode that commands below switch on, so every test starts
// with them off.
class CommandTableTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        dravo::test::ignoreViewPaints(m_view->m_hWnd);
        // Pending messages from startup are handled before the first command.
        pump();
    }
    void TearDown() override
    {
        // The scale markers' command switches the class-wide scale bar on
        // with them: both go back to how a new process has them.
        GlClipPlanes::setShowScaleMarkers(false);
        scene().getScaleBar().setVisible(false);
        GlView::setStereoMode(false);
        stopApp();
    }

    // Each state starts from an empty manager, blend mode 0 and no illumination, and then adds
    // channels. oneOfTwoMip is two channels with only the first active, in blend mode 2. oneLit is
    // one channel with illumination 0b010, which is bit 1, the bit the shadows row reads.
    void enter(State state)
    {
        mngr().clear();
        scene().getVolume().setBlendMode(0);
        scene().getVolume().setIllumMode(IllumMode());
        switch (state) {
        case noData:
            break;
        case oneChannel:
            dravo::test::addTestChannels(mngr(), {true});
            break;
        case twoChannels:
            dravo::test::addTestChannels(mngr(), {true, true});
            break;
        case oneOfTwoMip:
            dravo::test::addTestChannels(mngr(), {true, false});
            scene().getVolume().setBlendMode(2);
            break;
        case oneLit:
            dravo::test::addTestChannels(mngr(), {true});
            scene().getVolume().setIllumMode(IllumMode(0b010));
            break;
        }
    }

    // Runs the frame's update handler for id on a recording CCmdUI and returns what it recorded.
    // The CCmdUI is tied to the frame's menu, or to no menu when asMenuItem is false. TRUE makes a
    // command without a handler come back disabled.
    RecordingCmdUI update(UINT id, bool asMenuItem = true)
    {
        RecordingCmdUI cmdUI(id, asMenuItem ? CMenu::FromHandle(GetMenu(m_frame->m_hWnd)) : nullptr);
        cmdUI.DoUpdate(m_frame, TRUE);
        return cmdUI;
    }
    void command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    // Runs a command that opens a modal dialog and cancels the dialog as
    // soon as it is the active window: the dialog's caption, empty when
    // none opened.
    std::wstring captionOfModal(UINT id)
    {
        std::wstring caption;
        QTimer timer;
        // Every 10 ms the timer looks at the active window. The first visible window that is not
        // the frame is taken as the dialog, and its caption is stored ("(no caption)" when the
        // caption is empty) before IDCANCEL is posted to it. Once a caption is stored, later ticks
        // do nothing.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const HWND active = GetActiveWindow();
            if (!caption.empty() || !active || active == m_frame->m_hWnd || !IsWindowVisible(active))
                return;
            wchar_t text[256] = {};
            GetWindowTextW(active, text, 256);
            caption = text[0] ? text : L"(no caption)";
            // The cancel is posted rather than sent, so the timer callback returns before the
            // dialog handles it.
            PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
        });
        timer.start(10);
        // The sent WM_COMMAND returns only once the dialog it opened has closed. If no dialog
        // opens, it returns at once with an empty caption.
        command(id);
        timer.stop();
        return caption;
    }

    VolChannelMngr& mngr() { return m_app->getVolChannelMngr(); }
    GlScene& scene() { return m_app->getScene(); }
    int interactionMode() { return m_app->getInteractionMode(); }
};

// Walks the menu depth first, so a popup's items appear where the popup stands. Separators have id
// 0 and are skipped.
void collectMenu(HMENU menu, std::vector<UINT>& ids)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i))
            collectMenu(sub, ids);
        else if (const UINT id = GetMenuItemID(menu, i); id != 0)
            ids.push_back(id);
    }
}

TEST_F(CommandTableTest, MenuToolbarAndAcceleratorsCarryTheTablesCommandsAndEachReachesAHandler)
{
    std::vector<UINT> menu;
    collectMenu(GetMenu(m_frame->m_hWnd), menu);
    EXPECT_EQ(menu, kMenuCommands);

    std::vector<UINT> toolbar;
    const CCustomTooltipToolbar& bar = m_frame->getToolBar();
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i)
        if (const UINT id = bar.GetItemID(i); id != 0)
            toolbar.push_back(id);
    EXPECT_EQ(toolbar, kToolbarCommands);

    // The accelerator table is loaded from the executable by its resource id. The first
    // CopyAcceleratorTableW call, with a null buffer, returns the entry count, and the second
    // fills the vector.
    HACCEL table = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(128));
    ASSERT_NE(table, nullptr);
    std::vector<ACCEL> accelerators(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, accelerators.data(), static_cast<int>(accelerators.size()));
    std::set<UINT> accelerated;
    // Only the command ids are kept. Several keys may lead to one command, and the set folds them
    // together.
    for (const ACCEL& a : accelerators)
        accelerated.insert(a.cmd);
    EXPECT_EQ(accelerated, kAcceleratorCommands);

    std::set<UINT> all(kMenuCommands.begin(), kMenuCommands.end());
    all.insert(kToolbarCommands.begin(), kToolbarCommands.end());
    all.insert(kAcceleratorCommands.begin(), kAcceleratorCommands.end());
    // ID_BLEND_MINIP is on neither the menu, the toolbar nor the keys, yet it must still have a
    // handler.
    all.insert(ID_BLEND_MINIP);
    for (UINT id : all) {
        if (kPending.contains(id))
            continue;
        // With a handler info pointer, OnCmdMsg only looks the handler up and returns whether one
        // exists, without running the command.
        AFX_CMDHANDLERINFO info{};
        EXPECT_TRUE(m_frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << "no handler for " << id;
    }
}

// Enabled in no data, one channel, two active channels, one of two active
// with MIP, one channel with shadows.
struct EnableRow {
    UINT id;
    // One flag for each State, in the enum's order.
    bool enabled[5];
};

TEST_F(CommandTableTest, EachCommandIsEnabledByItsRuleAndItsButtonShowsTheSame)
{
    // For example, ID_EXPORT_I3M is enabled with one channel, with one of two active under MIP and
    // with one lit channel, but not with no data or with two active channels.
    const EnableRow rows[] = {
        {ID_LOAD_VOLUME, {1, 1, 1, 1, 1}},
        {ID_SAVE_IMAGE, {1, 1, 1, 1, 1}},
        {ID_EXPORT_I3M, {0, 1, 0, 1, 1}},
        {ID_EXPORT_VXM, {0, 1, 1, 1, 1}},
        {ID_MOVE_CAMERA, {1, 1, 1, 1, 1}},
        {ID_MOVE_OBJECT, {1, 1, 1, 1, 1}},
        {ID_MOVE_LIGHT, {0, 0, 0, 0, 1}},
        {ID_RESET_CAMERA, {1, 1, 1, 1, 1}},
        {ID_RESET_OBJECT, {1, 1, 1, 1, 1}},
        {ID_RESET_LIGHT, {0, 0, 0, 0, 1}},
        {ID_BLEND_VOLUME, {1, 1, 1, 1, 1}},
        {ID_BLEND_ATTENUATION, {1, 1, 0, 1, 1}},
        {ID_BLEND_MIP, {1, 1, 0, 1, 1}},
        {ID_BLEND_MINIP, {1, 1, 0, 1, 1}},
        {ID_LIGHTING_SHADOWS, {0, 1, 1, 0, 1}},
        {ID_LIGHTING_SURFACE, {0, 1, 0, 0, 1}},
        {ID_CUTTING_NONE, {0, 1, 1, 1, 1}},
        {ID_CUTTING_CUT, {0, 1, 1, 1, 1}},
        {ID_CUTTING_CLIP, {0, 1, 1, 1, 1}},
        {ID_SHAPE_BOX, {1, 1, 1, 1, 1}},
        {ID_SHAPE_PRISM, {1, 1, 1, 1, 1}},
        {ID_RESET_SHAPE, {1, 1, 1, 1, 1}},
        {ID_SHOW_CUTTING_SHAPE, {1, 1, 1, 1, 1}},
        {ID_SHOW_CLIPPING_BOX, {1, 1, 1, 1, 1}},
        {ID_SHOW_AXES, {1, 1, 1, 1, 1}},
        {ID_SHOW_SCALE_MARKERS, {1, 1, 1, 1, 1}},
        {ID_VOLUME_MANAGER, {0, 0, 1, 1, 0}},
        {ID_TRANS_FUNCT_EDITOR, {1, 1, 1, 1, 1}},
        {ID_VIEW_OPTIONS, {1, 1, 1, 1, 1}},
        {ID_LIGHTING_OPTIONS, {1, 1, 1, 1, 1}},
        {ID_ANNOTATIONS, {1, 1, 1, 1, 1}},
        {ID_STEREO_MODE, {1, 1, 1, 1, 1}},
        {ID_CONTROLS_HELP, {1, 1, 1, 1, 1}},
        {static_cast<UINT>(ID_HELP_FINDER), {1, 1, 1, 1, 1}},
        {static_cast<UINT>(ID_CONTEXT_HELP), {1, 1, 1, 1, 1}},
        {ID_FLIGHT_RECORDER, {1, 1, 1, 1, 1}},
        {ID_PAGE_LAYOUT, {1, 1, 1, 1, 1}},
        {ID_MOVEMENTS, {1, 1, 1, 1, 1}},
        {ID_VOLUME_PROPERTIES, {0, 1, 1, 1, 1}},
        {ID_PREFERENCES, {1, 1, 1, 1, 1}},
        {static_cast<UINT>(ID_APP_ABOUT), {1, 1, 1, 1, 1}},
    };
    // Rules that act on menu items only: on the toolbar these buttons are
    // shown or hidden, never disabled.
    const std::set<UINT> menuOnly = {ID_CUTTING_NONE, ID_CUTTING_CUT, ID_CUTTING_CLIP, ID_SHAPE_BOX,
                                     ID_SHAPE_SPHERE, ID_SHAPE_CYLINDER, ID_SHAPE_WEDGE, ID_SHAPE_PRISM};
    CToolBar& toolbar = m_frame->getToolBar();
    for (const State state : {noData, oneChannel, twoChannels, oneOfTwoMip, oneLit}) {
        SCOPED_TRACE(kStateNames[state]);
        enter(state);
        // The toolbar's buttons are updated once per state, through the toolbar's own update path,
        // before the rows are read.
        toolbar.OnUpdateCmdUI(m_frame, TRUE);
        for (const EnableRow& row : rows) {
            if (kPending.contains(row.id))
                continue;
            SCOPED_TRACE(row.id);
            EXPECT_EQ(update(row.id).enabled, row.enabled[state]);
            // Commands without a toolbar button are checked on the menu only.
            if (toolbar.CommandToIndex(row.id) < 0)
                continue;
            const bool buttonEnabled = toolbar.GetToolBarCtrl().IsButtonEnabled(static_cast<int>(row.id)) != FALSE;
            // A menu-only rule leaves its button enabled in every state, so such a button is
            // expected enabled whatever its row says.
            EXPECT_EQ(buttonEnabled, menuOnly.contains(row.id) || row.enabled[state]);
        }
    }
}

// A check or mark follows the state it shows, before and after its command.
struct CheckRow {
    UINT id;
    std::function<bool()> shown;
};

TEST_F(CommandTableTest, EachEnabledCommandDoesWhatItsRowSaysAndItsMarkFollows)
{
    // With one lit channel, every command in the rows below is enabled, including the light mode.
    enter(oneLit);
    GlScene& s = scene();
    auto shapeType = [&] { return s.getCuttingShape()->getType(); };
    auto cutting = [&] { return mngr().getSelectedVolChannel().getCuttingMode(); };
    const CheckRow rows[] = {
        {ID_MOVE_CAMERA, [&] { return interactionMode() == 0; }},
        {ID_MOVE_LIGHT, [&] { return interactionMode() == 2; }},
        {ID_MOVE_OBJECT, [&] { return interactionMode() == 1; }},
        {ID_BLEND_MIP, [&] { return s.getVolume().getBlendMode() == 2; }},
        {ID_BLEND_MINIP, [&] { return s.getVolume().getBlendMode() == 3; }},
        {ID_BLEND_ATTENUATION, [&] { return s.getVolume().getBlendMode() == 1; }},
        {ID_BLEND_VOLUME, [&] { return s.getVolume().getBlendMode() == 0; }},
        {ID_LIGHTING_SURFACE, [&] { return s.getVolume().getIllumMode().test(0); }},
        {ID_LIGHTING_SHADOWS, [&] { return s.getVolume().getIllumMode().test(1); }},
        {ID_CUTTING_CUT, [&] { return cutting() == 1; }},
        {ID_CUTTING_CLIP, [&] { return cutting() == 2; }},
        {ID_CUTTING_NONE, [&] { return cutting() == 0; }},
        {ID_SHAPE_SPHERE, [&] { return shapeType() == 1; }},
        {ID_SHAPE_CYLINDER, [&] { return shapeType() == 2; }},
        {ID_SHAPE_WEDGE, [&] { return shapeType() == 3; }},
        {ID_SHAPE_PRISM, [&] { return shapeType() == 4; }},
        {ID_SHAPE_BOX, [&] { return shapeType() == 0; }},
        {ID_SHOW_CUTTING_SHAPE, [&] { return s.getCuttingShape()->isVisible(); }},
        {ID_SHOW_CLIPPING_BOX, [&] { return s.getClipPlanes().isVisible(); }},
        {ID_SHOW_AXES, [&] { return s.getVolumeAxes().isVisible(); }},
        {ID_SHOW_SCALE_MARKERS, [&] { return GlClipPlanes::getShowScaleMarkers(); }},
        {ID_STEREO_MODE, [&] { return GlView::isStereoMode(); }},
    };
    // A choice marks its own item; a toggle flips its state and its check.
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.id);
        // This is an ASSERT so that a disabled command ends the test rather than running a command
        // that does nothing.
        ASSERT_TRUE(update(row.id).enabled);
        EXPECT_EQ(update(row.id).checked, row.shown());
        const bool before = row.shown();
        command(row.id);
        // Work posted by the command is handled before the state is read.
        pump();
        // Toggles flip their state, while a choice always ends with its own state true. Because
        // rows run in order, MIP is chosen before Volume, so blending ends at 0, cutting at none
        // and the shape at box.
        const bool toggle = row.id == ID_SHOW_CUTTING_SHAPE || row.id == ID_SHOW_CLIPPING_BOX ||
                            row.id == ID_SHOW_AXES || row.id == ID_SHOW_SCALE_MARKERS || row.id == ID_STEREO_MODE ||
                            row.id == ID_LIGHTING_SURFACE || row.id == ID_LIGHTING_SHADOWS;
        EXPECT_EQ(row.shown(), toggle ? !before : true);
        EXPECT_EQ(update(row.id).checked, row.shown());
    }
    // Scale markers take the scale bar along.
    EXPECT_EQ(s.getScaleBar().isVisible(), GlClipPlanes::getShowScaleMarkers());

    // The tool windows and bars: each command shows its window and hides it
    // again, and its check follows.
    for (const UINT id : {ID_VOLUME_MANAGER, ID_TRANS_FUNCT_EDITOR, ID_VIEW_OPTIONS, ID_LIGHTING_OPTIONS,
                          ID_ANNOTATIONS, ID_FLIGHT_RECORDER, ID_MOVEMENTS}) {
        if (kPending.contains(id))
            continue;
        SCOPED_TRACE(id);
        // The volume manager is only enabled with two active channels, as its enable row says, so
        // the state is changed first.
        if (id == ID_VOLUME_MANAGER)
            enter(twoChannels);
        // Each command is a show/hide toggle, so two commands must bring the check back to its
        // starting value.
        const bool before = update(id).checked;
        command(id);
        pump();
        EXPECT_NE(update(id).checked, before);
        command(id);
        pump();
        EXPECT_EQ(update(id).checked, before);
    }

    // Each reset puts what it names back to the state of a new scene, and
    // leaves the rest where it was moved.
    enter(oneLit);
    // A fresh scene with a sphere shape supplies the default positions to compare against.
    const GlScene defaults(cuttingSphere);
    s.setCuttingShapeType(cuttingSphere);
    s.getCuttingShape()->setVisible(true);
    const UnitQuaternion turned(Vector(0.0f, 1.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f));
    const CglXYZ<float> moved(0.25f, -0.5f, 0.75f);
    for (GlObject* object : {static_cast<GlObject*>(&s.getVolume()), static_cast<GlObject*>(s.getCuttingShape())}) {
        object->getBallController().setQuaternion(turned);
        object->setTranslation(moved);
    }
    // The light stands by its direction and distance alone.
    s.getLightSource().getBallController().setQuaternion(turned);
    // Doubling the distance gives ID_RESET_LIGHT a distance to restore.
    s.getLightSource().setDistance(s.getLightSource().getDistance() * 2.0f);
    s.getView().getBallController().setQuaternion(turned);
    s.getView().translateBy(moved);
    s.getView().setFovAngle(50.0f);
    s.getLightSource().setSpotLight(true);
    // Rotation matrices are compared entry by entry within 1e-6, and translations exactly.
    const auto isDefault = [](const auto& object, const auto& fresh) {
        const Mat4f a = object.getBallController().getRotationMatrix();
        const Mat4f b = fresh.getBallController().getRotationMatrix();
        for (int i = 0; i < 16; ++i)
            if (std::abs(a.data()[i] - b.data()[i]) > 1e-6f)
                return false;
        return object.getTranslation() == fresh.getTranslation();
    };

    command(ID_RESET_SHAPE);
    EXPECT_TRUE(isDefault(*s.getCuttingShape(), *defaults.getCuttingShape())) << "the shape";
    EXPECT_TRUE(s.getCuttingShape()->isVisible());
    // ID_RESET_SHAPE touches only the shape: its visibility is kept and the volume stays turned.
    EXPECT_FALSE(isDefault(s.getVolume(), defaults.getVolume()));

    command(ID_RESET_LIGHT);
    EXPECT_TRUE(isDefault(s.getLightSource(), defaults.getLightSource())) << "the light";
    // ID_RESET_LIGHT also switches the spotlight off and restores the distance.
    EXPECT_FALSE(s.getLightSource().isSpotLight());
    EXPECT_EQ(s.getLightSource().getDistance(), defaults.getLightSource().getDistance());

    // The shape is moved again so that ID_RESET_OBJECT can be seen resetting it along with the
    // volume.
    s.getCuttingShape()->setTranslation(moved);
    command(ID_RESET_OBJECT);
    EXPECT_TRUE(isDefault(s.getVolume(), defaults.getVolume())) << "the object";
    EXPECT_TRUE(isDefault(*s.getCuttingShape(), *defaults.getCuttingShape())) << "the shape goes with the object";
    // The camera stays moved until its own reset.
    EXPECT_FALSE(isDefault(s.getView(), defaults.getView()));

    command(ID_RESET_CAMERA);
    EXPECT_TRUE(isDefault(s.getView(), defaults.getView())) << "the camera";
    // ID_RESET_CAMERA also restores the field of view that was set to 50.
    EXPECT_EQ(s.getView().getFovAngle(), defaults.getView().getFovAngle());
    pump();

    // Controls & Shortcuts asks the help file for its page, and says that no
    // help is installed.
    std::vector<platform::HelpRequest> requests;
    const platform::HelpObserver previous =
        platform::setHelpObserver([&](const platform::HelpRequest& r) { requests.push_back(r); });
    platform::MessageBoxCapture boxes;
    command(ID_CONTROLS_HELP);
    platform::setHelpObserver(previous);
    ASSERT_EQ(requests.size(), 1u);
    // Only the end of the request is checked, the topic part after the help file's path.
    EXPECT_TRUE(requests[0].helpFile.ends_with(L"::/controls_direct.htm>controls"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"No help is installed.");
}

// The commands that open a modal dialog open it, and the program goes on
// once it is cancelled. (The exports need a volume on the adapter: the
// export tests run them on the sample.)
TEST_F(CommandTableTest, DialogCommandsOpenTheirDialogs)
{
    // One channel is loaded because Volume Properties is disabled with no data.
    enter(oneChannel);
    const std::pair<UINT, std::wstring> dialogs[] = {
        {ID_LOAD_VOLUME, L" Load Volume"},
        {ID_SAVE_IMAGE, L"Save As"},
        {ID_PAGE_LAYOUT, L" Page Layout"},
        {ID_VOLUME_PROPERTIES, L" Volume Properties"},
        {ID_PREFERENCES, L" Preferences"},
        {static_cast<UINT>(ID_APP_ABOUT), L" About Dravo"},
    };
    for (const auto& [id, caption] : dialogs) {
        if (kPending.contains(id))
            continue;
        SCOPED_TRACE(id);
        // The captions are compared exactly, including their leading spaces.
        EXPECT_EQ(captionOfModal(id), caption);
        // An enabled frame after the cancel shows that the modal loop has ended.
        EXPECT_TRUE(IsWindowEnabled(m_frame->m_hWnd));
    }
}

} // namespace
