/*
 * Tests the transfer function editor by driving it with the messages a user's mouse and keyboard
 * would send. The curve window is tested alone on channel 0's function, and the editor dialog is
 * tested on a fake host that owns two channels: 8-bit data and 16-bit data. FakeHost supplies the
 * channels and counts drag callbacks, and Recorder is the top-level parent that counts
 * UWM_TRANS_FUNCT_CHANGED notifications. The curve window reads time through fakeTicks, so the
 * tests set the clock by changing s_now. Context menus are closed by a zero-delay Qt timer that
 * finds the open popup and sends it a key.
 */
#include "CTransFunctEditorDlg.h"

#include "CMenu.h"
#include "ColorDialog.h"
#include "MessageApi.h"
#include "MessageBoxCapture.h"
#include "TestSupport.h"
#include "TransFunctEditorHost.h"
#include "TransFunctFile.h"
#include "TransFunctMessages.h"
#include "UserSettings.h"
#include "VolChannelMngr.h"
#include "Win32.h"
#include "WindowApi.h"
#include "XMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

using dravo::test::TempDir;
using dravo::test::writeFile;
using Knots = std::vector<TransFunctTransform::Knot>;

// Size of the curve window. Marker pixels run from x 0 to 399 and from y 0 to 199, and a press at
// (x, y) maps to the knot (x / 399, 1 - y / 199).
constexpr int kWidth = 400;
constexpr int kHeight = 200;

// Host the editor and curve window call back into. It counts the drag start and end callbacks so
// tests can tell which presses count as a render interaction, and it ignores the range callbacks.
class FakeHost : public TransFunctEditorHost {
public:
    // Adds an 8-bit set and a 16-bit set, then selects index 0 in the manager.
    FakeHost()
    {
        addSet(1);
        addSet(2);
        mngr.select(0);
    }
    VolChannelMngr& getVolChannelMngr() override { return mngr; }
    int getBlendMode() const override { return blendMode; }
    UserSettings& getUserSettings() override { return settings; }
    std::wstring getDatasetName() const override { return L"sample"; }
    void curveDragStarted() override { ++dragsStarted; }
    void curveDragEnded() override { ++dragsEnded; }
    void rangeChanging() override {}
    void rangeChangeEnded() override {}
    void rangeReset() override {}

    // Tests edit this function directly and read it back after UI actions to see what those
    // actions changed.
    TransferFunction& transFunct(int idx) { return mngr.getVolChannel(idx).getTransFunct(); }

    VolChannelMngr mngr;
    UserSettings settings;
    // At 0 the editor lists every curve; tests set 2 to see it fall back to the opacity curve and
    // draw a black preview.
    int blendMode = 0;
    int dragsStarted = 0;
    int dragsEnded = 0;

private:
    // Each set holds one active 4 x 4 x 4 channel with unit voxels. Its four-bin histogram is the
    // same one that show() passes to the curve window.
    void addSet(int bytesPerVoxel)
    {
        VolumeGeometryInfo geometry;
        geometry.bytesPerVoxel = bytesPerVoxel;
        geometry.dims = CglXYZ<std::int32_t>(4, 4, 4);
        geometry.voxelSize = CglXYZ<float>(1.0f, 1.0f, 1.0f);
        VolChannel channel{VolFileInfo{}};
        channel.setActive(true);
        channel.getHistogram() = {1, 50, 200, 7};
        mngr.addSet(VolChannelSet(channel, geometry));
    }
};

// A top-level window that counts the change notifications of its children.
class Recorder : public CWnd {
public:
    // A visible popup window, so the curve window and the dialog have a real parent to send their
    // change notifications to.
    Recorder()
    {
        CreateEx(0, AfxRegisterWndClass(0), L"recorder", WS_POPUP | WS_VISIBLE, 0, 0, 640, 700, nullptr, nullptr);
    }
    ~Recorder() override { DestroyWindow(); }
    int changes = 0;

protected:
    // Counts each change notification. Tests compare the count before and after an action to check
    // whether that action notified.
    LRESULT onChanged(WPARAM, LPARAM)
    {
        ++changes;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Recorder, CWnd)
    ON_MESSAGE(UWM_TRANS_FUNCT_CHANGED, onChanged)
END_MESSAGE_MAP()

DWORD s_now = 0;
// Installed as the curve window's tick source, so the throttling test can advance time in 10 ms
// steps without waiting.
DWORD fakeTicks()
{
    return s_now;
}

// Dispatches every queued message until the queue is empty, so posted menu commands, repaints and
// focus changes have run before the test checks.
void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Packs client coordinates as signed 16-bit words, so points left of or below the window arrive as
// the window would receive them. For example, -300 becomes the word 0xFED4.
LPARAM at(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// The curve window alone, 400 x 200 pixels, on channel 0's function.
class CurveWndTest : public ::testing::Test {
protected:
    // Clears the class-wide drag state so a drag left open by an earlier test cannot carry over.
    // It installs the fake clock before the window exists, so the window never reads a real tick.
    void SetUp() override
    {
        CTransFunctWnd::resetDragState();
        CTransFunctWnd::setTickSource(&fakeTicks);
        s_now = 100000;
        wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, recorder.m_hWnd,
                     nullptr);
        wnd.setHost(&host);
    }
    // Clears the tick source before the window is destroyed, so later tests do not keep reading
    // s_now.
    void TearDown() override
    {
        CTransFunctWnd::setTickSource(nullptr);
        wnd.DestroyWindow();
    }
    TransferFunction& tf() { return host.transFunct(0); }
    Knots opacity() { return tf().getTransform(TransferFunction::Opacity)->getKnots(); }
    // Loads the function's current knots into the window. Tests call it again after every setKnots
    // so that the markers match the knots.
    void show(int type = TransferFunction::Opacity) { wnd.setTransFunct(&tf(), {1, 50, 200, 7}, type); }
    // Sent synchronously, so the knots and markers have already changed when the call returns.
    void down(int x, int y) { wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
    void move(int x, int y) { wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(x, y)); }
    void up(int x, int y) { wnd.SendMessage(WM_LBUTTONUP, 0, at(x, y)); }
    // The order a double click produces: down, up, then WM_LBUTTONDBLCLK in place of the second
    // down, then up.
    void doubleClick(int x, int y)
    {
        down(x, y);
        up(x, y);
        wnd.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(x, y));
        up(x, y);
    }
    // Asks the window for its context menu as the desktop does (at a screen
    // point, or at (-1, -1) from the keyboard), then closes the open menu
    // with Escape, or with Return on the command given, and runs what that
    // posted. Gives the screen point at which the menu showed, (-1, -1)
    // when none did.
    CPoint contextMenu(CPoint screen, UINT command = 0)
    {
        // Shared with the timer lambda, which writes the menu position. It stays (-1, -1) when no
        // popup is active when the timer fires.
        auto shown = std::make_shared<CPoint>(-1, -1);
        // The timer is queued before the menu is requested, so it fires from inside the menu's
        // event loop, while the popup is the active popup widget.
        QTimer::singleShot(0, [shown, command] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *shown = CPoint(menu->pos().x(), menu->pos().y());
            // Selects the action whose data equals the command, so Return triggers it. A command
            // of 0 selects nothing, and Escape is sent instead.
            for (QAction* action : menu->actions())
                if (command && action->data().toUInt() == command)
                    menu->setActiveAction(action);
            QKeyEvent key(QEvent::KeyPress, command ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(menu, &key);
        });
        // As the desktop sends it: the window's own handle in WPARAM, and either a screen point or
        // (-1, -1) for a keyboard request in LPARAM.
        wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd), at(screen.x, screen.y));
        // Runs whatever the chosen menu entry posted before the shown point is returned.
        pump();
        return *shown;
    }
    CPoint toScreen(CPoint client)
    {
        wnd.ClientToScreen(&client);
        return client;
    }

    FakeHost host;
    Recorder recorder;
    CTransFunctWnd wnd;
};

// A marker within 5 pixels in x gives its own index. yHit also requires being within 5 pixels in
// y. A point between markers gives the index of the marker to its left, and a point right of the
// last marker gives an index equal to the marker count.
TEST(TransFunctWndHitTest, PointsAgainstMarkers)
{
    const std::vector<CPoint> markers{{0, 199}, {100, 50}, {399, 0}};
    struct Case {
        CPoint point;
        std::size_t index;
        bool between;
        bool yHit;
    };
    const Case cases[] = {
        {{3, 120}, 0, false, false},  // near the first marker in x only
        {{4, 196}, 0, false, true},   // on it
        {{50, 10}, 0, true, false},   // between the first two
        {{5, 0}, 0, false, false},    // still within the tolerance in x
        {{6, 0}, 0, true, false},     // just past it
        {{95, 55}, 1, false, true},   // on the middle marker
        {{105, 45}, 1, false, true},
        {{106, 45}, 1, true, false},
        {{394, 3}, 2, false, true},   // the last marker
        {{393, 3}, 1, true, false},
        {{400, 0}, 3, false, false},  // right of the last marker: nothing
    };
    for (const Case& c : cases) {
        const CTransFunctWnd::Hit hit = CTransFunctWnd::hitTest(markers, c.point);
        EXPECT_EQ(hit.index, c.index) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.between, c.between) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.yHit, c.yHit) << c.point.x << "," << c.point.y;
    }
}

// An opacity curve starts with two markers at the corners: knot (0, 0) at the bottom left and knot
// (1, 1) at the top right.
TEST_F(CurveWndTest, PressInsertsBetweenAndMovesMarkersAtOnce)
{
    show();
    ASSERT_EQ(wnd.getMarkers(), (std::vector<CPoint>{{0, 199}, {399, 0}}));
    down(200, 100);
    EXPECT_EQ(wnd.getSelected(), 1);
    up(200, 100);
    ASSERT_EQ(opacity().size(), 3u);
    // The press at (200, 100) gives the knot (200 / 399, 1 - 100 / 199), which is about (0.501,
    // 0.497).
    EXPECT_NEAR(opacity()[1].first, 200.0f / 399.0f, 1e-6);
    EXPECT_NEAR(opacity()[1].second, 1.0f - 100.0f / 199.0f, 1e-6);
    EXPECT_EQ(host.dragsStarted, 0) << "a press that creates a marker is no render interaction";

    // Within 5 pixels in x at any height: the marker jumps to the press.
    down(203, 20);
    EXPECT_EQ(host.dragsStarted, 1);
    up(203, 20);
    EXPECT_EQ(host.dragsEnded, 1);
    EXPECT_EQ(wnd.getMarkers()[1], CPoint(203, 20));
    // The end markers take only the press's height.
    down(4, 150);
    up(4, 150);
    EXPECT_FLOAT_EQ(opacity()[0].first, 0.0f);
    EXPECT_NEAR(opacity()[0].second, 1.0f - 150.0f / 199.0f, 1e-6);
    EXPECT_EQ(wnd.getMarkers()[0], CPoint(0, 150));
}

TEST_F(CurveWndTest, InsertTooCloseToAKnotIsRefused)
{
    show();
    wnd.setRange(0.0f, 0.01f); // 0.001 is about 40 pixels here
    down(20, 100);
    up(20, 100);
    EXPECT_EQ(opacity().size(), 2u);
    EXPECT_EQ(wnd.getSelected(), -1);
}

TEST_F(CurveWndTest, DragStopsShortOfNeighboursAndEndsMoveOnlyVertically)
{
    struct Case {
        float lo, hi;
        Knots knots;
        int pressX;
        int expectedX; // after a drag far to the left
    };
    const Case cases[] = {
        {0.0f, 1.0f, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, 200, 1},                         // d = 1
        {0.4f, 0.5f, {{0, 0}, {0.42f, 0.5f}, {0.45f, 0.5f}, {1, 1}}, 199, 80 + 4},  // d = 4
    };
    for (const Case& c : cases) {
        tf().getTransform(TransferFunction::Opacity)->setKnots(c.knots);
        show();
        wnd.setRange(c.lo, c.hi);
        const CPoint pressed = wnd.getMarkers()[c.knots.size() - 2];
        ASSERT_EQ(pressed.x, c.pressX);
        down(pressed.x, pressed.y);
        move(-300, pressed.y);
        EXPECT_EQ(wnd.getMarkers()[c.knots.size() - 2].x, c.expectedX) << c.lo << ".." << c.hi;
        // Dragging far below the window clamps the marker to the bottom row. The release 20 pixels
        // below the window is close enough that the knot is kept.
        move(-300, 10000);
        EXPECT_EQ(wnd.getMarkers()[c.knots.size() - 2].y, kHeight - 1);
        up(-300, kHeight + 20);
    }
    // The last marker follows the mouse up and down only.
    show();
    wnd.setRange(0.0f, 1.0f);
    // Pressing the last marker and dragging it to x 100 leaves it at x 399; only its y follows the
    // mouse.
    down(399, 0);
    move(100, 80);
    up(100, 80);
    EXPECT_EQ(wnd.getMarkers().back(), CPoint(399, 80));
    EXPECT_FLOAT_EQ(opacity().back().first, 1.0f);
}

TEST_F(CurveWndTest, MarkersGoWhenDroppedFarOutsideOrDoubleClicked)
{
    tf().getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    show();
    const CPoint middle = wnd.getMarkers()[1];
    // 40 pixels below the window: kept at the edge.
    down(middle.x, middle.y);
    move(middle.x, kHeight - 1 + 40);
    up(middle.x, kHeight - 1 + 40);
    ASSERT_EQ(opacity().size(), 3u);
    EXPECT_FLOAT_EQ(opacity()[1].second, 0.0f);
    // 60 pixels below: removed.
    down(middle.x, kHeight - 1);
    move(middle.x, kHeight - 1 + 60);
    up(middle.x, kHeight - 1 + 60);
    EXPECT_EQ(opacity().size(), 2u);

    tf().getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    show();
    // The double clicks land on the two end markers, which are never removed.
    doubleClick(0, kHeight - 1);
    doubleClick(kWidth - 1, 0);
    EXPECT_EQ(opacity().size(), 3u) << "the end markers are never removed";
    doubleClick(middle.x, middle.y);
    EXPECT_EQ(opacity().size(), 2u);
    EXPECT_EQ(wnd.getMarkers().size(), 2u);
}

// A menu asked for from the keyboard opens at the marker last pressed, else
// at the window's corner, on the screen where the window lies; a click on
// the window gives it the keys for that.
TEST_F(CurveWndTest, AMenuFromTheKeyboardOpensAtTheMarkerLastPressed)
{
    // Both windows are moved away from the origin, so client and screen coordinates differ and
    // toScreen() is actually tested.
    recorder.MoveWindow(30, 40, 640, 700);
    wnd.MoveWindow(20, 10, kWidth, kHeight);
    tf().getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    show();
    const CPoint keyboard(-1, -1);
    // No marker has been pressed yet, so the keyboard menu opens at the client origin, given in
    // screen coordinates.
    EXPECT_EQ(contextMenu(keyboard), toScreen(CPoint(0, 0)));
    const CPoint middle = wnd.getMarkers()[1];
    down(middle.x, middle.y);
    up(middle.x, middle.y);
    // The press also gives the curve window the keyboard focus, which is where a keyboard menu
    // request would come from.
    EXPECT_EQ(::GetFocus(), wnd.GetSafeHwnd());
    EXPECT_EQ(contextMenu(keyboard), toScreen(middle));
    // The mouse's menu opens where the mouse is.
    EXPECT_EQ(contextMenu(toScreen(CPoint(300, 150))), toScreen(CPoint(300, 150)));
}

// The first click after the menu closed, with Escape or by a choice, acts
// like any other: between markers it adds one.
TEST_F(CurveWndTest, TheFirstClickAfterTheMenuActs)
{
    // 0 means closing the menu with Escape; the two commands close it by choosing an entry.
    const UINT closings[] = {0, CTransFunctWnd::cmdUseSplines, CTransFunctWnd::cmdLogHistogram};
    for (const UINT command : closings) {
        tf().getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {1, 1}});
        show();
        ASSERT_NE(contextMenu(toScreen(CPoint(100, 20))), CPoint(-1, -1)) << "no menu opened";
        // After the menu closes, the mouse state is idle again, so the next press is handled as a
        // fresh click.
        EXPECT_EQ(wnd.getMouseState(), CTransFunctWnd::idle) << "closed by " << command;
        down(200, 50);
        up(200, 50);
        EXPECT_EQ(opacity().size(), 3u) << "the first click after the menu closed by " << command;
    }
}

// One second of moves every 10 ms: the press, about every 100 ms, and the
// release notify.
TEST_F(CurveWndTest, DragNotifiesAtMostEvery100Milliseconds)
{
    tf().getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    show();
    const CPoint middle = wnd.getMarkers()[1];
    down(middle.x, middle.y);
    // The press itself notifies once.
    EXPECT_EQ(recorder.changes, 1);
    // 100 moves at 10 ms each span 1000 ms, so throttling to one notification per 100 ms gives 10
    // notifications.
    for (int i = 1; i <= 100; ++i) {
        s_now += 10;
        move(middle.x, 20 + i % 50);
    }
    EXPECT_EQ(recorder.changes, 1 + 10);
    up(middle.x, 50);
    EXPECT_EQ(recorder.changes, 1 + 10 + 1);
    // The last move has i = 100, so y = 20 + 0 = 20, and the knot's opacity is 1 - 20 / 199.
    EXPECT_NEAR(opacity()[1].second, 1.0f - 20.0f / 199.0f, 1e-6) << "the function follows every move";
}

// The entries present in the context menu, and their states.
struct MenuState {
    bool present;
    bool grayed;
    bool checked;
};
// GetMenuState returns -1 when the id is absent from the first submenu. Otherwise the grayed and
// checked flags are read from the returned state bits.
MenuState stateOf(CMenu& menu, UINT id)
{
    const UINT state = menu.GetSubMenu(0)->GetMenuState(id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1))
        return {false, false, false};
    return {true, (state & MF_GRAYED) != 0, (state & MF_CHECKED) != 0};
}

// (100, 20) lies between markers, so there is no remove entry. In VA mode there is no RGB entry.
// Splines and the log histogram are checked by default.
TEST_F(CurveWndTest, ContextMenuEntriesFollowThePointAndTheMode)
{
    tf().getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    show();
    {
        CMenu menu;
        ASSERT_TRUE(wnd.buildContextMenu(CPoint(100, 20), menu));
        EXPECT_FALSE(stateOf(menu, CTransFunctWnd::cmdRemoveMarker).present);
        EXPECT_FALSE(stateOf(menu, CTransFunctWnd::cmdRgbFromColor).present) << "VA has no RGB markers";
        EXPECT_TRUE(stateOf(menu, CTransFunctWnd::cmdUseSplines).checked);
        EXPECT_TRUE(stateOf(menu, CTransFunctWnd::cmdLogHistogram).checked);
        EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), CTransFunctWnd::cmdResetActive)
            << "the separators went with their entries";
    }
    {
        CMenu menu;
        // Pressing on an end marker shows the remove entry grayed. Building the menu does not
        // select that marker.
        ASSERT_TRUE(wnd.buildContextMenu(CPoint(0, kHeight - 1), menu));
        EXPECT_TRUE(stateOf(menu, CTransFunctWnd::cmdRemoveMarker).grayed);
        EXPECT_EQ(wnd.getSelected(), -1);
    }
    {
        CMenu menu;
        const CPoint middle = wnd.getMarkers()[1];
        ASSERT_TRUE(wnd.buildContextMenu(middle, menu));
        const MenuState remove = stateOf(menu, CTransFunctWnd::cmdRemoveMarker);
        EXPECT_TRUE(remove.present && !remove.grayed);
        // The remove command acts on the marker that the last menu build found, here the middle
        // one.
        wnd.SendMessage(WM_COMMAND, CTransFunctWnd::cmdRemoveMarker);
        EXPECT_EQ(opacity().size(), 2u);
    }
    tf().setColorMode(TransferFunction::RGBA);
    show(TransferFunction::R);
    // A histogram without differing bins, as the assertion message below describes.
    wnd.setHistogram({1, 1, 0});
    CMenu menu;
    ASSERT_TRUE(wnd.buildContextMenu(CPoint(100, 20), menu));
    EXPECT_TRUE(stateOf(menu, CTransFunctWnd::cmdRgbFromColor).present);
    EXPECT_FALSE(stateOf(menu, CTransFunctWnd::cmdLogHistogram).grayed)
        << "a flat histogram draws no bars but keeps its scale entry";
}

TEST_F(CurveWndTest, MenuCommandsResetToggleAndNotify)
{
    tf().setColorMode(TransferFunction::RGBA);
    for (int type : {TransferFunction::R, TransferFunction::Opacity})
        tf().getTransform(type)->setKnots({{0, 0}, {0.5f, 0.9f}, {1, 1}});
    show(TransferFunction::R);
    const int before = recorder.changes;
    // Reset active restores only the shown R curve to its two end knots; the opacity curve keeps
    // its three knots.
    wnd.SendMessage(WM_COMMAND, CTransFunctWnd::cmdResetActive);
    EXPECT_EQ(tf().getTransform(TransferFunction::R)->getNrKnots(), 2u);
    EXPECT_EQ(tf().getTransform(TransferFunction::Opacity)->getNrKnots(), 3u);
    EXPECT_EQ(wnd.getMarkers().size(), 2u);
    wnd.SendMessage(WM_COMMAND, CTransFunctWnd::cmdResetAll);
    EXPECT_EQ(tf().getTransform(TransferFunction::Opacity)->getNrKnots(), 2u);
    wnd.SendMessage(WM_COMMAND, CTransFunctWnd::cmdUseSplines);
    EXPECT_EQ(tf().getTransform(TransferFunction::R)->getModel(), TransFunctTransform::polyline);
    // The two resets and the spline toggle each notify once.
    EXPECT_EQ(recorder.changes, before + 3);
    wnd.SendMessage(WM_COMMAND, CTransFunctWnd::cmdLogHistogram);
    EXPECT_FALSE(wnd.isLogHistogram());
    EXPECT_EQ(recorder.changes, before + 3) << "the histogram scale is no change of the function";
    EXPECT_EQ(wnd.getMouseState(), CTransFunctWnd::idle);
}

TEST_F(CurveWndTest, RgbMarkersFromAColour)
{
    tf().setColorMode(TransferFunction::RGBA);
    for (int type : {TransferFunction::R, TransferFunction::G})
        tf().getTransform(type)->setKnots({{0, 0}, {0.5f, 0.2f}, {1, 1}});
    show(TransferFunction::R);
    // The dialog handler answers yellow, so R and G take the value 1 and B takes the value 0.
    const auto previous = platform::setColorDialogHandler([](CHOOSECOLORW& cc) {
        cc.rgbResult = RGB(255, 255, 0);
        return TRUE;
    });
    CMenu menu;
    // The menu point is 2 and 3 pixels off marker 1, which is within the 5-pixel tolerance, so the
    // command acts on that marker.
    ASSERT_TRUE(wnd.buildContextMenu(wnd.getMarkers()[1] + CPoint(2, 3), menu));
    wnd.SendMessage(WM_COMMAND, CTransFunctWnd::cmdRgbFromColor);
    // The previous handler is restored before the assertions, because a failing ASSERT returns
    // early and would leave the fake dialog installed.
    platform::setColorDialogHandler(previous);
    for (int type : {TransferFunction::R, TransferFunction::G}) {
        const Knots knots = tf().getTransform(type)->getKnots();
        ASSERT_EQ(knots.size(), 3u);
        EXPECT_FLOAT_EQ(knots[1].second, 1.0f);
    }
    const Knots blue = tf().getTransform(TransferFunction::B)->getKnots();
    ASSERT_EQ(blue.size(), 3u);
    EXPECT_FLOAT_EQ(blue[1].second, 0.0f);
    // B had only its end knots, so it gains a new knot at the marker's x. About one pixel of
    // tolerance is allowed, since 1 / 399 is about 0.0025.
    EXPECT_NEAR(blue[1].first, 0.5f, 0.003f);
    EXPECT_EQ(wnd.getSelected(), -1);
}

// The editor dialog on the fake application's two channels: channel 0 of
// 8-bit data, channel 1 of 16-bit data.
class EditorTest : public ::testing::Test {
protected:
    // The question-suppressed flag persists across dialogs, so it is cleared to stop a ticked Yes
    // from an earlier test skipping the question here.
    void SetUp() override
    {
        CTransFunctEditorDlg::colorModeQuestionSuppressed() = false;
        dlg.setHost(&host);
        ASSERT_TRUE(dlg.Create(&recorder));
        dlg.ShowWindow(SW_SHOW);
    }
    // Clears the question hook, so no later dialog calls a lambda that captures locals of a
    // finished test.
    void TearDown() override
    {
        CTransFunctEditorDlg::setQuestion(nullptr);
        dlg.DestroyWindow();
    }
    // Changes the manager's selection and then tells the dialog, as the application would.
    void select(int idx)
    {
        host.mngr.select(idx);
        dlg.onSelectVolChannel();
    }
    std::wstring text(int id)
    {
        CString t;
        dlg.GetDlgItemText(id, t);
        return t.GetStdString();
    }
    bool enabled(int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    bool shown(int id) { return (dlg.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Sets the position, then sends the end-of-drag scroll message the trackbar would send, so the
    // dialog applies the value.
    void slide(CSliderCtrl& slider, int pos)
    {
        slider.SetPos(pos);
        dlg.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(slider.m_hWnd));
    }
    // Selects the item by its text and then calls the change handler. A name that is not listed
    // leaves the selection as it was.
    void chooseCurve(const std::wstring& name)
    {
        CComboBoxNW& combo = dlg.getChannelCombo();
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString item;
            combo.GetLBText(i, item);
            if (item.GetStdString() == name)
                combo.SetCurSel(i);
        }
        dlg.onChannelComboChanged();
    }
    std::vector<std::wstring> comboItems()
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < dlg.getChannelCombo().GetCount(); ++i) {
            CString item;
            dlg.getChannelCombo().GetLBText(i, item);
            items.push_back(item.GetStdString());
        }
        return items;
    }
    // The serialised form of the function, so tests can compare whole functions, including colour
    // mode and base colour.
    std::vector<std::uint8_t> bytesOf(const TransferFunction& tf)
    {
        std::vector<std::uint8_t> bytes;
        TransFunctFile::getInstance().writeToBuffer(tf, bytes);
        return bytes;
    }

    FakeHost host;
    Recorder recorder;
    CTransFunctEditorDlg dlg;
};

TEST_F(EditorTest, WithoutAChannelEverythingIsOff)
{
    // select() has not run, so the dialog shows no channel.
    for (int id : {1066, 1069, 1071, 1240, 1241, 1062, 1063, 1122, 1123})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(shown(1164));
    EXPECT_EQ(text(1599), L"");
    EXPECT_EQ(text(1600), L"");
}

TEST_F(EditorTest, ChannelsKeepTheirCurveAndRange)
{
    select(0);
    EXPECT_EQ(dlg.getActiveCurve(), TransferFunction::Opacity);
    // The sliders run from 0 to 4095.
    EXPECT_EQ(dlg.getLowSlider().GetPos(), 0);
    EXPECT_EQ(dlg.getHighSlider().GetPos(), 4095);
    EXPECT_EQ(comboItems(), (std::vector<std::wstring>{L"R", L"G", L"B", L"Opacity", L"L"}));
    EXPECT_TRUE(enabled(1069));
    EXPECT_FALSE(enabled(1123)) << "nothing copied yet";
    EXPECT_TRUE(shown(1164));

    chooseCurve(L"L");
    slide(dlg.getLowSlider(), 2048);
    // On 8-bit data, 2048 / 4095 * 255 is 127.5, which is shown as 128.
    EXPECT_EQ(text(1599), L"128");
    EXPECT_EQ(text(1600), L"255");
    select(1);
    EXPECT_EQ(dlg.getActiveCurve(), TransferFunction::Opacity);
    slide(dlg.getLowSlider(), 2048);
    // On 16-bit data, 2048 / 4095 * 65535 is about 32775.99, which is shown as 32776.
    EXPECT_EQ(text(1599), L"32776");
    EXPECT_EQ(text(1600), L"65535");
    slide(dlg.getLowSlider(), 4000);
    // The low slider stops 128 steps below the top, at 3967.
    EXPECT_EQ(dlg.getLowSlider().GetPos(), 4095 - 128);
    slide(dlg.getHighSlider(), 0);
    // The high slider cannot go below low + 128, so moving it to 0 leaves it at 4095.
    EXPECT_EQ(dlg.getHighSlider().GetPos(), 4095 - 128 + 128) << "the high end keeps its distance too";

    // Channel 0 gets back its own curve and range, which were kept while channel 1 was shown.
    select(0);
    EXPECT_EQ(dlg.getActiveCurve(), TransferFunction::L);
    EXPECT_EQ(dlg.getCurveWnd().getActiveType(), TransferFunction::L);
    EXPECT_EQ(dlg.getLowSlider().GetPos(), 2048);
    float lo = 0;
    float hi = 0;
    dlg.getTransFunctRange(0, lo, hi);
    EXPECT_FLOAT_EQ(lo, 2048.0f / 4095.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);

    // The reset message puts the slider and the ranges of both the curve window and the preview
    // back to 0 to 1.
    dlg.SendMessage(UWM_RESET_TRANS_FUNCT_RANGE);
    EXPECT_EQ(dlg.getLowSlider().GetPos(), 0);
    EXPECT_EQ(dlg.getCurveWnd().getRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(dlg.getPreviewWnd().getRange(), std::make_pair(0.0f, 1.0f));
}

TEST_F(EditorTest, OtherBlendModesOfferOnlyTheOpacity)
{
    select(0);
    chooseCurve(L"L");
    host.blendMode = 2;
    dlg.refresh();
    EXPECT_EQ(comboItems(), std::vector<std::wstring>{L"Opacity"});
    EXPECT_EQ(dlg.getCurveWnd().getActiveType(), TransferFunction::Opacity);
    host.blendMode = 0;
    dlg.refresh();
    EXPECT_EQ(comboItems().size(), 5u);
    // Returning to blend mode 0 lists all five curves again, but the active curve stays on opacity
    // instead of going back to L.
    EXPECT_EQ(dlg.getActiveCurve(), TransferFunction::Opacity);
}

// Choosing L for a coloured RGBA function asks; the answer and the tick
// decide the switch and whether the next switch asks again.
TEST_F(EditorTest, ColourModeQuestionRemembersOnlyATickedYes)
{
    struct Case {
        int answer;
        bool switched;
        bool askedNextTime;
    };
    // Only a Yes with the tick set suppresses the next question. A ticked No still asks again.
    const Case cases[] = {
        {IDNO, false, true},
        {IDNO | XMB_CHECK_DONT_SHOW, false, true},
        {IDYES, true, true},
        {IDYES | XMB_CHECK_DONT_SHOW, true, false},
    };
    select(0);
    for (const Case& c : cases) {
        CTransFunctEditorDlg::colorModeQuestionSuppressed() = false;
        int asked = 0;
        CTransFunctEditorDlg::setQuestion([&](HWND, const std::wstring& text, const std::wstring&, UINT style) {
            ++asked;
            EXPECT_NE(text.find(L"switching to the L channel"), std::wstring::npos);
            EXPECT_EQ(style & MB_DEFBUTTON2, static_cast<UINT>(MB_DEFBUTTON2));
            return c.answer;
        });
        for (int round = 0; round < 2; ++round) {
            // Choosing R gives an RGBA function, also after a Yes in the previous round switched
            // it to VA.
            chooseCurve(L"R");
            ASSERT_EQ(host.transFunct(0).getColorMode(), TransferFunction::RGBA);
            // Moves R's second knot to opacity 0.3, so R differs from the other channels before L
            // is chosen.
            host.transFunct(0).getTransform(TransferFunction::R)->setKnot(1, {1.0f, 0.3f});
            chooseCurve(L"L");
            if (round == 0) {
                EXPECT_EQ(asked, 1) << c.answer;
                EXPECT_EQ(host.transFunct(0).getColorMode() == TransferFunction::VA, c.switched) << c.answer;
                if (!c.switched) {
                    // After a No, the combo goes back to R.
                    EXPECT_EQ(dlg.getActiveCurve(), TransferFunction::R) << "the combo returns";
                }
            }
        }
        EXPECT_EQ(asked, c.askedNextTime ? 2 : 1) << c.answer;
    }
    // A grey RGBA function converts without a question.
    int asked = 0;
    CTransFunctEditorDlg::colorModeQuestionSuppressed() = false;
    CTransFunctEditorDlg::setQuestion([&](HWND, const std::wstring&, const std::wstring&, UINT) {
        ++asked;
        return IDNO;
    });
    chooseCurve(L"R");
    chooseCurve(L"L");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(host.transFunct(0).getColorMode(), TransferFunction::VA);
    EXPECT_TRUE(shown(1164));
    chooseCurve(L"G");
    EXPECT_FALSE(shown(1164)) << "no swatch in RGBA";
}

TEST_F(EditorTest, SavedFunctionsLoadBackAndBadFilesChangeNothing)
{
    TempDir dir;
    select(0);
    TransferFunction& tf = host.transFunct(0);
    tf.getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.3f, 0.7f}, {1, 0.2f}});
    tf.setBaseColor(RGB(0, 128, 255));
    const std::vector<std::uint8_t> saved = bytesOf(tf);
    const std::wstring path = (dir / "curve.tf").wstring();
    // An existing file at the path is overwritten by the save.
    writeFile(dir / "curve.tf", "an older file");
    ASSERT_TRUE(dlg.saveTransFunct(path));
    tf.resetAllTransforms();
    ASSERT_TRUE(dlg.loadTransFunct(path));
    EXPECT_EQ(bytesOf(tf), saved);
    EXPECT_EQ(dlg.getCurveWnd().getMarkers().size(), 3u);

    const std::string good(saved.begin(), saved.end());
    std::string badKnotCount = good;
    badKnotCount[9] = static_cast<char>(200);
    // Each bad file makes the load fail with exactly one message box and leaves the function as it
    // was saved.
    const std::pair<const char*, std::string> bad[] = {
        {"empty.tf", ""},
        {"truncated.tf", good.substr(0, good.size() - 3)},
        {"magic.tf", "XXXX" + good.substr(4)},
        {"knots.tf", badKnotCount},
        {"text.tf", std::string(100000, 'a')},
    };
    for (const auto& [name, bytes] : bad) {
        writeFile(dir / name, bytes);
        platform::MessageBoxCapture boxes;
        EXPECT_FALSE(dlg.loadTransFunct((dir / name).wstring())) << name;
        ASSERT_EQ(boxes.shown().size(), 1u) << name;
        EXPECT_EQ(boxes.shown()[0].caption, L"Load Transfer Function");
        EXPECT_EQ(boxes.shown()[0].text,
                  L"An error was encountered during loading of " + (dir / name).wstring() + L".");
        EXPECT_EQ(bytesOf(tf), saved) << name;
    }
    platform::MessageBoxCapture boxes;
    // A missing file and a save into a missing folder each show one message box.
    EXPECT_FALSE(dlg.loadTransFunct((dir / "missing.tf").wstring()));
    EXPECT_FALSE(dlg.saveTransFunct((dir / "no folder" / "x.tf").wstring()));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].caption, L"Save Transfer Function");
    // Six files: curve.tf and the five bad files. The failed save leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 6)
        << "no temporary file is left beside the saved ones";
}

TEST_F(EditorTest, CopyAndPasteBetweenChannels)
{
    select(0);
    host.transFunct(0).getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 1}, {1, 0}});
    dlg.onCopy();
    select(1);
    EXPECT_TRUE(enabled(1123));
    dlg.onPaste();
    EXPECT_EQ(bytesOf(host.transFunct(1)), bytesOf(host.transFunct(0)));
    EXPECT_EQ(dlg.getCurveWnd().getMarkers().size(), 3u);

    // The copy outlives a cleared dataset.
    dlg.reset();
    host.transFunct(1).resetAllTransforms();
    select(1);
    dlg.onPaste();
    EXPECT_EQ(host.transFunct(1).getTransform(TransferFunction::Opacity)->getNrKnots(), 3u);
    // A negative index is rejected with std::out_of_range.
    EXPECT_THROW(CTransFunctEditorDlg::Clipboard().set(-1, host.transFunct(0)), std::out_of_range);
}

TEST_F(EditorTest, BaseColourIsStoredAtFullValue)
{
    select(0);
    const auto previous = platform::setColorDialogHandler([](CHOOSECOLORW& cc) {
        // The twelfth-plus-one custom colour slot the dialog is opened with holds white.
        EXPECT_EQ(cc.lpCustColors[12], 0xFFFFFFu);
        cc.rgbResult = RGB(100, 0, 0);
        return TRUE;
    });
    dlg.onBaseColor();
    platform::setColorDialogHandler(previous);
    EXPECT_EQ(host.transFunct(0).getBaseColor(), RGB(255, 0, 0));
}

// A client pixel of a window once its paint is done.
COLORREF pixel(CWnd& wnd, int x, int y)
{
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    HDC dc = ::GetDC(wnd.m_hWnd);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(wnd.m_hWnd, dc);
    return color;
}

// The curve window and the colour bar, tab stops both, show the focus as a
// dotted rectangle one pixel inside their edge: every other pixel of it
// inverted while they have the focus, and nothing once it goes.
TEST_F(EditorTest, CurveWindowAndColourBarShowTheFocus)
{
    select(0);
    CWnd* const windows[] = {&dlg.getCurveWnd(), &dlg.getPreviewWnd()};
    for (CWnd* wnd : windows) {
        // Pumps before each read, so the repaint after a focus change has happened.
        auto read = [wnd](int x, int y) {
            pump();
            HDC dc = ::GetDC(wnd->m_hWnd);
            const COLORREF color = ::GetPixel(dc, x, y);
            ::ReleaseDC(wnd->m_hWnd, dc);
            return color;
        };
        // (101, 1) is on the dotted rectangle, (102, 1) is the gap after it, and (100, 0) is on
        // the window's edge outside the rectangle.
        const CPoint dotted(101, 1), between(102, 1), outside(100, 0);
        const COLORREF before[] = {read(dotted.x, dotted.y), read(between.x, between.y), read(outside.x, outside.y)};
        wnd->SetFocus();
        EXPECT_EQ(read(dotted.x, dotted.y), RGB(255 - GetRValue(before[0]), 255 - GetGValue(before[0]),
                                                255 - GetBValue(before[0])))
            << "window " << wnd->GetDlgCtrlID();
        EXPECT_EQ(read(between.x, between.y), before[1]);
        EXPECT_EQ(read(outside.x, outside.y), before[2]);
        // Moving the focus to another control makes the dotted rectangle disappear.
        dlg.GetDlgItem(1063)->SetFocus();
        EXPECT_EQ(read(dotted.x, dotted.y), before[0]) << "window " << wnd->GetDlgCtrlID();
    }
}

TEST_F(EditorTest, PreviewFollowsRangeBlendModeAndWeighting)
{
    // An L curve at 1 everywhere gives the plain colour, unweighted by opacity, the same at both
    // ends.
    host.transFunct(0).getTransform(TransferFunction::L)->setKnots({{0, 1}, {1, 1}});
    select(0);
    CTransFunctPreviewWnd& preview = dlg.getPreviewWnd();
    CRect client;
    preview.GetClientRect(&client);
    const int right = client.Width() - 1;
    // Plain colours: the white base colour everywhere, even at opacity 0.
    EXPECT_EQ(pixel(preview, 0, 2), RGB(255, 255, 255));
    EXPECT_EQ(pixel(preview, right, 2), RGB(255, 255, 255));
    CMenu menu;
    ASSERT_TRUE(preview.buildContextMenu(menu));
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuState(CTransFunctPreviewWnd::cmdOpacityWeighted, MF_BYCOMMAND) & MF_CHECKED,
              0u);
    preview.SendMessage(WM_COMMAND, CTransFunctPreviewWnd::cmdOpacityWeighted);
    EXPECT_TRUE(preview.isOpacityWeighted());
    // With opacity weighting on, the left end has opacity 0 and so draws black.
    EXPECT_EQ(pixel(preview, 0, 2), RGB(0, 0, 0)) << "no opacity, no colour";
    EXPECT_EQ(pixel(preview, right, 2), RGB(255, 255, 255));
    // The range (0.25, 0.5) stretched over the width: the right end shows
    // the weight of 0.5.
    preview.setRange(0.25f, 0.5f);
    // The right end is at 0.5, so the weight of 0.5 gives about 128 of 255.
    EXPECT_NEAR(GetRValue(pixel(preview, right, 2)), 128, 2);
    host.blendMode = 2;
    preview.refresh();
    EXPECT_EQ(pixel(preview, right, 2), RGB(0, 0, 0)) << "black outside volume rendering";
    host.blendMode = 0;
    // The slider is moved away from 0, so the double-click reset can be seen.
    slide(dlg.getLowSlider(), 1024);
    preview.SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    pump();
    EXPECT_EQ(dlg.getLowSlider().GetPos(), 0) << "a double-click resets the range";
}

} // namespace
