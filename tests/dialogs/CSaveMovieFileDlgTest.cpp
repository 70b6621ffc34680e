/*
 * Tests CSaveMovieFileDlg's search for the png2avi encoder and its force-32-bit-codec check box,
 * control kForce. findEncoder is called directly with a program folder and a PATH-like list of
 * folders containing executable and non-executable scripts. ScriptedMovieDialog runs every step in
 * one posted message and then cancels. This lets a step read the box, switch the Qt file-type
 * filter and read it again. PathVariable sets PATH for each case, and the value left in the
 * SaveMovieDlg registry section is checked after the dialog is gone.
 */
#include "CSaveMovieFileDlg.h"

#include "AppConstants.h"
#include "RegistryStore.h"
#include "TestSupport.h"
#include "WindowApi.h"

#include <QComboBox>
#include <QFileDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using dravo::test::FreshRegistry;
using dravo::test::TempDir;

constexpr UINT kStep = WM_APP + 7;
// Id of the check box whose state is stored as Force32bitCodec.
constexpr int kForce = 1206;

// The dialog driven from inside its own loop, one posted step at a time.
class ScriptedMovieDialog : public CSaveMovieFileDlg {
public:
    ScriptedMovieDialog()
        : CSaveMovieFileDlg(L"avi", nullptr, 0,
                            L"AVI files (.avi)|*.avi|BMP files (.bmp)|*.bmp|JPG files (.jpg)|*.jpg|PNG files (.png)|*.png||",
                            nullptr)
    {
    }
    std::vector<std::function<void(ScriptedMovieDialog&)>> steps;

    BOOL OnInitDialog() override
    {
        CSaveMovieFileDlg::OnInitDialog();
        PostMessage(kStep);
        return TRUE;
    }
    bool enabled() { return GetDlgItem(kForce)->IsWindowEnabled(); }
    bool checked() { return IsDlgButtonChecked(kForce) == BST_CHECKED; }
    void chooseFilter(int index)
    {
        QWidget* host = platform::windowWidget(GetParent()->m_hWnd);
        // Indexes follow the filter string: 0 is AVI, 1 is BMP.
        host->findChild<QFileDialog*>()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(index);
    }

protected:
    // Cancel is posted after all steps even if an expectation failed, so DoModal always returns.
    LRESULT OnStep(WPARAM, LPARAM)
    {
        for (auto& step : steps)
            step(*this);
        GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedMovieDialog, CSaveMovieFileDlg)
    ON_MESSAGE(kStep, OnStep)
END_MESSAGE_MAP()

int storedOption() { return readRegistryInt(AppConstants::applicationKey, L"SaveMovieDlg", L"Force32bitCodec", -1); }

void makeProgram(const std::filesystem::path& file, bool executable)
{
    // Both copies hold the same script. Only the permissions differ, owner_all against owner_read,
    // so the test isolates executability.
    std::ofstream(file) << "#!/bin/sh\n";
    std::filesystem::permissions(file,
                                 executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
}

// PATH for the life of a test, put back afterwards.
class PathVariable {
public:
    explicit PathVariable(const std::string& value)
    {
        if (const char* old = std::getenv("PATH"))
            m_old = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~PathVariable() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(SaveMovieFileDlg, TheEncoderIsFoundBesideTheProgramOrOnThePath)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "app");
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "plain");
    makeProgram(dir / "bin" / "png2avi", true);
    makeProgram(dir / "plain" / "png2avi", false);
    // The program folder keeps a trailing slash, like the bin + L"/" form used further down.
    const std::wstring app = (dir / "app").wstring() + L"/";
    const std::wstring bin = (dir / "bin").wstring();
    const std::wstring plain = (dir / "plain").wstring();
    EXPECT_FALSE(CSaveMovieFileDlg::findEncoder(app, L""));
    // A file that is present but cannot be executed does not count.
    EXPECT_FALSE(CSaveMovieFileDlg::findEncoder(app, plain)) << "not executable";
    // An unknown folder, an empty entry and the non-executable copy come before bin, and the
    // search still reaches bin.
    EXPECT_TRUE(CSaveMovieFileDlg::findEncoder(app, L"/nowhere::" + plain + L":" + bin));
    // With an empty PATH the encoder is found beside the program alone.
    EXPECT_TRUE(CSaveMovieFileDlg::findEncoder(bin + L"/", L""));
}

// The box shows the stored choice only with an encoder, is usable only with
// the AVI filter (keeping its tick under another filter), and what it shows
// when the dialog goes is stored, after Cancel too.
TEST(SaveMovieFileDlg, TheCodecChoiceFollowsTheEncoderAndTheFilter)
{
    TempDir dir;
    makeProgram(dir / "png2avi", true);
    const std::wstring folder = dir.path().wstring();
    struct Case {
        const char* name;
        bool encoder;
        int stored;
        bool shownChecked;
        int storedAfter;
    };
    // Without an encoder a stored 1 shows unticked and is stored back as 0. With one it shows
    // ticked and stays 1. With nothing stored the box shows unticked and Cancel still writes 0.
    const Case cases[] = {{"no encoder: cleared and disabled", false, 1, false, 0},
                          {"encoder: as stored", true, 1, true, 1},
                          {"nothing stored", true, -1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty registry, so the stored value belongs to that case alone.
        FreshRegistry registry;
        PathVariable path(c.encoder ? dir.path().string() : std::string("/nowhere"));
        if (c.stored >= 0)
            writeRegistryInt(AppConstants::applicationKey, L"SaveMovieDlg", L"Force32bitCodec", c.stored);
        {
            ScriptedMovieDialog dialog;
            dialog.m_ofn.lpstrInitialDir = folder.c_str();
            dialog.steps.push_back([&](ScriptedMovieDialog& d) {
                EXPECT_EQ(d.checked(), c.shownChecked);
                EXPECT_EQ(d.enabled(), c.encoder);
                d.chooseFilter(1);
                EXPECT_FALSE(d.enabled());
                // The tick survives the box being disabled under the BMP filter.
                EXPECT_EQ(d.checked(), c.shownChecked);
                d.chooseFilter(0);
                EXPECT_EQ(d.enabled(), c.encoder);
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        }
        EXPECT_EQ(storedOption(), c.storedAfter);
    }
}

} // namespace
