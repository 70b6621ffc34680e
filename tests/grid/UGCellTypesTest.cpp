// The arrow, ellipsis and slider cell types, the masked editor and the
// grid's printing.

#include "GridTestSupport.h"

#include "CDC.h"
#include "CPrintInfo.h"
#include "InputTranslation.h"
#include "PrintApi.h"
#include "TestSupport.h"
#include "UGArrowType.h"
#include "UGEllipsisType.h"
#include "UGGrid.h"
#include "UGMaskedEdit.h"
#include "UGPrint.h"
#include "UGSliderType.h"
#include "WinControls.h"
#include "WinGdiConstants.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::pump;
using platform::MouseAction;
using platform::MouseButton;

// A recording grid that logs each cell-type event as "event type col,row code param" and can
// refuse one typed key or upper-case letters in onEditKey. Tests count the logged lines by prefix
// with eventCount.
class TypeGrid : public gridtest::RecordingGrid {
public:
    // onEditKey refuses the character held here by returning 0. Tests set it to a letter and put
    // it back to 0 afterwards.
    int refuseKey = 0;
    // When nonzero, onEditKey turns a to z into A to Z before the refusal check. So with refuseKey
    // 'B', a typed 'b' is refused.
    int upperCase = 0;
    // For example, type 5 at column 1, row 1, code 100, param 0 logs "event 5 1,1 100 0". Tests
    // match the start of these strings, so a prefix can pin down the code and even the param.
    int onCellTypeEvent(int type, int col, int row, int code, LONG_PTR param) override {
        events.push_back("event " + std::to_string(type) + " " + std::to_string(col) + "," + std::to_string(row) +
                         " " + std::to_string(code) + " " + std::to_string(param));
        return 1;
    }
    // Subtracting 32 maps 'a' (97) to 'A' (65). The refusal compares the changed key, not the
    // typed one.
    int onEditKey(int, int, CWnd*, UINT* key) override {
        if (upperCase && *key >= 'a' && *key <= 'z')
            *key -= 32;
        return *key == static_cast<UINT>(refuseKey) ? 0 : 1;
    }
};

// 400 x 300: side heading 25, top heading 20, columns 75 and rows 20 wide.
std::unique_ptr<TypeGrid> makeGrid(int cols, int rows) {
    // The grid is a child of the shared parent window. Events logged while the size is set up are
    // cleared, so each test counts only its own.
    auto grid = std::make_unique<TypeGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(cols);
    grid->setRowCount(rows);
    grid->events.clear();
    return grid;
}

// Platform input takes screen points, so the client point of the window is converted first. A move
// is sent with no button and a press or release with the left button. pump delivers the messages
// before returning.
void mouse(CWnd* wnd, int x, int y, MouseAction action) {
    POINT p{x, y};
    ClientToScreen(wnd->GetSafeHwnd(), &p);
    platform::mouseInput(p, action, action == MouseAction::Move ? MouseButton::None : MouseButton::Left);
    pump();
}

// Unlike mouse with a move, this moves with the left button held, so the cell type sees a drag
// rather than a hover.
void dragTo(CWnd* wnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(wnd->GetSafeHwnd(), &p);
    platform::mouseInput(p, MouseAction::Move, MouseButton::Left);
    pump();
}

// rfind(prefix, 0) == 0 is a starts-with test, so each event line counts at most once.
int eventCount(const TypeGrid& grid, const std::string& prefix) {
    int n = 0;
    for (const auto& e : grid.events)
        n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// ---- arrow ---------------------------------------------------------------------------

TEST(UGArrowType, BestSizeAndWhatIsDrawn) {
    // Each case starts from a 1 x 7 size. The best width depends on the style alone and the height
    // passes through unchanged at 7.
    CUGArrowType arrow;
    struct Case {
        int style;  // -1: none set
        int width;
    };
    for (const Case c : {Case{-1, 10}, Case{0x40, 14}, Case{0x80, 14}, Case{0xC0, 10}, Case{0x20, 10}}) {
        CUGCell cell;
        if (c.style >= 0)
            cell.setCellTypeStyle(c.style);
        SIZE size{1, 7};
        arrow.measureBestSize(nullptr, &size, &cell);
        EXPECT_EQ(size.cx, c.width) << c.style;
        EXPECT_EQ(size.cy, 7);
    }
    // The arrow type offers no text editing.
    EXPECT_EQ(arrow.getCanTextEdit(), 0);

    auto grid = makeGrid(3, 3);
    // Built-in index 3 is the arrow type used for row 0 below.
    EXPECT_EQ(grid->getCellTypeByIndex(3)->getTypeName(), std::wstring(L"Side Arrows"));
    for (int col = 0; col < 3; ++col) {
        grid->setCellTypeAt(col, 0, 3);
        grid->setCellTextColorAt(col, 0, RGB(255, 0, 0));
    }
    grid->setCellTypeStyleAt(1, 0, 0x100);  // no arrow bit
    grid->setColumnWidth(2, 4);              // too narrow for an arrow
    grid->moveToCell(0, 2);
    grid->redrawAll();
    pump();
    // Counts pixels of exactly the cells' red text colour inside a cell's rectangle on the cell
    // area. Only column 0, with an arrow bit and enough width, is expected to show red.
    auto redIn = [&](int col) {
        RECT r{};
        grid->getCellRect(col, 0, &r);
        int red = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                red += gridtest::clientPixel(grid->m_cellArea->GetSafeHwnd(), x, y) == RGB(255, 0, 0);
        return red;
    };
    EXPECT_GT(redIn(0), 10);
    EXPECT_EQ(redIn(1), 0);
    EXPECT_EQ(redIn(2), 0);
}

// ---- ellipsis ------------------------------------------------------------------------

TEST(UGEllipsisType, ButtonReleasedOverItReportsOnce) {
    CUGEllipsisType ellipsis;  // outlives the grid that uses it
    auto grid = makeGrid(3, 3);
    // The returned index is what setCellTypeAt takes and what appears as the type number in the
    // logged events.
    const int index = grid->registerCellType(&ellipsis);
    grid->setCellTypeAt(1, 1, index);
    grid->setCellTextAt(1, 1, L"file");
    RECT r{};
    grid->getCellRect(1, 1, &r);
    CWnd* area = grid->m_cellArea;
    // The middle of the button, which occupies the rightmost m_buttonWidth pixels of the cell.
    const int buttonX = r.right - ellipsis.m_buttonWidth / 2;
    const int y = (r.top + r.bottom) / 2;

    // Press and release on the button.
    mouse(area, buttonX, y, MouseAction::Move);
    mouse(area, buttonX, y, MouseAction::Press);
    // The press only marks the button. The event is sent on release.
    EXPECT_EQ(ellipsis.m_buttonPressed, 1);
    mouse(area, buttonX, y, MouseAction::Release);
    // Exactly one event, code 100 with param 0, for the release over the button. The pressed
    // column then returns to -1.
    EXPECT_EQ(eventCount(*grid, "event " + std::to_string(index) + " 1,1 100 0"), 1);
    EXPECT_EQ(ellipsis.m_pressedCol, -1);

    // Pressed on the button, released over the text: moving off released it.
    grid->events.clear();
    mouse(area, buttonX, y, MouseAction::Press);
    // Dragging off the button clears m_buttonPressed, so the later release over the text sends no
    // event.
    dragTo(area, r.left + 5, y);
    EXPECT_EQ(ellipsis.m_buttonPressed, 0);
    mouse(area, r.left + 5, y, MouseAction::Release);
    EXPECT_EQ(eventCount(*grid, "event"), 0);

    // A press on the text is the cell's ordinary click.
    POINT text{r.left + 5, y};
    // A point left of the button returns 0 and records no pressed cell.
    EXPECT_EQ(ellipsis.onLeftClick(1, 1, 1, &r, &text), 0);
    EXPECT_EQ(ellipsis.m_pressedRow, -1);
    RECT edit = r;
    // The editor is narrowed to end one pixel left of the button.
    ellipsis.adjustEditArea(&edit);
    EXPECT_EQ(edit.right, r.right - ellipsis.m_buttonWidth - 1);

    // The same cell is measured with the button hidden and then shown. The two widths differ by
    // exactly the button's width.
    CUGCell cell;
    cell.setCellTypeStyle(UGCT_ELLIPSISHIDEBUTTON);
    SIZE hidden{0, 0}, shown{0, 0};
    ellipsis.measureBestSize(area->GetDC(), &hidden, &cell);
    cell.setCellTypeStyle(0);
    ellipsis.measureBestSize(area->GetDC(), &shown, &cell);
    EXPECT_EQ(shown.cx - hidden.cx, ellipsis.m_buttonWidth);
}

// ---- slider ----------------------------------------------------------------------------

TEST(UGSliderType, ValueOfText) {
    struct Case {
        const wchar_t* text;
        int value;
    };
    // valueOf clamps to 0..100 in these cases. "250" gives 100 and "-5" gives 0. Leading spaces
    // and a plus sign are accepted and trailing letters ignored, so "  +42abc" gives 42. Text not
    // starting with a number gives 0, a number too big for any integer gives 100, and empty text
    // gives 0.
    for (const Case c : {Case{L"250", 100}, Case{L"-5", 0}, Case{L"x12", 0}, Case{L"  +42abc", 42},
                         Case{L"99999999999999999999", 100}, Case{L"", 0}}) {
        CUGCell cell;
        cell.setCellText(c.text);
        EXPECT_EQ(CUGSliderType::valueOf(&cell), c.value) << c.text;
    }
    CUGCell none;
    // A cell with no text set also reads as 0.
    EXPECT_EQ(CUGSliderType::valueOf(&none), 0);
}

TEST(UGSliderType, DraggingTheThumbSetsAndReportsTheValue) {
    CUGSliderType slider;
    auto grid = makeGrid(2, 3);
    const int index = grid->registerCellType(&slider);
    // A 106-pixel column leaves a 100-pixel track with 3 pixels on each side. Value v puts the
    // thumb at r.left + 3 + v, so 50 gives r.left + 53.
    grid->setColumnWidth(0, 106);  // a track of 100 pixels
    grid->setCellTypeAt(0, 0, index);
    grid->setCellNumberAt(0, 0, 50);
    grid->setCellTypeAt(0, 1, index);
    grid->setCellNumberAt(0, 1, 50);
    RECT r{};
    grid->getCellRect(0, 0, &r);
    CWnd* area = grid->m_cellArea;
    const int y = (r.top + r.bottom) / 2;
    const int thumb = r.left + 50 + 3;

    // A click beside the thumb does not move it.
    mouse(area, r.left + 10, y, MouseAction::Move);
    // r.left + 10 is beside the thumb at r.left + 53, so pressing and dragging there leaves the
    // value at 50 and sends nothing.
    mouse(area, r.left + 10, y, MouseAction::Press);
    dragTo(area, r.left + 20, y);
    mouse(area, r.left + 20, y, MouseAction::Release);
    EXPECT_EQ(grid->cellText(0, 0), std::wstring(L"50"));
    EXPECT_EQ(eventCount(*grid, "event"), 0);

    mouse(area, thumb, y, MouseAction::Move);
    mouse(area, thumb, y, MouseAction::Press);
    // r.left + 73 is track position 70, so the value becomes 70 and one event reports it.
    dragTo(area, r.left + 3 + 70, y);
    dragTo(area, r.left + 3 + 70, y + 1);  // same value: nothing sent
    // Dragging past either end clamps: left of the cell gives 0, right of it gives 100.
    dragTo(area, r.left - 20, y);
    dragTo(area, r.right + 30, y);
    mouse(area, r.right + 30, y, MouseAction::Release);
    const std::string prefix = "event " + std::to_string(index) + " 0,0 100 ";
    // Three events are sent, for 70, 0 and 100. prefix + "0" matches only the 0 event, since the
    // others' params begin with '7' and '1'.
    EXPECT_EQ(eventCount(*grid, "event"), 3);
    EXPECT_EQ(eventCount(*grid, prefix + "70"), 1);
    EXPECT_EQ(eventCount(*grid, prefix + "0"), 1);
    EXPECT_EQ(eventCount(*grid, prefix + "100"), 1);
    // The final value is written back as the cell's text.
    EXPECT_EQ(grid->cellText(0, 0), std::wstring(L"100"));

    // A read-only cell shows its value but does not move.
    CUGCell cell;
    // The cell is read, flagged and written back, so its type, number and position stay as set
    // above.
    grid->readCell(0, 1, &cell);
    cell.setReadOnlyFlag(1);
    grid->writeCell(0, 1, &cell);
    grid->getCellRect(0, 1, &r);
    grid->events.clear();
    // The thumb x worked out for row 0 also fits row 1, which is in the same column and holds the
    // same value 50.
    mouse(area, thumb, (r.top + r.bottom) / 2, MouseAction::Press);
    dragTo(area, r.left + 10, (r.top + r.bottom) / 2);
    mouse(area, r.left + 10, (r.top + r.bottom) / 2, MouseAction::Release);
    EXPECT_EQ(grid->cellText(0, 1), std::wstring(L"50"));
    EXPECT_EQ(eventCount(*grid, "event"), 0);
}

// ---- masked editor ---------------------------------------------------------------------

class MaskedEditing : public ::testing::Test {
protected:
    // Each test gets a fresh 3 x 3 grid.
    void SetUp() override { grid = makeGrid(3, 3); }
    // Starts editing (0,0) with mask and text, then types the keys.
    CString edit(const wchar_t* mask, const wchar_t* text, const std::wstring& keys) {
        grid->setCellTextAt(0, 0, text);
        if (mask)
            grid->setCellMaskAt(0, 0, mask);
        // beginCellEdit returns 0 when the edit starts. An empty mask string is still non-null, so
        // it also expects the masked editor.
        EXPECT_EQ(grid->beginCellEdit(0, 0, 0), 0);
        pump();
        CWnd* editor = grid->m_activeEdit;
        CWnd* expected = grid->m_defaultEdit.get();
        if (mask)
            expected = grid->m_maskedEdit.get();
        EXPECT_EQ(editor, expected);
        editor->SetFocus();
        pump();
        // Each character is sent straight to the editor as WM_CHAR with a repeat count of 1.
        for (wchar_t k : keys)
            editor->SendMessage(WM_CHAR, k, 1);
        // The text is read while the editor still has focus. Focus then returns to the grid before
        // the next call.
        CString shown;
        editor->GetWindowText(shown);
        grid->SetFocus();
        pump();
        return shown;
    }
    std::unique_ptr<TypeGrid> grid;
};

TEST_F(MaskedEditing, TypedCharactersAgainstEachMaskCharacter) {
    struct Case {
        const wchar_t* mask;
        std::wstring keys;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"(999)", L"1234", L"(123)"},     // a literal typed by the editor, the limit stops the 4th digit
        {L"\\A99", L"7", L"A7"},           // an escaped mask character is a literal
        {L"\\A99", L"B", L"A"},            // the literal goes in, the B is refused
        {L"LL", L"1 abc", L"ab"},
        {L"0", L"a 5", L"5"},
        {L"999", L"a5", L"5"},
        {L"###", L"+x-", L"+-"},
        {L"??", L"1b", L"b"},
        {L"AAA", L" a1", L"a1"},
        {L"aaa", L"-a1", L"a1"},
        {L"&C", L"%\x01\x4E2D", L"%\x4E2D"},  // any printable, wide ones included
        {L"LL", L"\x2603\x00E9", L"\x00E9"},  // a wide symbol is no letter
        {L"00\\", L"123", L"12\\"},           // a trailing backslash is a literal
        // A lone surrogate half is a literal too, shown as the replacement
        // character; typed, it is no character at all.
        {L"\xD800" L"0", L"5", L"\xFFFD" L"5"},
        {L"0\xDC00" L"0", L"12", L"1\xFFFD" L"2"},
        {L"&&", L"\xD800" L"x", L"x"},
    };
    // Every case starts from empty text, so the shown text is just the literals the mask inserts
    // plus the typed characters it accepts. Here '0' and '9' took only digits, '#' took digits and
    // signs, 'L' and '?' took letters, 'A' and 'a' took letters and digits, and '&' took any
    // printable character.
    for (const Case& c : cases) {
        grid->setCellMaskAt(0, 0, c.mask);
        EXPECT_EQ(std::wstring(edit(c.mask, L"", c.keys)), std::wstring(c.shown)) << c.mask;
    }
}

TEST_F(MaskedEditing, TextIsReformattedWhenTheEditStarts) {
    // At edit start the text is refitted to the mask. "1234" gains the dash, while text already in
    // the mask's form stays as it is.
    EXPECT_EQ(std::wstring(edit(L"00-00", L"1234", L"")), L"12-34");
    EXPECT_EQ(std::wstring(edit(L"00-00", L"12-34", L"")), L"12-34");
    EXPECT_EQ(std::wstring(edit(L"(000)", L"", L"")), L"");
    CUGMaskedEdit& masked = *grid->m_maskedEdit;
    masked.setMask(L"(00) 0");
    CString text = L"";
    // On empty text the leading literal is still inserted. With "x12y3", characters that fit no
    // position are dropped and the literals ") " are placed between the digits.
    masked.applyMask(text);
    EXPECT_EQ(std::wstring(text), L"(");
    text = L"x12y3";
    masked.applyMask(text);
    EXPECT_EQ(std::wstring(text), L"(12) 3");
    // With no mask, applyMask returns 1 and leaves the text unchanged.
    masked.setMask(nullptr);
    text = L"abc";
    EXPECT_EQ(masked.applyMask(text), 1);
    EXPECT_EQ(std::wstring(text), L"abc");
}

TEST_F(MaskedEditing, OwnerRefusalCountsButItsChangeDoesNot) {
    grid->upperCase = 1;
    // The owner upper-cases each letter, yet "abc" is shown: the editor keeps the typed character,
    // not the owner's change.
    EXPECT_EQ(std::wstring(edit(L"LLL", L"", L"abc")), L"abc");
    grid->refuseKey = 'B';
    grid->upperCase = 1;
    // The 'b' is upper-cased to 'B' for the owner's check, which refuses it, so only "ac" remains.
    EXPECT_EQ(std::wstring(edit(L"LLL", L"", L"abc")), L"ac");
    grid->refuseKey = 0;
    grid->upperCase = 0;
    // Without a mask: no checks and no limit.
    EXPECT_EQ(std::wstring(edit(L"", L"", L"1a2b3c")), L"1a2b3c");
}

// ---- printing --------------------------------------------------------------------------

std::string fileText(const std::filesystem::path& path) {
    // The whole file is read as raw bytes, so PDF text and binary streams survive unchanged.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts page objects by the spellings of "/Type /Page" followed by a newline, space or slash.
// Requiring that delimiter skips "/Type /Pages". The tags differ from one another, so one object
// matches at most one of them.
int pdfPages(const std::string& text) {
    int n = 0;
    for (const char* tag : {"/Type /Page\n", "/Type /Page ", "/Type/Page\n", "/Type/Page/", "/Type /Page/"})
        for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
            ++n;
    return n;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        // Printing is sent to grid.pdf in the test's temporary folder. TearDown resets the
        // redirection with an empty path and 0.
        platform::setPrintToFileForTesting((dir / "grid.pdf").wstring(), 150);
        CPrintDialog dialog(FALSE);
        ASSERT_TRUE(dialog.GetDefaults());
        printer = dialog.CreatePrinterDC();
        ASSERT_NE(printer, nullptr);
        // The CDC wraps the printer handle without owning it. TearDown detaches it before
        // DeleteDC, so the handle is deleted once.
        dc.Attach(printer);
        dc.m_bPrinting = TRUE;
        // Twelve columns and four rows, each holding "x", so every printed page carries text.
        grid = makeGrid(12, 4);
        for (int c = 0; c < 12; ++c)
            for (int r = 0; r < 4; ++r)
                grid->setCellTextAt(c, r, L"x");
    }
    void TearDown() override {
        dc.Detach();
        ::DeleteDC(printer);
        platform::setPrintToFileForTesting(L"", 0);
    }
    // The printable width in grid pixels with the current margins.
    int printableWidth() {
        int left = 0, right = 0;
        grid->getPrintOption(UG_PRINT_LEFTMARGIN, &left);
        grid->getPrintOption(UG_PRINT_RIGHTMARGIN, &right);
        // HORZSIZE is the paper width in millimetres. The margins are subtracted in that unit, and
        // 3.79 turns millimetres into grid pixels.
        return static_cast<int>(3.79 * (dc.GetDeviceCaps(HORZSIZE) - left - right));
    }
    dravo::test::TempDir dir;
    HDC printer = nullptr;
    CDC dc;
    std::unique_ptr<TypeGrid> grid;
};

TEST_F(Printing, TwelveColumnsSplitIntoPagesAndPrintToPdf) {
    // Columns sized so that exactly five fit a page.
    const int width = printableWidth() / 5;
    for (int c = 0; c < 12; ++c)
        grid->setColumnWidth(c, width);
    // Returns the page count for columns 0 to 11 and rows 0 to 3.
    EXPECT_EQ(grid->preparePrinting(&dc, nullptr, 0, 0, 11, 3), 3);
    CUGPrintLayout& layout = *grid->m_printer;
    struct Range {
        int startCol, endCol;
    };
    const Range expected[] = {{0, 4}, {5, 9}, {10, 11}};
    for (int page = 1; page <= 3; ++page) {
        int sc = -1, ec = -1, sr = -1, er = -1;
        // getPage returns 0 for a page that exists and fills its column and row range. All four
        // rows fit on every page.
        ASSERT_EQ(layout.getPage(page, &sc, &ec, &sr, &er), 0);
        EXPECT_EQ(sc, expected[page - 1].startCol);
        EXPECT_EQ(ec, expected[page - 1].endCol);
        EXPECT_EQ(sr, 0);
        EXPECT_EQ(er, 3);
    }
    int none = 0;
    // A page past the last returns 1.
    EXPECT_EQ(layout.getPage(4, &none, &none, &none, &none), 1);

    DOCINFOW doc;
    doc.lpszDocName = L"grid";
    // Each printOnePage call sits inside its own StartPage/EndPage, and all of them inside one
    // StartDocW/EndDoc.
    ASSERT_GT(::StartDocW(printer, &doc), 0);
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(::StartPage(printer), 0);
        EXPECT_EQ(grid->printOnePage(&dc, page), 0);
        ASSERT_GT(::EndPage(printer), 0);
    }
    // Page numbers start at 1, so both 0 and one past the count are refused with 1.
    EXPECT_EQ(grid->printOnePage(&dc, 0), 1);
    EXPECT_EQ(grid->printOnePage(&dc, 4), 1);
    ASSERT_GT(::EndDoc(printer), 0);
    // One rendered image comes back for each EndPage.
    const auto pages = platform::takePrintedPagesForTesting();
    ASSERT_EQ(pages.size(), 3u);
    // Something dark (the frame and the text) is on every page.
    for (const auto& page : pages) {
        int dark = 0;
        // A pixel counts as dark when its lowest byte is below 0x80.
        for (std::uint32_t p : page.pixels)
            dark += (p & 0xFF) < 0x80;
        EXPECT_GT(dark, 100);
    }
    EXPECT_EQ(pdfPages(fileText(dir / "grid.pdf")), 3);
}

// A 24-bit bitmap file, top half red and bottom half blue.
std::vector<std::uint8_t> redOverBlueBmp(int width, int height) {
    // BMP rows are padded to a multiple of 4 bytes. Width 16 gives 48 bytes with no padding, while
    // width 5 would give 15 rounded up to 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    // A 14-byte file header and a 40-byte info header come before the pixel rows, and all bytes
    // start at zero.
    std::vector<std::uint8_t> bmp(14 + 40 + static_cast<std::size_t>(stride * height), 0);
    // Writes v little-endian over the given number of bytes, as the BMP format stores its fields.
    auto put = [&](int at, unsigned v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Stored in order: file size, pixel data at offset 54 (14 + 40), info header size, width,
    // positive height (rows stored bottom-up), one plane and 24 bits per pixel.
    put(2, static_cast<unsigned>(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<unsigned>(width), 4);
    put(22, static_cast<unsigned>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int row = 0; row < height; ++row) // bottom row first
        for (int x = 0; x < width; ++x)
            bmp[static_cast<std::size_t>(54 + row * stride + x * 3 + (row < height / 2 ? 0 : 2))] = 0xFF;
    return bmp;
}

// On paper a cell's bitmap goes to the printer as a device-independent
// bitmap: drawn at its size times the print scale, the right way up.
TEST_F(Printing, ABitmapCellPrintsScaledAndUpright) {
    // Uses its own 2 x 2 grid rather than the fixture's 12-column one.
    auto g = makeGrid(2, 2);
    const int index = g->addBitmapFromBytes(redOverBlueBmp(16, 12));
    ASSERT_GE(index, 0);
    g->setCellBitmapAt(1, 1, index);
    g->setCellTextAt(1, 1, L"bitmap");
    ASSERT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, 1, 1), 1);
    // Device pixels per grid pixel on this page, so the 16 x 12 bitmap should print about 16*scale
    // by 12*scale.
    const double scale = g->m_printer->verticalScale() * g->m_printer->deviceUnitsPerUnit();
    ASSERT_GT(scale, 1.2) << "the page's pixels are finer than the screen's";
    DOCINFOW doc;
    doc.lpszDocName = L"bitmap";
    ASSERT_GT(::StartDocW(printer, &doc), 0);
    ASSERT_GT(::StartPage(printer), 0);
    EXPECT_EQ(g->printOnePage(&dc, 1), 0);
    ASSERT_GT(::EndPage(printer), 0);
    ASSERT_GT(::EndDoc(printer), 0);
    const auto pages = platform::takePrintedPagesForTesting();
    ASSERT_EQ(pages.size(), 1u);
    const platform::PrintedPage& page = pages[0];
    struct Box {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    } red, blue;
    // Finds the bounding boxes of pixels that are exactly pure red and exactly pure blue. Blends
    // at the edges are ignored.
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const std::uint32_t p = page.pixel(x, y);
            Box* box = p == 0xFF0000 ? &red : p == 0x0000FF ? &blue : nullptr;
            if (!box)
                continue;
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    ASSERT_GE(red.right, 0);
    ASSERT_GE(blue.right, 0);
    // Red ending where blue begins shows the bitmap printed upright. Matching left and right edges
    // show both halves came from one image.
    EXPECT_EQ(red.bottom, blue.top) << "red above blue";
    EXPECT_EQ(red.left, blue.left);
    EXPECT_EQ(red.right, blue.right);
    EXPECT_NEAR(red.right - red.left, 16 * scale, 2.0);
    EXPECT_NEAR(blue.bottom - red.top, 12 * scale, 2.0);
    EXPECT_EQ(pdfPages(fileText(dir / "grid.pdf")), 1);
    // The folder that keeps the grid tests' pictures keeps the page too.
    if (const char* keep = std::getenv("DRAVO_GRID_PNGS"))
        std::filesystem::copy_file(dir / "grid.pdf", std::filesystem::path(keep) / "bitmap-cell.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(Printing, PageBreaksHeadingsAndRowPages) {
    const int w = printableWidth();
    struct Case {
        std::vector<int> widths;
        int sideHeading;
        int colPages;
    };
    const Case cases[] = {
        {{w / 4, w / 4, w / 4}, 0, 1},
        {{w / 4, w + 10, w / 4}, 0, 2},      // the wide column ends the first page
        {{w + 10, w / 4, w / 4}, 0, 2},      // alone on its page
        {{w / 3, w / 3, w / 3 - 2}, 1, 2},   // the side heading takes room on every page
    };
    // Each case gets a fresh grid with two rows that fit one page, so the page count equals the
    // column-page count.
    for (const Case& c : cases) {
        auto g = makeGrid(static_cast<int>(c.widths.size()), 2);
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            g->setColumnWidth(static_cast<int>(i), c.widths[i]);
        g->setPrintOption(UG_PRINT_SIDEHEADING, c.sideHeading);
        EXPECT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, static_cast<int>(c.widths.size()) - 1, 1), c.colPages);
    }
    // Three column pages and two row pages: page 4 starts the second row page.
    const int height = static_cast<int>(3.78 * (dc.GetDeviceCaps(VERTSIZE) - 50));
    auto g = makeGrid(3, 2);
    for (int i = 0; i < 3; ++i)
        g->setColumnWidth(i, w - 5);
    g->setRowHeight(0, height - 5);
    g->setRowHeight(1, height - 5);
    EXPECT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, 2, 1), 6);
    int sc = 0, ec = 0, sr = 0, er = 0;
    // Pages run across the columns first. So page 4 goes back to column 0 on the second row page.
    ASSERT_EQ(g->m_printer->getPage(4, &sc, &ec, &sr, &er), 0);
    EXPECT_EQ(sc, 0);
    EXPECT_EQ(sr, 1);
}

// Records what the printing asks each cell to draw: the box (as the type
// leaves it), the contents and the height of the font it prints with.
class PrintRecorder : public CUGCellType {
public:
    // One draw request: the page it was printed on, the cell, the displayed text, the box after
    // the base draw, and the font's lfHeight (0 when the cell has no font).
    struct Call {
        int page, col, row;
        std::wstring text;
        RECT box;
        int fontHeight;
    };
    std::vector<Call> calls;
    int page = 0;
    // The base type draws first, so the recorded rectangle is the one the type leaves behind.
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override {
        CUGCellType::draw(dc, rect, col, row, cell, selected, current);
        LOGFONTW font{};
        const int height = cell->getCellFont() && cell->getCellFont()->GetLogFont(&font) ? font.lfHeight : 0;
        // A null display text is recorded as empty.
        const wchar_t* text = cell->getDisplayText();
        calls.push_back({page, col, row, text ? text : L"", *rect, height});
    }
    // Returns the first draw of that cell on that page, or nullptr if it was not drawn there.
    const Call* find(int onPage, int col, int row) const {
        for (const Call& c : calls)
            if (c.page == onPage && c.col == col && c.row == row)
                return &c;
        return nullptr;
    }
};

class PrintedCells : public Printing {
protected:
    // A grid whose cells all print through the recorder, left aligned, in
    // a 10-pixel font.
    std::unique_ptr<TypeGrid> recordingGrid(int cols, int rows) {
        auto g = makeGrid(cols, rows);
        // The fixture's recorder outlives every grid made here, so the registered pointer stays
        // valid.
        const int index = g->registerCellType(&recorder);
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                g->setCellTypeAt(c, r, index);
                g->setCellAlignmentAt(c, r, UG_ALIGNLEFT);
            }
        // Every cell falls back to this 10-pixel Arial default font.
        g->setDefaultFontByIndex(g->addFont(L"Arial", 10, 400));
        return g;
    }
    void printPages(TypeGrid& g, int pages) {
        DOCINFOW doc;
        doc.lpszDocName = L"cells";
        ASSERT_GT(::StartDocW(printer, &doc), 0);
        for (int page = 1; page <= pages; ++page) {
            // Set before each page so every recorded draw is tagged with its page number.
            recorder.page = page;
            ASSERT_GT(::StartPage(printer), 0);
            EXPECT_EQ(g.printOnePage(&dc, page), 0);
            ASSERT_GT(::EndPage(printer), 0);
        }
        ASSERT_GT(::EndDoc(printer), 0);
        // The rendered images are taken and dropped so they don't carry into a later print.
        platform::takePrintedPagesForTesting();
    }
    PrintRecorder recorder;
};

TEST_F(PrintedCells, AJoinedBlockAcrossTwoPagesPrintsOnBothWithTheOriginsContents) {
    auto g = recordingGrid(4, 2);
    // Two columns of just under half the width fit a page, so 4 columns give 2 pages. Columns 1
    // and 2 then land on different pages.
    for (int c = 0; c < 4; ++c)
        g->setColumnWidth(c, printableWidth() / 2 - 2);
    g->setCellTextAt(1, 0, L"joined");
    g->setCellTextAt(2, 0, L"hidden");
    // Joins columns 1 to 2 over rows 0 to 1 into one block whose origin is (1,0).
    ASSERT_EQ(g->joinCells(1, 0, 2, 1), 0);
    ASSERT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, 3, 1), 2);
    printPages(*g, 2);
    const PrintRecorder::Call* first = recorder.find(1, 1, 0);
    // On page 2 the block is drawn at column 2, yet it shows the origin's "joined", not column 2's
    // own "hidden".
    const PrintRecorder::Call* second = recorder.find(2, 2, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text, L"joined");
    EXPECT_EQ(second->text, L"joined");
    // Each part spans both rows, and each page prints the block once.
    const PrintRecorder::Call* single = recorder.find(1, 0, 0);
    ASSERT_NE(single, nullptr);
    // The part's box is over one and a half times a single cell's height, so it spans both rows.
    // Row 1 gets no draw of its own.
    EXPECT_GT(first->box.bottom - first->box.top, 3 * (single->box.bottom - single->box.top) / 2);
    EXPECT_EQ(recorder.find(1, 1, 1), nullptr);
    EXPECT_EQ(recorder.find(2, 2, 1), nullptr);
    // The grid keeps its cells and its join.
    EXPECT_EQ(std::wstring(g->cellText(2, 0)), L"hidden");
    // Passed a cell inside the block, getJoinedRange returns the block's start and end columns.
    int sc = 2, sr = 1, ec = 0, er = 0;
    EXPECT_EQ(g->getJoinedRange(&sc, &sr, &ec, &er), 0);
    EXPECT_EQ(sc, 1);
    EXPECT_EQ(ec, 2);
}

TEST_F(PrintedCells, LongTextRunsOverEmptyCellsUpToAFilledOne) {
    auto g = recordingGrid(5, 1);
    // At 30 pixels, three columns are too narrow for the long text.
    for (int c = 0; c < 5; ++c)
        g->setColumnWidth(c, 30);
    g->setCellTextAt(0, 0, L"a text much longer than three narrow columns together");
    g->setCellTextAt(3, 0, L"stop");
    ASSERT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, 4, 0), 1);
    printPages(*g, 1);
    const PrintRecorder::Call* longText = recorder.find(1, 0, 0);
    const PrintRecorder::Call* lastEmpty = recorder.find(1, 2, 0);
    const PrintRecorder::Call* filled = recorder.find(1, 3, 0);
    ASSERT_TRUE(longText && lastEmpty && filled);
    // The long text's box reaches the right edge of column 2, the last empty one. It ends no later
    // than one pixel past where filled column 3 begins.
    EXPECT_EQ(longText->box.right, lastEmpty->box.right);
    EXPECT_LE(longText->box.right, filled->box.left + 1);
    // Without the neighbour's text it runs on to the page's last column.
    recorder.calls.clear();
    // With column 3 emptied, the box runs on to column 4, the page's last.
    g->setCellTextAt(3, 0, L"");
    ASSERT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, 4, 0), 1);
    printPages(*g, 1);
    longText = recorder.find(1, 0, 0);
    const PrintRecorder::Call* last = recorder.find(1, 4, 0);
    ASSERT_TRUE(longText && last);
    EXPECT_EQ(longText->box.right, last->box.right);
}

// The font follows the page's scale, not the size of the printed box: a
// cell in a row twice as high, and a joined block of three rows, print with
// the font of a plain cell.
TEST_F(PrintedCells, FontsScaleWithThePageNotWithTheBox) {
    auto g = recordingGrid(2, 5);
    // Twice the 20-pixel row height that makeGrid's grid starts with.
    g->setRowHeight(1, 40);
    g->setCellTextAt(0, 0, L"plain");
    g->setCellTextAt(0, 1, L"tall");
    g->setCellTextAt(1, 2, L"joined");
    ASSERT_EQ(g->joinCells(1, 2, 1, 4), 0);
    ASSERT_EQ(g->preparePrinting(&dc, nullptr, 0, 0, 1, 4), 1);
    printPages(*g, 1);
    const PrintRecorder::Call* plain = recorder.find(1, 0, 0);
    const PrintRecorder::Call* tall = recorder.find(1, 0, 1);
    const PrintRecorder::Call* joined = recorder.find(1, 1, 2);
    ASSERT_TRUE(plain && tall && joined);
    // The 10-pixel font grows by the page's scale (in device pixels).
    const double scale = g->m_printer->verticalScale() * g->m_printer->deviceUnitsPerUnit();
    // lfHeight may be negative for a character height, hence abs. The tolerance grows with the
    // scale, and the height must exceed the unscaled 10.
    EXPECT_NEAR(std::abs(plain->fontHeight), 10 * scale, 1.0 + scale / 10);
    EXPECT_GT(std::abs(plain->fontHeight), 10);
    EXPECT_NEAR(tall->box.bottom - tall->box.top, 2 * (plain->box.bottom - plain->box.top), 1);
    // The taller box and the three-row block both print within one unit of the plain cell's font
    // height.
    EXPECT_NEAR(tall->fontHeight, plain->fontHeight, 1);
    EXPECT_NEAR(joined->fontHeight, plain->fontHeight, 1);
}

TEST_F(Printing, OptionsMarginsAndNarrowDevices) {
    int v = -1;
    // A known option returns 0 with its value. Option 7 returns 1 and zeroes the output.
    EXPECT_EQ(grid->getPrintOption(10, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(grid->getPrintOption(7, &v), 1);
    EXPECT_EQ(v, 0);
    // 0 and 5001 are refused with 1, and 5000 is accepted with 0.
    EXPECT_EQ(grid->setPrintScale(0), 1);
    EXPECT_EQ(grid->setPrintScale(5001), 1);
    EXPECT_EQ(grid->setPrintScale(5000), 0);

    // Margins that eat the paper give no pages, and nothing divides by 0.
    grid->setPrintOption(UG_PRINT_LEFTMARGIN, 500);
    // A 500 mm left margin leaves no printable width: zero pages, and printing page 1 returns 1.
    EXPECT_EQ(grid->preparePrinting(&dc, nullptr, 0, 0, 11, 3), 0);
    EXPECT_EQ(grid->printOnePage(&dc, 1), 1);
    // Negative margins count as none.
    grid->setPrintOption(UG_PRINT_LEFTMARGIN, -40);
    grid->setPrintOption(UG_PRINT_RIGHTMARGIN, -40);
    // Margins of -40 count as none, so pages exist again and page 1 prints.
    EXPECT_GT(grid->preparePrinting(&dc, nullptr, 0, 0, 11, 3), 0);
    EXPECT_EQ(grid->printOnePage(&dc, 1), 0);

    // A device far narrower than 450 pixels still has a unit of at least
    // one pixel.
    platform::setPrintToFileForTesting((dir / "narrow.pdf").wstring(), 10);
    CPrintDialog dialog(FALSE);
    ASSERT_TRUE(dialog.GetDefaults());
    HDC narrow = dialog.CreatePrinterDC();
    ASSERT_NE(narrow, nullptr);
    ASSERT_LT(::GetDeviceCaps(narrow, HORZRES), 450);
    CDC small;
    // Same attach and detach pattern as the fixture. This printer's pages are taken at the end so
    // none remain for later tests.
    small.Attach(narrow);
    small.m_bPrinting = TRUE;
    grid->setPrintOption(UG_PRINT_LEFTMARGIN, 25);
    grid->setPrintOption(UG_PRINT_RIGHTMARGIN, 25);
    EXPECT_GT(grid->preparePrinting(&small, nullptr, 0, 0, 11, 3), 0);
    EXPECT_EQ(grid->m_printer->deviceUnitsPerUnit(), 1);
    DOCINFOW doc;
    doc.lpszDocName = L"narrow";
    ASSERT_GT(::StartDocW(narrow, &doc), 0);
    ASSERT_GT(::StartPage(narrow), 0);
    EXPECT_EQ(grid->printOnePage(&small, 1), 0);
    ::EndPage(narrow);
    ::EndDoc(narrow);
    small.Detach();
    ::DeleteDC(narrow);
    platform::takePrintedPagesForTesting();
}

} // namespace
