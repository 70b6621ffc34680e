// The in-cell editors under typed keys: the keys travel the whole way a
// user's keys take (key down, translation to characters, dispatch).

#include "GridTestSupport.h"

#include "InputTranslation.h"
#include "UGEdit.h"
#include "UGMaskedEdit.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "FrameworkConstants.h"
#include "UGXPThemes.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <QGuiApplication>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using gridtest::pump;

// Refuses the character refuseKey in the editors.
class KeyGrid : public gridtest::RecordingGrid {
public:
    UINT refuseKey = 0;
    int onEditKey(int, int, CWnd*, UINT* key) override { return *key == refuseKey ? 0 : 1; }
};

std::unique_ptr<KeyGrid> makeGrid() {
    auto grid = std::make_unique<KeyGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(3);
    grid->setRowCount(3);
    return grid;
}

// Presses and releases the key that gives the character, as the keyboard
// would: letters by their upper-case virtual key.
void typeKeys(const std::wstring& text) {
    for (wchar_t c : text) {
        const UINT vk = c >= L'a' && c <= L'z' ? UINT(c - L'a' + 'A') : UINT(c);
        platform::keyInput(vk, true, false, std::wstring(1, c));
        pump();
        platform::keyInput(vk, false, false);
        pump();
    }
}

std::wstring textOf(CWnd* wnd) {
    CString text;
    wnd->GetWindowText(text);
    return std::wstring(text.GetString());
}

// A space is a character like any other: it goes through the owner's
// screening and the mask, and the masked editor inserts a space literal.
TEST(UGEditKeys, SpacesAreScreenedAndInsertedLikeOtherCharacters) {
    struct Case {
        const wchar_t* mask;
        UINT refuse;
        const wchar_t* keys;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {nullptr, 0, L"a b  c", L"a b  c"},
        {nullptr, L' ', L"a b", L"ab"},      // the owner refuses spaces
        {L"a9a", 0, L"x y", L"x y"},
        {L"000", 0, L"1 2", L"12"},          // the mask refuses a space
        {L"00 00", 0, L"1234", L"12 34"},    // a space literal goes in by itself
        {L"a9a", L' ', L"x y", L"x"},     // and y is no digit
    };
    for (const Case& c : cases) {
        auto grid = makeGrid();
        grid->refuseKey = c.refuse;
        if (c.mask)
            grid->setCellMaskAt(0, 0, c.mask);
        ASSERT_EQ(grid->beginCellEdit(0, 0, 0), 0);
        pump();
        CWnd* editor = grid->m_activeEdit;
        ASSERT_EQ(GetFocus(), editor->GetSafeHwnd());
        typeKeys(c.keys);
        EXPECT_EQ(textOf(editor), std::wstring(c.shown)) << (c.mask ? "masked" : "plain") << " refusing " << c.refuse;
        // Sent as a character, as a started edit or the editor itself does.
        editor->SetWindowText(L"");
        editor->SendMessage(WM_CHAR, L' ', 1);
        EXPECT_EQ(textOf(editor), c.refuse || (c.mask && c.mask[0] == L'0') ? L"" : L" ");
    }
}

TEST(UGEditKeys, AnEditStartedBySpaceBeginsWithIt) {
    auto grid = makeGrid();
    grid->setCellTextAt(0, 0, L"old");
    ASSERT_EQ(grid->beginCellEdit(0, 0, L' '), 0);
    pump();
    EXPECT_EQ(textOf(grid->m_activeEdit), L" ");
}

// Heading cells are edited in their heading; the current cell stays.
TEST(UGEditKeys, HeadingCellsAreEditedInTheirHeading) {
    auto grid = makeGrid();
    grid->setSideHeadingWidth(-1, 60);
    grid->moveToCell(1, 1);
    struct Case {
        int col, row;
        CWnd* host;
    };
    const Case cases[] = {{-1, 2, grid->m_sideHeading}, {2, -1, grid->m_topHeading}};
    for (const Case& c : cases) {
        ASSERT_EQ(grid->beginCellEdit(c.col, c.row, 0), 0) << c.col << "," << c.row;
        pump();
        CWnd* editor = grid->m_activeEdit;
        EXPECT_EQ(editor->GetParent(), c.host);
        RECT cell{}, placed{};
        if (c.col < 0)
            grid->m_sideHeading->getCellRectAt(c.col, c.row, &cell);
        else
            grid->m_topHeading->getCellRectAt(c.col, c.row, &cell);
        editor->GetWindowRect(&placed);
        c.host->ScreenToClient(&placed);
        EXPECT_EQ(placed.left, cell.left);
        EXPECT_EQ(placed.top, cell.top);
        EXPECT_EQ(placed.bottom, cell.bottom - 1);
        typeKeys(L"hd");
        platform::keyInput(VK_RETURN, true, false, L"\r");
        platform::keyInput(VK_RETURN, false, false);
        pump();
        EXPECT_EQ(grid->m_editing, 0);
        EXPECT_EQ(std::wstring(grid->cellText(c.col, c.row)), L"hd");
        EXPECT_EQ(grid->currentColumn(), 1);
        EXPECT_EQ(grid->currentRow(), 1);
    }
    // The corner has no place for an editor, nor has a heading row that is
    // not there.
    EXPECT_EQ(grid->beginCellEdit(-1, -1, 0), 1);
    EXPECT_EQ(grid->beginCellEdit(0, -5, 0), 1);
    EXPECT_EQ(grid->m_editing, 0);
}

// With the visual styles switched on where no theme can draw, the editor
// paints the plain way: its text shows and editing goes on.
TEST(UGEditKeys, ThemedEditorFallsBackToThePlainLook) {
    UGXPThemes::setThemesEnabled(true);
    auto grid = makeGrid();
    ASSERT_EQ(grid->beginCellEdit(0, 0, 0), 0);
    pump();
    CWnd* editor = grid->m_activeEdit;
    typeKeys(L"WWW");
    editor->Invalidate(TRUE);
    editor->UpdateWindow();
    pump();
    EXPECT_EQ(textOf(editor), L"WWW");
    // The reflected colour message leaves the colours to the default.
    EXPECT_EQ(editor->SendMessage(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0), 0);
    UGXPThemes::setThemesEnabled(false);
}

// On a real X server: keys typed by the X test extension (xdotool) into
// the window under the pointer.
TEST(UGEditKeysX11, TypedTextWithSpacesReachesTheEditor) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    if (std::system("xdotool version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xdotool";
    auto grid = makeGrid();
    ASSERT_TRUE(uitest::pumpUntil([&] { return grid->IsWindowVisible() != FALSE; }));
    ASSERT_EQ(grid->beginCellEdit(0, 0, 0), 0);
    CWnd* editor = grid->m_activeEdit;
    RECT r;
    editor->GetWindowRect(&r);
    const std::string move = "xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                             std::to_string((r.top + r.bottom) / 2);
    ASSERT_EQ(std::system(move.c_str()), 0);
    pump();
    ASSERT_EQ(std::system("xdotool type --delay 30 'a b c'"), 0);
    EXPECT_TRUE(uitest::pumpUntil([&] { return textOf(editor) == L"a b c"; })) << QString::fromStdWString(textOf(editor)).toStdString();
}

} // namespace
