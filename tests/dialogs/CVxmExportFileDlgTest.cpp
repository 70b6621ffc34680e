/*
 * Tests how the VXM export dialog's clip box check box starts out and what it stores, by running
 * the real dialog modally and checking it from inside its own message loop. A subclass posts a
 * private message from OnInitDialog. Its handler runs the queued step callbacks in order against
 * the live controls, then posts Cancel to the parent window, so DoModal returns IDCANCEL. Each
 * case starts from a fresh registry and an optional stored value. After the dialog has closed and
 * been destroyed, the test checks the member and the registry value.
 */
#include "CVxmExportFileDlg.h"

#include "AppConstants.h"
#include "RegistryStore.h"
#include "TestSupport.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using dravo::test::FreshRegistry;
using dravo::test::TempDir;

// A message in the application's private range, posted once so that the steps start inside the
// modal loop.
constexpr UINT kStep = WM_APP + 7;
// Control ID of the check box that the steps read and click.
constexpr int kUseClipBox = 1206;

// The dialog driven from inside its own loop, one posted step at a time.
class ScriptedExportDialog : public CVxmExportFileDlg {
public:
    explicit ScriptedExportDialog(bool clipBoxAvailable)
        : CVxmExportFileDlg(clipBoxAvailable, L"vxm", nullptr, 0, L"VXM Data (*.vxm)|*.vxm|All Files (*.*)|*.*||",
                            nullptr)
    {
    }
    // Run in order, each given the live dialog, when the posted step message arrives.
    std::vector<std::function<void(ScriptedExportDialog&)>> steps;

    BOOL OnInitDialog() override
    {
        CVxmExportFileDlg::OnInitDialog();
        // Posting instead of calling lets the base initialisation finish and the modal loop start
        // before any step reads the controls.
        PostMessage(kStep);
        return TRUE;
    }
    bool enabled() { return GetDlgItem(kUseClipBox)->IsWindowEnabled(); }
    bool checked() { return IsDlgButtonChecked(kUseClipBox) == BST_CHECKED; }
    void click()
    {
        // The check state flips first and BN_CLICKED follows, as with a user's click, so the
        // handler sees the new state.
        CheckDlgButton(kUseClipBox, checked() ? BST_UNCHECKED : BST_CHECKED);
        SendMessage(WM_COMMAND, MAKEWPARAM(kUseClipBox, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(kUseClipBox)->m_hWnd));
    }

protected:
    LRESULT OnStep(WPARAM, LPARAM)
    {
        for (auto& step : steps)
            step(*this);
        // Ends the modal loop once all steps have run; without this, DoModal would never return.
        GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedExportDialog, CVxmExportFileDlg)
    ON_MESSAGE(kStep, OnStep)
END_MESSAGE_MAP()

int storedOption() { return readRegistryInt(AppConstants::applicationKey, L"VxmExportDlg", L"UseClipBox", -1); }

// The check box shows the stored choice only while the clip box can be
// used; whatever it shows when the dialog goes is stored, after Cancel too.
TEST(VxmExportFileDlg, TheClipBoxChoiceFollowsTheRegistryAndTheClipBox)
{
    TempDir dir;
    const std::wstring folder = dir.path().wstring();
    struct Case {
        const char* name;
        bool available;
        int stored;
        bool click;
        bool shownChecked;
        int storedAfter;
    };
    const Case cases[] = {
        {"unavailable: cleared and disabled", false, 1, false, false, 0},
        {"available: as stored", true, 1, false, true, 1},
        {"a click stands although cancelled", true, 1, true, true, 0},
        {"nothing stored: cleared", true, -1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own registry, so a value stored by one case cannot reach the next;
        // storedOption gives -1 when nothing is stored.
        FreshRegistry registry;
        if (c.stored >= 0)
            writeRegistryInt(AppConstants::applicationKey, L"VxmExportDlg", L"UseClipBox", c.stored);
        {
            ScriptedExportDialog dialog(c.available);
            dialog.m_ofn.lpstrInitialDir = folder.c_str();
            dialog.steps.push_back([&](ScriptedExportDialog& d) {
                EXPECT_EQ(d.checked(), c.shownChecked);
                EXPECT_EQ(d.enabled(), c.available);
                if (c.click)
                    d.click();
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            // The member holds the final shown state: a click flips it, so case three (shown
            // checked, clicked) ends unchecked and stores 0.
            EXPECT_EQ(dialog.m_useClipBox != FALSE, c.shownChecked != c.click);
        }
        // Checked after the dialog's scope ends, when it has gone and stored its choice.
        EXPECT_EQ(storedOption(), c.storedAfter);
    }
}

} // namespace
