// The volume manager in the running program: mouse and keys go into its
// grid, the grid's messages travel through its dialog to the frame, the
// frame changes the channels and the grid shows them again.

#include "CMainFrame.h"
#include "CVolRenderApp.h"
#include "ColorDialog.h"
#include "GlLegend.h"
#include "GlScene.h"
#include "GlTransFunctPreviewBar.h"
#include "GlWindowTest.h"
#include "InputTranslation.h"
#include "PaintApi.h"
#include "PrivateMessages.h"
#include "FrameCommands.h"
#include "RunningApp.h"
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::MouseAction;
using platform::MouseButton;

TEST(WeightsToPercentages, SumToAHundred)
{
    struct Case {
        std::vector<float> weights;
        std::vector<int> percentages;
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {{}, {}},
        {{1.0f}, {100}},
        {{third, third, third}, {33, 33, 34}},
        {std::vector<float>(8, 0.125f), {13, 12, 13, 12, 13, 12, 13, 12}},
        // The running sums differ by a whole point at the second weight.
        {{0.335f, 0.335f, 0.33f}, {34, 33, 33}},
        {{0.0f, 1.0f}, {0, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weightsToPercentages(c.weights), c.percentages) << c.weights.size();
}

class VolumeManager : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        dravo::test::ignoreViewPaints(m_view->m_hWnd);
    }
    void TearDown() override
    {
        platform::setColorDialogHandler({});
        stopApp();
    }

    // Channels labelled a, b, c, ...; all active, channel 0 selected.
    void load(int count)
    {
        VolumeGeometryInfo geometry;
        geometry.originalDims = geometry.dims = CglXYZ<std::int32_t>(16, 16, 16);
        geometry.voxelSize = CglXYZ<float>(1.0f, 1.0f, 1.0f);
        geometry.bytesPerVoxel = 1;
        VolChannelSet set(VolChannel(VolFileInfo{}), geometry);
        for (int i = 1; i < count; ++i)
            set.addVolChannel(VolChannel(VolFileInfo{}));
        for (int i = 0; i < count; ++i) {
            set.getVolChannel(i).setActive(true);
            set.getVolChannel(i).setLabel(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
        }
        mngr().addSet(set);
        mngr().select(0);
        m_frame->SendMessage(UWM_DATASET_LOADED);
        pump();
        ASSERT_TRUE(m_frame->getVolChannelMngrBar().IsVisible());
        ASSERT_EQ(grid().getRowCount(), count);
    }

    VolChannelMngr& mngr() { return m_app->getVolChannelMngr(); }
    CVolChannelsUGrid& grid() { return m_frame->getVolChannelMngrDlg().getGrid(); }

    // In the cell area's coordinates; a heading cell (row -1) in the top
    // heading's, which lies over the same columns.
    CRect cellRect(int col, int row)
    {
        CRect rect;
        grid().getCellRect(col, row < 0 ? 0 : row, &rect);
        if (row < 0) {
            rect.top = 0;
            rect.bottom = grid().topHeadingHeight();
        }
        return rect;
    }

    void mouseAt(CWnd* wnd, CPoint at, MouseAction action)
    {
        ClientToScreen(wnd->GetSafeHwnd(), &at);
        platform::mouseInput(at, action, action == MouseAction::Move ? MouseButton::None : MouseButton::Left);
    }
    void click(CWnd* wnd, CPoint at)
    {
        mouseAt(wnd, at, MouseAction::Move);
        mouseAt(wnd, at, MouseAction::Press);
        mouseAt(wnd, at, MouseAction::Release);
        pump();
    }
    // Both clicks are queued before either is handled, so they are one
    // double click however busy the machine is.
    void doubleClick(CWnd* wnd, CPoint at)
    {
        mouseAt(wnd, at, MouseAction::Move);
        for (int i = 0; i < 2; ++i) {
            mouseAt(wnd, at, MouseAction::Press);
            mouseAt(wnd, at, MouseAction::Release);
        }
        pump();
    }
    void clickCell(int col, int row, std::function<CPoint(const CRect&)> where)
    {
        click(grid().m_cellArea, where(cellRect(col, row)));
    }
    void key(UINT vk, const std::wstring& text = {})
    {
        platform::keyInput(vk, true, false, text);
        platform::keyInput(vk, false, false);
        pump();
    }
    void type(const std::wstring& text)
    {
        for (wchar_t c : text)
            key(c >= L'a' && c <= L'z' ? static_cast<UINT>(c - L'a' + 'A') : static_cast<UINT>(c), std::wstring(1, c));
    }

    CUGCell cell(int col, int row)
    {
        CUGCell c;
        grid().readCell(col, row, &c);
        return c;
    }
    std::wstring text(int col, int row) { return grid().cellText(col, row); }
    int number(int col, int row) { return static_cast<int>(cell(col, row).getNumber()); }
    // The colour the cell area shows at a point of a cell, a few pixels in
    // from the cell's right edge, where no text lies.
    COLORREF shownAt(int col, int row)
    {
        grid().m_cellArea->UpdateWindow();
        const CRect rect = cellRect(col, row);
        const std::uint32_t rgb = dravo::test::clientPixel(grid().m_cellArea->GetSafeHwnd(), rect.right - 4,
                                                           rect.CenterPoint().y);
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    std::vector<int> percentColumn()
    {
        std::vector<int> shown;
        for (int row = 0; row < grid().getRowCount(); ++row)
            shown.push_back(text(2, row) == L"-" ? -1 : number(2, row));
        return shown;
    }
};

CPoint onCheckBox(const CRect& rect)
{
    const RECT box = CUGCheckBoxType::boxRect(rect, UGCT_CHECKBOXCHECKMARK, UG_ALIGNCENTER, 1.0, nullptr);
    return CPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

TEST_F(VolumeManager, CheckBoxesSwitchChannelsByClickAndSpace)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    EXPECT_EQ(percentColumn(), (std::vector<int>{33, 33, 34}));
    EXPECT_EQ(number(0, -1), 1);

    clickCell(0, 1, onCheckBox);
    EXPECT_FALSE(mngr().getVolChannel(1).isActive());
    // The row turns grey, shows no percentage and edits nothing but its box.
    EXPECT_EQ(cell(1, 1).getBackgroundColor(), CVolChannelsUGrid::inactiveColor);
    EXPECT_EQ(cell(4, 1).getReadOnlyFlag(), 1);
    EXPECT_EQ(cell(1, 1).getReadOnlyFlag(), 1);
    EXPECT_EQ(cell(0, 1).getReadOnlyFlag(), 0);
    EXPECT_EQ(percentColumn(), (std::vector<int>{50, -1, 50}));
    EXPECT_EQ(number(0, -1), 0);

    // Space on the current cell, the check box just clicked.
    ASSERT_EQ(grid().currentColumn(), 0);
    key(VK_SPACE, L" ");
    EXPECT_TRUE(mngr().getVolChannel(1).isActive());
    EXPECT_EQ(percentColumn(), (std::vector<int>{33, 33, 34}));

    // The heading box switches all. The second click lies too far from the
    // first to make a double click.
    const CPoint heading = onCheckBox(cellRect(0, -1));
    click(grid().m_topHeading, heading + CPoint(-3, -3));
    EXPECT_EQ(mngr().getNrActiveVolChannels(), 0);
    EXPECT_EQ(percentColumn(), (std::vector<int>{-1, -1, -1}));
    click(grid().m_topHeading, heading + CPoint(3, 3));
    EXPECT_EQ(mngr().getNrActiveVolChannels(), 3);
}

TEST_F(VolumeManager, RowsClickedSelectTheirChannelAndALoadShowsTheSelectedOne)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    EXPECT_EQ(grid().currentRow(), 0);
    // The row's number beside it, a cell of another row, a key.
    click(grid().m_sideHeading, CPoint(5, cellRect(0, 2).CenterPoint().y));
    EXPECT_EQ(mngr().getSelected(), 2);
    clickCell(1, 1, [](const CRect& r) { return r.CenterPoint(); });
    EXPECT_EQ(mngr().getSelected(), 1);
    key(VK_UP);
    EXPECT_EQ(mngr().getSelected(), 0);
    EXPECT_EQ(grid().currentRow(), 0);

    // A load shows the channel selected in the model and selects nothing
    // itself: a selection the grid posted would be handled with the pump.
    mngr().select(2);
    m_frame->SendMessage(UWM_DATASET_LOADED);
    EXPECT_EQ(grid().currentRow(), 2);
    mngr().select(1);
    pump();
    EXPECT_EQ(mngr().getSelected(), 1);
}

// An inactive channel's row is grey and takes no label and no cutting
// mode; the colour cells show each single-colour channel's colour.
TEST_F(VolumeManager, AnInactiveRowIsGreyAndKeepsItsLabelAndCuttingMode)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    mngr().getVolChannel(1).getTransFunct().setColorMode(TransferFunction::RGBA);
    mngr().getVolChannel(2).getTransFunct().setColorMode(TransferFunction::VA);
    mngr().getVolChannel(2).getTransFunct().setBaseColor(RGB(0, 0, 255));
    m_frame->SendMessage(UWM_DATASET_LOADED);
    pump();
    clickCell(0, 1, onCheckBox);
    ASSERT_FALSE(mngr().getVolChannel(1).isActive());

    doubleClick(grid().m_cellArea, cellRect(1, 1).CenterPoint());
    EXPECT_EQ(grid().m_editing, 0);
    type(L"x");
    EXPECT_EQ(mngr().getVolChannel(1).getLabel(), L"b");
    clickCell(4, 1, [](const CRect& r) { return CPoint(r.right - 2, r.top + 3); });
    auto* drop = static_cast<CUGDropListType*>(grid().getCellTypeByIndex(1));
    EXPECT_FALSE(drop->m_listBox->GetSafeHwnd());
    ASSERT_EQ(grid().currentColumn(), 4);
    key(VK_RETURN);
    EXPECT_FALSE(drop->m_listBox->GetSafeHwnd());
    EXPECT_EQ(mngr().getVolChannel(1).getCuttingMode(), cuttingNone);

    // Row 0 current, so that no other row shows the highlight.
    clickCell(1, 0, [](const CRect& r) { return r.CenterPoint(); });
    ASSERT_EQ(grid().currentRow(), 0);
    for (int col : {1, 2})
        EXPECT_EQ(shownAt(col, 1), CVolChannelsUGrid::inactiveColor) << col;
    EXPECT_NE(shownAt(1, 2), CVolChannelsUGrid::inactiveColor);
    EXPECT_EQ(shownAt(1, 2), cell(1, 2).getBackgroundColor());
    EXPECT_EQ(shownAt(3, 1), CVolChannelsUGrid::noBaseColor);
    EXPECT_EQ(shownAt(3, 2), RGB(0, 0, 255));

    // On again by its box, the row takes the active colour back.
    clickCell(0, 1, onCheckBox);
    clickCell(1, 0, [](const CRect& r) { return r.CenterPoint(); });
    EXPECT_EQ(shownAt(1, 1), shownAt(1, 2));
}

TEST_F(VolumeManager, WeightsAreTypedAndSpunAsPercentages)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    // Letters do not go in; 150 is taken as 100, and the others share the
    // rest, nothing.
    doubleClick(grid().m_cellArea, cellRect(2, 0).CenterPoint() + CPoint(-10, 0));
    ASSERT_EQ(grid().m_editing, 1);
    key(VK_BACK);
    key(VK_BACK);
    type(L"1x50");
    key(VK_RETURN);
    EXPECT_EQ(grid().m_editing, 0);
    EXPECT_EQ(percentColumn(), (std::vector<int>{100, 0, 0}));
    EXPECT_FLOAT_EQ(mngr().getNormActiveWeights()[0], 1.0f);

    // A double click on the "%" heading resets every weight.
    doubleClick(grid().m_topHeading, cellRect(2, -1).CenterPoint());
    EXPECT_EQ(percentColumn(), (std::vector<int>{33, 33, 34}));

    // The upper half of a spin button adds 5, the lower takes 5 away; the
    // other channels share the rest in their proportions.
    clickCell(2, 1, [](const CRect& r) { return CPoint(r.right - 3, r.top + 3); });
    EXPECT_EQ(percentColumn(), (std::vector<int>{31, 38, 31}));
    clickCell(2, 2, [](const CRect& r) { return CPoint(r.right - 3, r.bottom - 3); });
    const std::vector<int> shown = percentColumn();
    EXPECT_EQ(shown[2], 26);
    EXPECT_EQ(shown[0] + shown[1] + shown[2], 100);

    // With one channel active its weight is fixed: the buttons do nothing.
    clickCell(0, 1, onCheckBox);
    clickCell(0, 2, onCheckBox);
    EXPECT_EQ(percentColumn(), (std::vector<int>{100, -1, -1}));
    EXPECT_EQ(cell(2, 0).getReadOnlyFlag(), 1);
    clickCell(2, 0, [](const CRect& r) { return CPoint(r.right - 3, r.bottom - 3); });
    EXPECT_EQ(percentColumn(), (std::vector<int>{100, -1, -1}));
}

TEST_F(VolumeManager, LabelsEndWithEnterTabOrEscapeAndKeep64Characters)
{
    ASSERT_NO_FATAL_FAILURE(load(2));
    struct Case {
        UINT endKey;
        std::wstring typed;
        std::wstring label;
    };
    const std::wstring long70(70, L'q');
    // A weight edited before leaves the editor taking digits only; the
    // label's takes letters again.
    doubleClick(grid().m_cellArea, cellRect(2, 1).CenterPoint() + CPoint(-10, 0));
    ASSERT_EQ(grid().m_editing, 1);
    key(VK_ESCAPE);
    ASSERT_EQ(grid().m_editing, 0);
    const Case cases[] = {
        {VK_RETURN, L"bone", L"bone"},
        {VK_TAB, L"skin", L"skin"},
        {VK_ESCAPE, L"lost", L"skin"},
        {VK_RETURN, long70, long70.substr(0, 64)},
    };
    for (const Case& c : cases) {
        doubleClick(grid().m_cellArea, cellRect(1, 1).CenterPoint());
        ASSERT_EQ(grid().m_editing, 1);
        type(c.typed);
        key(c.endKey);
        EXPECT_EQ(grid().m_editing, 0) << c.endKey;
        EXPECT_EQ(mngr().getVolChannel(1).getLabel(), c.label) << c.endKey;
        EXPECT_EQ(text(1, 1), c.label);
    }
    EXPECT_EQ(mngr().getVolChannel(0).getLabel(), L"a");
}

TEST_F(VolumeManager, PickedColourGoesToTheChannelOfItsRowAsPureHue)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    mngr().getVolChannel(2).getTransFunct().setColorMode(TransferFunction::VA);
    mngr().getVolChannel(2).getTransFunct().setBaseColor(RGB(0, 0, 255));
    const COLORREF selectedBefore = mngr().getVolChannel(0).getTransFunct().getBaseColor();
    int shown = 0;
    platform::setColorDialogHandler([&](CHOOSECOLORW& cc) {
        ++shown;
        cc.rgbResult = RGB(200, 150, 150);   // a pale red
        return TRUE;
    });
    // Selection is changed by the double click's first press; put it back so
    // that the picked row is not the selected one.
    doubleClick(grid().m_cellArea, cellRect(3, 2).CenterPoint());
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(mngr().getVolChannel(2).getTransFunct().getBaseColor(), RGB(255, 0, 0));
    EXPECT_EQ(cell(3, 2).getBackgroundColor(), RGB(255, 0, 0));

    // The colour stays with the row's channel whichever channel is selected.
    m_frame->SendMessage(UWM_VOL_CHANNEL_SELECTED, 0);
    grid().rebuild(mngr());
    ASSERT_EQ(mngr().getSelected(), 0);
    m_frame->SendMessage(UWM_VOL_CHANNEL_COLOR, 2, RGB(0, 255, 0));
    EXPECT_EQ(mngr().getVolChannel(2).getTransFunct().getBaseColor(), RGB(0, 255, 0));
    EXPECT_EQ(mngr().getVolChannel(0).getTransFunct().getBaseColor(), selectedBefore);
    m_frame->SendMessage(UWM_VOL_CHANNEL_COLOR, 7, RGB(0, 255, 0));   // no such row: nothing

    // A multi-colour function keeps its grey cell and opens no dialog.
    mngr().getVolChannel(1).getTransFunct().setColorMode(TransferFunction::RGBA);
    m_frame->SendMessage(UWM_DATASET_LOADED);
    pump();
    EXPECT_EQ(cell(3, 1).getBackgroundColor(), CVolChannelsUGrid::noBaseColor);
    doubleClick(grid().m_cellArea, cellRect(3, 1).CenterPoint());
    EXPECT_EQ(shown, 1);
}

TEST_F(VolumeManager, CuttingModeIsPickedFromTheDropList)
{
    ASSERT_NO_FATAL_FAILURE(load(2));
    clickCell(4, 1, [](const CRect& r) { return CPoint(r.right - 2, r.top + 3); });
    auto* drop = static_cast<CUGDropListType*>(grid().getCellTypeByIndex(1));
    ASSERT_TRUE(drop->m_listBox->GetSafeHwnd());
    // Down past the last item stays on it.
    for (int i = 0; i < 4; ++i)
        key(VK_DOWN);
    key(VK_RETURN);
    EXPECT_EQ(mngr().getVolChannel(1).getCuttingMode(), cuttingClip);
    EXPECT_EQ(mngr().getVolChannel(0).getCuttingMode(), cuttingNone);
    EXPECT_EQ(text(4, 1), L"Clip");

    // A double click on the heading steps the mode of all active channels.
    doubleClick(grid().m_topHeading, cellRect(4, -1).CenterPoint());
    EXPECT_EQ(mngr().getVolChannel(0).getCuttingMode(), cuttingNone);
    EXPECT_EQ(text(4, 1), L"None");
    doubleClick(grid().m_topHeading, cellRect(4, -1).CenterPoint());
    EXPECT_EQ(text(4, 0), L"Cut");
    EXPECT_EQ(text(4, 1), L"Cut");
}

// Each cutting-mode name stands whole left of the drop button, with room
// between its last letter and the button: the widest, "None", as the
// others.
TEST_F(VolumeManager, CuttingModeNamesKeepClearOfTheDropButton)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    grid().updateCutClipCell(2, cuttingClip);
    grid().redrawAll();
    grid().m_cellArea->UpdateWindow();
    const int button = ::GetSystemMetrics(SM_CXVSCROLL);
    for (int row = 1; row < 3; ++row) {
        const CRect rect = cellRect(4, row);
        const std::wstring wide = text(4, row);
        const std::string name(wide.begin(), wide.end());
        const int buttonLeft = rect.right - 1 - button;
        int lastInk = -1;
        for (int x = rect.left; x < buttonLeft; ++x)
            for (int y = rect.top + 2; y < rect.bottom - 2; ++y) {
                const std::uint32_t rgb = dravo::test::clientPixel(grid().m_cellArea->GetSafeHwnd(), x, y);
                if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 300)
                    lastInk = x;
            }
        EXPECT_GT(lastInk, rect.left) << "no text in the cell of row " << row << " (" << name << ")";
        EXPECT_GE(buttonLeft - lastInk, 3)
            << "\"" << name << "\" ends " << buttonLeft - lastInk << " pixels left of the drop button";
    }
}

// The legend lists the active, labelled channels and the colour bar shows
// an active one, whatever the grid switches or renames.
TEST_F(VolumeManager, LegendAndColourBarFollowTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(load(3));
    GlScene& scene = m_app->getScene();
    GlTransFunctPreviewBar::setVolChannelIdx(0);
    scene.getTransFunctPreviewBar().setVisible(true);
    GlLegend::update();
    const CRect three = GlLegend::getRect();
    ASSERT_GT(three.Height(), 0);

    // The shown channel switched off: the bar moves to the first active
    // one and waits hidden; the legend loses a line.
    clickCell(0, 0, onCheckBox);
    EXPECT_EQ(GlLegend::getEntries(), (std::vector<std::wstring>{L"b", L"c"}));
    EXPECT_EQ(GlTransFunctPreviewBar::getVolChannelIdx(), 1);
    EXPECT_FALSE(scene.getTransFunctPreviewBar().isVisible());
    const CRect two = GlLegend::getRect();
    EXPECT_LT(two.Height(), three.Height());

    // Another channel switched off leaves the bar where it is.
    scene.getTransFunctPreviewBar().setVisible(true);
    clickCell(0, 2, onCheckBox);
    EXPECT_EQ(GlTransFunctPreviewBar::getVolChannelIdx(), 1);
    EXPECT_TRUE(scene.getTransFunctPreviewBar().isVisible());

    // A longer label widens the legend at once.
    doubleClick(grid().m_cellArea, cellRect(1, 1).CenterPoint());
    ASSERT_EQ(grid().m_editing, 1);
    type(L"cortical bone");
    key(VK_RETURN);
    EXPECT_EQ(GlLegend::getEntries(), (std::vector<std::wstring>{L"cortical bone"}));
    EXPECT_GT(GlLegend::getRect().Width(), two.Width());

    // All on through the heading keeps the bar's channel; all off leaves it
    // none to show; all on again gives it the first.
    const CPoint heading = onCheckBox(cellRect(0, -1));
    click(grid().m_topHeading, heading + CPoint(-3, -3));
    EXPECT_EQ(GlTransFunctPreviewBar::getVolChannelIdx(), 1);
    EXPECT_EQ(GlLegend::getEntries().size(), 3u);
    EXPECT_EQ(GlLegend::getRect().Height(), three.Height());
    click(grid().m_topHeading, heading + CPoint(3, 3));
    EXPECT_EQ(GlTransFunctPreviewBar::getVolChannelIdx(), -1);
    EXPECT_FALSE(scene.getTransFunctPreviewBar().isVisible());
    EXPECT_TRUE(GlLegend::getEntries().empty());
    EXPECT_EQ(GlLegend::getRect().Height(), 0);
    click(grid().m_topHeading, heading + CPoint(-3, -3));
    EXPECT_EQ(GlTransFunctPreviewBar::getVolChannelIdx(), 0);
}

TEST_F(VolumeManager, DialogFollowsTheBarButNotBelowItsTemplate)
{
    CVolChannelMngrDlg& dlg = m_frame->getVolChannelMngrDlg();
    const CSize initial = dlg.getInitialSize();
    dlg.fitToBar(700, 500);
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(700, 500));
    CRect gridRect;
    dlg.getGrid().GetWindowRect(&gridRect);
    EXPECT_EQ(gridRect.Width(), CVolChannelMngrDlg::maxGridWidth);
    EXPECT_EQ(gridRect.Height(), CVolChannelMngrDlg::maxGridHeight);
    dlg.fitToBar(20, 10);
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), initial);
}

} // namespace
