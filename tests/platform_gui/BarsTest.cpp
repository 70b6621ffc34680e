#include "BarProfile.h"
#include "CFrameWnd.h"
#include "CStatusBar.h"
#include "CToolBar.h"
#include "Control.h"
#include "GuiTestSupport.h"
#include "InputTranslation.h"
#include "PaintApi.h"
#include "RasterOps.h"
#include "Resources.h"
#include "ScreenLayout.h"
#include "WinControlTypes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace guitest;

namespace {

constexpr UINT kOpen = 57601;
constexpr UINT kSave = 32772;
constexpr UINT kShape = 32911;
constexpr UINT kStereo = 32843;
constexpr UINT kToolbarId = 9100;

// A toolbar resource of three buttons and a separator, and its strip.
void registerToolbarResource() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static const std::string layout = "# test toolbar\n16 15\n57601 32772 0 32911 32843\n";
    QImage strip(64, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    for (int i = 0; i < 4; ++i)
        strip.setPixel(i * 16 + 8, 7, qRgb(255 * (i & 1), 0, 0));
    static QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    platform::registerResourceBlob(241, kToolbarId,
                                   std::as_bytes(std::span(layout.data(), layout.size())));
    platform::registerResourceBlob(2, kToolbarId,
                                   std::as_bytes(std::span(png.constData(), static_cast<std::size_t>(png.size()))));
    static const platform::ResourceString strings[] = {
        {kOpen, L"Open a volume\nLoad Volume"},
        {kSave, L"Save the view as an image\nSave Image"},
        {kStereo, L"Stereo without a tip"},
    };
    platform::registerResourceStrings(strings);
}

class TestFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    std::vector<int> dropDowns;
    bool stereoEnabled = true;
    CString shownTip;

    BOOL create(int width, int height) {
        const LPCWSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW));
        if (!CreateEx(0, cls, L"Frame", WS_POPUP | WS_VISIBLE, 40, 40, width, height, nullptr, nullptr))
            return FALSE;
        view = ::CreateWindowExW(0, recorderClass(), nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr,
                                 nullptr);
        return view != nullptr;
    }
    HWND view = nullptr;

protected:
    void onOpen() { commands.push_back(kOpen); }
    void onSave() { commands.push_back(kSave); }
    void onStereo() { commands.push_back(kStereo); }
    void onShape() { commands.push_back(kShape); }
    void onUpdateStereo(CCmdUI* ui) { ui->Enable(stereoEnabled); }
    void onDropDown(NMHDR* header, LRESULT* result) {
        dropDowns.push_back(reinterpret_cast<NMTOOLBAR*>(header)->iItem);
        *result = TBDDRET_DEFAULT;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(kOpen, onOpen)
    ON_COMMAND(kSave, onSave)
    ON_COMMAND(kStereo, onStereo)
    ON_COMMAND(kShape, onShape)
    ON_UPDATE_COMMAND_UI(kStereo, onUpdateStereo)
    ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, onDropDown)
END_MESSAGE_MAP()

// A frame with a docked toolbar at the top, a status bar and a view.
struct Fixture : ::testing::Test {
    // Frames delete themselves when their window goes.
    TestFrame& frame = *new TestFrame;
    CToolBar toolbar;
    CStatusBar status;

    void TearDown() override { frame.DestroyWindow(); }

    void SetUp() override {
        registerToolbarResource();
        ASSERT_TRUE(frame.create(400, 300));
        ASSERT_TRUE(toolbar.CreateEx(&frame, TBSTYLE_FLAT,
                                     WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                         CBRS_SIZE_DYNAMIC));
        ASSERT_TRUE(toolbar.LoadToolBar(kToolbarId));
        ASSERT_TRUE(status.Create(&frame));
        const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(status.SetIndicators(panes, 3));
        status.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 100);
        status.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 60);
        toolbar.EnableDocking(CBRS_ALIGN_ANY);
        frame.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&toolbar);
        frame.RecalcLayout();
    }

    CRect screenRect(HWND hwnd) {
        CRect r;
        ::GetWindowRect(hwnd, &r);
        return r;
    }
    // Presses and releases the left button at a point of the toolbar.
    void click(CPoint client) {
        toolbar.ClientToScreen(&client);
        platform::mouseInput(client, platform::MouseAction::Move, platform::MouseButton::None);
        platform::mouseInput(client, platform::MouseAction::Press, platform::MouseButton::Left);
        platform::mouseInput(client, platform::MouseAction::Release, platform::MouseButton::Left);
        pump();
    }
    CPoint centreOf(UINT id) {
        CRect r;
        toolbar.GetItemRect(toolbar.CommandToIndex(id), &r);
        return r.CenterPoint();
    }
};

TEST_F(Fixture, BarsTakeTheirSidesAndTheViewGetsTheRest) {
    const CRect client = [&] {
        CRect r;
        frame.GetClientRect(&r);
        frame.ClientToScreen(&r);
        return r;
    }();
    const CRect tool = screenRect(toolbar.m_hWnd);
    const CRect bar = screenRect(status.m_hWnd);
    const CRect view = screenRect(frame.view);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.Width(), client.Width());
    EXPECT_EQ(view.bottom, bar.top);
    EXPECT_GE(view.top, tool.bottom - 2);
    EXPECT_LT(view.top, tool.bottom + 1);
    EXPECT_EQ(view.left, client.left);
    EXPECT_EQ(view.Width(), client.Width());
    EXPECT_GT(tool.Height(), 20);
    // Four buttons with images and a separator, laid out in order.
    EXPECT_EQ(toolbar.GetCount(), 5);
    CRect open, separator, shape;
    toolbar.GetItemRect(0, &open);
    toolbar.GetItemRect(2, &separator);
    toolbar.GetItemRect(3, &shape);
    EXPECT_EQ(separator.left, open.right + open.Width());
    EXPECT_EQ(shape.left, separator.right);
    EXPECT_EQ(toolbar.CommandToIndex(kStereo), 4);
    EXPECT_EQ(toolbar.CommandToIndex(1234), -1);
    UINT id = 0, style = 0;
    int image = 0;
    toolbar.GetButtonInfo(4, id, style, image);
    EXPECT_EQ(id, kStereo);
    EXPECT_EQ(image, 3);
    EXPECT_EQ(toolbar.GetItemID(2), static_cast<UINT>(ID_SEPARATOR));
    EXPECT_NE(toolbar.GetToolBarCtrl().GetImageList(), nullptr);
}

TEST_F(Fixture, ClicksSendCommandsAndCheckButtonsToggle) {
    click(centreOf(kSave));
    click(centreOf(kOpen));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{kSave, kOpen}));

    const int stereo = toolbar.CommandToIndex(kStereo);
    toolbar.SetButtonStyle(stereo, TBBS_CHECKBOX);
    click(centreOf(kStereo));
    EXPECT_TRUE(toolbar.GetButtonStyle(stereo) & TBBS_CHECKED);
    EXPECT_TRUE(toolbar.GetToolBarCtrl().IsButtonChecked(kStereo));
    click(centreOf(kStereo));
    EXPECT_FALSE(toolbar.GetButtonStyle(stereo) & TBBS_CHECKED);

    // Disabled and hidden buttons take no clicks; a hidden one takes no room.
    frame.commands.clear();
    toolbar.GetToolBarCtrl().EnableButton(kSave, FALSE);
    click(centreOf(kSave));
    EXPECT_TRUE(frame.commands.empty());
    CRect before;
    toolbar.GetItemRect(toolbar.CommandToIndex(kStereo), &before);
    toolbar.GetToolBarCtrl().HideButton(kShape);
    CRect after;
    toolbar.GetItemRect(toolbar.CommandToIndex(kStereo), &after);
    EXPECT_EQ(after.left, before.left - before.Width());
    EXPECT_TRUE(toolbar.GetToolBarCtrl().IsButtonHidden(kShape));
}

TEST_F(Fixture, DropDownButtonNotifiesInsteadOfCommanding) {
    toolbar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    const int index = toolbar.CommandToIndex(kShape);
    toolbar.SetButtonStyle(index, toolbar.GetButtonStyle(index) | TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN);
    CRect rect;
    toolbar.GetItemRect(index, &rect);
    EXPECT_EQ(rect.Width(), 23 + 8);
    click(rect.CenterPoint());
    EXPECT_EQ(frame.dropDowns, std::vector<int>{static_cast<int>(kShape)});
    EXPECT_TRUE(frame.commands.empty());
    // A split drop-down commands on its face and drops down on its arrow.
    toolbar.SetButtonStyle(index, (toolbar.GetButtonStyle(index) & ~BTNS_WHOLEDROPDOWN) | TBSTYLE_DROPDOWN);
    toolbar.GetItemRect(index, &rect);
    click(CPoint(rect.left + 4, rect.CenterPoint().y));
    click(CPoint(rect.right - 3, rect.CenterPoint().y));
    EXPECT_EQ(frame.commands, std::vector<UINT>{kShape});
    EXPECT_EQ(frame.dropDowns.size(), 2u);
}

TEST_F(Fixture, TooltipsComeFromTheStringTableAndFlybyFillsTheMessageLine) {
    struct Case {
        UINT id;
        const wchar_t* tip;
    };
    const Case cases[] = {{kOpen, L"Load Volume"}, {kStereo, L""}, {kShape, L""}};
    for (const Case& c : cases) {
        NMTTDISPINFOW info;
        info.hdr.hwndFrom = toolbar.GetToolBarCtrl().GetToolTips();
        info.hdr.idFrom = c.id;
        info.hdr.code = TTN_NEEDTEXTW;
        toolbar.SendMessage(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(std::wstring(info.lpszText), c.tip) << c.id;
    }
    // Resting over a button shows its tip; the message line its prompt.
    CPoint over = centreOf(kSave);
    toolbar.ClientToScreen(&over);
    platform::mouseInput(over, platform::MouseAction::Move, platform::MouseButton::None);
    const HWND tips = toolbar.GetToolBarCtrl().GetToolTips();
    EXPECT_TRUE(pumpUntil([&] { return !platform::tooltipShownText(tips).empty(); })) << "no tip shows";
    EXPECT_EQ(platform::tooltipShownText(tips), L"Save Image");
    EXPECT_EQ(std::wstring(status.GetPaneText(0)), L"Save the view as an image");
}

TEST_F(Fixture, IdleUpdateDisablesButtonsByHandlerOrLackOfOne) {
    constexpr UINT kUnhandled = 4242;
    toolbar.SetButtonInfo(toolbar.CommandToIndex(kShape), kUnhandled, TBBS_BUTTON, 2);
    frame.stereoEnabled = false;
    // The application's idle pass reaches every bar of the frame.
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    auto& ctrl = toolbar.GetToolBarCtrl();
    EXPECT_FALSE(ctrl.IsButtonEnabled(kStereo));
    EXPECT_TRUE(ctrl.IsButtonEnabled(kOpen));        // a command handler, no update handler
    EXPECT_FALSE(ctrl.IsButtonEnabled(kUnhandled));  // no handler at all
    frame.stereoEnabled = true;
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, FALSE, 0, TRUE, TRUE);
    EXPECT_TRUE(ctrl.IsButtonEnabled(kStereo));
}

// A disabled button looks disabled: its image is embossed in the shadow and
// highlight greys, whatever its own colours.
TEST_F(Fixture, DisabledButtonsShowTheirImageEmbossedInGrey) {
    auto buttonPixels = [&](UINT id) {
        toolbar.Invalidate();
        toolbar.UpdateWindow();
        CRect rect;
        toolbar.GetItemRect(toolbar.CommandToIndex(id), &rect);
        CPoint origin(0, 0);
        toolbar.ClientToScreen(&origin);
        CRect window;
        toolbar.GetWindowRect(&window);
        rect.OffsetRect(origin.x - window.left, origin.y - window.top);
        return platform::windowImage(toolbar.m_hWnd)->copy(rect.left, rect.top, rect.Width(), rect.Height());
    };
    auto count = [](const QImage& image, auto&& test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    const auto coloured = [](QRgb p) { return qRed(p) != qGreen(p) || qGreen(p) != qBlue(p); };
    const QRgb shadow = 0xFF000000u | platform::colorToPixel(GetSysColor(COLOR_BTNSHADOW));
    ASSERT_GT(count(buttonPixels(kStereo), coloured), 0) << "the enabled image has colours of its own";
    frame.stereoEnabled = false;
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    const QImage disabled = buttonPixels(kStereo);
    EXPECT_EQ(count(disabled, coloured), 0);
    EXPECT_GE(count(disabled, [&](QRgb p) { return p == shadow; }), 1) << "the image's dot is still there";
}

TEST_F(Fixture, StatusPanesStretchHoldTextsAndCarryAProgressControl) {
    CRect bar;
    status.GetClientRect(&bar);
    CRect first, second, third;
    status.GetItemRect(0, &first);
    status.GetItemRect(1, &second);
    status.GetItemRect(2, &third);
    // Fixed panes keep their widths at the right; the stretch pane fills.
    EXPECT_EQ(third.right, bar.right);
    EXPECT_EQ(second.Width(), 106);
    EXPECT_EQ(third.Width(), 66);
    EXPECT_EQ(first.left, bar.left);
    EXPECT_EQ(first.right + 2, second.left);
    UINT id = 0, style = 0;
    int width = 0;
    status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(style, SBPS_NOBORDERS | SBPS_STRETCH);
    status.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(width, 100);

    EXPECT_TRUE(status.SetPaneText(2, L" FPS:   0.0"));
    EXPECT_EQ(std::wstring(status.GetPaneText(2)), L" FPS:   0.0");
    EXPECT_FALSE(status.SetPaneText(7, L"x"));
    frame.SetMessageText(L"Ready");
    EXPECT_EQ(std::wstring(status.GetPaneText(0)), L"Ready");

    // Widening the frame widens only the stretch pane.
    frame.SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    CRect wider;
    status.GetItemRect(1, &wider);
    EXPECT_EQ(wider.Width(), 106);
    CRect firstWider;
    status.GetItemRect(0, &firstWider);
    EXPECT_EQ(firstWider.Width(), first.Width() + 100);

    // A progress bar laid over pane 1 as the status bar's child.
    status.GetItemRect(1, &second);
    HWND progress = ::CreateWindowExW(0, L"msctls_progress32", nullptr, WS_CHILD | WS_VISIBLE, second.left,
                                      second.top, second.Width(), second.Height(), status.m_hWnd,
                                      reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_NE(progress, nullptr);
    ::SendMessageW(progress, PBM_SETRANGE32, 0, 4);
    ::SendMessageW(progress, PBM_SETSTEP, 1, 0);
    EXPECT_EQ(::SendMessageW(progress, PBM_STEPIT, 0, 0), 0);
    EXPECT_EQ(screenRect(progress).left, screenRect(status.m_hWnd).left + second.left);
    HICON icon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x1234));
    EXPECT_TRUE(status.SendMessage(SB_SETICON, 0, reinterpret_cast<LPARAM>(icon)));
    EXPECT_EQ(status.GetPaneIcon(0), icon);
    ::DestroyWindow(progress);
}

TEST_F(Fixture, BarStateRoundTripsThroughTheProfile) {
    CToolBar second;
    ASSERT_TRUE(second.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE810));
    ASSERT_TRUE(second.LoadToolBar(kToolbarId));
    second.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
    frame.ShowControlBar(&toolbar, FALSE, FALSE);
    EXPECT_FALSE(toolbar.IsVisible());
    EXPECT_EQ(second.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(second.m_dwStyle & CBRS_ALIGN_LEFT);
    frame.SaveBarState(L"BarsTest");

    // Scramble the layout, then load it back.
    frame.ShowControlBar(&toolbar, TRUE, FALSE);
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(second.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_BOTTOM);
    frame.LoadBarState(L"BarsTest");
    EXPECT_FALSE(toolbar.IsVisible());
    ASSERT_NE(second.m_pDockBar, nullptr);
    EXPECT_EQ(second.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    // The left side's array: leading null, the bar, the row's end.
    const CPtrArray& bars = second.m_pDockBar->m_arrBars;
    ASSERT_EQ(bars.GetSize(), 3);
    EXPECT_EQ(bars[0], nullptr);
    EXPECT_EQ(bars[1], &second);
    EXPECT_EQ(bars[2], nullptr);
    // A vertical bar: taller than wide, at the left of the view.
    const CRect rect = screenRect(second.m_hWnd);
    EXPECT_GT(rect.Height(), rect.Width());
    EXPECT_LE(rect.right, screenRect(frame.view).left + 2);

    // Floating and back.
    frame.FloatControlBar(&second, CPoint(300, 300));
    EXPECT_TRUE(second.IsFloating());
    frame.SaveBarState(L"BarsTestFloat");
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(second.IsFloating());
    frame.LoadBarState(L"BarsTestFloat");
    EXPECT_TRUE(second.IsFloating());
    EXPECT_EQ(screenRect(::GetParent(second.m_pDockBar->m_hWnd)).TopLeft(), CPoint(300, 300));
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
}

TEST_F(Fixture, AHostileBarStateLeavesEveryBarDockedOnceAndReachable) {
    CToolBar second;
    ASSERT_TRUE(second.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE810));
    ASSERT_TRUE(second.LoadToolBar(kToolbarId));
    second.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    const DWORD toolbarId = static_cast<DWORD>(toolbar.GetDlgCtrlID());
    auto write = [](int index, int barId, std::vector<DWORD> ids, std::vector<std::pair<const wchar_t*, int>> ints) {
        const std::wstring name = L"Hostile-Bar" + std::to_wstring(index);
        platform::BarProfileSection::remove(name);
        platform::BarProfileSection section(name, true);
        section.writeInt(L"BarID", barId);
        if (!ids.empty())
            section.writeIds(L"Bars", ids);
        for (const auto& [entry, value] : ints)
            section.writeInt(entry, value);
    };
    // The left side names the second bar twice and an unknown id; a
    // floating frame far off every screen holds the toolbar; an unknown bar;
    // the second bar at an absurd place; a bar section naming a dock bar.
    write(0, AFX_IDW_DOCKBAR_LEFT, {0xE810, 0xE810, 0xDEAD, 0, 0xE81B, 0}, {});
    write(1, AFX_IDW_DOCKBAR_FLOAT, {toolbarId, 0}, {{L"Floating", 1}, {L"XPos", -50000}, {L"YPos", -50000}});
    write(2, 0x7777, {}, {{L"Visible", 1}});
    write(3, 0xE810, {}, {{L"XPos", -300}, {L"YPos", 999999}, {L"Visible", 1}});
    write(4, AFX_IDW_DOCKBAR_RIGHT, {toolbarId, 0xE810, 0}, {});
    {
        platform::BarProfileSection summary(L"Hostile-Summary", true);
        summary.writeInt(L"Bars", 6);
    }
    frame.LoadBarState(L"Hostile");
    pump();

    // Each bar lies in exactly one dock bar, once.
    for (CControlBar* bar : {static_cast<CControlBar*>(&toolbar), static_cast<CControlBar*>(&second)}) {
        ASSERT_NE(bar->m_pDockBar, nullptr);
        int seen = 0;
        for (CControlBar* dock : frame.m_listControlBars) {
            if (!dock->IsDockBar())
                continue;
            const CPtrArray& entries = static_cast<CDockBar*>(dock)->m_arrBars;
            for (int i = 0; i < entries.GetSize(); ++i)
                seen += entries[i] == bar ? 1 : 0;
        }
        EXPECT_EQ(seen, 1);
        EXPECT_TRUE(bar->IsVisible());
    }
    // The right side took both; each lies inside the frame.
    EXPECT_EQ(second.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_RIGHT);
    CRect client;
    frame.GetClientRect(&client);
    frame.ClientToScreen(&client);
    for (HWND bar : {toolbar.m_hWnd, second.m_hWnd}) {
        CRect common;
        const CRect rect = screenRect(bar);
        EXPECT_TRUE(common.IntersectRect(&rect, &client) && common == rect);
    }

    // A floating frame stored off every screen comes up where it can be seen.
    frame.FloatControlBar(&second, CPoint(200, 200));
    frame.SaveBarState(L"Offscreen");
    {
        platform::BarProfileSection moved(L"Offscreen-Bar" + std::to_wstring(std::distance(
                                              frame.m_listControlBars.begin(),
                                              std::find(frame.m_listControlBars.begin(), frame.m_listControlBars.end(),
                                                        static_cast<CControlBar*>(second.m_pDockBar)))),
                                          true);
        moved.writeInt(L"XPos", -40000);
        moved.writeInt(L"YPos", 70000);
    }
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    frame.LoadBarState(L"Offscreen");
    ASSERT_TRUE(second.IsFloating());
    const CRect floating = screenRect(::GetParent(second.m_pDockBar->m_hWnd));
    const RECT work = platform::monitors().front().work;
    EXPECT_TRUE(floating.left >= work.left && floating.top >= work.top && floating.left < work.right &&
                floating.top < work.bottom);
    frame.DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
}

// A frame that owns its bar, as the program's main window does: closing
// the frame deletes the bar and its dock context.
class OwningFrame : public TestFrame {
public:
    CToolBar bar;
};

// The main window closed in the middle of a bar's drag (the close waiting
// in the queue as the drag starts) ends the drag with the bar, and the
// drag's loop touches nothing of the deleted bar afterwards.
TEST(Bars, ClosingTheFrameInTheMiddleOfABarsDragEndsTheDrag) {
    registerToolbarResource();
    OwningFrame& frame = *new OwningFrame;
    ASSERT_TRUE(frame.create(300, 200));
    const HWND frameWnd = frame.m_hWnd;
    ASSERT_TRUE(frame.bar.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
    ASSERT_TRUE(frame.bar.LoadToolBar(kToolbarId));
    frame.bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&frame.bar);
    frame.RecalcLayout();
    CRect bar;
    frame.bar.GetWindowRect(&bar);
    ::PostMessageW(frameWnd, WM_CLOSE, 0, 0);
    // Something after the close, so that a loop still running would go on.
    ::PostMessageW(nullptr, WM_NULL, 0, 0);
    frame.bar.m_pDockContext->StartDrag(bar.TopLeft() + CPoint(4, 4));
    EXPECT_FALSE(::IsWindow(frameWnd));
}

// Clicks on a floating bar's own frame that a busy program takes late:
// they all wait in the queue, the first release as a non-client one, since
// it came before the loop of the first press took the capture. That
// release ends the loop, whose work the clicks then finish: a double click
// on the caption docks the bar, a click on the close button hides it. No
// loop is left holding the capture (and going on with the next press)
// once the queue is empty.
TEST_F(Fixture, ClicksTakenLateOnAFloatingFrameEndTheLoopsOfTheirPresses) {
    // Who holds the capture once the clicks are handled; a loop still
    // running gets a release, so that the test ends either way.
    HWND captureAfterClicks = nullptr;
    CPoint at;
    setHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_APP)
            return false;
        captureAfterClicks = ::GetCapture();
        if (captureAfterClicks)
            platform::mouseInput(at, platform::MouseAction::Release, platform::MouseButton::Left);
        return true;
    });
    quint64 time = 3'000'000;
    const auto clickLate = [&](CPoint point, int clicks) {
        at = point;
        platform::mouseInput(at, platform::MouseAction::Move, platform::MouseButton::None);
        for (int i = 0; i < clicks; ++i) {
            platform::mouseInput(at, platform::MouseAction::Press, platform::MouseButton::Left, time += 60);
            platform::mouseInput(at, platform::MouseAction::Release, platform::MouseButton::Left, time += 40);
        }
        ::PostMessageW(frame.view, WM_APP, 0, 0);
        pump();
        time += 2000;
    };
    // The caption, and the close button, of the bar's tool frame (screen
    // coordinates).
    const auto floatBar = [&](CPoint& caption, CPoint& close) {
        frame.FloatControlBar(&toolbar, CPoint(200, 200));
        pump();
        ASSERT_TRUE(toolbar.IsFloating());
        auto* mini = static_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(toolbar.m_pDockBar->m_hWnd)));
        ASSERT_NE(mini, nullptr);
        const CRect window = screenRect(mini->m_hWnd);
        close = mini->closeButtonRect().CenterPoint() + window.TopLeft();
        caption = CPoint(window.left + 10, close.y);
        ASSERT_EQ(::SendMessageW(mini->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    };

    CPoint caption, close;
    floatBar(caption, close);
    clickLate(caption, 2);
    EXPECT_EQ(captureAfterClicks, nullptr) << "the drag of the first press outlived the double click";
    EXPECT_FALSE(toolbar.IsFloating());
    EXPECT_EQ(toolbar.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP);

    floatBar(caption, close);
    clickLate(close, 1);
    EXPECT_EQ(captureAfterClicks, nullptr) << "the close button's loop outlived the click";
    EXPECT_FALSE(toolbar.IsWindowVisible());
    setHandler(nullptr);
}

TEST(Bars, LoadToolBarRefusesDamagedResources) {
    registerToolbarResource();
    TestFrame& frame = *new TestFrame;
    ASSERT_TRUE(frame.create(200, 100));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    static const std::array<std::string, 4> bad = {"", "16 15 57601 x", "0 15 1", "16 15 70000"};
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const UINT id = 9200 + static_cast<UINT>(i);
        platform::registerResourceBlob(241, id, std::as_bytes(std::span(bad[i].data(), bad[i].size())));
        const auto strip = platform::findResourceBlob(2, kToolbarId);
        platform::registerResourceBlob(2, id, *strip);
        EXPECT_FALSE(bar.LoadToolBar(id)) << bad[i];
    }
    // A strip with fewer images than buttons.
    static const std::string many = "16 15 1 2 3 4 5 6 7 8";
    platform::registerResourceBlob(241, 9300, std::as_bytes(std::span(many.data(), many.size())));
    platform::registerResourceBlob(2, 9300, *platform::findResourceBlob(2, kToolbarId));
    EXPECT_FALSE(bar.LoadToolBar(9300));
    EXPECT_FALSE(bar.LoadToolBar(9999));
    EXPECT_EQ(bar.GetCount(), 0);
    frame.DestroyWindow();
}

} // namespace
