// The page layout dialog's edits and the licences dialog, made modeless so
// that a test can type into them and look between steps.

#include "CPageLayoutDlg.h"
#include "CSwLicensesDlg.h"
#include "CVolumePropertiesDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The box may give its line breaks back without the CR.
std::wstring withoutCr(std::wstring text)
{
    // Every CR is removed, so texts with and without CRs compare equal.
    std::erase(text, L'\r');
    return text;
}

// Holds a dialog created modeless from its templateId and destroys its window when the holder goes
// out of scope.
template <class Dialog>
struct Shown {
    bool open()
    {
        if (!dialog.Create(Dialog::templateId))
            return false;
        dialog.ShowWindow(SW_SHOW);
        return true;
    }
    ~Shown()
    {
        // m_hWnd is null when Create failed, and then there is nothing to destroy.
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
    }
    std::wstring text(int id)
    {
        CString t;
        dialog.GetDlgItemText(id, t);
        return t.GetStdString();
    }
    // What the user's typing leaves in the edit: its new text, then the
    // change notification.
    void type(int id, const wchar_t* text)
    {
        dialog.SetDlgItemText(id, text);
        // The edit's handle goes in lParam as it would for a real notification, so the dialog's
        // EN_CHANGE handler reads the text just set.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }
    Dialog dialog;
};

TEST(PageLayoutDlg, EditsShowTheNumbersAndKeepThemInRangeAsTheUserTypes)
{
    Shown<CPageLayoutDlg> page;
    // Set before open so that initialisation writes them into the edits.
    page.dialog.m_imageSize = 140;
    page.dialog.m_leftMargin = 25;
    page.dialog.m_topMargin = 30;
    ASSERT_TRUE(page.open());
    EXPECT_EQ(page.text(CPageLayoutDlg::idImageSize), L"140");
    EXPECT_EQ(page.text(CPageLayoutDlg::idLeftMargin), L"25");
    EXPECT_EQ(page.text(CPageLayoutDlg::idTopMargin), L"30");

    struct Case {
        int id;
        const wchar_t* typed;
        const wchar_t* shown;
        // A pointer to member picks which of the dialog's numbers each case checks.
        int CPageLayoutDlg::*number;
        int value;
    };
    // The cases run in order on one dialog, and each starts from what the one before left. "350"
    // shows 300, the largest image size. "120" is then taken, and "", "12a", "-" and " 5" are all
    // refused, so the edit shows 120 again. The left margin stops at 200, while the top margin
    // takes 250 and stops at 300.
    const Case cases[] = {
        {CPageLayoutDlg::idImageSize, L"350", L"300", &CPageLayoutDlg::m_imageSize, 300},
        {CPageLayoutDlg::idImageSize, L"120", L"120", &CPageLayoutDlg::m_imageSize, 120},
        {CPageLayoutDlg::idImageSize, L"", L"120", &CPageLayoutDlg::m_imageSize, 120},
        {CPageLayoutDlg::idImageSize, L"12a", L"120", &CPageLayoutDlg::m_imageSize, 120},
        {CPageLayoutDlg::idImageSize, L"-", L"120", &CPageLayoutDlg::m_imageSize, 120},
        {CPageLayoutDlg::idImageSize, L" 5", L"120", &CPageLayoutDlg::m_imageSize, 120},
        {CPageLayoutDlg::idLeftMargin, L"250", L"200", &CPageLayoutDlg::m_leftMargin, 200},
        {CPageLayoutDlg::idLeftMargin, L"0", L"0", &CPageLayoutDlg::m_leftMargin, 0},
        {CPageLayoutDlg::idTopMargin, L"250", L"250", &CPageLayoutDlg::m_topMargin, 250},
        {CPageLayoutDlg::idTopMargin, L"301", L"300", &CPageLayoutDlg::m_topMargin, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " typed '" << testing::PrintToString(std::wstring(c.typed)) << "'");
        page.type(c.id, c.typed);
        EXPECT_EQ(page.text(c.id), c.shown);
        EXPECT_EQ(page.dialog.*c.number, c.value);
    }
    // Typing in one edit leaves the others as they are.
    EXPECT_EQ(page.text(CPageLayoutDlg::idImageSize), L"120");
    EXPECT_EQ(page.text(CPageLayoutDlg::idLeftMargin), L"0");
}

TEST(SwLicensesDlg, ListsTheComponentsAndShowsEachLicenceWithCrLfBreaks)
{
    // Only the first two names have fixed places; the other libraries are only checked to be
    // somewhere in the list.
    const auto& names = CSwLicensesDlg::swLicenseNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], L"Boost");
    EXPECT_EQ(names[1], L"GLEW");
    for (const wchar_t* linked : {L"Qt", L"zlib", L"libjpeg-turbo", L"libpng", L"libexif", L"FFmpeg"})
        EXPECT_NE(std::find(names.begin(), names.end(), linked), names.end()) << linked;

    // A few words of each licence's published wording.
    struct Case {
        const wchar_t* name;
        const wchar_t* words;
    };
    const Case cases[] = {
        {L"Boost", L"Boost Software License - Version 1.0"},
        {L"GLEW", L"Milan Ikits"},
        {L"Qt", L"GNU LESSER GENERAL PUBLIC LICENSE"},
        {L"zlib", L"Jean-loup Gailly and Mark Adler"},
        {L"libjpeg-turbo", L"Independent JPEG Group"},
        {L"libpng", L"COPYRIGHT NOTICE, DISCLAIMER, and LICENSE"},
        {L"libexif", L"GNU LESSER GENERAL PUBLIC LICENSE"},
        {L"FFmpeg", L"GNU LESSER GENERAL PUBLIC LICENSE"},
    };
    for (const Case& c : cases) {
        // A missing name gives an index equal to the list size, whose text is empty, so the find
        // fails and names the case.
        const auto at = std::find(names.begin(), names.end(), c.name) - names.begin();
        const std::wstring text = CSwLicensesDlg::swLicenseText(static_cast<int>(at));
        EXPECT_NE(text.find(c.words), std::wstring::npos) << testing::PrintToString(std::wstring(c.name));
        // Every line break is CR LF.
        for (std::size_t i = text.find(L'\n'); i != std::wstring::npos; i = text.find(L'\n', i + 1))
            ASSERT_TRUE(i > 0 && text[i - 1] == L'\r') << testing::PrintToString(std::wstring(c.name)) << " at " << i;
    }
    // Indexes just past either end give an empty text instead of failing.
    EXPECT_TRUE(CSwLicensesDlg::swLicenseText(static_cast<int>(names.size())).empty());
    EXPECT_TRUE(CSwLicensesDlg::swLicenseText(-1).empty());

    Shown<CSwLicensesDlg> licences;
    ASSERT_TRUE(licences.open());
    // The cast takes the control to be a combo box, as its list calls need.
    CComboBox* list = static_cast<CComboBox*>(licences.dialog.GetDlgItem(CSwLicensesDlg::idComponentList));
    ASSERT_EQ(list->GetCount(), static_cast<int>(names.size()));
    // The dialog opens on the first component with its licence already shown.
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(withoutCr(licences.text(CSwLicensesDlg::idText)), withoutCr(CSwLicensesDlg::swLicenseText(0)));
    list->SetCurSel(2);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand for the dialog to
    // load the new text.
    licences.dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSwLicensesDlg::idComponentList, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(list->m_hWnd));
    EXPECT_EQ(withoutCr(licences.text(CSwLicensesDlg::idText)), withoutCr(CSwLicensesDlg::swLicenseText(2)));
    // Read only, and not wrapped: a long line stays one line.
    const CWnd* box = licences.dialog.GetDlgItem(CSwLicensesDlg::idText);
    EXPECT_TRUE(box->GetStyle() & ES_READONLY);
    EXPECT_TRUE(box->GetStyle() & WS_HSCROLL);
}

TEST(VolumePropertiesDlg, ValuesAreFormattedWithTheirUnits)
{
    struct Case {
        std::wstring shown;
        std::wstring expected;
    };
    using D = CVolumePropertiesDlg;
    const Case cases[] = {
        {D::formatDataSize(256.0f * 256.0f * 256.0f), L"16.78 MB"},
        {D::formatDataSize(0.0f), L"0 MB"},
        {D::formatDataSize(999960000.0f), L"1000 MB"},
        {D::formatDataSize(1000000000.0f), L"1 GB"},
        {D::formatDataSize(2500000000.0f), L"2.5 GB"},
        {D::formatVoxelSize({0.0125f, 0.0125f, 0.0125f}), L"12.5 x 12.5 x 12.5 um"},
        {D::formatVoxelSize({0.5f, 0.5f, 1.0f}), L"0.5 x 0.5 x 1 mm"},
        {D::formatPhysicalSize({150.0f, 20.0f, 20.0f}), L"15 x 2 x 2 cm"},
        {D::formatPhysicalSize({99.0f, 20.0f, 20.0f}), L"99 x 20 x 20 mm"},
        {D::formatPhysicalSize({0.5f, 0.25f, 0.125f}), L"500 x 250 x 125 um"},
        {D::imgFileTypeName(1), L"BMP"},
        {D::imgFileTypeName(7), L"VXM"},
        {D::imgFileTypeName(0), L"???"},
        {D::imgFileTypeName(8), L"???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

} // namespace
