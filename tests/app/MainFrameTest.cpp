// The main frame inside the running application: its status panes and
// title, the update rules and effects of its commands, the cutting/clipping
// drop-down, accelerators reaching it from the view, and the private
// messages.

#include "CMainFrame.h"
#include "FrameCommands.h"

#include "CCmdUI.h"
#include "CDocument.h"
#include "CMenu.h"
#include "CRenderView.h"
#include "CVolRenderApp.h"
#include "GdiApi.h"
#include "GlScene.h"
#include "GlWindowTest.h"
#include "HelpApi.h"
#include "InputTranslation.h"
#include "MenuApi.h"
#include "MessageBoxCapture.h"
#include "PaintApi.h"
#include "PrivateMessages.h"
#include "RunningApp.h"
#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"
#include "TextApi.h"
#include "VersionInfo.h"
#include "VirtualKeys.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Paints of the view while a test counts them. The view draws nothing
// here: the channels of these tests have no volume textures to draw.
int* viewPaints = nullptr;
WNDPROC viewProcedure = nullptr;

LRESULT countPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return CallWindowProcW(viewProcedure, hwnd, message, wParam, lParam);
    if (viewPaints)
        ++*viewPaints;
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    return 0;
}

using dravo::test::RecordingCmdUI;

class MainFrameTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        viewProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countPaints)));
        pump();
    }

    void TearDown() override
    {
        viewPaints = nullptr;
        GlClipPlanes::setShowScaleMarkers(false);
        scene().getScaleBar().setVisible(false);
        scene().getVolumeAxes().setVisible(true);
        GlClipPlanes::resetHighlightedPlane();
        GlCuttingShape::resetHighlightedPlane();
        GlView::setStereoMode(false);
        stopApp();
    }

    // One channel set holding one channel per entry, active as given; the
    // first channel is selected.
    void loadChannels(const std::vector<bool>& active) { dravo::test::addTestChannels(mngr(), active); }

    VolChannelMngr& mngr() { return m_app->getVolChannelMngr(); }
    GlScene& scene() { return m_app->getScene(); }

    std::wstring pane(int index) { return std::wstring(m_frame->getStatusBar().GetPaneText(index)); }

    RecordingCmdUI update(UINT id, bool asMenuItem = true)
    {
        RecordingCmdUI cmdUI(id, asMenuItem ? CMenu::FromHandle(GetMenu(m_frame->m_hWnd)) : nullptr);
        cmdUI.DoUpdate(m_frame, TRUE);
        return cmdUI;
    }

    // The view's paints during f.
    int paintsDuring(const std::function<void()>& f)
    {
        int paints = 0;
        viewPaints = &paints;
        f();
        viewPaints = nullptr;
        return paints;
    }

    // True when the frame refuses the message: its failure reaches the user
    // in one message box, and the program goes on.
    bool refused(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        platform::MessageBoxCapture boxes;
        send(message, wParam, lParam);
        return boxes.shown().size() == 1;
    }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return m_frame->SendMessage(message, wParam, lParam);
    }
    void command(UINT id) { send(WM_COMMAND, id, 0); }

    bool buttonHidden(UINT id) { return m_frame->getToolBar().GetToolBarCtrl().IsButtonHidden(static_cast<int>(id)); }

};

TEST(MainFramePaneTexts, FormatTheirNumbersInFixedFields)
{
    EXPECT_EQ(CMainFrame::cameraPosText({0.0f, 0.0f, 10.0f}), L" Cam. pos.: ( 0.00,  0.00, 10.00)");
    // A number wider than its field widens the text and is never cut.
    EXPECT_EQ(CMainFrame::objectPosText({-9.99f, 99.99f, -10.0f}), L" Obj. pos.: (-9.99, 99.99, -10.00)");
    EXPECT_EQ(CMainFrame::viewAngleText(29.9f), L" View angle:  29\u00B0");
    EXPECT_EQ(CMainFrame::fpsText(12.34f), L" FPS:  12.3");
    EXPECT_EQ(CMainFrame::fpsText(0.0f), L" FPS:   0.0");
    EXPECT_EQ(CMainFrame::dataSizeText({512, 480, 1200}, {256, 240, 600}),
              L" Data: ( 512,  480, 1200)   Actual: ( 256,  240,  600)");
}

TEST_F(MainFrameTest, StartsWithSevenPanesTheBarsAndNoDataTitle)
{
    CStatusBar& bar = m_frame->getStatusBar();
    ASSERT_EQ(bar.GetCount(), 7);
    for (int i = 1; i < 7; ++i) {
        UINT id = 1;
        UINT style = 0;
        int width = 0;
        bar.GetPaneInfo(i, id, style, width);
        EXPECT_EQ(id, static_cast<UINT>(ID_SEPARATOR));
    }
    // The camera of the default cube (16) looks from a quarter of its size.
    EXPECT_EQ(pane(2), L"");
    EXPECT_EQ(pane(3), L" Cam. pos.: ( 0.00,  0.00,  4.00)");
    EXPECT_EQ(pane(4), L" View angle:  30\u00B0");
    EXPECT_EQ(pane(5), L" Obj. pos.: ( 0.00,  0.00,  0.00)");
    EXPECT_EQ(pane(6), L" FPS:   0.0");

    // Start-up posted the title message.
    ASSERT_NE(m_frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(std::wstring(m_frame->GetActiveDocument()->GetTitle()), L"< No Data Loaded >");

    // Only one of the cutting-mode buttons shows, and none of the buttons
    // that the drop-down stands for.
    EXPECT_TRUE(IsWindowVisible(m_frame->getToolBar().m_hWnd));
    EXPECT_FALSE(buttonHidden(ID_CUTTING_NONE));
    for (UINT id : {ID_CUTTING_CUT, ID_CUTTING_CLIP, ID_SHOW_CUTTING_SHAPE, ID_RESET_SHAPE, ID_SHAPE_BOX,
                    ID_SHAPE_SPHERE, ID_SHAPE_CYLINDER, ID_SHAPE_WEDGE, ID_SHAPE_PRISM})
        EXPECT_TRUE(buttonHidden(id)) << id;
    EXPECT_FALSE(buttonHidden(ID_LOAD_VOLUME));

    // The cutting-mode buttons tell that they open the drop-down; the
    // others show their commands' tooltips.
    auto tipOf = [&](UINT id) {
        NMTTDISPINFOW info;
        info.hdr.hwndFrom = m_frame->getToolBar().GetToolBarCtrl().GetToolTips();
        info.hdr.idFrom = id;
        info.hdr.code = TTN_NEEDTEXTW;
        m_frame->getToolBar().SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
        return std::wstring(info.szText);
    };
    EXPECT_EQ(tipOf(ID_CUTTING_NONE), L"Cutting/Clipping Shape menu");
    EXPECT_EQ(tipOf(ID_SHOW_CLIPPING_BOX), L"Toggle Clipping Box");

    // The menu takes its images from both toolbars; the one of the lighting
    // items is never shown.
    int image = -1;
    CImageList* images = nullptr;
    for (UINT id : {ID_LOAD_VOLUME, ID_LIGHTING_SHADOWS, ID_RESET_LIGHT}) {
        m_frame->findToolBarImage(id, image, images);
        EXPECT_GE(image, 0) << id;
    }
    m_frame->findToolBarImage(ID_APP_EXIT, image, images);
    EXPECT_EQ(image, -1);
    int visibleBars = 0;
    for (CControlBar* bar : m_frame->m_listControlBars)
        visibleBars += IsWindowVisible(bar->m_hWnd) && bar->GetDlgCtrlID() == AFX_IDW_TOOLBAR ? 1 : 0;
    EXPECT_EQ(visibleBars, 1);
}

// The update rules as the scene and the channels stand.
// Every pane holds its text whole in the bar's font, also with a camera far
// out and a channel set loaded.
TEST_F(MainFrameTest, StatusPanesHoldTheirTextsWhole)
{
    loadChannels({true});
    scene().getView().translateBy(CglXYZ<float>(-512.5f, 300.25f, -750.75f));
    m_frame->updateDataSizePane();
    m_frame->updateCameraPosPane();
    m_frame->updateViewAnglePane();
    m_frame->updateObjectPosPane();
    m_frame->updateFpsPane(123.4f);
    CStatusBar& bar = m_frame->getStatusBar();
    HDC dc = GetDC(bar.m_hWnd);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (int i = CMainFrame::paneDataSize; i <= CMainFrame::paneFps; ++i) {
        const std::wstring text = pane(i);
        ASSERT_FALSE(text.empty()) << "pane " << i;
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        bar.GetPaneInfo(i, id, style, width);
        EXPECT_LE(size.cx, width) << "pane " << i << ": " << std::string(text.begin(), text.end());
    }
    SelectObject(dc, old);
    ReleaseDC(bar.m_hWnd, dc);
}

TEST_F(MainFrameTest, UpdateRulesFollowChannelsBlendingAndLighting)
{
    struct Case {
        const char* what;
        std::vector<bool> channels;
        int blendMode;
        bool shadows;
        UINT id;
        bool enabled;
        bool checked;
    };
    const Case cases[] = {
        {"no data: lighting off", {}, 0, false, ID_LIGHTING_SHADOWS, false, false},
        {"no data: lighting off", {}, 0, false, ID_LIGHTING_SURFACE, false, false},
        {"no data: no cutting mode", {}, 0, false, ID_CUTTING_NONE, false, false},
        {"no data: every blending", {}, 0, false, ID_BLEND_MIP, true, false},
        {"one channel: surface", {true}, 0, false, ID_LIGHTING_SURFACE, true, false},
        {"one channel: shadows", {true}, 0, false, ID_LIGHTING_SHADOWS, true, false},
        {"one channel: its cutting mode", {true}, 0, false, ID_CUTTING_NONE, true, true},
        {"one channel: not another", {true}, 0, false, ID_CUTTING_CLIP, true, false},
        {"inactive selection: no cutting mode", {false}, 0, false, ID_CUTTING_CUT, false, false},
        {"one channel, MIP: no lighting", {true}, 2, false, ID_LIGHTING_SHADOWS, false, false},
        {"one channel, MIP marked", {true}, 2, false, ID_BLEND_MIP, true, true},
        {"two active: no attenuation", {true, true}, 0, false, ID_BLEND_ATTENUATION, false, false},
        {"two active: no MIP", {true, true}, 0, false, ID_BLEND_MIP, false, false},
        {"two active: no MinIP", {true, true}, 0, false, ID_BLEND_MINIP, false, false},
        {"two active: volume blending", {true, true}, 0, false, ID_BLEND_VOLUME, true, true},
        {"two active: no surface", {true, true}, 0, false, ID_LIGHTING_SURFACE, false, false},
        {"two active: shadows", {true, true}, 0, true, ID_LIGHTING_SHADOWS, true, true},
        {"one of two active: MIP", {true, false}, 0, false, ID_BLEND_MIP, true, false},
        {"no light: Light disabled", {true}, 0, false, ID_MOVE_LIGHT, false, false},
        {"no light: Reset Light disabled", {true}, 0, false, ID_RESET_LIGHT, false, false},
        {"shadows: Light enabled", {true}, 0, true, ID_MOVE_LIGHT, true, false},
        {"shadows: Reset Light enabled", {true}, 0, true, ID_RESET_LIGHT, true, false},
        {"object mode marked", {}, 0, false, ID_MOVE_OBJECT, true, true},
        {"camera mode not marked", {}, 0, false, ID_MOVE_CAMERA, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mngr().clear();
        scene().getVolume().setBlendMode(0);
        scene().getVolume().setIllumMode(IllumMode());
        if (!c.channels.empty())
            loadChannels(c.channels);
        scene().getVolume().setBlendMode(c.blendMode);
        scene().getVolume().setIllumMode(c.shadows ? IllumMode(0b010) : IllumMode());
        const RecordingCmdUI state = update(c.id);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
    }
}

TEST_F(MainFrameTest, TheDockingBarsStartDockedAndShowWithTheirCommands)
{
    CSizingControlBarCF& manager = m_frame->getVolChannelMngrBar();
    CSizingControlBarCF& editor = m_frame->getTransFunctEditorBar();
    CSizingControlBarCF& options = m_frame->getViewOptionsBar();
    // Docked on the left, one under the other; the volume manager hidden.
    for (CSizingControlBarCF* bar : {&manager, &editor, &options}) {
        ASSERT_NE(bar->m_pDockBar, nullptr);
        EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    }
    EXPECT_EQ(manager.GetDlgCtrlID(), 1561);
    EXPECT_EQ(editor.GetDlgCtrlID(), 1562);
    EXPECT_EQ(options.GetDlgCtrlID(), 1563);
    CString title;
    editor.GetWindowText(title);
    EXPECT_EQ(title, L" Transfer Function Editor");
    EXPECT_FALSE(manager.IsVisible());
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_TRUE(options.IsVisible());

    // The editor and view options toggle and are checked while shown; the
    // volume manager's command waits for a second channel.
    EXPECT_TRUE(update(ID_TRANS_FUNCT_EDITOR).checked);
    m_frame->SendMessage(WM_COMMAND, ID_TRANS_FUNCT_EDITOR);
    EXPECT_FALSE(editor.IsVisible());
    EXPECT_FALSE(update(ID_TRANS_FUNCT_EDITOR).checked);
    m_frame->SendMessage(WM_COMMAND, ID_TRANS_FUNCT_EDITOR);
    EXPECT_TRUE(editor.IsVisible());
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_OPTIONS);
    EXPECT_FALSE(options.IsVisible());
    EXPECT_FALSE(update(ID_VOLUME_MANAGER).enabled);
    loadChannels({true});
    m_frame->SendMessage(UWM_DATASET_LOADED);
    EXPECT_FALSE(manager.IsVisible());
    loadChannels({true});
    EXPECT_TRUE(update(ID_VOLUME_MANAGER).enabled);
    m_frame->SendMessage(UWM_DATASET_LOADED);
    EXPECT_TRUE(manager.IsVisible());
    EXPECT_TRUE(update(ID_VOLUME_MANAGER).checked);
    m_frame->SendMessage(UWM_DATASET_CLEARED);
    EXPECT_FALSE(manager.IsVisible());
}

// Pixels of a window's backing image, in window coordinates, that differ
// from a colour.
int pixelsOtherThan(HWND hwnd, const CRect& area, COLORREF colour)
{
    const QImage* image = platform::windowImage(hwnd);
    if (!image)
        return -1;
    int other = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const QRgb p = image->pixel(x, y);
            other += RGB(qRed(p), qGreen(p), qBlue(p)) != colour ? 1 : 0;
        }
    }
    return other;
}

// The client area of a window in window coordinates.
CRect clientInWindow(CWnd& wnd)
{
    CRect client, window;
    wnd.GetClientRect(&client);
    wnd.ClientToScreen(&client);
    wnd.GetWindowRect(&window);
    client.OffsetRect(-window.left, -window.top);
    return client;
}

// A double click on the flat caption floats the bar: its tool frame shows
// the bar without the docked caption band, and the bar left behind in the
// side fills the room. A double click on the floating bar docks it back.
TEST_F(MainFrameTest, ADoubleClickOnTheCaptionFloatsTheBarWithoutItsBandAndBack)
{
    CSizingControlBarCF& editor = m_frame->getTransFunctEditorBar();
    CSizingControlBarCF& options = m_frame->getViewOptionsBar();
    pump();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CRect docked;
    options.GetWindowRect(&docked);
    // The band runs along the top of a bar docked on the left.
    const CRect band = clientInWindow(options);
    ASSERT_GT(band.top, 12);
    options.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, -6));
    pump();
    ASSERT_TRUE(options.IsFloating());
    EXPECT_EQ(clientInWindow(options).TopLeft(), CPoint(3, 5));
    // Nothing of the band is left in the floating bar: an empty bar is one
    // plain face.
    EXPECT_EQ(pixelsOtherThan(options.m_hWnd, clientInWindow(options), face), 0);

    // The editor took the whole side; where the options bar was, it shows
    // its own plain face.
    CRect editorRect;
    editor.GetWindowRect(&editorRect);
    EXPECT_GE(editorRect.bottom, docked.bottom - 2);
    CRect formerly = docked & editorRect;
    formerly.OffsetRect(-editorRect.left, -editorRect.top);
    formerly &= clientInWindow(editor);
    ASSERT_FALSE(formerly.IsRectEmpty());
    EXPECT_EQ(pixelsOtherThan(editor.m_hWnd, formerly, face), 0);

    options.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    pump();
    EXPECT_FALSE(options.IsFloating());
    ASSERT_NE(options.m_pDockBar, nullptr);
    EXPECT_EQ(options.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(clientInWindow(options).top, band.top);
}

// In a window that fills a 1024 x 768 screen the editor and the view
// options share one column, every dialog whole and the curve above its
// least height; with the volume manager the three do not fit one column,
// and the view options go on in a second one beside a view at least 300
// pixels wide. A taller window has room for one column again, and so has
// the column once the volume manager goes. Where a second column would
// leave the view a sliver (a small window), the bars share the one column
// and the lowest are cut short, their captions in sight. A restart lays
// the bars out as before.
TEST_F(MainFrameTest, BarsThatDoNotFitTheColumnGoOnInASecondOneOnlyWhereTheViewKeepsRoom)
{
    const auto sizeFrame = [&](int width, int height) {
        m_frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
        m_frame->RecalcLayout();
        pump();
    };
    const auto showManager = [&](bool show) {
        if (show)
            loadChannels({true, true});
        send(show ? UWM_DATASET_LOADED : UWM_DATASET_CLEARED);
        pump();
        ASSERT_EQ(m_frame->getVolChannelMngrBar().IsVisible(), show);
    };
    // The left edge of each visible bar (from the frame's client area), in
    // the order manager, editor, view options; each bar inside the client
    // area, with what it keeps in sight inside it: the editor's and the
    // view options' lowest control, the manager's grid heading and first
    // rows.
    const auto lowestControl = [](CWnd& dlg) {
        int lowest = 0;
        for (HWND child = GetWindow(dlg.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            if (IsWindowVisible(child) && GetWindowRect(child, &r))
                lowest = std::max<int>(lowest, r.bottom);
        }
        return lowest;
    };
    const auto gridRows = [&] { return lowestControl(m_frame->getVolChannelMngrDlg()); };
    // With cut, the last bar may be cut short: its caption shows.
    const auto columns = [&](const char* when, bool cut = false) {
        std::vector<int> lefts;
        CRect room;
        m_frame->GetClientRect(&room);
        m_frame->ClientToScreen(&room);
        const std::pair<CControlBar*, std::function<int()>> bars[] = {
            {&m_frame->getVolChannelMngrBar(), gridRows},
            {&m_frame->getTransFunctEditorBar(), [&] { return lowestControl(m_frame->getTransFunctEditorDlg()); }},
            {&m_frame->getViewOptionsBar(), [&] { return lowestControl(m_frame->getViewOptionsBar().getDlg()); }}};
        for (const auto& [bar, inSight] : bars) {
            if (!bar->IsVisible())
                continue;
            CRect window, client;
            bar->GetWindowRect(&window);
            bar->GetClientRect(&client);
            bar->ClientToScreen(&client);
            EXPECT_LE(window.right, room.right) << when;
            EXPECT_LE(client.bottom, room.bottom) << when;
            const int lowest = inSight();
            EXPECT_GT(lowest, client.top) << when;
            // Cut short, a bar still shows its caption.
            if (cut && bar == &m_frame->getViewOptionsBar()) {
                EXPECT_GT(lowest, client.bottom) << when;
            } else if (!cut) {
                EXPECT_LE(lowest, client.bottom) << when;
            }
            EXPECT_LT(window.top, room.bottom) << when;
            lefts.push_back(window.left - room.left);
        }
        // The view keeps its room beside the bars, and the curve its height
        // while the dialogs are whole.
        CRect view;
        m_view->GetWindowRect(&view);
        EXPECT_GE(view.Width(), cut ? 240 : 300) << when;
        CRect curve;
        m_frame->getTransFunctEditorDlg().GetDlgItem(CTransFunctEditorDlg::idCurveWnd)->GetWindowRect(&curve);
        if (!cut) {
            EXPECT_GE(curve.Height(), CTransFunctEditorDlg::minCurveHeight) << when;
        }
        return lefts;
    };

    // What a maximised window has on a 1024 x 768 screen.
    sizeFrame(1024, 749);
    const std::vector<int> oneColumn = columns("at start");
    ASSERT_EQ(oneColumn.size(), 2u);
    EXPECT_EQ(oneColumn[0], oneColumn[1]);
    ASSERT_NO_FATAL_FAILURE(showManager(true));
    const std::vector<int> wrapped = columns("with the manager");
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[0], wrapped[1]);
    EXPECT_GT(wrapped[2], wrapped[1]);

    sizeFrame(1024, 1000);
    EXPECT_EQ(columns("in a taller window"), std::vector<int>(3, wrapped[0]));
    sizeFrame(768, 560);
    const std::vector<int> shared = columns("in a small window", true);
    EXPECT_EQ(shared, std::vector<int>(3, oneColumn[0]));
    sizeFrame(1024, 749);
    EXPECT_EQ(columns("back at the first size"), wrapped);
    ASSERT_NO_FATAL_FAILURE(showManager(false));
    EXPECT_EQ(columns("without the manager"), oneColumn);
    ASSERT_NO_FATAL_FAILURE(showManager(true));
    EXPECT_EQ(columns("with the manager again"), wrapped);

    ASSERT_NO_FATAL_FAILURE(restartApp());
    // The new view draws nothing either.
    viewProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countPaints)));
    sizeFrame(1024, 749);
    EXPECT_EQ(columns("after a restart"), oneColumn);
    ASSERT_NO_FATAL_FAILURE(showManager(true));
    EXPECT_EQ(columns("after a restart, with the manager"), wrapped);
    sizeFrame(768, 560);
    EXPECT_EQ(columns("after a restart, in a small window", true), shared);
}

TEST_F(MainFrameTest, EveryWindowsCommandIsEnabledOnTheToolbarToo)
{
    for (UINT id : {ID_LOAD_VOLUME, ID_SAVE_IMAGE, ID_SHOW_CLIPPING_BOX, ID_SHOW_AXES, ID_STEREO_MODE,
                    ID_RESET_CAMERA, ID_MOVEMENTS, ID_PAGE_LAYOUT, ID_PREFERENCES, static_cast<UINT>(ID_APP_ABOUT)})
        EXPECT_TRUE(update(id, false).enabled) << id;
}

// I3M takes exactly one active channel; VXM one to four of one geometry.
TEST_F(MainFrameTest, ExportsFollowTheActiveChannels)
{
    EXPECT_FALSE(update(ID_EXPORT_I3M).enabled);
    EXPECT_FALSE(update(ID_EXPORT_VXM).enabled);
    loadChannels({true, false});
    EXPECT_TRUE(update(ID_EXPORT_I3M).enabled);
    EXPECT_TRUE(update(ID_EXPORT_VXM).enabled);
    mngr().getVolChannel(1).setActive(true);
    EXPECT_FALSE(update(ID_EXPORT_I3M).enabled);
    EXPECT_TRUE(update(ID_EXPORT_VXM).enabled);
    loadChannels({true, true, true});
    EXPECT_FALSE(update(ID_EXPORT_VXM).enabled) << "five active channels";
}

// On the toolbar the cutting and shape buttons are only shown or hidden.
TEST_F(MainFrameTest, CuttingRulesActOnMenuItemsOnly)
{
    RecordingCmdUI button = update(ID_CUTTING_NONE, false);
    EXPECT_TRUE(button.enabled);
    EXPECT_FALSE(button.checked);
    EXPECT_FALSE(update(ID_SHAPE_BOX, false).checked);
    EXPECT_TRUE(update(ID_SHAPE_BOX).checked);
}

TEST_F(MainFrameTest, CuttingModeCommandsSetTheSelectedChannelAndItsButton)
{
    // Without a selection there is no channel to set.
    command(ID_CUTTING_CUT);
    EXPECT_FALSE(buttonHidden(ID_CUTTING_NONE));

    loadChannels({true, true});
    mngr().select(1);
    command(ID_CUTTING_CLIP);
    EXPECT_EQ(mngr().getVolChannel(1).getCuttingMode(), cuttingClip);
    EXPECT_EQ(mngr().getVolChannel(0).getCuttingMode(), cuttingNone);
    EXPECT_TRUE(buttonHidden(ID_CUTTING_NONE));
    EXPECT_TRUE(buttonHidden(ID_CUTTING_CUT));
    EXPECT_FALSE(buttonHidden(ID_CUTTING_CLIP));

    // Selecting the other channel shows its mode's button.
    send(UWM_VOL_CHANNEL_SELECTED, 0);
    EXPECT_FALSE(buttonHidden(ID_CUTTING_NONE));
    EXPECT_TRUE(buttonHidden(ID_CUTTING_CLIP));
}

TEST_F(MainFrameTest, ChoosingTheCurrentShapeChangesAndRedrawsNothing)
{
    EXPECT_EQ(paintsDuring([&] { command(ID_SHAPE_SPHERE); }), 1);
    const GlCuttingShape* sphere = scene().getCuttingShape();
    EXPECT_EQ(sphere->getType(), 1);
    EXPECT_TRUE(update(ID_SHAPE_SPHERE).checked);
    EXPECT_EQ(paintsDuring([&] { command(ID_SHAPE_SPHERE); }), 0);
    EXPECT_EQ(scene().getCuttingShape(), sphere);
    command(ID_SHAPE_PRISM);
    EXPECT_EQ(scene().getCuttingShape()->getType(), 4);
}

TEST_F(MainFrameTest, TogglesFlipWhatTheyShowAndRedraw)
{
    struct Toggle {
        UINT id;
        std::function<bool()> state;
    };
    const Toggle toggles[] = {
        {ID_SHOW_CLIPPING_BOX, [&] { return scene().getClipPlanes().isVisible(); }},
        {ID_SHOW_CUTTING_SHAPE, [&] { return scene().getCuttingShape()->isVisible(); }},
        // The scale bar comes and goes with the markers.
        {ID_SHOW_SCALE_MARKERS,
         [&] {
             EXPECT_EQ(scene().getScaleBar().isVisible(), GlClipPlanes::getShowScaleMarkers());
             return GlClipPlanes::getShowScaleMarkers();
         }},
        {ID_SHOW_AXES, [&] { return scene().getVolumeAxes().isVisible(); }},
        {ID_STEREO_MODE, [] { return GlView::isStereoMode(); }},
    };
    for (const Toggle& t : toggles) {
        const bool before = t.state();
        EXPECT_EQ(update(t.id).checked, before) << t.id;
        EXPECT_EQ(paintsDuring([&] { command(t.id); }), 1) << t.id;
        EXPECT_EQ(t.state(), !before) << t.id;
        EXPECT_EQ(update(t.id).checked, !before) << t.id;
        command(t.id);
        EXPECT_EQ(t.state(), before) << t.id;
    }
}

TEST_F(MainFrameTest, ModeCommandsChangeTheModesAndRefreshOnlyOnAChange)
{
    loadChannels({true});
    EXPECT_EQ(paintsDuring([&] { command(ID_BLEND_MIP); }), 1);
    EXPECT_EQ(m_app->getBlendMode(), 2);
    EXPECT_EQ(paintsDuring([&] { command(ID_BLEND_MIP); }), 0);
    command(ID_BLEND_MINIP);
    EXPECT_EQ(m_app->getBlendMode(), 3);
    command(ID_BLEND_VOLUME);

    command(ID_LIGHTING_SURFACE);
    command(ID_LIGHTING_SHADOWS);
    EXPECT_EQ(m_app->getIllumMode(), IllumMode(0b011));
    command(ID_MOVE_LIGHT);
    EXPECT_EQ(m_app->getInteractionMode(), 2);
    EXPECT_EQ(paintsDuring([&] { command(ID_MOVE_LIGHT); }), 0);
    command(ID_MOVE_CAMERA);
    EXPECT_EQ(m_app->getInteractionMode(), 0);
}

// A command its update rule disables is not carried out, from the menu or
// a key alike.
TEST_F(MainFrameTest, DisabledCommandsAreNotCarriedOut)
{
    loadChannels({true, true});
    command(ID_BLEND_MIP);
    EXPECT_EQ(m_app->getBlendMode(), 0);
    command(ID_MOVE_LIGHT);
    EXPECT_EQ(m_app->getInteractionMode(), 1);
}

TEST_F(MainFrameTest, AcceleratorsReachTheFrameWhileTheViewHasTheFocus)
{
    m_view->SetFocus();
    pump();
    ASSERT_EQ(GetFocus(), m_view->m_hWnd);
    auto chord = [&](UINT modifier, UINT key) {
        platform::keyInput(modifier, true, false);
        platform::keyInput(key, true, false);
        platform::keyInput(key, false, false);
        platform::keyInput(modifier, false, false);
        pump();
    };
    const bool box = scene().getClipPlanes().isVisible();
    chord(VK_CONTROL, 'C');
    EXPECT_NE(scene().getClipPlanes().isVisible(), box);
    const bool shape = scene().getCuttingShape()->isVisible();
    chord(VK_MENU, 'C');
    EXPECT_NE(scene().getCuttingShape()->isVisible(), shape);
    chord(VK_CONTROL, 'T');
    EXPECT_TRUE(GlClipPlanes::getShowScaleMarkers());
}

// The view handles Alt with a step key itself and passes every other Alt
// key on: the menu's letters and Alt+F4 work while it has the focus.
TEST_F(MainFrameTest, MenuLettersAndAltF4WorkWhileTheViewHasTheFocus)
{
    m_view->SetFocus();
    pump();
    ASSERT_EQ(GetFocus(), m_view->m_hWnd);
    auto altChord = [&](UINT key, const std::wstring& text) {
        platform::keyInput(VK_MENU, true, false);
        platform::keyInput(key, true, false, text);
        platform::keyInput(key, false, false);
        platform::keyInput(VK_MENU, false, false);
        pump();
    };
    altChord('A', L"a");
    auto* bar = platform::windowWidget(m_frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text(), QString("&Actions"));
    bar->activeAction()->menu()->close();
    pump();

    const HWND frame = m_frame->m_hWnd;
    altChord(VK_F4, {});
    EXPECT_FALSE(IsWindow(frame));
    if (!IsWindow(frame)) {
        m_frame = nullptr;
        m_view = nullptr;
    }
}

// Help Topics and F1 ask for the help file's contents; Shift+F1 and a click
// on the view ask for the view's topic. No help file is shipped, so each
// request tells the user that no help is installed, in those words alone (the
// help file's name means nothing to the user); an observer sees where the
// requests went.
TEST_F(MainFrameTest, HelpCommandsAskTheHelpFileForContentsOrTheClickedWindowsTopic)
{
    platform::MessageBoxCapture boxes;
    auto noHelpBoxes = [&] {
        std::size_t n = 0;
        for (const platform::MessageBoxRequest& box : boxes.shown())
            n += box.text == L"No help is installed." ? 1 : 0;
        return n;
    };
    std::vector<platform::HelpRequest> requests;
    const platform::HelpObserver previous =
        platform::setHelpObserver([&](const platform::HelpRequest& r) { requests.push_back(r); });
    const std::wstring helpFile = m_app->m_pszHelpFilePath;
    ASSERT_TRUE(helpFile.ends_with(L".CHM"));
    for (UINT id : {static_cast<UINT>(ID_HELP_FINDER), static_cast<UINT>(ID_CONTEXT_HELP),
                    static_cast<UINT>(ID_HELP)}) {
        EXPECT_TRUE(update(id).enabled) << id;
        EXPECT_TRUE(update(id, false).enabled) << id;
    }

    command(ID_HELP_FINDER);
    m_view->SetFocus();
    pump();
    platform::keyInput(VK_F1, true, false);
    platform::keyInput(VK_F1, false, false);
    pump();
    ASSERT_EQ(requests.size(), 2u);
    for (const platform::HelpRequest& r : requests) {
        EXPECT_TRUE(r.html);
        EXPECT_EQ(r.helpFile, helpFile);
        EXPECT_EQ(r.command, HH_DISPLAY_TOPIC);
    }
    EXPECT_EQ(noHelpBoxes(), 2u);

    // The click waits in the queue when context-help mode starts.
    requests.clear();
    RECT view;
    m_view->GetWindowRect(&view);
    const POINT inView{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    platform::mouseInput(inView, platform::MouseAction::Move, platform::MouseButton::None);
    platform::mouseInput(inView, platform::MouseAction::Press, platform::MouseButton::Left);
    platform::mouseInput(inView, platform::MouseAction::Release, platform::MouseButton::Left);
    command(ID_CONTEXT_HELP);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 98333u);
    EXPECT_FALSE(update(ID_CONTEXT_HELP).checked);
    EXPECT_EQ(noHelpBoxes(), 3u);

    // Esc leaves the mode without help.
    requests.clear();
    platform::keyInput(VK_ESCAPE, true, false);
    command(ID_CONTEXT_HELP);
    platform::keyInput(VK_ESCAPE, false, false);
    pump();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(noHelpBoxes(), 3u);
    EXPECT_EQ(GetCapture(), nullptr);
    platform::setHelpObserver(previous);
}

TEST_F(MainFrameTest, TheDropDownListsTheShapeItemsWithTheirStates)
{
    scene().getCuttingShape()->setVisible(true);
    loadChannels({true});
    CToolBar& toolBar = m_frame->getToolBar();
    // What the open menu holds, read while it is up; then it is closed.
    std::vector<std::wstring> texts;
    UINT showState = 0;
    UINT sphereState = 0;
    UINT noneState = 0;
    QTimer::singleShot(0, [&] {
        CMenu* menu = m_frame->getDropDownMenu();
        if (menu) {
            for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
                CString text;
                menu->GetMenuString(i, text, MF_BYPOSITION);
                texts.emplace_back(text);
            }
            showState = menu->GetMenuState(ID_SHOW_CUTTING_SHAPE, MF_BYCOMMAND);
            sphereState = menu->GetMenuState(ID_SHAPE_SPHERE, MF_BYCOMMAND);
            noneState = menu->GetMenuState(ID_CUTTING_NONE, MF_BYCOMMAND);
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(popup, &escape);
        }
    });
    NMTOOLBAR info;
    info.hdr.hwndFrom = toolBar.m_hWnd;
    info.hdr.idFrom = AFX_IDW_TOOLBAR;
    info.hdr.code = TBN_DROPDOWN;
    info.iItem = static_cast<int>(ID_CUTTING_NONE);
    toolBar.GetItemRect(toolBar.CommandToIndex(ID_CUTTING_NONE), &info.rcButton);
    send(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&info));

    const std::vector<std::wstring> expected = {
        L"Show Cutting/Clipping &Shape\tAlt+C", L"", L"&No Cutting/Clipping", L"&Cutting", L"C&lipping", L"",
        L"&Box", L"&Sphere", L"C&ylinder", L"&Wedge", L"&Prism", L"", L"&Reset Shape"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(showState & MF_CHECKED);
    EXPECT_FALSE(sphereState & MF_CHECKED);
    EXPECT_TRUE(noneState & MF_CHECKED);
    EXPECT_FALSE(noneState & MF_GRAYED);
    EXPECT_EQ(m_frame->getDropDownMenu(), nullptr);
}

TEST_F(MainFrameTest, TheFpsMessageShowsTenthsOfItsNumber)
{
    send(UWM_FPS, 123);
    EXPECT_EQ(pane(6), L" FPS:  12.3");
    send(UWM_FPS, 0);
    EXPECT_EQ(pane(6), L" FPS:   0.0");
}

TEST_F(MainFrameTest, AFailedMessageIsShownWithItsTextAndTheProgramGoesOn)
{
    // Messages posted with a bad channel index and a bad plane type, taken by
    // the application's own loop.
    loadChannels({true, true});
    platform::MessageBoxCapture boxes;
    m_frame->PostMessage(UWM_VOL_CHANNEL_SELECTED, 7);
    m_frame->PostMessage(UWM_HIGHLIGHT_PLANE, 1, 5);
    m_frame->PostMessage(UWM_FPS, 250);
    pump();
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find(L"VolChannelMngr::select() : volChannel idx out of range."), std::wstring::npos);
    EXPECT_NE(shown[1].text.find(L"unexpected value for planeType."), std::wstring::npos);
    EXPECT_TRUE(IsWindow(m_frame->m_hWnd));
    EXPECT_EQ(pane(6), L" FPS:  25.0");
    EXPECT_EQ(mngr().getSelected(), 0);
}

TEST_F(MainFrameTest, LoadAndClearMessagesSetTitleAndDataSize)
{
    loadChannels({true});
    send(UWM_DATASET_LOADED);
    EXPECT_EQ(std::wstring(m_frame->GetActiveDocument()->GetTitle()), L"scan");
    EXPECT_EQ(pane(2), L" Data: ( 512,  480, 1200)   Actual: ( 256,  240,  600)");
    mngr().clear();
    send(UWM_DATASET_CLEARED);
    EXPECT_EQ(std::wstring(m_frame->GetActiveDocument()->GetTitle()), L"< No Data Loaded >");
    EXPECT_EQ(pane(2), L"");
}

TEST_F(MainFrameTest, HighlightMessagesReachTheirPlaneTypeOnly)
{
    send(UWM_HIGHLIGHT_PLANE, 3, 0);
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), 3);
    send(UWM_HIGHLIGHT_PLANE, 2, 1);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), 2);
    EXPECT_TRUE(refused(UWM_HIGHLIGHT_PLANE, 5, 2));
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), 3);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), 2);
    EXPECT_TRUE(refused(UWM_RESET_HIGHLIGHT_PLANE, 0, 2));
    send(UWM_RESET_HIGHLIGHT_PLANE, 0, 0);
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), -1);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), 2);
}

TEST_F(MainFrameTest, ChannelMessagesChangeTheChannelsAndRedrawOnlyOnAChange)
{
    loadChannels({true, false});
    EXPECT_EQ(paintsDuring([&] { send(UWM_VOL_CHANNEL_ACTIVE, 0, 1); }), 0);
    EXPECT_EQ(paintsDuring([&] { send(UWM_VOL_CHANNEL_ACTIVE, 1, 1); }), 1);
    EXPECT_TRUE(mngr().getVolChannel(1).isActive());
    EXPECT_EQ(paintsDuring([&] { send(UWM_ALL_VOL_CHANNELS_ACTIVE); }), 0);
    send(UWM_ALL_VOL_CHANNELS_INACTIVE);
    EXPECT_EQ(mngr().getNrActiveVolChannels(), 0);
    EXPECT_TRUE(refused(UWM_VOL_CHANNEL_ACTIVE, 7, 1));

    // The label string belongs to the frame, changed or not.
    send(UWM_VOL_CHANNEL_LABEL, 1, reinterpret_cast<LPARAM>(new std::wstring(L"bone")));
    EXPECT_EQ(mngr().getVolChannel(1).getLabel(), L"bone");
    EXPECT_EQ(paintsDuring([&] {
                  send(UWM_VOL_CHANNEL_LABEL, 1, reinterpret_cast<LPARAM>(new std::wstring(L"bone")));
              }),
              0);

    // Also when the index is bad.
    EXPECT_TRUE(refused(UWM_VOL_CHANNEL_LABEL, 9, reinterpret_cast<LPARAM>(new std::wstring(L"lost"))));

    send(UWM_VOL_CHANNEL_CUTTING_MODE, 1, cuttingCut);
    EXPECT_EQ(mngr().getVolChannel(1).getCuttingMode(), cuttingCut);
    // A mode the grid could not name changes nothing and draws nothing.
    for (LPARAM bad : {LPARAM(-1), LPARAM(3)})
        EXPECT_EQ(paintsDuring([&] { send(UWM_VOL_CHANNEL_CUTTING_MODE, 1, bad); }), 0);
    EXPECT_EQ(mngr().getVolChannel(1).getCuttingMode(), cuttingCut);
    send(UWM_VOL_CHANNEL_SELECTED, 1);
    EXPECT_EQ(mngr().getSelected(), 1);
    EXPECT_FALSE(buttonHidden(ID_CUTTING_CUT));

    send(UWM_ALL_VOL_CHANNELS_ACTIVE);
    send(UWM_TOGGLE_CUTTING_MODES);
    EXPECT_EQ(mngr().getVolChannel(0).getCuttingMode(), cuttingNone);
    EXPECT_EQ(mngr().getVolChannel(1).getCuttingMode(), cuttingNone);
}

// Each message reaches a handler of the frame, which refreshes its pane
// (none: a tool window not there yet); nothing draws the view, neither at
// once nor later.
TEST_F(MainFrameTest, MessagesForWindowsNotShownNeverRedraw)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        int pane;  // -1: none
        const wchar_t* text;
    };
    const Case cases[] = {
        {UWM_TRANS_FUNCT_RANGE_CHANGED, 0, -1, nullptr},
        {UWM_LIGHT_MOVED, 0, -1, nullptr},
        {UWM_LIGHT_SOURCE_CHANGED, 0, -1, nullptr},
        {UWM_CAMERA_POS_CHANGED, 0, 3, L" Cam. pos.: ( 0.00,  0.00,  4.00)"},
        {UWM_FPS, 123, 6, L" FPS:  12.3"},
    };
    for (const Case& c : cases) {
        if (c.pane >= 0)
            m_frame->getStatusBar().SetPaneText(c.pane, L"");
        const int paints = paintsDuring([&] {
            LRESULT result = 0;
            EXPECT_TRUE(m_frame->OnWndMsg(c.message, c.wParam, 0, &result)) << "no handler";
            pump();
        });
        EXPECT_EQ(paints, 0) << std::hex << c.message;
        if (c.pane >= 0) {
            EXPECT_EQ(pane(c.pane), c.text) << std::hex << c.message;
        }
    }
}

TEST_F(MainFrameTest, StepMovesMoveTheTargetAndRedraw)
{
    const CglXYZ<float> before = scene().getVolume().getTranslation();
    EXPECT_EQ(paintsDuring([&] { send(UWM_STEP_MOVE, 'R', 0); }), 1);
    EXPECT_NE(scene().getVolume().getTranslation().x, before.x);
    send(UWM_OBJECT_POS_CHANGED);
    EXPECT_NE(pane(5), L" Obj. pos.: ( 0.00,  0.00,  0.00)");
}

// A dropped file is opened as a dataset: this one is refused for its
// extension, which only the dataset opening reports.
TEST_F(MainFrameTest, DroppedFilesAreOpenedAsDatasets)
{
    dravo::test::TempDir dir;
    const std::filesystem::path file = dir / "notes.xyz";
    std::ofstream(file) << "text";
    platform::MessageBoxCapture boxes;
    CRect client;
    m_view->GetClientRect(&client);
    POINT at{client.Width() / 2, client.Height() / 2};
    ClientToScreen(m_view->m_hWnd, &at);
    ASSERT_TRUE(platform::dropFiles(at, {file.wstring()}));
    pump();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find(L"('xyz') is not supported"), std::wstring::npos);
}

// The welcome page comes with a newer major or minor version only, and the
// launch is recorded either way.
TEST(MainFrameLaunch, OpensTheWelcomePageOnceForANewerVersion)
{
    VersionInfo info{};
    readVersionInfo(info, nullptr);
    const DWORD running = info.fixedFileInfo.dwProductVersionMS;
    ASSERT_NE(running, 0u);
    dravo::test::FreshRegistry registry;
    std::vector<std::wstring> pages;
    platform::setHelpObserver([&](const platform::HelpRequest& request) { pages.push_back(request.helpFile); });
    auto launch = [](LPCWSTR helpFile) {
        CVolRenderApp app;
        if (helpFile)
            app.m_pszHelpFilePath = helpFile;
        ASSERT_TRUE(app.InitInstance());
        app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        app.ExitInstance();
    };
    // Without a help file there is no page, and no message about it.
    platform::MessageBoxCapture boxes;
    writeSettingsInt(L"LastLaunch", L"HighestVersionMS", static_cast<int>(running - 1));
    launch(nullptr);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(static_cast<DWORD>(readSettingsInt(L"LastLaunch", L"HighestVersionMS", 0)), running);

    // With one, a newer version asks it for the page once.
    const dravo::test::TempDir dir;
    const std::wstring helpFile = (dir / "Dravo.CHM").wstring();
    dravo::test::writeFile(dir / "Dravo.CHM", "help");
    writeSettingsInt(L"LastLaunch", L"HighestVersionMS", static_cast<int>(running - 1));
    launch(helpFile.c_str());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], helpFile + L"::/welcomeScreen_direct.htm>welcomeScreen");
    launch(helpFile.c_str());
    EXPECT_EQ(pages.size(), 1u);
    platform::setHelpObserver({});
}

// Closing keeps the window rectangle and the bar layout, which the next
// start restores.
TEST(MainFrameLayout, SurvivesARestart)
{
    dravo::test::FreshRegistry registry;
    {
        CVolRenderApp app;
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        frame->SetWindowPos(nullptr, 60, 70, 700, 520, SWP_NOZORDER);
        frame->ShowControlBar(&frame->getToolBar(), FALSE, FALSE);
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        app.ExitInstance();
    }
    EXPECT_EQ(readSettingsInt(L"MainWnd", L"LeftWindowPosition", 0), 60);
    EXPECT_EQ(readSettingsInt(L"MainWnd", L"BottomWindowPosition", 0), 590);
    CVolRenderApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    CRect rect;
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(60, 70, 760, 590));
    EXPECT_FALSE(frame->getToolBar().IsVisible());
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    app.ExitInstance();
}

} // namespace
