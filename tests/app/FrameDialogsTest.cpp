// The frame's modal dialogs in the running program, each opened by its
// command: the page layout reaching the application's record, the
// preferences with their clamps, the memory-to-size coupling and the values
// that take effect at once, the volume properties of the loaded channels,
// the About box with the licences, the icons of the main window and of
// the dialogs that show one, where the export dialogs start, and the
// focus seen at every Tab stop.

#include "CAboutDlg.h"
#include "CImportRaw.h"
#include "CPageLayoutDlg.h"
#include "CPreferencesDlg.h"
#include "CSwLicensesDlg.h"
#include "CVolumePropertiesDlg.h"
#include "ColorDialog.h"
#include "CommandIds.h"
#include "FocusCues.h"
#include "GlClipPlanes.h"
#include "GlView.h"
#include "GlVolumeData.h"
#include "IconApi.h"
#include "InputTranslation.h"
#include "InputApi.h"
#include "MessageBoxCapture.h"
#include "MessagePump.h"
#include "Preferences.h"
#include "RenderContext.h"
#include "RunningApp.h"
#include "Version.h"
#include "WindowApi.h"

#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>

namespace {

// Each test runs against a freshly started application and frame. Tests change process-wide
// settings, such as the stereo view, scale markers, colour-dialog handler and volume geometry, and
// TearDown puts them back, so each test starts from the same state.
class FrameDialogsTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        // If starting the application fails fatally, the test stops here instead of sending
        // commands to a frame that does not exist.
        ASSERT_NO_FATAL_FAILURE(startApp());
        // Lets events queued during start-up run before the test sends its first command.
        pump();
    }
    void TearDown() override
    {
        // Drops any handler that pickColour installed, so a later test's colour dialog is not
        // answered with an old colour.
        platform::setColorDialogHandler({});
        GlView::setStereoMode(false);
        GlClipPlanes::setShowScaleMarkers(false);
        // A test that adds a set to the manager places it in the volume's
        // geometry as a load does; the next test starts without it.
        GlVolumeData::updateGeometry(VolChannelMngr());
        // The application is stopped only after the shared settings above are reset.
        stopApp();
    }

    // Runs command; once its modal dialog is up, hands it to inside and
    // then cancels it unless inside ended it.
    template <class Dialog>
    void whileModal(UINT command, const std::function<void(Dialog&)>& inside)
    {
        // Stays false unless the active window, when the timer fired, was a Dialog. This lets the
        // test tell "no dialog" apart from "a dialog that inside left alone".
        bool seen = false;
        // A zero-delay timer runs only once events are pumped again. Because SendMessage below
        // blocks in the dialog's modal loop, the timer fires while the dialog is up and active.
        QTimer::singleShot(0, [&] {
            const HWND window = ::GetActiveWindow();
            // The cast gives null for a different dialog type, or for a window with no permanent
            // CWnd. In that case inside is skipped.
            auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(window));
            if (dialog) {
                seen = true;
                inside(*dialog);
            }
            // If inside pressed OK or Cancel, the window is gone or hidden by now. Otherwise this
            // Cancel ends the modal loop, and without it SendMessage below would never return.
            if (::IsWindow(window) && ::IsWindowVisible(window))
                ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        });
        // Returns only after the modal dialog has ended, so every check in inside has run by the
        // next line.
        m_frame->SendMessage(WM_COMMAND, command, 0);
        EXPECT_TRUE(seen) << "no dialog for command " << command;
    }

    static std::wstring text(CWnd& dialog, int id)
    {
        CString t;
        dialog.GetDlgItemText(id, t);
        return t.GetStdString();
    }
    // Sets the text and then sends the EN_CHANGE notification, so the dialog's change handlers,
    // including its clamps, run as they do for typing.
    static void type(CWnd& dialog, int id, const wchar_t* text)
    {
        dialog.SetDlgItemText(id, text);
        notify(dialog, id, EN_CHANGE);
    }
    // Builds WM_COMMAND the way a control would: control id in the low word, notification code in
    // the high word, control handle in lParam.
    static void notify(CWnd& dialog, int id, UINT code)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }
    // BM_CLICK makes the button act on a click, so the dialog gets the same notification a mouse
    // click gives.
    static void click(CWnd& dialog, int id)
    {
        ::SendMessageW(dialog.GetDlgItem(id)->m_hWnd, BM_CLICK, 0, 0);
    }
    static bool enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // The static_cast assumes the control with this id is a combo box; it is used only with list
    // ids.
    static CComboBox& combo(CWnd& dialog, int id) { return *static_cast<CComboBox*>(dialog.GetDlgItem(id)); }
    // Gives an empty string when nothing is selected (GetCurSel returns -1), rather than reading
    // item -1.
    static std::wstring selectedText(CWnd& dialog, int id)
    {
        CComboBox& list = combo(dialog, id);
        CString t;
        if (list.GetCurSel() >= 0)
            list.GetLBText(list.GetCurSel(), t);
        return t.GetStdString();
    }
    // Searches the whole list (start -1) for an exact match. An absent item makes SetCurSel clear
    // the selection. CBN_SELCHANGE is sent by hand because setting the selection in code does not
    // send it.
    static void choose(CWnd& dialog, int id, const wchar_t* item)
    {
        CComboBox& list = combo(dialog, id);
        list.SetCurSel(list.FindStringExact(-1, item));
        notify(dialog, id, CBN_SELCHANGE);
    }
    // The track bar moved by a key: it does not hold the mouse.
    static void slide(CWnd& dialog, int position)
    {
        // Sets the thumb position, redrawing it, and then sends the parent the WM_HSCROLL a track
        // bar gives when its thumb ends at a position.
        const HWND slider = dialog.GetDlgItem(CPreferencesDlg::idStereoSlider)->m_hWnd;
        ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
        dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    }
    // The handler stays installed for every later colour dialog in the test, until TearDown clears
    // it or another call replaces it. Returning TRUE stands for the user pressing OK.
    static void pickColour(COLORREF colour)
    {
        platform::setColorDialogHandler([colour](CHOOSECOLORW& cc) {
            cc.rgbResult = colour;
            return TRUE;
        });
    }

    Preferences& prefs() { return m_app->getPreferences(); }
    VolChannelMngr& mngr() { return m_app->getVolChannelMngr(); }
};

TEST_F(FrameDialogsTest, PageLayoutTakesTheRecordAndGivesItBackOnOkOnly)
{
    // A reference to the application's own record, so the checks after each dialog see what the
    // dialog wrote back.
    PageLayoutSettings& layout = m_app->getPageLayoutSettings();
    layout.m_imageSize = 140;
    layout.m_leftMargin = 25;
    layout.m_topMargin = 20;
    whileModal<CPageLayoutDlg>(ID_PAGE_LAYOUT, [](CPageLayoutDlg& dlg) {
        EXPECT_EQ(text(dlg, CPageLayoutDlg::idImageSize), L"140");
        EXPECT_EQ(text(dlg, CPageLayoutDlg::idTopMargin), L"20");
        type(dlg, CPageLayoutDlg::idImageSize, L"350");
        // The clamp acts as the text is typed: 350 shows as 300 while the dialog is still open.
        EXPECT_EQ(text(dlg, CPageLayoutDlg::idImageSize), L"300");
    });
    // The edit showed 300, but Cancel leaves the record at 140.
    EXPECT_EQ(layout.m_imageSize, 140) << "cancelled";

    whileModal<CPageLayoutDlg>(ID_PAGE_LAYOUT, [](CPageLayoutDlg& dlg) {
        type(dlg, CPageLayoutDlg::idImageSize, L"350");
        type(dlg, CPageLayoutDlg::idLeftMargin, L"250");
        // Text with no digits leaves the top margin at its last value, 20.
        type(dlg, CPageLayoutDlg::idTopMargin, L"x");
        click(dlg, IDOK);
    });
    // OK stores the clamped values: image size 350→300, left margin 250→200, and top margin still
    // 20.
    EXPECT_EQ(layout.m_imageSize, 300);
    EXPECT_EQ(layout.m_leftMargin, 200);
    EXPECT_EQ(layout.m_topMargin, 20);
}

TEST_F(FrameDialogsTest, PreferencesOpenOnTheRecordAndClampTheNumbersAsTyped)
{
    prefs().setJpegQualityFactor(80);
    prefs().setStereoAngle(-2.0f);
    prefs().setVideoMemSize(1024);
    prefs().setMaxTexSize(900);
    // The adapter's largest 3D texture size, which bounds the last entry of the maximum-size list.
    const int largest = RenderContext::getInstance()->getMax3DTextureSize();
    // Captures message boxes instead of showing them, so the box raised by the empty entry cannot
    // block the modal loop.
    platform::MessageBoxCapture boxes;
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        EXPECT_EQ(text(dlg, CPreferencesDlg::idJpegQuality), L"80");
        // The stored angle shows with one decimal and a degree sign; a negative value keeps its
        // minus.
        EXPECT_EQ(text(dlg, CPreferencesDlg::idStereoAngle), L"-2.0\u00B0");
        EXPECT_EQ(text(dlg, CPreferencesDlg::idStereoMin), L"-5\u00B0");
        EXPECT_EQ(text(dlg, CPreferencesDlg::idStereoMax), L"+5\u00B0");
        // The stored 1024 is shown as the list entry "1GB".
        EXPECT_EQ(selectedText(dlg, CPreferencesDlg::idVideoMemList), L"1GB");
        EXPECT_EQ(selectedText(dlg, CPreferencesDlg::idMaxSizeList), L"900");
        // The maximum sizes stop at what the adapter takes.
        CComboBox& sizes = combo(dlg, CPreferencesDlg::idMaxSizeList);
        ASSERT_GT(sizes.GetCount(), 0);
        EXPECT_LE(static_cast<int>(sizes.GetItemData(sizes.GetCount() - 1)), largest);
        EXPECT_EQ(combo(dlg, CPreferencesDlg::idVideoMemList).GetCount(), 16);

        struct Case {
            int id;
            const wchar_t* typed;
            const wchar_t* shown;
        };
        // Typed value and shown value. JPEG quality is clamped to 0..100 (150→100), frame rate to
        // 1..25 (30→25, 0→1), and resize factor to 2..16 (1→2, 17→16).
        const Case cases[] = {
            {CPreferencesDlg::idJpegQuality, L"150", L"100"}, {CPreferencesDlg::idJpegQuality, L"0", L"0"},
            {CPreferencesDlg::idFrameRate, L"30", L"25"},     {CPreferencesDlg::idFrameRate, L"0", L"1"},
            {CPreferencesDlg::idResizeFactor, L"1", L"2"},    {CPreferencesDlg::idResizeFactor, L"17", L"16"},
        };
        for (const Case& c : cases) {
            type(dlg, c.id, c.typed);
            EXPECT_EQ(text(dlg, c.id), c.shown) << c.id;
        }
        // No digits left: the framework's message, and the last number back.
        type(dlg, CPreferencesDlg::idJpegQuality, L"");
        EXPECT_EQ(text(dlg, CPreferencesDlg::idJpegQuality), L"0");
        click(dlg, IDOK);
    });
    // Only the emptied field raised a box. Clamped entries are corrected without a message.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"Enter an integer.");
    // OK stores the last values shown: quality 0, frame rate 1, factor 16.
    EXPECT_EQ(prefs().getJpegQualityFactor(), 0);
    EXPECT_EQ(prefs().getVideoFramerate(), 1);
    EXPECT_EQ(prefs().getDefaultResizeFactor(), 16);
}

TEST_F(FrameDialogsTest, PreferencesCoupleTheMemoryToTheSizeAndEnableByTheirChoices)
{
    // Method 0 enables the memory list and disables the size list, as checked just below. Clicking
    // the size option switches the method to 1.
    prefs().setMaxVolSizeMethod(0);
    prefs().setDefaultResize(false);
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [](CPreferencesDlg& dlg) {
        EXPECT_TRUE(enabled(dlg, CPreferencesDlg::idVideoMemList));
        EXPECT_FALSE(enabled(dlg, CPreferencesDlg::idMaxSizeList));
        EXPECT_FALSE(enabled(dlg, CPreferencesDlg::idResizeFactor));
        choose(dlg, CPreferencesDlg::idVideoMemList, L"4GB");
        // Choosing 4GB selects a maximum size of 1500.
        EXPECT_EQ(selectedText(dlg, CPreferencesDlg::idMaxSizeList), L"1500");
        choose(dlg, CPreferencesDlg::idVideoMemList, L"Shared");
        // Choosing Shared leaves the size chosen for 4GB in place.
        EXPECT_EQ(selectedText(dlg, CPreferencesDlg::idMaxSizeList), L"1500") << "shared memory has no edge";
        click(dlg, CPreferencesDlg::idMaxSize);
        EXPECT_FALSE(enabled(dlg, CPreferencesDlg::idVideoMemList));
        EXPECT_TRUE(enabled(dlg, CPreferencesDlg::idMaxSizeList));
        click(dlg, CPreferencesDlg::idResizeByDefault);
        EXPECT_TRUE(enabled(dlg, CPreferencesDlg::idResizeFactor));
        click(dlg, IDOK);
    });
    EXPECT_EQ(prefs().getMaxVolSizeMethod(), 1);
    // Shared memory is stored as 0, while the size it left behind, 1500, becomes both the texture
    // and the volume maximum.
    EXPECT_EQ(prefs().getVideoMemSize(), 0);
    EXPECT_EQ(prefs().getMaxTexSize(), 1500);
    EXPECT_EQ(prefs().getMaxVolSize(), 1500);
    EXPECT_TRUE(prefs().getDefaultResize());
}

// A colour reaches the record, which the scene draws with, at once while
// the stereo view is off, and stays after Cancel; with the stereo view on
// only OK stores it.
TEST_F(FrameDialogsTest, PreferenceColoursTakeEffectAtOnceOutsideTheStereoView)
{
    // The cutting-shape colour is taken before any dialog, to show that the stereo-view sessions
    // leave it untouched until OK.
    const COLORREF before = prefs().getCuttingShapeColor();
    pickColour(RGB(10, 20, 30));
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        // Clicking the colour swatch opens the colour dialog, which pickColour's handler answers
        // at once.
        notify(dlg, CPreferencesDlg::idClippingBoxColor, STN_CLICKED);
        EXPECT_EQ(prefs().getClippingBoxColor(), RGB(10, 20, 30));
    });
    EXPECT_EQ(prefs().getClippingBoxColor(), RGB(10, 20, 30)) << "kept after Cancel";

    GlView::setStereoMode(true);
    pickColour(RGB(40, 50, 60));
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        notify(dlg, CPreferencesDlg::idCuttingShapeColor, STN_CLICKED);
        // With the stereo view on, the record keeps the old colour while the dialog is still open.
        EXPECT_EQ(prefs().getCuttingShapeColor(), before);
    });
    EXPECT_EQ(prefs().getCuttingShapeColor(), before) << "cancelled in the stereo view";
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        notify(dlg, CPreferencesDlg::idCuttingShapeColor, STN_CLICKED);
        click(dlg, IDOK);
    });
    EXPECT_EQ(prefs().getCuttingShapeColor(), RGB(40, 50, 60));
}

TEST_F(FrameDialogsTest, TheStereoAngleAndTickStyleTakeEffectAtOnceOnlyWhenShown)
{
    prefs().setStereoAngle(-2.0f);
    prefs().setTickStyle(0);
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        slide(dlg, 80);
        // The slider maps as angle = position / 10 − 5 degrees: 80 gives +3.0, 0 gives −5.0, 65
        // gives +1.5, and −2.0 is position 30.
        EXPECT_EQ(text(dlg, CPreferencesDlg::idStereoAngle), L"+3.0\u00B0");
        // Without the stereo view, moving the slider changes only the text, not the record.
        EXPECT_FLOAT_EQ(prefs().getStereoAngle(), -2.0f) << "no stereo view";
        click(dlg, CPreferencesDlg::idBeads);
        // Choosing beads does not reach the record while scale markers are hidden.
        EXPECT_EQ(prefs().getTickStyle(), 0) << "no scale markers";
    });
    EXPECT_FLOAT_EQ(prefs().getStereoAngle(), -2.0f);
    EXPECT_EQ(prefs().getTickStyle(), 0);

    // With both the stereo view and the scale markers shown, the slider and the tick style write
    // the record as they change.
    GlView::setStereoMode(true);
    GlClipPlanes::setShowScaleMarkers(true);
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        slide(dlg, 0);
        EXPECT_FLOAT_EQ(prefs().getStereoAngle(), -5.0f);
        click(dlg, CPreferencesDlg::idBeads);
        EXPECT_EQ(prefs().getTickStyle(), 1);
    });
    // Values written while the dialog was open are not undone by Cancel.
    EXPECT_FLOAT_EQ(prefs().getStereoAngle(), -5.0f) << "kept after Cancel";
    EXPECT_EQ(prefs().getTickStyle(), 1);

    // With the stereo view off again, only OK stores the angle moved to position 65.
    GlView::setStereoMode(false);
    whileModal<CPreferencesDlg>(ID_PREFERENCES, [&](CPreferencesDlg& dlg) {
        slide(dlg, 65);
        click(dlg, IDOK);
    });
    EXPECT_FLOAT_EQ(prefs().getStereoAngle(), 1.5f) << "OK stores the angle";
    EXPECT_EQ(CPreferencesDlg::angleToPosition(-2.0f), 30);
    EXPECT_EQ(CPreferencesDlg::angleToPosition(1.5f), 65);
}

// A keyboard user sees where each Tab press put the keys: at the start and
// round all the Tab stops of the dialog, the control with the keys shows
// them and no other does (FocusCues: a button's or slider's dotted
// rectangle, a list's field highlighted, an edit's text selected).
TEST_F(FrameDialogsTest, EachTabPressShowsWhereTheKeysWent)
{
    // Each entry opens one dialog modally. The Import Raw dialog is not on a frame command, so it
    // is created and run directly.
    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"Preferences", [this] { m_frame->SendMessage(WM_COMMAND, ID_PREFERENCES, 0); }},
        {"Page Layout", [this] { m_frame->SendMessage(WM_COMMAND, ID_PAGE_LAYOUT, 0); }},
        {"Import Raw Data",
         [] {
             CImportRaw raw;
             raw.m_editZ = true;
             raw.DoModal();
         }},
    };
    for (const auto& d : dialogs) {
        std::vector<std::string> stops;
        std::vector<std::string> problems;
        // Fires inside the modal loop that open starts, walks the Tab order there, and then
        // cancels the dialog so open returns.
        QTimer::singleShot(0, [&] {
            const HWND dialog = ::GetActiveWindow();
            dravo::test::FocusCues cues(platform::windowWidget(dialog));
            // Records which control holds the keys and keeps any complaint FocusCues has about the
            // cues shown at that moment.
            const auto look = [&] {
                stops.push_back(dravo::test::FocusCues::nameOf(cues.withKeys()));
                if (const std::string p = cues.check(); !p.empty())
                    problems.push_back(p);
            };
            // Lets the dialog settle its first focus before the starting stop is recorded.
            pump();
            look();
            // The round ends when the keys come back to this control.
            QWidget* const first = cues.withKeys();
            // The cap of 50 stops ends the walk if the Tab order never returns to the first
            // control.
            while (stops.size() < 50) {
                QWidget* const from = cues.withKeys();
                // A full key press, down then up, goes through the platform input path as a user's
                // key would.
                platform::keyInput(VK_TAB, true, false);
                platform::keyInput(VK_TAB, false, false);
                // Waits, pumping, until the keys leave the current control. If they never do, this
                // is recorded as a problem and the walk ends.
                if (!dravo::test::pumpUntil([&] { return cues.withKeys() != from; }, [this] { pump(); })) {
                    problems.push_back("Tab did not move the keys from " + dravo::test::FocusCues::nameOf(from));
                    break;
                }
                // Pumps again after the move so the cues are drawn before they are checked.
                pump();
                look();
                if (cues.withKeys() == first)
                    break;
            }
            ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        d.open();
        std::string round;
        for (const std::string& stop : stops)
            round += stop + "; ";
        // The stops include the starting control and its return at the end of the round, so at
        // least 6 entries are expected.
        EXPECT_GE(stops.size(), 6u) << d.name << ": " << round;
        // Comparing with an empty vector prints every problem found, along with the round, on
        // failure.
        EXPECT_EQ(problems, std::vector<std::string>{}) << d.name << ": " << round;
    }
}

TEST_F(FrameDialogsTest, VolumePropertiesListEveryChannelAndTheGeometryOfItsSet)
{
    VolFileInfo file;
    file.fileName = L"scan";
    file.fileType = imgFileTif;
    file.folder = L"/data/scans/";
    VolumeGeometryInfo geometry;
    geometry.originalDims = CglXYZ<std::int32_t>(512, 480, 1200);
    geometry.dims = CglXYZ<std::int32_t>(256, 240, 600);
    geometry.originalVoxelSize = CglXYZ<float>(0.0125f, 0.0125f, 0.0125f);
    geometry.voxelSize = CglXYZ<float>(0.025f, 0.025f, 0.025f);
    geometry.bytesPerVoxel = 2;
    // Two channels share one geometry. The second is made inactive and labelled, so the list shows
    // both a labelled and an unlabelled entry.
    VolChannelSet set(VolChannel(file), geometry);
    set.addVolChannel(VolChannel(file));
    set.getVolChannel(1).setActive(false);
    set.getVolChannel(1).setLabel(L"bone");
    mngr().addSet(set);

    auto value = [](CVolumePropertiesDlg& dlg, int row) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CVolumePropertiesDlg::idPropertyList));
        return list->GetItemText(row, 1).GetStdString();
    };
    whileModal<CVolumePropertiesDlg>(ID_VOLUME_PROPERTIES, [&](CVolumePropertiesDlg& dlg) {
        CComboBox& volumes = combo(dlg, CVolumePropertiesDlg::idVolumeList);
        ASSERT_EQ(volumes.GetCount(), 2);
        CString item;
        volumes.GetLBText(0, item);
        // Entries are numbered from 1, and a channel without a label shows "< no label >".
        EXPECT_EQ(item.GetStdString(), L"1: < no label >");
        volumes.GetLBText(1, item);
        EXPECT_EQ(item.GetStdString(), L"2: bone");
        EXPECT_TRUE(dlg.GetDlgItem(CVolumePropertiesDlg::idVolumeList)->IsWindowVisible());

        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CVolumePropertiesDlg::idPropertyList));
        ASSERT_EQ(list->GetItemCount(), 13);
        EXPECT_EQ(list->GetItemText(0, 0).GetStdString(), L"Filename");
        EXPECT_EQ(value(dlg, 0), L"scan");
        EXPECT_EQ(value(dlg, 1), L"TIF");
        EXPECT_EQ(value(dlg, 2), L"/data/scans/");
        EXPECT_EQ(value(dlg, 3), L"No");
        EXPECT_EQ(value(dlg, 4), L"2");
        // Size from the reduced dims: 256 × 240 × 600 × 2 bytes = 73,728,000 bytes, shown as 73.73
        // MB with 1 MB = 10^6 bytes.
        EXPECT_EQ(value(dlg, 5), L"73.73 MB");
        EXPECT_EQ(value(dlg, 7), L"512 x 480 x 1200");
        EXPECT_EQ(value(dlg, 8), L"256 x 240 x 600");
        // Voxel sizes held in millimetres are shown in micrometres: 0.0125 → 12.5.
        EXPECT_EQ(value(dlg, 10), L"12.5 x 12.5 x 12.5 um");
        EXPECT_EQ(value(dlg, 11), L"25 x 25 x 25 um");
        // Extent = (dims − 1) × voxel size: 255 × 0.025 = 6.375, 239 × 0.025 = 5.975, 599 × 0.025
        // = 14.975, shown as 14.98.
        EXPECT_EQ(value(dlg, 12), L"6.375 x 5.975 x 14.98 mm");

        // The second channel, of the same set, shows the same sizes.
        volumes.SetCurSel(1);
        // SetCurSel does not notify, so the selection change is sent by hand to make the dialog
        // refill the rows.
        notify(dlg, CVolumePropertiesDlg::idVolumeList, CBN_SELCHANGE);
        EXPECT_EQ(list->GetItemCount(), 13);
        EXPECT_EQ(value(dlg, 8), L"256 x 240 x 600");

        // Rows never take a selection.
        list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(list->GetItemState(3, LVIS_SELECTED), 0u);
        EXPECT_EQ(list->GetSelectedCount(), 0u);
    });
}

TEST_F(FrameDialogsTest, WithOneChannelTheVolumeRowIsHiddenAndTheDialogShorter)
{
    VolFileInfo file;
    VolumeGeometryInfo geometry;
    // A minimal one-byte 8 × 8 × 8 volume, enough for the dialog to open.
    geometry.dims = geometry.originalDims = CglXYZ<std::int32_t>(8, 8, 8);
    geometry.bytesPerVoxel = 1;
    mngr().addSet(VolChannelSet(VolChannel(file), geometry));

    int twoHeight = 0;
    int twoListTop = 0;
    // Measures in screen coordinates: the dialog's height, and how far the property list starts
    // below the dialog's top edge.
    auto measure = [](CVolumePropertiesDlg& dlg, int& height, int& listTop) {
        CRect window;
        dlg.GetWindowRect(&window);
        height = window.Height();
        CRect list;
        dlg.GetDlgItem(CVolumePropertiesDlg::idPropertyList)->GetWindowRect(&list);
        listTop = list.top - window.top;
    };
    int oneHeight = 0;
    int oneListTop = 0;
    whileModal<CVolumePropertiesDlg>(ID_VOLUME_PROPERTIES, [&](CVolumePropertiesDlg& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(CVolumePropertiesDlg::idVolumeList)->IsWindowVisible());
        EXPECT_FALSE(dlg.GetDlgItem(CVolumePropertiesDlg::idVolumeCaption)->IsWindowVisible());
        measure(dlg, oneHeight, oneListTop);
    });
    // A second set gives two volume entries, so the volume row is shown.
    mngr().addSet(VolChannelSet(VolChannel(file), geometry));
    whileModal<CVolumePropertiesDlg>(ID_VOLUME_PROPERTIES,
                                     [&](CVolumePropertiesDlg& dlg) { measure(dlg, twoHeight, twoListTop); });
    // How far the list moves down when the volume row is shown. The dialog must grow by exactly
    // that much.
    const int d = twoListTop - oneListTop;
    EXPECT_GT(d, 0);
    EXPECT_EQ(twoHeight - oneHeight, d);
}

TEST_F(FrameDialogsTest, TheAboutBoxShowsTheVersionAndOpensTheLicences)
{
    bool licencesShown = false;
    whileModal<CAboutDlg>(ID_APP_ABOUT, [&](CAboutDlg& dlg) {
        const platform::ProgramVersion& v = platform::programVersion();
        EXPECT_EQ(text(dlg, CAboutDlg::idVersion), CAboutDlg::versionText(v.major, v.minor, v.patch));
        EXPECT_EQ(text(dlg, 1134), L"Dravo");
        EXPECT_FALSE(text(dlg, CAboutDlg::idLegalNotice).empty());
        EXPECT_FALSE(dlg.GetDlgItem(CAboutDlg::idSystemInfo)->IsWindowVisible()) << "no system information program";
        // Armed before the click below. The click blocks in the licences dialog's modal loop, so
        // this timer fires while that dialog is active.
        QTimer::singleShot(0, [&] {
            auto* licences = dynamic_cast<CSwLicensesDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
            if (!licences)
                return;
            licencesShown = true;
            // A match with rfind at position 0 means the text begins with this licence name.
            EXPECT_EQ(text(*licences, CSwLicensesDlg::idText).rfind(L"Boost Software License", 0), 0u);
            // Closes only the licences dialog. The About box is still up afterwards and is
            // cancelled by whileModal.
            click(*licences, IDOK);
        });
        click(dlg, CAboutDlg::idLicenses);
    });
    EXPECT_TRUE(licencesShown);
    // Shows the version text format on fixed numbers.
    EXPECT_EQ(CAboutDlg::versionText(2, 5, 7), L"Version: 2.5.7 (64-bit)");
}

// The icons held by the window's icon statics.
std::vector<HICON> staticIcons(HWND window)
{
    // Walks only the direct children, in their z-order.
    std::vector<HICON> icons;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Sixteen characters hold "Static". A longer class name is cut short and cannot match.
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, 16);
        // SS_TYPEMASK isolates the static's type, so text and frame statics are left out.
        if (std::wstring(className) == L"Static" && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icons.push_back(reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0)));
    }
    return icons;
}

TEST_F(FrameDialogsTest, TheMainWindowAndTheDialogsShowTheirIcons)
{
    // The icon handle is compared by identity below, so each load must give the same handle the
    // window holds.
    const HICON program = ::LoadIconW(nullptr, MAKEINTRESOURCEW(128));
    ASSERT_NE(program, nullptr);
    // The big and small icons of the main window must both be that same handle.
    for (const WPARAM size : {ICON_BIG, ICON_SMALL})
        EXPECT_EQ(reinterpret_cast<HICON>(m_frame->SendMessage(WM_GETICON, size, 0)), program) << size;

    const struct {
        UINT command;
        UINT icon;
    } cases[] = {{ID_APP_ABOUT, 128}, {ID_PREFERENCES, 141}, {ID_PAGE_LAYOUT, 142}};
    for (const auto& c : cases) {
        const HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(c.icon));
        ASSERT_NE(icon, nullptr) << c.icon;
        // CDialog, the base type, lets any of the three dialogs pass the cast in whileModal.
        whileModal<CDialog>(c.command, [&](CDialog& dlg) {
            // Each dialog must have exactly one icon static, holding exactly this icon.
            EXPECT_EQ(staticIcons(dlg.m_hWnd), std::vector<HICON>{icon}) << c.command;
        });
    }
}

} // namespace

// The export dialogs start in the data folder, else in the user's home
// folder; nothing is made beside the program, whose folder is read-only
// once installed.
TEST_F(FrameDialogsTest, TheExportDialogsStartInTheDataFolderOrAtHomeAndMakeNothingBesideTheProgram)
{
    VolFileInfo file;
    file.fileName = L"scan";
    file.fileType = imgFileTif;
    VolumeGeometryInfo geometry;
    geometry.originalDims = geometry.dims = CglXYZ<std::int32_t>(8, 8, 8);
    geometry.originalVoxelSize = geometry.voxelSize = CglXYZ<float>(1, 1, 1);
    geometry.bytesPerVoxel = 1;
    // A loaded one-channel volume, with its geometry set as a load would set it, so the export
    // commands have data to offer.
    mngr().addSet(VolChannelSet(VolChannel(file), geometry));
    GlVolumeData::updateGeometry(mngr());

    const dravo::test::TempDir home, data;
    // HOME is copied into a string because setenv may invalidate the pointer that getenv returned.
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.path().c_str(), 1);
    const std::filesystem::path besideProgram = std::filesystem::path(m_app->getAppDir()) / "data";
    // Recorded so the check at the end tests only that the folder was not created, whether or not
    // it already existed.
    const bool existedBefore = std::filesystem::exists(besideProgram);

    const struct {
        std::wstring dataDir;
        std::filesystem::path expected;
    } cases[] = {{L"", home.path()}, {data.path().wstring() + L"/", data.path()}};
    for (const auto& c : cases) {
        for (UINT command : {ID_EXPORT_VXM, ID_EXPORT_I3M}) {
            m_app->getUserSettings().setDataDir(c.dataDir);
            std::filesystem::path shown;
            // Finds the file dialog inside the export dialog, records the folder it opened in, and
            // cancels in every case so the command returns.
            QTimer::singleShot(0, [&] {
                const HWND window = ::GetActiveWindow();
                QWidget* widget = platform::windowWidget(window);
                if (auto* files = widget ? widget->findChild<QFileDialog*>() : nullptr)
                    shown = files->directory().absolutePath().toStdString();
                ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
            });
            m_frame->SendMessage(WM_COMMAND, command, 0);
            // An empty path means the active window held no file dialog.
            EXPECT_FALSE(shown.empty()) << command << " opened no file dialog";
            if (!shown.empty()) {
                // equivalent compares the folders on disk, so a trailing slash or another spelling
                // of the same path does not matter.
                EXPECT_TRUE(std::filesystem::equivalent(shown, c.expected)) << command << ": " << shown;
            }
        }
    }
    EXPECT_EQ(std::filesystem::exists(besideProgram), existedBefore);

    // Only non-fatal checks follow the change to HOME, so this restore runs even when they fail.
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}
