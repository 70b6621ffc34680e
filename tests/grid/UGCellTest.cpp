/*
 * Tests CUGCell, which holds a grid cell's text, value and properties, and CUGPtrList. The cell
 * tests cover a fresh cell's answers, text and value kinds, number display under a user locale set
 * for the test, conversion between kinds, merging and copying, and ownership of extra memory and
 * saved copies; the list test covers stable indices and slot reuse.
 */
#include "UGCell.h"
#include "UGPtrList.h"

#include "Nls.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Installs the test locale for the object's lifetime and clears it on destruction, so a failing
// test leaves no locale to the next.
struct UserLocale {
    explicit UserLocale(platform::LocaleNumbers numbers) { platform::setUserLocaleForTesting(&numbers); }
    ~UserLocale() { platform::setUserLocaleForTesting(nullptr); }
};

platform::LocaleNumbers usLocale() { return {L".", L",", L"$", true, 1}; }

TEST(UGCell, NewCellAnswersDefaults) {
    CUGCell cell;
    EXPECT_EQ(cell.getDisplayText(), nullptr);
    EXPECT_EQ(cell.getTextLength(), 0);
    EXPECT_EQ(cell.getNumber(), 0.0);
    EXPECT_EQ(cell.getValueKind(), CELLDATA_STRING);
    EXPECT_EQ(cell.getTextAlignment(), 1);
    EXPECT_EQ(cell.getThemeCellKind(), 16);
    EXPECT_EQ(cell.getCellTypeIndex(), 0);
    EXPECT_EQ(cell.getCellTag(), 0);
    int a = 7, b = 7, c = 7;
    // Without a join the call returns 1 and leaves its outputs untouched.
    EXPECT_EQ(cell.getJoinOrigin(&a, &b, &c), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(cell.getPropertyBits(), 0x8008788u);
    CString text;
    EXPECT_EQ(cell.getLabelString(text), 1);
    EXPECT_EQ(cell.getLabelString(), nullptr);
}

TEST(UGCell, EmptyTextClearsTextButKeepsType) {
    CUGCell cell;
    cell.setCellText(L"abc");
    cell.setCellText(L"");
    EXPECT_FALSE(cell.hasProperty(CELLPROP_TEXT));
    EXPECT_TRUE(cell.hasProperty(CELLPROP_DATATYPE));
    // With no text to extend, appendText returns 1; after setCellText it appends and returns 0.
    EXPECT_EQ(cell.appendText(L"x"), 1);
    cell.setCellText(L"a");
    EXPECT_EQ(cell.appendText(L"b"), 0);
    EXPECT_STREQ(cell.getDisplayText(), L"ab");
}

TEST(UGCell, NumbersDisplayShortestDigitsThenLocale) {
    UserLocale us(usLocale());
    const struct {
        double value;
        int decimals;  // -1: not set
        bool noLocale;
        const wchar_t* expected;
    } cases[] = {
        {0.0, -1, false, L"0"},        {100.0, -1, false, L"100"},     {2.5, 2, true, L"2.50"},
        {0.5, -1, true, L".5"},        {0.5, -1, false, L"0.5"},       {0.1, -1, true, L".1"},
        {1234.5, -1, true, L"1234.5"}, {1234.5, -1, false, L"1,234.5"}, {-0.25, -1, false, L"-0.25"},
        {1.0 / 3, -1, true, L".3333333333333333"}, {1e20, -1, true, L"100000000000000000000"},
        {2.675, 2, true, L"2.67"},  // the double is just below 2.675
    };
    // NOLOCALEFORMAT prints the shortest digits bare, .5 without a leading zero; without it the
    // user's separators and grouping apply, giving 0.5 and 1,234.5. 1/3 gives sixteen digits and
    // 1e20 no exponent.
    for (const auto& c : cases) {
        CUGCell cell;
        cell.setNumericValue(c.value);
        if (c.decimals >= 0)
            cell.setDecimalPlaces(c.decimals);
        if (c.noLocale)
            cell.setPropertyBits(cell.getPropertyBits() | CELLPROP_NOLOCALEFORMAT);
        EXPECT_STREQ(cell.getDisplayText(), c.expected) << c.value;
        EXPECT_EQ(cell.getValueKind(), CELLDATA_NUMBER);
    }
    // A German user sees its separators.
    UserLocale german({L",", L".", L"\u20ac", true, 1});
    CUGCell cell;
    cell.setNumericValue(1234.5);
    EXPECT_STREQ(cell.getDisplayText(), L"1.234,5");
}

TEST(UGCell, ValueKindConversions) {
    UserLocale us(usLocale());
    CUGCell number;
    number.setNumericValue(12.5);
    // Turning a number into currency keeps the value and shows two decimals.
    number.setValueKind(CELLDATA_CURRENCY);
    EXPECT_STREQ(number.getDisplayText(), L"12.50");
    EXPECT_EQ(number.getNumber(), 12.5);

    // Currency keeps its fraction (12.34, not 12.0).
    CUGCell amount;
    // The dollar sign is accepted in the text being converted.
    amount.setCellText(L"$12.34");
    amount.setValueKind(CELLDATA_CURRENCY);
    EXPECT_DOUBLE_EQ(amount.getNumber(), 12.34);

    // A text that is no amount leaves the value alone.
    CUGCell notAmount;
    notAmount.setNumericValue(7.0);
    notAmount.setCellText(L"abc");
    notAmount.setValueKind(CELLDATA_CURRENCY);
    EXPECT_STREQ(notAmount.getDisplayText(), L"abc");
    EXPECT_EQ(notAmount.getNumber(), 7.0);
    CUGCell fresh;
    fresh.setCellText(L"abc");
    fresh.setValueKind(CELLDATA_CURRENCY);
    EXPECT_EQ(fresh.getNumber(), 0.0);

    CUGCell grouped;
    // The thousands separator of the test locale is skipped while reading the number.
    grouped.setCellText(L"1,234.5");
    grouped.setValueKind(CELLDATA_NUMBER);
    EXPECT_EQ(grouped.getNumber(), 1234.5);
    EXPECT_EQ(grouped.getValueKind(), CELLDATA_NUMBER);

    CUGCell date;
    date.setCellText(L"abc");
    date.setValueKind(CELLDATA_DATETIME);
    EXPECT_EQ(date.getNumber(), 0.0);
}

// The user's separators are the grid's own business; the C library between
// them reads and writes with a point whatever the user's language. ctest
// runs this once more with only LANG=de_DE.UTF-8 set, a language that
// writes a decimal comma.
TEST(DecimalPoint, NumericCellsGoByTheUsersSeparatorsAlone) {
    ASSERT_EQ(dravo::test::missingUserLanguage(), "") << "the C library lacks the user's language";
    // Four wide characters hold each separator with its terminator; a return of 0 means the lookup
    // failed.
    wchar_t decimal[4] = {};
    wchar_t thousands[4] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 4), 0);
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 4), 0);

    CUGCell typed;
    // The typed text uses the user's own separator, so 12.5 comes back whatever that separator is.
    typed.setCellText((std::wstring(L"12") + decimal + L"5").c_str());
    typed.setValueKind(CELLDATA_NUMBER);
    EXPECT_EQ(typed.getNumber(), 12.5);

    CUGCell shown;
    shown.setNumericValue(1234.5);
    shown.setDecimalPlaces(2);
    // 1234.5 with two decimals, grouped and pointed by the user's separators.
    EXPECT_EQ(std::wstring(shown.getDisplayText()), std::wstring(L"1") + thousands + L"234" + decimal + L"50");
    shown.setPropertyBits(shown.getPropertyBits() | CELLPROP_NOLOCALEFORMAT);
    EXPECT_STREQ(shown.getDisplayText(), L"1234.50");
}

TEST(UGCell, BoolAndDateValues) {
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {{L"True", 1}, {L"1", 1}, {L"yes", 0}, {L"-1", 0}, {L"", 0}};
    for (const auto& c : cases) {
        CUGCell cell;
        cell.setCellText(c.text);
        EXPECT_EQ(cell.getBoolValue(), c.expected) << c.text;
    }
    CUGCell date;
    // The arguments run seconds, minutes, hours, day, month, year; the display uses a 12-hour
    // clock, so hour 13 shows as 1 PM.
    date.setDateTimeValue(9, 5, 13, 29, 2, 2020);
    EXPECT_EQ(date.getValueKind(), CELLDATA_DATETIME);
    EXPECT_STREQ(date.getDisplayText(), L"2/29/2020 1:05:09 PM");
    int s, mi, h, d, mo, y;
    EXPECT_EQ(date.getDateTimeValue(&s, &mi, &h, &d, &mo, &y), 0);
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20200229);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 130509);

    CUGCell text;
    text.setCellText(L"abc");
    // Text that is no date still returns 0 here, with every part set to -1, while parseDateTime
    // reports the same text with 1.
    EXPECT_EQ(text.getDateTimeValue(&s, &mi, &h, &d, &mo, &y), 0);
    for (int part : {s, mi, h, d, mo, y})
        EXPECT_EQ(part, -1);
    EXPECT_EQ(CUGCell::parseDateTime(L"abc", &s, &mi, &h, &d, &mo, &y), 1);
}

TEST(UGCell, MergeKeepsWhatTheSourceLacksCopyReplacesAll) {
    CUGCell source;
    // Clearing the bits first leaves text as the only property the source carries into the merge.
    source.setPropertyBits(0);
    source.setCellText(L"text");
    CUGCell dest;
    dest.setBackgroundColor(RGB(255, 0, 0));
    dest.setCellTag(5);
    source.mergePropertiesTo(&dest);
    EXPECT_STREQ(dest.getDisplayText(), L"text");
    EXPECT_EQ(dest.getBackgroundColor(), RGB(255, 0, 0));
    EXPECT_EQ(dest.getCellTag(), 5);
    // Copy replaces every property, so the tag the source never set returns to 0.
    source.copyPropertiesTo(&dest);
    EXPECT_EQ(dest.getPropertyBits(), source.getPropertyBits());
    EXPECT_EQ(dest.getCellTag(), 0);

    CUGCell pointers;
    pointers.setStyleCell(nullptr);
    pointers.setCellFormat(nullptr);
    pointers.setCellBitmap(nullptr);
    EXPECT_FALSE(pointers.hasProperty(CELLPROP_STYLE | CELLPROP_FORMAT | CELLPROP_BITMAP));
}

TEST(UGCell, CopiesNeverShareOwnedBlocks) {
    auto stored = std::make_unique<CUGCell>();
    // An 8-byte block the cell owns; the merge below must give temp its own block with the same
    // bytes.
    auto* block = static_cast<char*>(stored->allocExtraMemory(8));
    ASSERT_NE(block, nullptr);
    std::strcpy(block, "abc");
    stored->setCellText(L"before");
    stored->saveCopy();

    CUGCell temp;
    temp.setPropertyBits(0);
    // mergePropertiesFrom also carries the saved copy made by saveCopy.
    temp.mergePropertiesFrom(stored.get());
    ASSERT_NE(temp.getExtraMemory(), nullptr);
    EXPECT_NE(temp.getExtraMemory(), stored->getExtraMemory());
    EXPECT_STREQ(static_cast<char*>(temp.getExtraMemory()), "abc");
    EXPECT_TRUE(temp.hasSavedCopy());
    // The original goes; the copy still owns what it holds (the sanitizer
    // sees any double free or leak).
    stored->releaseOwnedMemory();
    stored.reset();
    EXPECT_STREQ(static_cast<char*>(temp.getExtraMemory()), "abc");

    temp.setCellText(L"after");
    temp.restoreCopy();
    EXPECT_STREQ(temp.getDisplayText(), L"before");
    // The saved copy survives the restore, so it can be restored again.
    EXPECT_TRUE(temp.hasSavedCopy());
    temp.setCellText(L"again");
    temp.restoreCopy();
    EXPECT_STREQ(temp.getDisplayText(), L"before");
    EXPECT_EQ(temp.allocExtraMemory(-1), nullptr);
    EXPECT_FALSE(temp.hasProperty(CELLPROP_EXTRAMEMORY));
}

TEST(UGCell, NumericValueOverloadsTruncateWithinRange) {
    CUGCell cell;
    int i = 0;
    // Returns 1 on a fresh cell; after setNumericValue it returns 0.
    EXPECT_EQ(cell.getNumericValue(&i), 1);
    // -2.9 truncates toward zero to -2; 1e300 clamps to the int maximum.
    cell.setNumericValue(-2.9);
    EXPECT_EQ(cell.getNumericValue(&i), 0);
    EXPECT_EQ(i, -2);
    cell.setNumericValue(1e300);
    EXPECT_EQ(cell.getNumericValue(&i), 0);
    EXPECT_EQ(i, std::numeric_limits<int>::max());
}

TEST(UGPtrList, IndicesStayAndFreedEntriesAreReused) {
    CUGPtrList list;
    int values[12];
    EXPECT_EQ(list.addEntry(&values[0], 100), 0);
    // Capacity grows in tens: the first add makes 10 slots, the eleventh add makes 20.
    EXPECT_EQ(list.entryCapacity(), 10);
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(list.addEntry(&values[i], 100 + i), i);
    EXPECT_EQ(list.entryCapacity(), 20);
    // Removing keeps every other index and the slot's parameter, 103; setItemParam returns 2 on
    // the freed slot and 1 beyond capacity.
    EXPECT_EQ(list.removeEntry(3), 0);
    EXPECT_EQ(list.getItemParam(3), 103);
    EXPECT_EQ(list.setItemParam(3, 1), 2);
    EXPECT_EQ(list.setItemParam(30, 1), 1);
    EXPECT_EQ(list.entryAt(3), nullptr);
    EXPECT_EQ(list.findPointer(&values[3]), -1);
    // The next add reuses freed index 3 instead of taking 11, and findPointer answers the first
    // index holding the pointer, 0.
    EXPECT_EQ(list.addEntry(&values[0]), 3);
    EXPECT_EQ(list.findPointer(&values[0]), 0);
    EXPECT_EQ(list.entryCapacity(), 20);
    EXPECT_EQ(list.entryAt(-1), nullptr);
    EXPECT_EQ(list.entryAt(20), nullptr);
    EXPECT_EQ(list.removeEntry(20), 1);
    // Removing all entries also gives the slots back: count and capacity both 0.
    list.removeAllEntries();
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_EQ(list.entryCapacity(), 0);
}

} // namespace
