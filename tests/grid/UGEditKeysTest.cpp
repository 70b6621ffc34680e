// The in-cell editors under typed keys: the keys travel the whole way a
// user's keys take (key down, translation to characters, dispatch).

#include "GridTestSupport.h"

#include "InputTranslation.h"
#include "UGEdit.h"
#include "UGMaskedEdit.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using gridtest::pump;

std::unique_ptr<gridtest::RecordingGrid> makeGrid() {
    auto grid = std::make_unique<gridtest::RecordingGrid>();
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

TEST(UGEditKeys, TypedSpacesReachBothEditors) {
    struct Case {
        const wchar_t* mask;
        const wchar_t* keys;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {nullptr, L"a b  c", L"a b  c"},
        {L"a9a", L"x y", L"x y"},
    };
    for (const Case& c : cases) {
        auto grid = makeGrid();
        if (c.mask)
            grid->setCellMaskAt(0, 0, c.mask);
        ASSERT_EQ(grid->beginCellEdit(0, 0, 0), 0);
        pump();
        CWnd* editor = grid->m_activeEdit;
        ASSERT_EQ(GetFocus(), editor->GetSafeHwnd());
        typeKeys(c.keys);
        EXPECT_EQ(textOf(editor), std::wstring(c.shown)) << (c.mask ? "masked" : "plain");
    }
}

} // namespace
