/*
 * Tests the clipboard layer against the platform clipboard calls and Qt's desktop clipboard. Small
 * helpers put one global memory block under one format, or read the text back in Unicode or ANSI
 * form. The tests check conversion between the two forms, sharing with the desktop, reading blocks
 * that lack a terminator, and the open, empty, set and close sequence with its ownership rules.
 * Each helper opens and closes the clipboard itself, so no helper may be called while the test
 * holds the clipboard open.
 */
#include "ClipboardApi.h"
#include "GuiTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies the bytes into a new zero-filled moveable block; once handed to put, the block belongs to
// the clipboard.
HGLOBAL blockOf(const void* data, SIZE_T bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    std::memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    return block;
}

// Replaces all clipboard content with this one block; a failed ASSERT here returns from this
// helper only, and the test carries on.
void put(UINT format, HGLOBAL block) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(format, block), block);
    ASSERT_TRUE(CloseClipboard());
}

std::wstring readUnicode() {
    EXPECT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    std::wstring text = block ? static_cast<const wchar_t*>(GlobalLock(block)) : L"<none>";
    GlobalUnlock(block);
    CloseClipboard();
    return text;
}

std::string readAnsi() {
    EXPECT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_TEXT);
    std::string text = block ? static_cast<const char*>(GlobalLock(block)) : "<none>";
    GlobalUnlock(block);
    CloseClipboard();
    return text;
}

// Unicode text is readable as ANSI through code page 1252 and the other way round; a character
// with no 1252 form comes out as '?'.
TEST(Clipboard, TextRoundTripsInBothFormatsWithCodePage1252Conversion) {
    const std::wstring wide = L"Gr\u00FCn \u20AC5\t\u03A9\r\n";
    put(CF_UNICODETEXT, blockOf(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(readUnicode(), wide);
    EXPECT_EQ(readAnsi(), "Gr\xFCn \x80" "5\t?\r\n") << "omega has no 1252 form";
    // Unicode text alone makes CF_TEXT available as a derived format, while an unrelated image
    // format stays absent.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdWString(wide)) << "shared with the desktop";

    const char ansi[] = "A\xE9\x80\x9F";
    // sizeof ansi counts the terminating zero, so the block holds 5 bytes.
    put(CF_TEXT, blockOf(ansi, sizeof ansi));
    EXPECT_EQ(readUnicode(), L"A\u00E9\u20AC\u0178");
    EXPECT_EQ(readAnsi(), ansi);
}

TEST(Clipboard, TextFromTheDesktopIsReadAndBlocksAreReadNoFurtherThanTheirEnd) {
    QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Text set through Qt by another program reads as ANSI too, and leaves the clipboard with no
    // owner window.
    EXPECT_EQ(readAnsi(), "from another program");
    EXPECT_EQ(GetClipboardOwner(), nullptr);

    // No terminating zero: the text ends with the block.
    put(CF_TEXT, blockOf("abc", 3));
    EXPECT_EQ(readUnicode(), L"abc");

    // Emptying without new text clears the desktop's text too.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// Every call fails until the clipboard is open; opening again by the same window succeeds, while
// another window is refused.
TEST(Clipboard, OpeningOwnershipAndMisuse) {
    HWND a = guitest::createTopLevel(0, 0, 10, 10);
    HWND b = guitest::createTopLevel(0, 0, 10, 10);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);

    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b)) << "another window cannot open it meanwhile";
    EXPECT_TRUE(EmptyClipboard());
    // A null handle is refused and returns null.
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(SetClipboardData(CF_DIB, block), block);
    EXPECT_TRUE(CloseClipboard());
    // The window that opened and emptied the clipboard is its owner after closing.
    EXPECT_EQ(GetClipboardOwner(), a);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

    // The clipboard owns what it was given and frees it when emptied.
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(GetClipboardData(CF_DIB), block);
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFree(block), block) << "already freed";
    CloseClipboard();
    // Emptying alone, with no new data set, makes b the owner.
    EXPECT_EQ(GetClipboardOwner(), b);
}

} // namespace
