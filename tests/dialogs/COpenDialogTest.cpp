/*
 * Exercises COpenDialog by running scripted steps inside its own modal loop. ScriptedOpenDialog
 * posts itself kStep after initialisation. Each step is retried on a fresh posted message until it
 * returns true, which lets a step wait for the Qt file dialog to load a folder or for the dialog
 * to read a header. Steps pick files by finding the QFileDialog and its list view under the
 * dialog's parent widget. They then check control enabling, size texts, percentage clamping, the
 * preview image and the append flag left after DoModal. greyBmp writes uniform BMPs whose pixel
 * value the preview test reads back.
 */
#include "COpenDialog.h"

#include "SliceFiles.h"
#include "TestSupport.h"
#include "PaintApi.h"
#include "WindowApi.h"

#include <QFileDialog>
#include <QImage>
#include <QFileSystemModel>
#include <QListView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using dravo::test::TempDir;
using dravo::test::writeFile;

// Private message id that drives the script. The value only needs to stay clear of messages the
// dialog itself handles.
constexpr UINT kStep = WM_APP + 7;

std::string greyBmp(int width, int height, WORD bits = 8)
{
    dravo::slicefiles::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bits;
    if (bits == 8)
        spec.palette = dravo::slicefiles::grayPalette();
    // BMP rows are padded to 4 bytes: width 5 at 8 bits gives (5 + 3) & ~3 = 8 bytes, and width 8
    // at 24 bits gives 24.
    const int rowBytes = (width * bits / 8 + 3) & ~3;
    // Every pixel byte is 0x40, which the preview test expects to find in the middle of the
    // painted preview.
    spec.bits.assign(static_cast<std::size_t>(rowBytes * height), 0x40);
    return dravo::slicefiles::makeBmp(spec);
}

// The dialog driven from inside its own loop: each posted step runs once
// the last one is done; a step that is not ready yet (false) runs again.
class ScriptedOpenDialog : public COpenDialog {
public:
    explicit ScriptedOpenDialog(bool allowAppend)
        : COpenDialog(allowAppend, nullptr, nullptr, 0, L"All supported files|*.bmp;*.tif;*.vxm;*.raw||", nullptr)
    {
    }
    std::vector<std::function<bool(ScriptedOpenDialog&)>> steps;

    // Posting rather than calling lets the first step run only after initialisation has finished
    // and the modal loop is pumping messages.
    BOOL OnInitDialog() override
    {
        COpenDialog::OnInitDialog();
        PostMessage(kStep);
        return TRUE;
    }
    // A control id the dialog lacks reads as disabled or hidden instead of being dereferenced.
    bool enabled(int id) { return GetDlgItem(id) && GetDlgItem(id)->IsWindowEnabled(); }
    bool visible(int id) { return GetDlgItem(id) && GetDlgItem(id)->IsWindowVisible(); }
    CRect screenRect(int id)
    {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        return r;
    }
    std::wstring text(int id)
    {
        CString t;
        GetDlgItemText(id, t);
        return t.GetStdString();
    }
    // Selects a file of the folder as a click in the list would; false
    // while the folder is still being read.
    bool select(const std::wstring& folder, const QString& name)
    {
        // Walks from the dialog's parent window to its Qt widget, then to the file dialog and its
        // model. An unknown folder or one with no rows yet yields false so the step is retried.
        QWidget* host = platform::windowWidget(::GetParent(m_hWnd));
        auto* files = host ? host->findChild<QFileDialog*>() : nullptr;
        auto* model = files ? files->findChild<QFileSystemModel*>() : nullptr;
        if (!model || model->rowCount(model->index(QString::fromStdWString(folder))) == 0)
            return false;
        auto* list = files->findChild<QListView*>(QStringLiteral("listView"));
        // Searches the display names of the list's current root from its first row.
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole, name);
        if (found.isEmpty())
            return false;
        list->setCurrentIndex(found.first());
        return true;
    }
    // SendMessage runs the dialog's BN_CLICKED handler before returning, so a step can check the
    // effects right after the call.
    void click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(id)->m_hWnd)); }

protected:
    // The step index advances only when the step returns true. The message is reposted while steps
    // remain, so a false step is run again on the next message and nothing is posted after the
    // last one.
    LRESULT OnStep(WPARAM, LPARAM)
    {
        if (m_next < steps.size() && steps[m_next](*this))
            ++m_next;
        if (m_next < steps.size())
            PostMessage(kStep);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::size_t m_next = 0;
};

BEGIN_MESSAGE_MAP(ScriptedOpenDialog, COpenDialog)
    ON_MESSAGE(kStep, OnStep)
END_MESSAGE_MAP()

TEST(OpenDialog, FileTypesByExtension)
{
    // Matching ignores case (JPG -> 2), raw and isq share type 5, and the four-letter jpeg and
    // tiff extensions map to 0, like a name without an extension.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"a.bmp", 1}, {L"b.JPG", 2}, {L"c.png", 3}, {L"d.tif", 4}, {L"e.raw", 5}, {L"f.isq", 5}, {L"g.dcm", 6},
        {L"h.vxm", 7}, {L"i.jpeg", 0}, {L"j.tiff", 0}, {L"noext", 0},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(COpenDialog::fileTypeOf(path), type) << std::wstring(path);
}

// The sizes the header and the options give, and which options the
// selected file allows.
TEST(OpenDialog, SizesAndEnablingFollowTheSelection)
{
    TempDir dir;
    writeFile(dir / "slice.bmp", greyBmp(512, 512));
    writeFile(dir / "colour.bmp", greyBmp(8, 8, 24));
    writeFile(dir / "volume.vxm", "vxm");
    const std::wstring folder = dir.path().wstring();

    ScriptedOpenDialog dlg(true);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    // Set before DoModal so that the central crop and resize options start switched on.
    dlg.m_centralXy = 1;
    dlg.m_resize = 1;
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        EXPECT_FALSE(d.enabled(1055));
        EXPECT_FALSE(d.enabled(1128));
        EXPECT_TRUE(d.enabled(1214));
        EXPECT_TRUE(d.visible(1216));
        // Nothing covers another: the digits label ends before its box, and
        // the Add button lies below the options.
        EXPECT_LE(d.screenRect(1215).right, d.screenRect(1214).left);
        EXPECT_GE(d.screenRect(1216).top, d.screenRect(1212).bottom);
        EXPECT_EQ(d.text(1147), L"75");
        return d.select(folder, QStringLiteral("slice.bmp"));
    });
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        // An empty size text means the header of slice.bmp has not been read yet.
        if (d.m_imageSizeText.IsEmpty())
            return false;
        EXPECT_EQ(d.text(1031), L"Image size : 512 x 512");
        EXPECT_EQ(d.text(1033), L"Reduced size: 192 x 192");
        // From 75 % to 50 % the reduced size falls from 192 to 128, in the same 3 : 2 ratio as the
        // kept percentage.
        for (int id : {1055, 1146, 1148, 1212, 1053, 1054, 1147, 1575})
            EXPECT_TRUE(d.enabled(id)) << id;
        for (int id : {1128, 1149, 1576})
            EXPECT_FALSE(d.enabled(id)) << id;
        // Percentages stay within 1 .. 99; text that is no number is undone.
        const std::pair<const wchar_t*, const wchar_t*> typed[] = {
            {L"150", L"99"}, {L"0", L"1"}, {L"7a", L"1"}, {L"50", L"50"}, {L"", L"50"}};
        for (const auto& [input, shown] : typed) {
            d.SetDlgItemText(1147, input);
            EXPECT_EQ(d.text(1147), shown) << std::wstring(input);
        }
        EXPECT_EQ(d.m_centralXyPercent, 50);
        EXPECT_EQ(d.text(1033), L"Reduced size: 128 x 128");
        // CheckDlgButton changes the state without notifying the dialog, so click() then sends the
        // notification that makes the dialog clear the reduced size and disable 1053.
        d.CheckDlgButton(1146, BST_UNCHECKED);
        d.CheckDlgButton(1055, BST_UNCHECKED);
        d.click(1055);
        EXPECT_EQ(d.text(1033), L"");
        EXPECT_FALSE(d.enabled(1053));
        return d.select(folder, QStringLiteral("colour.bmp"));
    });
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        // Retried until the 8 x 8 header is shown, since that marks the colour file as selected.
        // All reduction options are then disabled for it.
        if (d.text(1031) != L"Image size : 8 x 8")
            return false;
        for (int id : {1055, 1146, 1148, 1212, 1128})
            EXPECT_FALSE(d.enabled(id)) << id;
        return d.select(folder, QStringLiteral("volume.vxm"));
    });
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        // Type 7 is the vxm type from FileTypesByExtension, so the volume file has been taken up.
        if (d.m_fileType != 7)
            return false;
        EXPECT_TRUE(d.m_reducible);
        EXPECT_EQ(d.text(1031), L"");
        for (int id : {1055, 1146, 1148, 1212, 1128})
            EXPECT_FALSE(d.enabled(id)) << id;
        // The Add button ends the dialog with IDOK and m_append set, as checked after DoModal.
        d.click(1216);
        return true;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_append);
    EXPECT_EQ(dlg.GetPathName().GetStdString(), (dir / "volume.vxm").wstring());
}

// The grey of the preview window's client pixel, as last painted.
int previewGrey(COpenDialog& dialog, int x, int y)
{
    // The platform image covers the whole window, so the client point is shifted by the client
    // origin's offset from the window's top-left corner. The result is -1 when nothing was
    // painted, and qGreen of a grey pixel is its level.
    POINT origin{0, 0};
    ClientToScreen(dialog.m_previewWnd.m_hWnd, &origin);
    RECT window;
    GetWindowRect(dialog.m_previewWnd.m_hWnd, &window);
    const QImage* image = platform::windowImage(dialog.m_previewWnd.m_hWnd);
    return image ? qGreen(image->pixel(x + origin.x - window.left, y + origin.y - window.top)) : -1;
}

// The selected slice is read into the preview and drawn there, scaled to
// fit; a volume file shows none.
TEST(OpenDialog, ThePreviewShowsTheSelectedSlice)
{
    TempDir dir;
    writeFile(dir / "slice.bmp", greyBmp(64, 64));
    writeFile(dir / "volume.vxm", "vxm");
    const std::wstring folder = dir.path().wstring();
    ScriptedOpenDialog dlg(false);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    CRect client;
    dlg.steps.push_back([&](ScriptedOpenDialog& d) { return d.select(folder, QStringLiteral("slice.bmp")); });
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        // Retried until the slice has been read into the preview at its own 64 x 64 size.
        if (d.m_previewWnd.m_image.getSize() != CSize(64, 64))
            return false;
        // Repainting first makes the window image show the current preview before its pixel is
        // read.
        d.m_previewWnd.RedrawWindow();
        d.m_previewWnd.GetClientRect(&client);
        EXPECT_EQ(previewGrey(d, client.Width() / 2, client.Height() / 2), 0x40);
        return d.select(folder, QStringLiteral("volume.vxm"));
    });
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        if (d.m_fileType != 7)
            return false;
        d.m_previewWnd.RedrawWindow();
        // A volume file empties the preview image, so the middle pixel no longer shows the slice's
        // 0x40.
        EXPECT_EQ(d.m_previewWnd.m_image.getSize(), CSize(0, 0));
        EXPECT_NE(previewGrey(d, client.Width() / 2, client.Height() / 2), 0x40);
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(OpenDialog, CancelAsksForNoAppendAndAFullDatasetOffersNone)
{
    TempDir dir;
    const std::wstring folder = dir.path().wstring();
    // With append not allowed, the Add button 1216 stays hidden.
    ScriptedOpenDialog dlg(false);
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.steps.push_back([&](ScriptedOpenDialog& d) {
        EXPECT_FALSE(d.visible(1216));
        // Set by hand so that the test shows Cancel clears it again.
        d.m_append = true;
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.m_append);
}

} // namespace
