/*
 * Tests how CMenuEx finds and edits popup items by their text. The fixture menu holds two items
 * with the same text, a separator and a submenu, and ids() lists the items' command ids so each
 * edit shows where items moved. Matching is exact and case-sensitive, stops at the first match,
 * and does not descend into submenus.
 */
#include "CMenuEx.h"

#include "Resources.h"
#include "Win32.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

// A popup menu: "&Open" (1), "Close" (2), a separator, "&Open" (3), "Sub" with a submenu.
class MenuByText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, 1, L"&Open");
        m_menu.AppendMenu(MF_STRING, 2, L"Close");
        m_menu.AppendMenu(MF_SEPARATOR);
        m_menu.AppendMenu(MF_STRING, 3, L"&Open");
        HMENU sub = ::CreatePopupMenu();
        ::AppendMenuW(sub, MF_STRING, 10, L"Inner");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub");
    }

    // GetMenuItemID gives 0 for a separator and 0xFFFFFFFF for a submenu, as the expected lists
    // show.
    std::vector<UINT> ids() const {
        std::vector<UINT> result;
        for (int i = 0; i < static_cast<int>(m_menu.GetMenuItemCount()); ++i)
            result.push_back(m_menu.GetMenuItemID(i));
        return result;
    }

    CMenuEx m_menu;
};

TEST_F(MenuByText, FindsTheFirstItemWithExactlyThatText) {
    EXPECT_EQ(m_menu.findItemByText(L"&Open"), 0);
    EXPECT_EQ(m_menu.findItemByText(L"Close"), 1);
    for (const wchar_t* missing : {L"Open", L"&open", L"close", L"Inner"})
        EXPECT_EQ(m_menu.findItemByText(missing), -1) << std::wstring(missing).size();
    ASSERT_NE(m_menu.subMenuByText(L"Sub"), nullptr);
    EXPECT_EQ(m_menu.subMenuByText(L"Sub")->GetMenuItemID(0), 10u);
    EXPECT_EQ(m_menu.subMenuByText(L"Close"), nullptr);
    EXPECT_EQ(m_menu.subMenuByText(L"None"), nullptr);
    CMenuEx empty;
    empty.CreatePopupMenu();
    EXPECT_EQ(empty.findItemByText(L"&Open"), -1);
    EXPECT_EQ(m_menu.findItemByText(L""), 2) << "a separator's text is empty";
}

TEST_F(MenuByText, CommandsAreAddedOnceAndRemovedByText) {
    // Adding a command whose text already exists is refused; otherwise the last argument is the
    // position, so Save lands at 1.
    EXPECT_FALSE(m_menu.changeCommandByText(7, FALSE, L"Close", 0));
    EXPECT_TRUE(m_menu.changeCommandByText(7, FALSE, L"Save", 1));
    EXPECT_EQ(ids(), (std::vector<UINT>{1, 7, 2, 0, 3, 0xFFFFFFFFu}));
    // Removal goes by text: of the two &Open items only the first goes.
    EXPECT_TRUE(m_menu.changeCommandByText(0, TRUE, L"&Open", 0));
    EXPECT_EQ(ids(), (std::vector<UINT>{7, 2, 0, 3, 0xFFFFFFFFu}));
    EXPECT_FALSE(m_menu.deleteItemByText(L"Missing"));
    // A null text is refused rather than matched.
    EXPECT_FALSE(m_menu.changeSubMenuByText(nullptr, TRUE, 0, 0));
    EXPECT_FALSE(m_menu.changeSubMenuByText(L"Other", FALSE, 0, 0));
    EXPECT_TRUE(m_menu.changeSubMenuByText(L"Sub", TRUE, 0, 0));
    EXPECT_EQ(m_menu.findItemByText(L"Sub"), -1);
}

TEST_F(MenuByText, SubmenusComeFromMenuResourcesUnderANewText) {
    static const std::string menu = "POPUP \"&Tools\"\n    MENUITEM \"&Ruler\", 41\nEND\n";
    // A menu resource in text form under type 4 (RT_MENU) and id 901. Loading it is refused where
    // the text already names an item; otherwise it puts a popup named Extras at position 2.
    platform::registerResourceBlob(4, 901, std::as_bytes(std::span(menu.data(), menu.size())));
    EXPECT_FALSE(m_menu.insertSubMenuByText(L"Close", 901, 0));
    // The count stays at 5: the refused insertion added nothing.
    EXPECT_EQ(m_menu.GetMenuItemCount(), 5u);
    EXPECT_TRUE(m_menu.changeSubMenuByText(L"Extras", FALSE, 901, 2));
    ASSERT_EQ(m_menu.findItemByText(L"Extras"), 2);
    EXPECT_NE(m_menu.subMenuByText(L"Extras"), nullptr);
}

TEST_F(MenuByText, SeparatorsAreInsertedAndOnlySeparatorsRemoved) {
    // TRUE removes only a separator at the given position, and -1 means the last separator; FALSE
    // inserts one. From {1, 0, 2, 0, 3, sub}, -1 removes the separator at position 3.
    EXPECT_FALSE(m_menu.changeSeparator(TRUE, 1)) << "a command item is no separator";
    EXPECT_FALSE(m_menu.changeSeparator(TRUE, 4)) << "nor is a submenu";
    EXPECT_TRUE(m_menu.changeSeparator(FALSE, 1));
    EXPECT_EQ(ids(), (std::vector<UINT>{1, 0, 2, 0, 3, 0xFFFFFFFFu}));
    EXPECT_TRUE(m_menu.changeSeparator(TRUE, -1));
    EXPECT_EQ(ids(), (std::vector<UINT>{1, 0, 2, 3, 0xFFFFFFFFu}));
    EXPECT_TRUE(m_menu.changeSeparator(TRUE, 1));
    EXPECT_FALSE(m_menu.changeSeparator(TRUE, -1)) << "no separator left";
    EXPECT_EQ(ids(), (std::vector<UINT>{1, 2, 3, 0xFFFFFFFFu}));
}

} // namespace
