#include "CDcmDlg.h"
#include "CImportRaw.h"
#include "CTifDlg.h"

#include "CDcmFile.h"
#include "DcmBuilder.h"
#include "FocusCues.h"
#include "InputTranslation.h"
#include "MessageBoxCapture.h"
#include "RawHdrFile.h"
#include "TestSupport.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using dravo::test::TempDir;
using dravo::test::writeFile;

// The dialogs are made modeless here, so that a test can work their
// controls and look at them between steps.
template <class Dialog>
struct Open {
    template <class... Args>
    explicit Open(Args&&... args) : dialog(std::forward<Args>(args)...) {}
    ~Open() {
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
    }
    // Shown, so that an ended dialog shows by being hidden.
    bool create() {
        if (!dialog.Create(Dialog::templateId))
            return false;
        dialog.ShowWindow(SW_SHOW);
        return true;
    }
    std::wstring text(int id) {
        CString t;
        dialog.GetDlgItemText(id, t);
        return t.GetStdString();
    }
    bool enabled(int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    void type(int id, const wchar_t* text, UINT notification) {
        dialog.SetDlgItemText(id, text);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, notification),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }
    void command(int id, UINT notification = BN_CLICKED) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, notification),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }
    Dialog dialog;
};

std::vector<std::wstring> texts(const platform::MessageBoxCapture& boxes) {
    std::vector<std::wstring> t;
    for (const auto& box : boxes.shown())
        t.push_back(box.text);
    return t;
}

// --- RAW import ---

TEST(ImportRaw, TheInputFilterKeepsWhatTheDataTypeAllows) {
    struct Case {
        const wchar_t* text;
        int type;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"-12-3", rawSignedShort, L"-123"}, {L"1.2.5", rawFloat, L"1.25"},  {L"12a4", rawUnsignedShort, L"12"},
        {L"-5", rawUnsignedLong, L""},       {L"+1.5e3", rawDouble, L"+1.5"}, {L"7.5", rawSignedLong, L"7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImportRaw::filterValueText(c.text, c.type), c.kept) << c.text << " / " << c.type;
}

TEST(ImportRaw, TheValueWindowIsOrderedAndMustFitTheDataType) {
    struct Case {
        int type;
        const wchar_t* minor;
        const wchar_t* major;
        bool fits;
        std::uint64_t minSlot, maxSlot;
    };
    const Case cases[] = {
        {rawUnsignedShort, L"500", L"100", true, 100, 500},
        {rawUnsignedShort, L"7", L"7", true, 0, 255},
        {rawUnsignedShort, L"0", L"70000", false, 0, 0},
        {rawUnsignedShort, L"-1", L"10", false, 0, 0},
        {rawSignedShort, L"-1000", L"3000", true, 0xFC18, 3000},
        {rawSignedShort, L"-40000", L"0", false, 0, 0},
        {rawUnsignedLong, L"0", L"4294967295", true, 0, 0xFFFFFFFFu},
        {rawSignedLong, L"0", L"3000000000", false, 0, 0},
        {rawFloat, L"1e39", L"0", false, 0, 0},
        {rawDouble, L"2.5", L"-1.5", true, RawDataInfo::toSlot(-1.5), RawDataInfo::toSlot(2.5)},
        {rawUnsignedChar, L"999", L"-3", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.minor << " .. " << c.major);
        RawDataInfo info;
        EXPECT_EQ(CImportRaw::convertValueWindow(c.type, c.minor, c.major, info), c.fits);
        EXPECT_EQ(info.minValue, c.minSlot);
        EXPECT_EQ(info.maxValue, c.maxSlot);
    }
}

TEST(ImportRaw, TheDialogShowsTheDescriptionAndRefusesWhatMakesNoSense) {
    Open<CImportRaw> raw;
    raw.dialog.m_rawInfo.dataType = rawUnsignedShort;
    raw.dialog.m_rawInfo.pixelSize[0] = 0.5;
    raw.dialog.m_rawInfo.zSize = 12;
    raw.dialog.m_rawInfo.zStep = 3;
    ASSERT_TRUE(raw.create());
    EXPECT_EQ(raw.text(1581), L"500");
    EXPECT_EQ(raw.text(1584), L"12");
    for (int id : {1584, 1585, 1586})
        EXPECT_FALSE(raw.enabled(id)) << id; // a numbered series keeps its z fields
    EXPECT_TRUE(raw.enabled(1587));

    platform::MessageBoxCapture boxes;
    raw.type(1587, L"12a4", EN_UPDATE);
    EXPECT_EQ(raw.text(1587), L"12");
    // Width 0 makes no sense: the dialog stays open.
    raw.command(IDOK);
    EXPECT_EQ(texts(boxes), std::vector<std::wstring>{L"Check the values entered: one or more don't make sense."});
    EXPECT_TRUE(raw.dialog.IsWindowVisible());

    raw.type(1582, L"64", EN_CHANGE);
    raw.type(1583, L"48", EN_CHANGE);
    raw.type(1588, L"70000", EN_CHANGE);
    raw.command(IDOK);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text,
              L"The minor and major values must lie between 0 and 65535 for the data type \"unsigned short\".");
    EXPECT_TRUE(raw.dialog.IsWindowVisible());

    raw.type(1588, L"4000", EN_CHANGE);
    raw.command(IDOK);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_FALSE(raw.dialog.IsWindowVisible()); // ended with OK
    EXPECT_EQ(RawDataInfo::slotValue<std::uint16_t>(raw.dialog.m_rawInfo.minValue), 12);
    EXPECT_EQ(RawDataInfo::slotValue<std::uint16_t>(raw.dialog.m_rawInfo.maxValue), 4000);
    EXPECT_EQ(raw.dialog.m_rawInfo.width, 64);
    EXPECT_DOUBLE_EQ(raw.dialog.m_rawInfo.pixelSize[2], 1.5);

    // A new data type starts the window afresh; bytes have none.
    raw.dialog.SendDlgItemMessage(1578, CB_SETCURSEL, 0);
    raw.command(1578, CBN_SELCHANGE);
    EXPECT_EQ(raw.text(1587), L"0");
    EXPECT_EQ(raw.text(1588), L"255");
    EXPECT_FALSE(raw.enabled(1587));
}

// A z spacing is a whole number of pixels; 0 stacks two or more slices on
// one another (a "0.025" in a ".hdr" file reads as 0), but one slice has no
// neighbour and needs none. Each refusal puts the focus on the value meant.
TEST(ImportRaw, AZSpacingOf0IsRefusedOnlyWhereItStacksSlices) {
    struct Case {
        const char* name;
        std::int32_t width, zSize;
        std::uint32_t zStep;
        UINT field;
    };
    const Case cases[] = {
        {"one slice, spacing 0", 32, 1, 0, 0},
        {"two slices, spacing 0", 32, 2, 0, 1585},
        {"16 slices, spacing 2", 32, 16, 2, 0},
        {"no slice", 32, 0, 1, 1584},
        {"width 0, spacing 0", 0, 16, 0, 1582},
    };
    for (const Case& c : cases) {
        RawDataInfo info;
        info.width = c.width;
        info.height = 32;
        info.zSize = c.zSize;
        info.zStep = c.zStep;
        EXPECT_EQ(CImportRaw::fieldMakingNoSense(info), c.field) << c.name;
    }

    // In the dialog, one file holding the volume: spacing 0 for two slices
    // is refused, the dialog stays open with the spacing selected; 2 is
    // taken, with its z step; spacing 0 for one slice is taken as it is.
    Open<CImportRaw> raw;
    raw.dialog.m_editZ = true;
    raw.dialog.m_rawInfo.width = raw.dialog.m_rawInfo.height = 32;
    raw.dialog.m_rawInfo.zSize = 2;
    raw.dialog.m_rawInfo.pixelSize[0] = 0.02;
    ASSERT_TRUE(raw.create());
    raw.dialog.GotoDlgCtrl(raw.dialog.GetDlgItem(1578));
    EXPECT_TRUE(raw.enabled(1585));
    EXPECT_EQ(raw.text(1585), L"1");
    platform::MessageBoxCapture boxes;
    raw.type(1585, L"0", EN_CHANGE);
    raw.command(IDOK);
    EXPECT_EQ(texts(boxes), std::vector<std::wstring>{L"Check the values entered: one or more don't make sense."});
    EXPECT_TRUE(raw.dialog.IsWindowVisible());
    EXPECT_EQ(::GetFocus(), raw.dialog.GetDlgItem(1585)->m_hWnd);
    DWORD start = 0, end = 0;
    raw.dialog.SendDlgItemMessage(1585, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1u);
    raw.type(1585, L"2", EN_CHANGE);
    raw.command(IDOK);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(raw.dialog.IsWindowVisible());
    EXPECT_EQ(raw.dialog.m_rawInfo.zStep, 2u);
    EXPECT_DOUBLE_EQ(raw.dialog.m_rawInfo.pixelSize[2], 0.04);

    // One slice from a ".hdr" file that gives spacing 0, whether the file
    // holds the volume or is a slice of a numbered series.
    TempDir dir;
    writeFile(dir / "slice.hdr", "[Raw data]\nWidth=32\nHeight=32\nZ size=1\nZ spacing=0\nPixel size (um)=20\n");
    for (bool editZ : {true, false}) {
        Open<CImportRaw> one;
        one.dialog.m_editZ = editZ;
        readRawHdrFile((dir / "slice.hdr").wstring(), one.dialog.m_rawInfo);
        ASSERT_TRUE(one.create());
        EXPECT_EQ(one.text(1585), L"0");
        one.command(IDOK);
        EXPECT_FALSE(one.dialog.IsWindowVisible()) << editZ;
        EXPECT_EQ(one.dialog.m_rawInfo.zSize, 1);
        EXPECT_EQ(one.dialog.m_rawInfo.zStep, 0u);
    }
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// --- Numbers in every user language ---
// The header file's values and the dialog's decimal field are written with a
// point whatever the user's language. ctest runs these once more with only
// LANG=de_DE.UTF-8 set, a language that writes a decimal comma, and the Qt
// application made as the program makes it.

TEST(DecimalPoint, AHeaderFileReadsTheSameInEveryLanguage) {
    ASSERT_EQ(dravo::test::missingUserLanguage(), "") << "the C library lacks the user's language";
    const struct {
        const char* line;
        double millimetres;
    } cases[] = {
        {"Pixel size (um)=12.5", 0.0125},
        {"Pixel size (mm)=0.0125", 0.0125},
        {"Pixel size (mm)=1.5e-2", 0.015},
    };
    TempDir dir;
    for (const auto& c : cases) {
        writeFile(dir / "scan.hdr", std::string("[Raw data]\nWidth=32\nHeight=32\nZ spacing=2\n") + c.line + "\n");
        RawDataInfo info;
        ASSERT_EQ(readRawHdrFile((dir / "scan.hdr").wstring(), info), 1);
        EXPECT_DOUBLE_EQ(info.pixelSize[0], c.millimetres) << c.line;
        EXPECT_DOUBLE_EQ(info.pixelSize[2], 2 * c.millimetres) << c.line;
    }
}

TEST(DecimalPoint, ImportRawShowsAndTakesThePixelSizeWithAPoint) {
    ASSERT_EQ(dravo::test::missingUserLanguage(), "") << "the C library lacks the user's language";
    TempDir dir;
    writeFile(dir / "scan.hdr", "[Raw data]\nWidth=32\nHeight=32\nPixel size (um)=12.5\n");
    Open<CImportRaw> raw;
    readRawHdrFile((dir / "scan.hdr").wstring(), raw.dialog.m_rawInfo);
    ASSERT_TRUE(raw.create());
    EXPECT_EQ(raw.text(1581), L"12.5");

    platform::MessageBoxCapture boxes;
    raw.type(1581, L"7.25", EN_CHANGE);
    raw.command(IDOK);
    EXPECT_EQ(texts(boxes), std::vector<std::wstring>{});
    EXPECT_FALSE(raw.dialog.IsWindowVisible()); // ended with OK
    EXPECT_DOUBLE_EQ(raw.dialog.m_rawInfo.pixelSize[0], 0.00725);
}

// --- DICOM conversion ---

TEST(DcmConversion, HistogramBinsCoverTheDomainAndHoldEveryIndexInside) {
    const std::vector<std::int32_t> values{0, 1, 65535, 65535};
    std::vector<int> bins = CDcmDlg::countBins(values, false, 65536);
    EXPECT_EQ(bins[0], 1);
    EXPECT_EQ(bins[1], 1);
    EXPECT_EQ(bins[65535], 2);
    // 12 bits spread over the 16-bit domain: the top would scale past the end.
    bins = CDcmDlg::countBins(values, false, 4096);
    ASSERT_EQ(bins.size(), 4096u);
    EXPECT_EQ(bins[0], 2);
    EXPECT_EQ(bins[4095], 2);
    const std::vector<std::int32_t> signedValues{-32768, 0, 32767};
    bins = CDcmDlg::countBins(signedValues, true, 65536);
    EXPECT_EQ(bins[0], 1);
    EXPECT_EQ(bins[32768], 1);
    EXPECT_EQ(bins[65535], 1);
}

// A 12-bit CT frame of 4 x 2 stored values.
std::string ctFile(const char* photometric, int centre, int width) {
    dravo::test::DcmBuilder b(dravo::test::DcmSyntax::explicitLittle);
    b.image(2, 4, 16, 1, photometric);
    if (width != 0) {
        b.text(0x0028, 0x1050, "DS", std::to_string(centre));
        b.text(0x0028, 0x1051, "DS", std::to_string(width));
    }
    b.text(0x0028, 0x1052, "DS", "-1024").text(0x0028, 0x1053, "DS", "1");
    std::string pixels;
    for (int v : {0, 864, 1064, 1264, 2000, 3000, 4000, 4095}) {
        pixels += static_cast<char>(v & 0xFF);
        pixels += static_cast<char>(v >> 8);
    }
    b.pixelData(pixels);
    return b.file();
}

TEST(DcmConversion, TheWindowOfTheFileOpensTheDialogInStoredValues) {
    TempDir dir;
    writeFile(dir / "ct.dcm", ctFile("MONOCHROME2", 40, 400));
    CDcmFile file;
    ASSERT_TRUE(file.open((dir / "ct.dcm").wstring()));
    EXPECT_EQ(CDcmDlg::initialWindow(file, 0, 4096), (std::pair<int, int>{864, 1264}));

    Open<CDcmDlg> dcm(file);
    ASSERT_TRUE(dcm.create());
    EXPECT_EQ(dcm.dialog.m_nrBins, 4096);
    EXPECT_EQ(dcm.dialog.m_lowSlider.GetRangeMax(), 4095);
    EXPECT_EQ(dcm.text(1572), L"864");
    EXPECT_EQ(dcm.text(1573), L"1264");
    EXPECT_FALSE(dcm.dialog.GetDlgItem(1567)->IsWindowVisible());
    // The top row of the frame is the top row of the preview (the last
    // picture row): 0, 864, 1064, 1264.
    const BYTE* preview = dcm.dialog.m_previewWnd.m_image.getBits();
    ASSERT_NE(preview, nullptr);
    const std::vector<BYTE> top(preview + 4, preview + 8);
    EXPECT_EQ(top, (std::vector<BYTE>{0, 0, 127, 255}));

    // Typed ends are held inside the slider range.
    dcm.type(1573, L"70000", EN_CHANGE);
    dcm.command(1577);
    EXPECT_EQ(dcm.text(1573), L"4095");
    EXPECT_EQ(dcm.dialog.m_histogram.getMarkers(), (std::pair<int, int>{4095, 864}));
}

TEST(DcmConversion, WithoutAWindowTheWholeRangeOrTheFirstBytesAreChosen) {
    TempDir dir;
    writeFile(dir / "plain.dcm", ctFile("MONOCHROME1", 0, 0));
    CDcmFile file;
    ASSERT_TRUE(file.open((dir / "plain.dcm").wstring()));
    EXPECT_EQ(CDcmDlg::initialWindow(file, 0, 4096), (std::pair<int, int>{0, 4095}));
    EXPECT_EQ(CDcmDlg::initialWindow(file, -32768, 65536), (std::pair<int, int>{-32768, 32767}));
    file.pixelRepresentation = 1;
    EXPECT_EQ(CDcmDlg::initialWindow(file, -32768, 65536), (std::pair<int, int>{0, 255}));
    file.pixelRepresentation = 0;

    // MONOCHROME1 is shown inverted: stored 0 becomes the brightest.
    Open<CDcmDlg> dcm(file);
    ASSERT_TRUE(dcm.create());
    const BYTE* preview = dcm.dialog.m_previewWnd.m_image.getBits();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview[4], 255);
    EXPECT_EQ(preview[3], 0); // stored 4095
}

// Steps run one per tick of a layer timer while the dialog's modal loop
// waits; a step that returns false runs again at the next tick, until a
// deadline. Keys go through the layer's input, as a user's would.
using Step = std::function<bool()>;
struct Steps {
    std::vector<Step> steps;
    std::size_t next = 0;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};
Steps* g_steps = nullptr;

void runStep(HWND, UINT, UINT_PTR, DWORD) {
    Steps& s = *g_steps;
    if (s.next >= s.steps.size())
        return;
    if (s.steps[s.next]()) {
        ++s.next;
        s.since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - s.since > dravo::test::kWaitDeadline) {
        ADD_FAILURE() << "step " << s.next << " waited in vain";
        s.next = s.steps.size();
        EndDialog(GetActiveWindow(), IDCANCEL);
    }
}

std::size_t runWithSteps(CDialog& dlg, std::vector<Step> steps) {
    Steps s{std::move(steps)};
    g_steps = &s;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, runStep);
    dlg.DoModal();
    KillTimer(nullptr, timer);
    g_steps = nullptr;
    return s.next;
}

void strike(UINT vk, const std::wstring& text = {}) {
    platform::keyInput(vk, true, false, text);
    platform::keyInput(vk, false, false);
}

// Enter in a field commits what was typed there (the hidden default
// button), and the field keeps the keys and shows them by its caret, its
// text no longer selected; Tab then takes them on to OK (FocusCues).
TEST(DcmConversion, AfterEnterInAFieldTheFieldStillShowsTheKeys) {
    TempDir dir;
    writeFile(dir / "ct.dcm", ctFile("MONOCHROME2", 40, 400));
    CDcmFile file;
    ASSERT_TRUE(file.open((dir / "ct.dcm").wstring()));
    CDcmDlg dlg(file);
    std::optional<dravo::test::FocusCues> cues;
    std::vector<std::string> problems;
    const auto look = [&] {
        if (const std::string p = cues->check(); !p.empty())
            problems.push_back(p);
    };
    const auto text = [&](int id) {
        CString t;
        dlg.GetDlgItemText(id, t);
        return t.GetStdString();
    };
    HWND high = nullptr;
    const std::size_t ran = runWithSteps(
        dlg, {[&] {
                  if (GetActiveWindow() != dlg.m_hWnd || GetDlgCtrlID(GetFocus()) != IDOK)
                      return false;
                  cues.emplace(platform::windowWidget(dlg.m_hWnd));
                  look();
                  high = dlg.GetDlgItem(1573)->m_hWnd;
                  dlg.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(high), TRUE);
                  strike('9', L"9");
                  return true;
              },
              [&] {
                  if (text(1573) != L"9")
                      return false;
                  strike(VK_RETURN);
                  return true;
              },
              [&] {
                  // 9 is below the low end: the two swap.
                  if (text(1573) != L"864")
                      return false;
                  EXPECT_EQ(GetFocus(), high);
                  look();
                  strike(VK_TAB);
                  return true;
              },
              [&] {
                  if (GetDlgCtrlID(GetFocus()) != IDOK)
                      return false;
                  look();
                  dlg.EndDialog(IDCANCEL);
                  return true;
              }});
    EXPECT_EQ(ran, 4u);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// --- TIFF conversion ---

TEST(TifConversion, HounsfieldUnitsAndGreyIndexesConvertBothWays) {
    EXPECT_EQ(CTifDlg::toHounsfield(16384, -1000, 3000), 0);
    EXPECT_EQ(CTifDlg::toHounsfield(32768, -1000, 3000), 1000);
    EXPECT_EQ(CTifDlg::toHounsfield(65535, 3000, -1000), -1000);

    struct Case {
        int low, high, c, d;
        int heldLow, heldHigh;
        std::pair<int, int> indexes;
    };
    const Case cases[] = {
        {0, 1000, -1000, 3000, 0, 1000, {16383, 32767}},
        {1000, 0, -1000, 3000, 0, 1000, {16383, 32767}},
        {-5000, 9000, -1000, 3000, -1000, 3000, {0, 65535}},
        // A falling scale: the low edit holds the larger value.
        {500, 2000, 3000, -1000, 2000, 500, {16383, 40959}},
        {0, 0, 5, 5, 5, 0, {0, 0}}, // no scale: every value is index 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high << " on " << c.c << " .. " << c.d);
        int low = c.low, high = c.high;
        EXPECT_EQ(CTifDlg::indexesOfHounsfield(low, high, c.c, c.d), c.indexes);
        EXPECT_EQ(low, c.heldLow);
        EXPECT_EQ(high, c.heldHigh);
    }
    int low = 70000, high = -3;
    EXPECT_EQ(CTifDlg::indexesOfGrey(low, high), (std::pair<int, int>{0, 65535}));
}

Tiff16Slice slice(int atZero, int atMax) {
    Tiff16Slice s;
    s.width = 2;
    s.height = 2;
    s.pixels = {0, 16384, 32768, 65535}; // bottom row first
    s.hounsfieldAtZero = atZero;
    s.hounsfieldAtMax = atMax;
    return s;
}

TEST(TifConversion, TheUnitsFollowTheFileAndTheSlidersSetTheWindow) {
    {
        // No Hounsfield tags: grey indexes only; untouched, the whole range.
        Open<CTifDlg> tif;
        tif.dialog.setSlice(slice(0, 0));
        ASSERT_TRUE(tif.create());
        EXPECT_EQ(tif.dialog.m_unitsCombo.GetCount(), 1);
        EXPECT_FALSE(tif.enabled(1567));
        EXPECT_EQ(tif.text(1572), L"0");
        EXPECT_EQ(tif.text(1573), L"65535");
        EXPECT_EQ(tif.dialog.getSelectedRange(), (std::pair<std::int32_t, std::int32_t>{65535, 0}));
        // The slice is stored bottom-up like the picture.
        ASSERT_NE(tif.dialog.m_previewWnd.m_image.getBits(), nullptr);
        EXPECT_EQ(tif.dialog.m_previewWnd.m_image.getBits()[0], 0);
        EXPECT_EQ(tif.dialog.m_previewWnd.m_image.getBits()[5], 255);

        tif.type(1573, L"70000", EN_CHANGE);
        tif.command(1577);
        EXPECT_EQ(tif.text(1573), L"65535");
    }
    Open<CTifDlg> tif;
    tif.dialog.setSlice(slice(-1000, 3000));
    ASSERT_TRUE(tif.create());
    EXPECT_EQ(tif.dialog.m_unitsCombo.GetCount(), 2);
    tif.dialog.m_unitsCombo.SetCurSel(1);
    tif.command(1567, CBN_SELCHANGE);
    EXPECT_EQ(tif.text(1572), L"-1000");
    EXPECT_EQ(tif.text(1573), L"3000");
    tif.dialog.m_lowSlider.SetPos(16384 - 32768);
    tif.dialog.m_highSlider.SetPos(0);
    tif.dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0),
                           reinterpret_cast<LPARAM>(tif.dialog.m_highSlider.m_hWnd));
    EXPECT_EQ(tif.text(1572), L"0");
    EXPECT_EQ(tif.text(1573), L"1000");
    EXPECT_EQ(tif.dialog.getSelectedRange(), (std::pair<std::int32_t, std::int32_t>{32768, 16384}));
    // A high slider dragged below the low one stops there.
    tif.dialog.m_highSlider.SetPos(-30000);
    tif.dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0),
                           reinterpret_cast<LPARAM>(tif.dialog.m_highSlider.m_hWnd));
    EXPECT_EQ(tif.dialog.m_highSlider.GetPos(), 16384 - 32768);
    EXPECT_EQ(tif.dialog.getSelectedRange(), (std::pair<std::int32_t, std::int32_t>{16384, 16384}));
}

} // namespace
