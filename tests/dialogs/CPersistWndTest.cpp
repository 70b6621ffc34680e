/*
 * Checks that CPersistWnd restores a window's stored rectangle from the registry, pulled onto the
 * desktop, and saves it back. The fixture fakes two monitors and a fresh registry for each test
 * and creates a plain CWnd. The store and stored helpers write and read the four sides by
 * persist_wnd::sideNames under a section name. MainPlacement uses the MainWnd section and
 * DialogPlacement the AnnotationsDlg section, and restoring with no stored values or no window
 * handle leaves things as they are.
 */
#include "CPersistWnd.h"

#include "RegistryStore.h"
#include "ScreenLayout.h"
#include "TestApplication.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using MainPlacement = CPersistWnd<&mainWndPersistKey, 1, 800, 500>;
using DialogPlacement = CPersistWnd<&annotationsPersistKey, 0, 0, 0>;

// The windows need the Qt application; it must go before the statics do.
// (It serves every test of the folder, and so does the loops' deadline.)
[[maybe_unused]] const bool qtEnvironment = [] {
    // Runs during static initialisation, so the Qt application exists before any test of the
    // folder creates a window.
    dravo::test::addTestApplication("test_dialogs");
    return true;
}();

class PersistWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The primary monitor is 1920 x 1080 with a work area 40 pixels shorter. The second one
        // lies left of and above it, from (-1280, -200) to (0, 824).
        platform::setMonitorsForTesting({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                                         {RECT{-1280, -200, 0, 824}, RECT{-1280, -200, 0, 824}}});
    }
    void TearDown() override {
        // Guarded because the table-driven test destroys its windows itself.
        if (window.GetSafeHwnd())
            window.DestroyWindow();
        platform::setMonitorsForTesting({});
    }

    void create(DWORD style, const CRect& rect) {
        window.CreateEx(0, AfxRegisterWndClass(0), L"placed", style, rect.left, rect.top, rect.Width(), rect.Height(),
                        nullptr, nullptr);
    }
    static void store(LPCWSTR section, const CRect& rect) {
        const int sides[4] = {rect.left, rect.top, rect.right, rect.bottom};
        for (int i = 0; i < 4; ++i)
            writeRegistryInt(AppConstants::applicationKey, section, persist_wnd::sideNames[i], sides[i]);
    }
    static CRect stored(LPCWSTR section) {
        int sides[4];
        for (int i = 0; i < 4; ++i)
            sides[i] = readRegistryInt(AppConstants::applicationKey, section, persist_wnd::sideNames[i], 12345);
        return CRect(sides[0], sides[1], sides[2], sides[3]);
    }
    CRect placed() const {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect;
    }

    dravo::test::FreshRegistry registry;
    CWinApp app{L"PersistWndTest"};
    CWnd window;
};

TEST_F(PersistWndTest, WithNothingStoredTheWindowStaysAndItsPlacementIsWrittenAtTheEnd) {
    create(WS_OVERLAPPEDWINDOW, CRect(100, 120, 700, 520));
    MainPlacement::restorePlacement(&window);
    EXPECT_EQ(placed(), CRect(100, 120, 700, 520));
    MainPlacement::savePlacement(&window);
    EXPECT_EQ(stored(L"MainWnd"), CRect(100, 120, 700, 520));
}

TEST_F(PersistWndTest, StoredRectanglesArePulledOntoTheDesktop) {
    struct Case {
        const char* what;
        bool resizable;
        CRect stored;
        CRect expected;
    } cases[] = {
        {"main window on the screen keeps its size", true, {200, 100, 1200, 900}, {200, 100, 1200, 900}},
        {"main window past the right edge takes the default size", true, {1300, 100, 2020, 700},
         {1120, 100, 1920, 600}},
        {"main window on the monitor left of and above the primary stays there", true, {-1200, -150, -300, 500},
         {-1200, -150, -300, 500}},
        {"main window beyond every edge takes the default size in the corner", true, {-3000, -900, 4000, 2000},
         {-1280, -200, -480, 300}},
        {"dialog left of the desktop keeps its created size", false, {-1400, 50, -1100, 250},
         {-1280, 50, -1030, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.resizable ? L"MainWnd" : L"AnnotationsDlg", c.stored);
        // Every window is created at 250 x 150, the size the dialog case keeps.
        create(c.resizable ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_CAPTION, CRect(10, 10, 260, 160));
        if (c.resizable)
            MainPlacement::restorePlacement(&window);
        else
            DialogPlacement::restorePlacement(&window);
        EXPECT_EQ(placed(), c.expected);
        window.DestroyWindow();
    }
}

TEST_F(PersistWndTest, AMaximisedWindowIsSavedWithoutItsFrame) {
    create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 400));
    window.ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(window.IsZoomed());
    const CRect maximised = placed();
    MainPlacement::savePlacement(&window);
    // The stored rectangle is the maximised one pulled in by one frame width on each side.
    const int dx = GetSystemMetrics(SM_CXFRAME), dy = GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(stored(L"MainWnd"),
              CRect(maximised.left + dx, maximised.top + dy, maximised.right - dx, maximised.bottom - dy));
}

TEST_F(PersistWndTest, WindowsWithoutAHandleAreLeftAlone) {
    store(L"MainWnd", CRect(1, 2, 3, 4));
    // Neither a null pointer nor a CWnd without a window may read the stored sides or write over
    // them.
    MainPlacement::restorePlacement(nullptr);
    MainPlacement::restorePlacement(&window);
    MainPlacement::savePlacement(&window);
    EXPECT_EQ(stored(L"MainWnd"), CRect(1, 2, 3, 4));
}

} // namespace
