/*
 * Checks that the toolbar's replacement tooltips answer the tooltip control's text request, with
 * the text after the first newline as the tip and the text before it written to pane 0 of the main
 * window's status bar. The fixture makes a visible popup frame the application's main window and
 * gives it the toolbar, loaded from a three-button resource, and a two-pane status bar. Tests
 * either send the TTN_NEEDTEXT notification straight to the toolbar or move the real mouse over a
 * button and pump until the tip shows. Pane 0 is reset to "Ready" before each check, so that a
 * write of any text, even an empty one, can be told from no write.
 */
#include "CCustomTooltipToolbar.h"
#include "CFrameWnd.h"
#include "CStatusBar.h"
#include "CWinApp.h"
#include "Control.h"
#include "InputTranslation.h"
#include "Resources.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kOpen = 57601;
constexpr UINT kSave = 32772;
constexpr UINT kShape = 32911;
constexpr UINT kBarId = 9510;

// Pane 0 of the main window's status bar before any tooltip asked.
const std::wstring kIdle = L"Ready";

class TooltipTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the windows below and destroyed after them.
    CWinApp app{L"TooltipTest"};
    // Frames delete themselves when their window goes.
    CFrameWnd& frame = *new CFrameWnd;
    CCustomTooltipToolbar toolbar;
    CStatusBar status;

    void SetUp() override {
        // A function-local static runs the registration once per process, so later fixtures reuse
        // the same resources instead of registering them again.
        static const bool registered = [] {
            // Three 16 x 15 button images, one solid colour each, in the order of the three
            // command IDs.
            uitest::registerToolbarResource(kBarId, {16, 15}, {kOpen, kSave, kShape},
                                            {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
            // Each string is "status text\ntooltip"; the part after the newline is what a button
            // without a replacement shows, for example "Load Volume" for kOpen.
            static const platform::ResourceString strings[] = {
                {kOpen, L"Open a volume\nLoad Volume"},
                {kSave, L"Save the view as an image\nSave Image"},
                {kShape, L"Cut with a sphere\nSphere"},
            };
            platform::registerResourceStrings(strings);
            return true;
        }();
        ASSERT_TRUE(registered);
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"Frame", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300,
                                   nullptr, nullptr));
        // Set after the frame exists and cleared in TearDown before it is destroyed, so the
        // application never points at a destroyed window.
        app.m_pMainWnd = &frame;
        // CBRS_TOOLTIPS gives the toolbar the tooltip control that tipOf names as the sender, and
        // CBRS_FLYBY asks for status-bar text when the pointer rests on a button.
        ASSERT_TRUE(toolbar.CreateEx(&frame, TBSTYLE_FLAT,
                                     WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
        ASSERT_TRUE(toolbar.LoadToolBar(kBarId));
        ASSERT_TRUE(status.Create(&frame));
        const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(status.SetIndicators(panes, 2));
        // Lays out the toolbar and status bar inside the frame, so the button rectangle used by
        // the mouse test lies where the pointer is sent.
        frame.RecalcLayout();
        status.SetPaneText(0, kIdle.c_str());
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
    }

    // The tooltip the toolbar gives for a button, as its tooltip control
    // asks for it.
    std::wstring tipOf(UINT id) {
        NMTTDISPINFOW info;
        info.hdr.hwndFrom = toolbar.GetToolBarCtrl().GetToolTips();
        info.hdr.idFrom = id;
        info.hdr.code = TTN_NEEDTEXTW;
        // The button's command ID goes in both wParam and idFrom, and the answer is read back from
        // szText, the fixed 80-character buffer inside the struct.
        toolbar.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
        return info.szText;
    }
    std::wstring paneText() { return std::wstring(status.GetPaneText(0)); }
};

// Traced cases: "status\ntip\nignored" splits at the first newline only, giving tip "tip" and
// status "status"; "first\n\nsecond" gives an empty tip because a second newline follows the first
// at once; text with no newline gives an empty tip and goes whole to the pane; an empty text
// clears the pane from "Ready" to "".
TEST_F(TooltipTest, ReplacedTextsSplitAtTheFirstNewlinesAndOthersKeepTheirCommandString) {
    struct Case {
        const wchar_t* text;
        const wchar_t* tip;
        const wchar_t* statusText;
    };
    const Case cases[] = {
        {L"Cutting/clipping shape dropdown menu\nCutting/Clipping Shape menu", L"Cutting/Clipping Shape menu",
         L"Cutting/clipping shape dropdown menu"},
        {L"Only a status text", L"", L"Only a status text"},
        {L"first\n\nsecond", L"", L"first"},
        {L"status\ntip\nignored", L"tip", L"status"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        status.SetPaneText(0, kIdle.c_str());
        toolbar.setCustomTooltip(kShape, c.text);
        EXPECT_EQ(tipOf(kShape), c.tip) << c.text;
        EXPECT_EQ(paneText(), c.statusText) << c.text;
    }
    // A button without a replacement shows its own tooltip; the pane is left
    // to the flyby text.
    status.SetPaneText(0, kIdle.c_str());
    // kOpen has no replacement, so its tip comes from its resource string and pane 0 keeps
    // "Ready".
    EXPECT_EQ(tipOf(kOpen), L"Load Volume");
    EXPECT_EQ(paneText(), kIdle);

    // The tooltip is cut to its 80-character buffer; the status text is whole.
    const std::wstring longTip(100, L'x');
    // setTooltipTexts sets the tip and the status text separately; 100 characters are cut to 79,
    // leaving room for the terminator in szText.
    toolbar.setTooltipTexts(kSave, longTip, L"long");
    EXPECT_EQ(tipOf(kSave), longTip.substr(0, 79));
    // A second call on the same button replaces the first, and the status text has no length
    // limit.
    toolbar.setTooltipTexts(kSave, L"replaced", longTip);
    EXPECT_EQ(tipOf(kSave), L"replaced");
    EXPECT_EQ(paneText(), longTip);

    // Drops the replacements of every button, so both kSave and kShape fall back to their resource
    // strings.
    toolbar.clearCustomTooltips();
    EXPECT_EQ(tipOf(kSave), L"Save Image");
    EXPECT_EQ(tipOf(kShape), L"Sphere");
}

// The tool is identified by a child window handle (TTF_IDISHWND) and wParam is 0, so the command
// has to be found through the child's control ID, kSave; the narrow request gets the tip converted
// to code page 1252, where the a-umlaut is the byte 0xE4, while the pane gets the wide status text
// unchanged.
TEST_F(TooltipTest, ANarrowRequestForAToolRegisteredByWindowGetsCodePage1252Text) {
    CWnd child;
    // The child's control ID is passed through the HMENU argument.
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, 0, 0, 10, 10, toolbar.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSave))));
    toolbar.setCustomTooltip(kSave, L"Stra\u00dfe\nSchnitt \u00e4ndern");
    NMTTDISPINFOA info;
    info.hdr.hwndFrom = toolbar.GetToolBarCtrl().GetToolTips();
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(child.m_hWnd);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    toolbar.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::string(info.szText), "Schnitt \xE4ndern");
    EXPECT_EQ(paneText(), L"Stra\u00dfe");
    // Destroyed before TearDown destroys the frame and, with it, the toolbar that is this window's
    // parent.
    child.DestroyWindow();
}

// Goes through the real input path: a mouse move over the button's centre, then the tooltip
// control's own request.
TEST_F(TooltipTest, RestingOnAReplacedButtonShowsItsTipAndItsStatusText) {
    toolbar.setCustomTooltip(kShape, L"Cutting/clipping shape dropdown menu\nCutting/Clipping Shape menu");
    CRect button;
    // The button rectangle is in toolbar client coordinates and is turned into screen coordinates
    // for the mouse input.
    toolbar.GetItemRect(toolbar.CommandToIndex(kShape), &button);
    CPoint over = button.CenterPoint();
    toolbar.ClientToScreen(&over);
    platform::mouseInput(over, platform::MouseAction::Move, platform::MouseButton::None);
    const HWND tips = toolbar.GetToolBarCtrl().GetToolTips();
    // Pumps messages until the tooltip control shows some text, or reports that none appeared.
    EXPECT_TRUE(uitest::pumpUntil([&] { return !platform::tooltipShownText(tips).empty(); })) << "no tip shows";
    EXPECT_EQ(platform::tooltipShownText(tips), L"Cutting/Clipping Shape menu");
    EXPECT_EQ(paneText(), L"Cutting/clipping shape dropdown menu");
}

} // namespace
