/*
 * Drives the main frame's annotations window through real window messages and checks its tab set,
 * its size, its Tab order, the labels, legend and colour-bar pages, and the registry record of its
 * position. The fixture starts the application for each test and empties the class-wide label list
 * in both SetUp and TearDown, so label counts and indices never carry over from one test to the
 * next. loadChannels and clearChannels change the channel manager and then send the frame the
 * dataset-loaded or dataset-cleared message. The tab checks rely on that message to see the tabs
 * change, so channel changes in these tests go through these helpers and not through the manager
 * alone.
 */
#include "CAnnotationsDlg.h"
#include "CMainFrame.h"
#include "ColorDialog.h"
#include "FocusCues.h"
#include "GlLabels.h"
#include "GlScene.h"
#include "GlLegend.h"
#include "GlTransFunctPreviewBar.h"
#include "InputTranslation.h"
#include "MessagePump.h"
#include "PrivateMessages.h"
#include "RegistryStore.h"
#include "RunningApp.h"
#include "StringConversion.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <ios>
#include <string>
#include <vector>

namespace {

// The annotations window in the real frame, driven through its controls.
class AnnotationsDlgTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        // A failure to start ends SetUp here, so the label cleanup and the test body never run on
        // a half-started application.
        ASSERT_NO_FATAL_FAILURE(startApp());
        // GlLabels is class-wide state. Labels left from earlier would shift every index and count
        // checked below. Deleting index 0 until the count is zero works whatever the count was.
        while (GlLabels::getNrLabels() > 0)
            GlLabels::deleteLabel(0);
    }
    void TearDown() override
    {
        // The same cleanup runs after the test and before stopApp, so a test that failed midway
        // still leaves no labels behind.
        while (GlLabels::getNrLabels() > 0)
            GlLabels::deleteLabel(0);
        stopApp();
    }

    void loadChannels(int n)
    {
        VolumeGeometryInfo geometry;
        // This is a small geometry with one byte per voxel, and originalDims and dims are set to
        // the same size.
        geometry.originalDims = geometry.dims = CglXYZ<std::int32_t>(16, 16, 16);
        geometry.bytesPerVoxel = 1;
        // Inactive: the view draws no volume that was never uploaded.
        VolChannel channel{VolFileInfo{}};
        channel.setActive(false);
        VolChannelSet set(channel, geometry);
        // The set is built around the first channel, so the loop adds n-1 copies. For example, n =
        // 2 gives two identical inactive channels, which is the count that makes the Legend tab
        // appear.
        for (int i = 1; i < n; ++i)
            set.addVolChannel(channel);
        m_app->getVolChannelMngr().addSet(set);
        m_app->getVolChannelMngr().select(0);
        // This message is the frame's only notice of the new set. The window's tabs are rebuilt
        // from it.
        m_frame->SendMessage(UWM_DATASET_LOADED);
    }
    void clearChannels()
    {
        m_app->getVolChannelMngr().clear();
        // The manager is emptied first, so the frame handles the cleared message with no channels
        // left.
        m_frame->SendMessage(UWM_DATASET_CLEARED);
    }

    GlScene& scene() { return m_app->getScene(); }
    CAnnotationsDlg& dlg() { return m_frame->getAnnotationsDlg(); }
    CAnnotationsTabCtrl& tabs() { return dlg().getTabs(); }
    // ID_ANNOTATIONS flips the window between shown and hidden, so each call is one flip and the
    // tests count their calls.
    void toggle() { m_frame->SendMessage(WM_COMMAND, ID_ANNOTATIONS); }

    // Reads each tab caption with TCIF_TEXT into a 64-character buffer. A caption longer than 63
    // characters would come back cut off.
    std::vector<std::wstring> tabTexts()
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < tabs().GetItemCount(); ++i) {
            wchar_t buffer[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = buffer;
            item.cchTextMax = 64;
            tabs().GetItem(i, &item);
            texts.emplace_back(buffer);
        }
        return texts;
    }
    // BM_CLICK goes to the control itself, so the page receives the same WM_COMMAND notification a
    // mouse click produces. The id is looked up on the given page, not on the outer window.
    static void click(CWnd& page, UINT id) { ::SendMessageW(::GetDlgItem(page.m_hWnd, static_cast<int>(id)), BM_CLICK, 0, 0); }
    // IsWindowEnabled returns a BOOL. Comparing it with FALSE turns any nonzero value into true.
    static bool enabled(CWnd& page, UINT id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, static_cast<int>(id))) != FALSE; }
    static std::wstring listItem(CListBox& list, int i)
    {
        CString text;
        list.GetText(i, text);
        return text.GetStdString();
    }
};

TEST_F(AnnotationsDlgTest, CommandShowsAndHidesTheWindowAndEscHidesIt)
{
    ASSERT_TRUE(dlg().GetSafeHwnd());
    EXPECT_FALSE(dlg().IsWindowVisible());
    toggle();
    EXPECT_TRUE(dlg().IsWindowVisible());
    // IDOK is what Enter in a field would send, and the window must stay open after it. Only
    // IDCANCEL, which Esc sends, hides it.
    dlg().SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(dlg().IsWindowVisible());
    dlg().SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(dlg().IsWindowVisible());
    toggle();
    EXPECT_TRUE(dlg().IsWindowVisible());
    toggle();
    EXPECT_FALSE(dlg().IsWindowVisible());
}

TEST_F(AnnotationsDlgTest, TabsAndSizeFollowTheChannelCount)
{
    toggle();
    EXPECT_EQ(tabTexts(), std::vector<std::wstring>({L"Labels"}));
    CRect labelsOnly;
    // This is the height with only the Labels page, the base for the growth checked once the Color
    // bar tab joins.
    dlg().GetWindowRect(&labelsOnly);

    loadChannels(1);
    EXPECT_EQ(tabTexts(), std::vector<std::wstring>({L"Labels", L"Color bar"}));
    CTransFunctPreviewBarDlg& bar = tabs().getColourBarPage();
    // With a single channel there is no volume to choose. The row is hidden both by the page's own
    // flag and by the visibility of the idVolume control.
    EXPECT_FALSE(bar.isVolumeRowShown());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(bar.m_hWnd, CTransFunctPreviewBarDlg::idVolume)));
    // This is the bar page's height with the volume row hidden. It serves as the reference that
    // the row height is added to below.
    const CSize oneChannel = bar.getInitialSize();
    CRect withBar;
    dlg().GetWindowRect(&withBar);
    // The colour-bar page is the tallest: the window grew by exactly the
    // difference of the pages' heights.
    EXPECT_EQ(withBar.Height() - labelsOnly.Height(), oneChannel.cy - tabs().getLabelsPage().getInitialSize().cy);
    // The Color bar tab is added behind Labels, so the selection stays on Labels at index 0.
    EXPECT_EQ(tabs().GetCurSel(), 0);

    // The manager is cleared first so that it holds only the two-channel set rather than both
    // sets.
    clearChannels();
    loadChannels(2);
    EXPECT_EQ(tabTexts(), std::vector<std::wstring>({L"Legend", L"Labels", L"Color bar"}));
    // Labels stayed selected, now as the second tab.
    EXPECT_EQ(tabs().GetCurSel(), 1);
    EXPECT_TRUE(bar.isVolumeRowShown());
    // Showing the volume row grows the page's initial height by exactly the row height:
    // oneChannel.cy + getVolumeRowHeight().
    EXPECT_EQ(bar.getInitialSize().cy, oneChannel.cy + bar.getVolumeRowHeight());

    // SetCurSel sends no TCN_SELCHANGE, so showSelectedPage is called to actually make the Color
    // bar page visible before the clear.
    tabs().SetCurSel(2);
    tabs().showSelectedPage();
    EXPECT_TRUE(bar.IsWindowVisible());
    // Clearing while the removed page is the visible one must fall back to Labels at index 0 and
    // show that page.
    clearChannels();
    EXPECT_EQ(tabTexts(), std::vector<std::wstring>({L"Labels"}));
    EXPECT_EQ(tabs().GetCurSel(), 0);
    EXPECT_TRUE(tabs().getLabelsPage().IsWindowVisible());
}

// Tab goes round the window twice, without labels (an empty list) and with
// one, and each press shows where the keys went (FocusCues): the tab strip,
// the list, the buttons and fields of the labels page.
TEST_F(AnnotationsDlgTest, EachTabPressShowsWhereTheKeysWent)
{
    toggle();
    for (const bool withLabel : {false, true}) {
        // The second round first adds one label, so the list has an entry and the label's controls
        // are enabled and take part in the Tab order.
        if (withLabel)
            click(tabs().getLabelsPage(), CLabelsDlg::idAdd);
        ::SetActiveWindow(dlg().m_hWnd);
        // Each round starts on the tab strip, so both rounds share the same starting stop.
        dlg().GotoDlgCtrl(&tabs());
        pump();
        // withKeys() gives the widget that currently has the keyboard focus. check() returns a
        // text describing a problem with the focus cue shown, or an empty text when there is none.
        dravo::test::FocusCues cues(platform::windowWidget(dlg().m_hWnd));
        std::vector<std::string> stops;
        std::vector<std::string> problems;
        // Records the focused control's name and any problem text, once for every stop including
        // the starting one.
        const auto look = [&] {
            stops.push_back(dravo::test::FocusCues::nameOf(cues.withKeys()));
            if (const std::string p = cues.check(); !p.empty())
                problems.push_back(p);
        };
        look();
        // This is the starting control. A round is counted each time Tab brings the focus back to
        // it.
        QWidget* const first = cues.withKeys();
        int rounds = 0;
        // The loop allows at most 60 presses and ends after two full rounds. The limit keeps a Tab
        // order that never returns to the start from looping forever.
        for (int presses = 0; presses < 60 && rounds < 2; ++presses) {
            QWidget* const from = cues.withKeys();
            // Tab is pressed and released as key input, so it passes through the normal dialog key
            // handling instead of reaching one control as a message.
            platform::keyInput(VK_TAB, true, false);
            platform::keyInput(VK_TAB, false, false);
            // Pumps messages until the focus leaves the control it was on. A Tab that moves
            // nothing fails here at once and ends the test body.
            ASSERT_TRUE(dravo::test::pumpUntil([&] { return cues.withKeys() != from; }, [this] { pump(); }))
                << "Tab did not move the keys from " << dravo::test::FocusCues::nameOf(from);
            // A further pump lets pending messages finish before check() looks at the cue.
            pump();
            look();
            if (cues.withKeys() == first)
                ++rounds;
        }
        std::string round;
        for (const std::string& stop : stops)
            round += stop + "; ";
        EXPECT_EQ(rounds, 2) << round;
        // At least 7 entries over two rounds means each round has at least three stops: 2 × 3 plus
        // the starting entry.
        EXPECT_GE(stops.size(), 7u) << round;
        EXPECT_EQ(problems, std::vector<std::string>{}) << "with a label: " << withLabel << "; " << round;
    }
}

TEST_F(AnnotationsDlgTest, HiddenWindowCatchesUpWhenShown)
{
    toggle();
    // The window is shown and hidden again, so it exists but is not visible when the channels
    // arrive.
    toggle();
    loadChannels(2);
    // While hidden, the window keeps its single tab after the load. Showing it brings all three
    // tabs (Legend, Labels, Color bar).
    EXPECT_EQ(tabs().GetItemCount(), 1);
    toggle();
    EXPECT_EQ(tabs().GetItemCount(), 3);
}

TEST_F(AnnotationsDlgTest, LabelsPageAddsEditsReordersAndDeletesLabels)
{
    toggle();
    CLabelsDlg& page = tabs().getLabelsPage();
    CCheckListBox& list = page.getList();
    // With no label selected, the text and delete controls start disabled.
    EXPECT_FALSE(enabled(page, CLabelsDlg::idText));
    EXPECT_FALSE(enabled(page, CLabelsDlg::idDelete));

    for (int i = 0; i < 3; ++i)
        click(page, CLabelsDlg::idAdd);
    ASSERT_EQ(GlLabels::getNrLabels(), 3);
    // New labels get default texts numbered from 1, and the list shows them as " n: text". The
    // last one added is selected and checked, which means visible.
    EXPECT_EQ(GlLabels::getString(0), L"< label 1 >");
    EXPECT_EQ(listItem(list, 2), L" 3: < label 3 >");
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.GetCheck(2), 1);
    EXPECT_TRUE(enabled(page, CLabelsDlg::idText));
    // The last item cannot move down but can move up.
    EXPECT_FALSE(enabled(page, CLabelsDlg::idDown));
    EXPECT_TRUE(enabled(page, CLabelsDlg::idUp));

    // Typing changes the label at once; Enter refreshes the list item.
    page.SetDlgItemText(CLabelsDlg::idText, L"Femur");
    // The field's change notification writes to GlLabels straight away, before any Enter.
    EXPECT_EQ(GlLabels::getString(2), L"Femur");
    ::SetFocus(::GetDlgItem(page.m_hWnd, CLabelsDlg::idText));
    // The idCatchEnter button is clicked with the text field focused, standing in for Enter. Only
    // then is the list item's text redrawn.
    click(page, CLabelsDlg::idCatchEnter);
    EXPECT_EQ(listItem(list, 2), L" 3: Femur");

    // Moving up swaps labels 2 and 3 in GlLabels, renumbers both list items and keeps the moved
    // label selected, now at index 1.
    click(page, CLabelsDlg::idUp);
    EXPECT_EQ(GlLabels::getString(1), L"Femur");
    EXPECT_EQ(listItem(list, 1), L" 2: Femur");
    EXPECT_EQ(list.GetCurSel(), 1);

    // Font size, frame and colour of the selected label.
    CComboBox& sizes = page.getFontSizeList();
    // A programmatic selection sends no CBN_SELCHANGE, so the notification is sent by hand with
    // the combo box's handle, as the control itself would send it.
    sizes.SetCurSel(sizes.FindStringExact(-1, L"36 pt"));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CLabelsDlg::idFontSize, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes.m_hWnd));
    EXPECT_EQ(GlLabels::getFontSize(1), 36);
    click(page, CLabelsDlg::idFrame);
    EXPECT_TRUE(GlLabels::getShowFrame(1));
    // The colour dialog is replaced by a handler that picks pure red and returns TRUE, so no modal
    // dialog opens. The previous handler is put back right after the click.
    auto previous = platform::setColorDialogHandler([](CHOOSECOLORW& cc) {
        cc.rgbResult = RGB(255, 0, 0);
        return TRUE;
    });
    // STN_CLICKED from the colour swatch runs the page's colour choice for the selected label.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CLabelsDlg::idColour, STN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, CLabelsDlg::idColour)));
    platform::setColorDialogHandler(std::move(previous));
    // The components are scaled from 0..255 to 0..1, so RGB(255,0,0) arrives as r = 1.0 and g =
    // 0.0.
    EXPECT_FLOAT_EQ(GlLabels::getColor(1).r, 1.0f);
    EXPECT_FLOAT_EQ(GlLabels::getColor(1).g, 0.0f);

    // Unchecking hides the label and disables its controls.
    list.SetCheck(1, 0);
    // CCheckListBox sends CLBN_CHKCHANGE only for user toggles, not for SetCheck, so it is sent by
    // hand here.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CLabelsDlg::idList, CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
    EXPECT_FALSE(GlLabels::isVisible(1));
    // A hidden label's controls are disabled even though the label is still selected.
    EXPECT_FALSE(enabled(page, CLabelsDlg::idText));

    // Deleting the first renumbers the rest and keeps the position.
    list.SetCurSel(0);
    // SetCurSel sends no LBN_SELCHANGE either, so the page is told of the new selection here.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CLabelsDlg::idList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
    // After the move up, the order is label 1, Femur, "< label 2 >". Deleting index 0 renumbers
    // only the " n:" prefixes, and the stored text "< label 2 >" is kept as it was.
    click(page, CLabelsDlg::idDelete);
    ASSERT_EQ(GlLabels::getNrLabels(), 2);
    EXPECT_EQ(listItem(list, 0), L" 1: Femur");
    EXPECT_EQ(listItem(list, 1), L" 2: < label 2 >");
    EXPECT_EQ(list.GetCurSel(), 0);
    // Two more deletes empty the list. With nothing selected, the text field is cleared and the
    // frame control is disabled.
    click(page, CLabelsDlg::idDelete);
    click(page, CLabelsDlg::idDelete);
    EXPECT_EQ(GlLabels::getNrLabels(), 0);
    CString text;
    page.GetDlgItemText(CLabelsDlg::idText, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(enabled(page, CLabelsDlg::idFrame));
}

TEST_F(AnnotationsDlgTest, LabelsPageStopsAtEightLabels)
{
    toggle();
    CLabelsDlg& page = tabs().getLabelsPage();
    // After maxNrLabels additions, the page disables Add itself rather than letting a further
    // click fail.
    for (int i = 0; i < GlLabels::maxNrLabels; ++i)
        click(page, CLabelsDlg::idAdd);
    EXPECT_EQ(GlLabels::getNrLabels(), GlLabels::maxNrLabels);
    EXPECT_FALSE(enabled(page, CLabelsDlg::idAdd));
}

TEST_F(AnnotationsDlgTest, LegendPageShowsTheLegendAndEnablesItsControls)
{
    loadChannels(2);
    toggle();
    CLegendDlg& page = tabs().getLegendPage();
    // The legend is hidden directly in the scene, and update() reloads the page's controls from
    // it, so the page starts from a known hidden legend.
    scene().getLegend().setVisible(false);
    page.update();
    EXPECT_FALSE(enabled(page, CLegendDlg::idFontSize));
    // Show toggles the scene's legend and enables its dependent controls, such as the font size.
    click(page, CLegendDlg::idShow);
    EXPECT_TRUE(scene().getLegend().isVisible());
    EXPECT_TRUE(enabled(page, CLegendDlg::idFontSize));
    // GlLegend's frame flag is class-wide and not reset by the fixture. The check therefore
    // compares against the value as found, not against a fixed one.
    const bool frame = GlLegend::getShowFrame();
    click(page, CLegendDlg::idFrame);
    EXPECT_EQ(GlLegend::getShowFrame(), !frame);
    click(page, CLegendDlg::idShow);
    EXPECT_FALSE(scene().getLegend().isVisible());
    // Hiding the legend again disables idMatch as well.
    EXPECT_FALSE(enabled(page, CLegendDlg::idMatch));
}

TEST_F(AnnotationsDlgTest, ColourBarPageShowsTheBarAndEditsTheMapping)
{
    loadChannels(1);
    toggle();
    CTransFunctPreviewBarDlg& page = tabs().getColourBarPage();
    // Without an active channel the bar cannot be switched on; its
    // settings stay editable while it is shown.
    scene().getTransFunctPreviewBar().setVisible(false);
    // Tick labels and data mapping are set on first, giving the later tick-label toggle a known
    // starting value.
    GlTransFunctPreviewBar::setShowTickLabels(true);
    GlTransFunctPreviewBar::setApplyDataMapping(true);
    page.update();
    // The channel from loadChannels is inactive. So the volume list is empty, and Show and the min
    // field are disabled.
    EXPECT_FALSE(enabled(page, CTransFunctPreviewBarDlg::idShow));
    EXPECT_FALSE(enabled(page, CTransFunctPreviewBarDlg::idMin));
    EXPECT_EQ(page.getVolumeList().GetCount(), 0);
    // The bar keeps a channel that was switched off after it was chosen.
    VolChannel& channel = m_app->getVolChannelMngr().getVolChannel(0);
    // The channel is active only while the index is set, then switched off again. The bar must
    // keep channel 0 and enable its min field once it is visible.
    channel.setActive(true);
    GlTransFunctPreviewBar::setVolChannelIdx(0);
    channel.setActive(false);
    scene().getTransFunctPreviewBar().setVisible(true);
    page.update();
    EXPECT_TRUE(enabled(page, CTransFunctPreviewBarDlg::idMin));

    // This is a reference into the channel's data mapping, so each read below sees a commit as
    // soon as it happens.
    const DataMapping& mapping = m_app->getVolChannelMngr().getVolChannel(0).getDataMapping();
    CString text;
    // A letter is taken back; a number is committed when Enter is pressed.
    page.SetDlgItemText(CTransFunctPreviewBarDlg::idMin, L"0x");
    page.GetDlgItemText(CTransFunctPreviewBarDlg::idMin, text);
    EXPECT_EQ(text.GetStdString(), L"0");
    page.SetDlgItemText(CTransFunctPreviewBarDlg::idMin, L"-1000");
    ::SetFocus(::GetDlgItem(page.m_hWnd, CTransFunctPreviewBarDlg::idMin));
    // The -1000 is stored only once Enter reaches the page, through idCatchEnter with the min
    // field focused.
    click(page, CTransFunctPreviewBarDlg::idCatchEnter);
    EXPECT_FLOAT_EQ(mapping.getMin(), -1000.0f);
    // An upper end equal to the lower one is refused and shown again.
    const float max = mapping.getMax();
    page.SetDlgItemText(CTransFunctPreviewBarDlg::idMax, L"-1000");
    // commitMax is called directly, committing the max field without the Enter click.
    page.commitMax();
    EXPECT_FLOAT_EQ(mapping.getMax(), max);
    page.GetDlgItemText(CTransFunctPreviewBarDlg::idMax, text);
    float shown = 0;
    // The field is parsed as a decimal float, so the check does not depend on how many digits the
    // page prints.
    EXPECT_TRUE(stringToFloatW(shown, text.GetStdString(), std::dec));
    EXPECT_FLOAT_EQ(shown, max);

    // Turning tick labels off also disables their font size.
    click(page, CTransFunctPreviewBarDlg::idShowTickLabels);
    EXPECT_FALSE(GlTransFunctPreviewBar::getShowTickLabels());
    EXPECT_FALSE(enabled(page, CTransFunctPreviewBarDlg::idFontSize));

    GlTransFunctPreviewBar::setOrientation(1);
    // setOrientation is a class-wide setter, so updateOrientationLabels is called after each
    // change to make the page reread it. Orientation 1 names the first side Left, and orientation
    // 0 names it Top.
    page.updateOrientationLabels();
    page.GetDlgItemText(CTransFunctPreviewBarDlg::idFirstSide, text);
    EXPECT_EQ(text.GetStdString(), L"Left");
    GlTransFunctPreviewBar::setOrientation(0);
    page.updateOrientationLabels();
    page.GetDlgItemText(CTransFunctPreviewBarDlg::idFirstSide, text);
    EXPECT_EQ(text.GetStdString(), L"Top");
}

TEST_F(AnnotationsDlgTest, WindowKeepsItsPositionInItsSection)
{
    toggle();
    dlg().SetWindowPos(nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The window's place is written while the frame is destroyed. -1 is the default read back for
    // a missing value, so a missing entry fails the checks.
    m_frame->DestroyWindow();
    m_frame = nullptr;
    EXPECT_EQ(readRegistryInt(AppConstants::applicationKey, L"AnnotationsDlg", L"LeftWindowPosition", -1), 123);
    EXPECT_EQ(readRegistryInt(AppConstants::applicationKey, L"AnnotationsDlg", L"TopWindowPosition", -1), 77);
}

} // namespace
