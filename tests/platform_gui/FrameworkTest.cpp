// The application framework: command routing and update handlers, the
// frame's layout around control bars, menus and accelerators from resource
// scripts, owner-drawn menu items, the message loop, the profile, dropped
// files and window placement.

#include "GuiTestSupport.h"

#include "CCmdUI.h"
#include "CDialog.h"
#include "DialogApi.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "IconApi.h"
#include "InputTranslation.h"
#include "MenuApi.h"
#include "Registry.h"
#include "Resources.h"
#include "ScreenLayout.h"
#include "ShellApi.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// Rectangles compare in the assertions below.
inline bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

namespace {

// The single resource id under which the frame's menu, its accelerator table and its title string
// are registered; the single-document template in SetUp loads all three by it.
constexpr UINT kResource = 900;

// The parser must skip the leading comment line, since MenuScript loads this script as two popups.
// File holds Open, a separator, the checked Shadows item and the More popup. View holds 400, which
// the frame's update handler disables, 401, which is owner-drawn, and 202, which the range handler
// renames.
constexpr char kMenuScript[] = R"(// the test frame's menu
POPUP "&File"
    MENUITEM "&Open...\tCtrl+O", 57601
    MENUITEM SEPARATOR
    MENUITEM "&Shadows", 300, CHECKED
    POPUP "&More"
        MENUITEM "&Deep", 301, GRAYED
    END
END
POPUP "&View"
    MENUITEM "&Item", 400
    MENUITEM "&Owner", 401, OWNERDRAW
    MENUITEM "&Frame", 202
END
)";

// F1 maps to 500 and Alt+C to 501, both handled by the frame; Ctrl+O maps to 57601, which no class
// in this file maps. The accelerator test asserts the count of three.
constexpr char kAccelScript[] = R"(VK_F1, 500, VIRTKEY
"O", 57601, VIRTKEY, CONTROL
"C", 501, VIRTKEY, ALT
)";

// strlen stops at the terminating zero, so the span covers only the script's characters.
std::span<const std::byte> bytesOf(const char* text) {
    return std::as_bytes(std::span<const char>(text, std::strlen(text)));
}

// The part before the newline is what the tests read: "Framework Test" ends the frame caption, and
// "Shows shadows" is the message-line prompt for command 300.
const platform::ResourceString kStrings[] = {
    {kResource, L"Framework Test\nDoc"},
    {300, L"Shows shadows\nShadows"},
};

void registerResources() {
    // A function-local static runs its initialiser once, so every SetUp and the MenuScript test
    // may call this and the blobs are still registered only once. Type 4 is what LoadMenuW reads
    // and type 9 what LoadAcceleratorsW reads, as the malformed-script tests show.
    static const bool done = [] {
        platform::registerResourceBlob(4, kResource, bytesOf(kMenuScript));
        platform::registerResourceBlob(9, kResource, bytesOf(kAccelScript));
        platform::registerResourceStrings(kStrings);
        return true;
    }();
    (void)done;
}

// The ordered log that every handler appends to. It is static so classes without a pointer to the
// fixture can record; SetUp clears it before each fixture test.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    // Every OnOpenDocument returns this value. SetUp resets it to true because the dropped-files
    // test sets it to false.
    static inline bool openSucceeds = true;
    BOOL OnOpenDocument(LPCWSTR path) override {
        // The wide path goes through QString to UTF-8 so entries compare with narrow literals such
        // as "open /data/a.tif".
        calls().push_back("open " + QString::fromStdWString(path).toStdString());
        return openSucceeds;
    }

protected:
    void onDocCommand() { calls().push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(201, onDocCommand)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    // The view only has to be a command target and a window that can take the focus, so drawing
    // does nothing.
    void OnDraw(CDC*) override {}

protected:
    // The view comes first in routing, so this handler takes 200 and the frame's own mapping of
    // 200 never runs.
    void onViewCommand() { calls().push_back("view"); }
    // Clears the check that the script sets on Shadows. Because 300 has no command handler, the
    // item and a dialog button with id 300 end up unchecked and greyed.
    void onUpdateShadows(CCmdUI* ui) { ui->SetCheck(0); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(200, onViewCommand)
    ON_UPDATE_COMMAND_UI(300, onUpdateShadows)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
protected:
    // Never reached while the view maps 200; its absence from the routing test's log shows the
    // view is asked before the frame.
    void onViewCommand() { calls().push_back("frame 200"); }
    void onFrameCommand() { calls().push_back("frame"); }
    void onItem() { calls().push_back("item"); }
    void onHelpKey() { calls().push_back("F1"); }
    void onAltC() { calls().push_back("Alt+C"); }
    // Greys item 400, and it also blocks command(400) from reaching onItem.
    void onUpdateItem(CCmdUI* ui) { ui->Enable(FALSE); }
    // Renames the item, then lets routing go on. The tests expect 202 to stay enabled and read
    // "Renamed" in the menu, in the popup and on a dialog button.
    void onUpdateRange(CCmdUI* ui) {
        ui->SetText(L"Renamed");
        ui->ContinueRouting();
    }
    // Answers WM_MEASUREITEM for owner-drawn items with a 30 by 20 size. It logs the id so the
    // owner-draw test can see 401 was measured.
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
        calls().push_back("measure " + std::to_string(mis->itemID));
        mis->itemWidth = 30;
        mis->itemHeight = 20;
    }
    // Fills the item rectangle red and deletes the brush once it has been used. The logged id
    // shows which items, 401 and the callback-bitmap 202, came to the owner.
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
        calls().push_back("draw " + std::to_string(dis->itemID));
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, red);
        DeleteObject(red);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(200, onViewCommand)
    ON_COMMAND(202, onFrameCommand)
    ON_COMMAND(400, onItem)
    ON_COMMAND(500, onHelpKey)
    ON_COMMAND(501, onAltC)
    ON_UPDATE_COMMAND_UI(400, onUpdateItem)
    ON_UPDATE_COMMAND_UI_RANGE(202, 202, onUpdateRange)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    // The application name becomes the subkey under the registry key; the profile test opens
    // Software\VelDran\FrameworkTest\Prefs.
    TestApp() : CWinApp(L"FrameworkTest") {}
    // The count passed to each OnIdle call, in order.
    std::vector<LONG> idleCounts;
    // The code of each filter call, so a test can see which modal loop offered a message, for
    // example MSGF_DIALOGBOX.
    std::vector<int> filterCodes;
    // Set: the filter translates the main frame's accelerators, as the
    // program's application does; else it takes every key-down.
    bool filterTranslatesFrameKeys = false;
    // A nonzero return tells the caller the message was taken and must not be dispatched.
    BOOL ProcessMessageFilter(int code, LPMSG msg) override {
        filterCodes.push_back(code);
        if (filterTranslatesFrameKeys) {
            auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd);
            // Returns false when there is no main window or it is not a frame. Otherwise it
            // returns whether the frame's accelerator table turned the key into a command.
            return main && TranslateAcceleratorW(main->m_hWnd, main->m_hAccelTable, msg);
        }
        // In this mode every WM_KEYDOWN counts as taken and any other message does not. The
        // ModalLoops test relies on this: the key gives TRUE and the paint gives FALSE.
        return msg->message == WM_KEYDOWN;
    }
    BOOL OnIdle(LONG count) override {
        idleCounts.push_back(count);
        // Only the first idle round posts the quit with code 7, which Run returns. The base OnIdle
        // still runs in that round and sends the idle update messages.
        if (idleCounts.size() == 1)
            PostQuitMessage(7);
        return CWinApp::OnIdle(count);
    }

protected:
    // 203 is mapped only here, so it reaches the application only after the view, document and
    // frame have passed it on.
    void onAppCommand() { calls().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(203, onAppCommand)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resources must be registered before the template loads them. OnFileNew then creates the
        // document, frame and view through the template and sets m_pMainWnd.
        registerResources();
        calls().clear();
        TestDoc::openSucceeds = true;
        app.AddDocTemplate(new CSingleDocTemplate(kResource, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                                  RUNTIME_CLASS(TestView)));
        app.OnFileNew();
        // The template's frame class is TestFrame, a CFrameWnd, so the cast holds.
        frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // Destroys the frame created by OnFileNew. The check covers a main window that is already
        // gone.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
    }

    // What the application's loop does with each waiting message.
    void runQueue() {
        MSG msg;
        // PM_REMOVE drains the queue without blocking and stops once it is empty. Posted commands
        // from accelerators and menu picks therefore run before the assertions that follow.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message the application's PreTranslateMessage takes, such as a translated
            // accelerator, is neither translated nor dispatched, as in the framework's own loop.
            if (!app.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }

    // The id goes in wParam with a zero notification code. Because the message is sent, the
    // handler has run by the time this returns.
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id); }

    TestApp app;
    CFrameWnd* frame = nullptr;
    CView* view = nullptr;
};

TEST_F(FrameworkTest, CommandsGoToTheViewItsDocumentTheFrameAndTheApplicationInThatOrder) {
    // 200 goes to the view, 201 to the document, 202 to the frame and 203 to the application; 204
    // is mapped nowhere and adds nothing. This gives exactly one log entry per handled id, in send
    // order.
    for (UINT id : {200u, 201u, 202u, 203u, 204u})
        command(id);
    EXPECT_EQ(calls(), (std::vector<std::string>{"view", "doc", "frame", "app"}));
    EXPECT_EQ(frame->GetActiveDocument(), view->GetDocument());
}

TEST_F(FrameworkTest, TheMenuUpdatePassEnablesChecksAndRenamesItems) {
    CMenu* file = frame->GetMenu()->GetSubMenu(0);
    CMenu* viewMenu = frame->GetMenu()->GetSubMenu(1);
    // WM_INITMENUPOPUP carries the popup handle and its index in the menu bar (0, then 1), and it
    // starts the update pass over that popup's items.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(viewMenu->m_hMenu), 1);
    // No handler: greyed. An update handler: its state (and, as it enables
    // nothing, greyed without a command handler). A handler that continues
    // routing still counts as the command's own.
    EXPECT_EQ(file->GetMenuState(57601, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(file->GetMenuState(300, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), UINT(MF_GRAYED));
    EXPECT_EQ(viewMenu->GetMenuState(400, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    // 202 stays enabled because its range handler continues routing to the frame's command
    // handler.
    EXPECT_EQ(viewMenu->GetMenuState(202, MF_BYCOMMAND) & MF_GRAYED, 0u);
    CString text;
    viewMenu->GetMenuString(202, text, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(text), L"Renamed");
    // A command its update handler disables is not carried out.
    command(400);
    EXPECT_TRUE(calls().empty());
}

TEST_F(FrameworkTest, DialogControlsFollowTheUpdateHandlersOfTheirTarget) {
    HWND dialog = guitest::createTopLevel(0, 0, 200, 200);
    auto button = [&](int id, DWORD style) {
        // For a child window the hMenu argument carries the control id, which serves as the
        // command id for the update pass.
        return CreateWindowExW(0, L"Button", L"b", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    const HWND handled = button(202, BS_PUSHBUTTON);
    const HWND unhandled = button(999, BS_PUSHBUTTON);
    const HWND checkBox = button(998, BS_AUTOCHECKBOX);
    const HWND checked = button(300, BS_CHECKBOX);
    SendMessageW(checked, BM_SETCHECK, BST_CHECKED, 0);
    // The target is the frame, so routing reaches its view; TRUE greys controls whose id has no
    // handler, like 999. The auto check box stays enabled, and 300 is unchecked by the view's
    // handler.
    CWnd::FromHandle(dialog)->UpdateDialogControls(frame, TRUE);
    EXPECT_TRUE(IsWindowEnabled(handled));
    EXPECT_FALSE(IsWindowEnabled(unhandled));
    EXPECT_TRUE(IsWindowEnabled(checkBox));
    EXPECT_EQ(SendMessageW(checked, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(GetWindowTextLengthW(handled), 7);  // "Renamed"
}

// A bar of fixed height along the top, as a toolbar lays itself out.
class FakeBar : public CWnd {
protected:
    // layout->rect is the client area not yet taken. A visible bar cuts a 24-pixel strip off its
    // top, adds 24 to the total height and queues its own move. For a 0,0,W,H client the bar gets
    // 0,0,W,24 and the view gets 0,24,W,H. A hidden bar changes nothing.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        if (!(GetStyle() & WS_VISIBLE))
            return 0;
        RECT strip = layout->rect;
        strip.bottom = strip.top + 24;
        layout->rect.top = strip.bottom;
        layout->sizeTotal.cy += 24;
        AfxRepositionWindow(layout, m_hWnd, &strip);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FakeBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

TEST_F(FrameworkTest, TheViewTakesWhatTheControlBarsLeave) {
    frame->MoveWindow(0, 0, 400, 300);
    FakeBar bar;
    // An id in the control-bar range makes RecalcLayout offer the layout to this window.
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, frame,
                             AFX_IDW_CONTROLBAR_FIRST + 5));
    frame->RecalcLayout();
    RECT client, barRect, viewRect;
    frame->GetClientRect(&client);
    bar.GetWindowRect(&barRect);
    // Both rectangles are read in screen coordinates and mapped into the frame's client
    // coordinates to compare with the client rectangle.
    frame->ScreenToClient(&barRect);
    view->GetWindowRect(&viewRect);
    frame->ScreenToClient(&viewRect);
    EXPECT_EQ(barRect, (RECT{0, 0, client.right, 24}));
    EXPECT_EQ(viewRect, (RECT{0, 24, client.right, client.bottom}));
    // A hidden bar gives its room back.
    bar.ShowWindow(SW_HIDE);
    frame->RecalcLayout();
    view->GetWindowRect(&viewRect);
    frame->ScreenToClient(&viewRect);
    EXPECT_EQ(viewRect.top, 0);
    // The menu bar sits above the client area.
    RECT window;
    frame->GetWindowRect(&window);
    // The test expects the only non-client height to be the menu bar's.
    EXPECT_EQ(window.bottom - window.top - client.bottom, GetSystemMetrics(SM_CYMENU));
}

TEST_F(FrameworkTest, AcceleratorsReachTheFrameWhileTheViewHasTheFocus) {
    // With a null buffer the call returns the number of entries, three as in the script.
    ASSERT_EQ(CopyAcceleratorTableW(frame->m_hAccelTable, nullptr, 0), 3);
    view->SetFocus();
    // Pumping lets the focus change settle before the keys are queued; runQueue later handles them
    // all in typing order.
    guitest::pump();
    using platform::keyInput;
    keyInput(VK_F1, true, false);
    keyInput(VK_F1, false, false);
    keyInput(VK_MENU, true, false);
    keyInput('C', true, false);
    keyInput('C', false, false);
    keyInput(VK_MENU, false, false);
    // Ctrl+O names a command nobody handles: nothing happens.
    keyInput(VK_CONTROL, true, false);
    keyInput('O', true, false);
    keyInput('O', false, false);
    keyInput(VK_CONTROL, false, false);
    // Plain C is no accelerator.
    keyInput('C', true, false);
    keyInput('C', false, false);
    runQueue();
    EXPECT_EQ(calls(), (std::vector<std::string>{"F1", "Alt+C"}));
}

TEST_F(FrameworkTest, AModelessDialogWithoutAParentBelongsToTheMainWindow) {
    // The dialog gets no parent, yet its owner must come out as the application's main frame.
    CDialog dialog(100);
    ASSERT_TRUE(dialog.Create(100));
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_OWNER), frame->m_hWnd);
    dialog.DestroyWindow();
}

TEST_F(FrameworkTest, AcceleratorsWorkFromAToolWindowsFieldUnlessAModalDialogDisabledTheFrame) {
    // Makes the application's filter translate the frame's accelerators. The dialog's own loop
    // offers keys typed into the tool window's field to that filter, and the test checks that
    // MSGF_DIALOGBOX appears among the codes.
    app.filterTranslatesFrameKeys = true;
    CDialog tool(100, frame);  // a modeless tool window owned by the frame
    ASSERT_TRUE(tool.Create(100, frame));
    tool.GetDlgItem(1001)->SetFocus();
    guitest::pump();
    using platform::keyInput;
    const auto altC = [] {
        keyInput(VK_MENU, true, false);
        keyInput('C', true, false);
        keyInput('C', false, false);
        keyInput(VK_MENU, false, false);
    };
    keyInput(VK_F1, true, false);
    keyInput(VK_F1, false, false);
    altC();
    runQueue();
    EXPECT_EQ(calls(), (std::vector<std::string>{"F1", "Alt+C"}));
    EXPECT_NE(std::find(app.filterCodes.begin(), app.filterCodes.end(), MSGF_DIALOGBOX), app.filterCodes.end());
    // A disabled frame (a modal dialog runs) carries out no command.
    calls().clear();
    // While the frame is disabled, Alt+C must produce no command; the frame is enabled again
    // afterwards.
    frame->EnableWindow(FALSE);
    altC();
    runQueue();
    EXPECT_TRUE(calls().empty());
    frame->EnableWindow(TRUE);
    tool.DestroyWindow();
}

// Registers each script as a resource of the type from firstId on and
// checks that loading it gives nothing.
template <std::size_t N, typename Load>
void expectRefused(UINT type, UINT firstId, const char* (&scripts)[N], Load load) {
    // Scripts go under consecutive ids from firstId. Load returns whether a handle came back, and
    // each failure prints the offending script.
    for (UINT i = 0; i < N; ++i) {
        platform::registerResourceBlob(type, firstId + i, bytesOf(scripts[i]));
        EXPECT_FALSE(load(firstId + i)) << scripts[i];
    }
}

TEST_F(FrameworkTest, AltWithAMnemonicThatNoAcceleratorTakesOpensThatMenu) {
    view->SetFocus();
    guitest::pump();
    using platform::keyInput;
    keyInput(VK_MENU, true, false);
    // Alt+V matches no accelerator, and V is the mnemonic of "&View", so the View menu of the
    // frame's menu bar becomes active.
    keyInput('V', true, false, L"v");
    keyInput('V', false, false);
    keyInput(VK_MENU, false, false);
    runQueue();
    auto* bar = platform::windowWidget(frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text(), QString("&View"));
    // Closes the opened menu so it does not stay the active popup for later tests.
    bar->activeAction()->menu()->close();
}

TEST(AcceleratorScript, MalformedTablesAreRefused) {
    const char* bad[] = {
        "\"O\", 57601, VIRTKEY, CTRL\n",  // unknown option
        "\"OK\", 1, VIRTKEY\n",           // two characters
        "VK_F99, 1, VIRTKEY\n",           // no such key
        "\"O\", 70000, VIRTKEY\n",        // command out of range
        "\"O\" 1\n",                      // no comma
        "\"O, 1\n",                       // unterminated string
    };
    // Type 9, ids 950 to 955.
    expectRefused(9, 950, bad, [](UINT id) { return LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(id)) != nullptr; });
}

TEST(MenuScript, LoadsPopupsTextsIdsAndStates) {
    registerResources();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kResource));
    // The top level holds the two popups, File and View.
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_EQ(file->GetMenuItemCount(), 4u);
    CString text;
    file->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"&Open...\tCtrl+O");
    EXPECT_EQ(file->GetMenuItemID(0), 57601u);
    EXPECT_EQ(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    EXPECT_EQ(file->GetMenuState(300, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    // A popup has no command id, so the call returns all bits set; position 3 is More.
    EXPECT_EQ(file->GetMenuItemID(3), static_cast<UINT>(-1));  // a popup
    // By command, the popups are searched too.
    EXPECT_EQ(menu.GetMenuState(301, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuState(401, MF_BYCOMMAND) & MF_OWNERDRAW, UINT(MF_OWNERDRAW));

    // Editing: insert before a command, rename, remove, delete a popup.
    EXPECT_TRUE(file->InsertMenu(300, MF_BYCOMMAND | MF_STRING, 299, L"New"));
    EXPECT_EQ(file->GetMenuItemID(2), 299u);
    // ModifyMenu replaces the id as well, so the item is then found as 298.
    EXPECT_TRUE(file->ModifyMenu(299, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 298, L"Changed"));
    EXPECT_EQ(file->GetMenuState(298, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_TRUE(file->RemoveMenu(298, MF_BYCOMMAND));
    // The More handle is taken first because DeleteMenu destroys the popup it removes, which
    // IsMenu then confirms.
    const HMENU more = ::GetSubMenu(*file, 3);
    EXPECT_TRUE(file->DeleteMenu(3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(more));
    // An id the menu does not hold makes the removal fail.
    EXPECT_FALSE(file->RemoveMenu(12345, MF_BYCOMMAND));
}

TEST(MenuScript, MalformedMenusAreRefused) {
    const char* bad[] = {
        "POPUP \"&File\"\n    MENUITEM \"a\", 1\n",   // no END
        "END\n",                                    // END without POPUP
        "MENUITEM \"a\", x1\n",                    // not a number
        "MENUITEM \"a\", 1, BOLD\n",               // unknown option
        "POPUP\nEND\n",                            // popup without text
        "MENUITEM \"a\\q\", 1\n",                  // unknown escape
        "WINDOW \"a\", 1\n",                       // unknown keyword
    };
    // Type 4, ids 960 to 966.
    expectRefused(4, 960, bad, [](UINT id) { return LoadMenuW(nullptr, MAKEINTRESOURCEW(id)) != nullptr; });
}

TEST_F(FrameworkTest, OwnerDrawnItemsAndItemBitmapsAreMeasuredAndDrawnByTheOwner) {
    CMenu* viewMenu = frame->GetMenu()->GetSubMenu(1);
    MENUITEMINFOW info;
    info.fMask = MIIM_BITMAP;
    // HBMMENU_CALLBACK makes the owner draw item 202's bitmap, so opening the popup brings
    // WM_DRAWITEM for 202 as well as for the owner-drawn 401.
    info.hbmpItem = HBMMENU_CALLBACK;
    ASSERT_TRUE(viewMenu->SetMenuItemInfo(202, &info));
    auto* bar = platform::windowWidget(frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The two actions are File and View; index 1 is View.
    ASSERT_EQ(bar->actions().size(), 2);
    QMenu* popup = bar->actions()[1]->menu();
    calls().clear();
    // Opening the popup runs the update pass and the owner's measure and draw for its items.
    popup->popup(QPoint(0, 0));
    EXPECT_NE(std::find(calls().begin(), calls().end(), "measure 401"), calls().end());
    EXPECT_NE(std::find(calls().begin(), calls().end(), "draw 401"), calls().end());
    EXPECT_NE(std::find(calls().begin(), calls().end(), "draw 202"), calls().end());
    // The popup shows the model after the update pass.
    const QList<QAction*> actions = popup->actions();
    // View's three items in order are 400, 401 and 202.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->isEnabled());  // 400, disabled by its handler
    EXPECT_FALSE(actions[2]->icon().isNull());
    EXPECT_EQ(actions[2]->text(), QString("Renamed"));
    // Choosing an item posts its command.
    calls().clear();
    // Triggering posts WM_COMMAND 202, which runQueue delivers to the frame's onFrameCommand.
    actions[2]->trigger();
    popup->close();
    runQueue();
    EXPECT_NE(std::find(calls().begin(), calls().end(), "frame"), calls().end());
}

TEST(Icons, ResourceIconsLoadOnceAndBecomeTheWindowsIcon) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The PNG bytes are static so they outlive the span registered under id 970.
    static QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    platform::registerResourceBlob(3, 970, std::as_bytes(std::span<const char>(png.constData(), png.size())));
    const HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(970));
    ASSERT_NE(icon, nullptr);
    // Loading the same id twice gives the same handle. Id 971 was never registered, so it gives
    // null.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(970)), icon);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(971)), nullptr);
    const HWND hwnd = guitest::createTopLevel(0, 0, 50, 50, WS_OVERLAPPEDWINDOW);
    // WM_SETICON returns the previous icon, none for a fresh window.
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_FALSE(platform::windowWidget(hwnd)->windowIcon().isNull());
}

TEST_F(FrameworkTest, TheMessageLineFollowsTheMenuSelection) {
    CWnd statusBar;
    // The AFX_IDW_STATUS_BAR id is how the frame finds its message line. The window is hidden yet
    // still takes the text.
    ASSERT_TRUE(statusBar.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, RECT{0, 0, 0, 0}, frame,
                                   AFX_IDW_STATUS_BAR));
    CString text;
    // Highlighting 300 shows the part of string 300 before its newline.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(300, MF_HILITE), reinterpret_cast<LPARAM>(frame->GetMenu()->m_hMenu));
    statusBar.GetWindowText(text);
    EXPECT_EQ(std::wstring(text), L"Shows shadows");
    frame->SetMessageText(L"Working");
    statusBar.GetWindowText(text);
    EXPECT_EQ(std::wstring(text), L"Working");
}

TEST(ApplicationLoop, RunEndsOnQuitWithItsExitCodeAfterIdleProcessing) {
    TestApp app;
    const HWND top = guitest::createTopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    // Only the bar child and the top window are attached to CWnd objects; the child with id 7 has
    // none.
    const HWND bar = guitest::createChild(top, AFX_IDW_CONTROLBAR_FIRST, 0, 0, 100, 20);
    const HWND plain = guitest::createChild(top, 7, 0, 20, 100, 20);
    CWnd main, barObject;
    main.Attach(top);
    barObject.Attach(bar);
    app.m_pMainWnd = &main;
    // Pumping first and clearing the log means only messages sent during Run are counted.
    guitest::pump();
    guitest::log().clear();
    // The first OnIdle is called with count 0 and posts the quit. The base OnIdle in that round
    // sends WM_IDLEUPDATECMDUI once to the main window and to the bar, and never to the plain
    // child.
    EXPECT_EQ(app.Run(), 7);
    ASSERT_FALSE(app.idleCounts.empty());
    EXPECT_EQ(app.idleCounts.front(), 0);
    // The first idle round updates the main window and the windows of it
    // that have a framework object (its bars).
    EXPECT_EQ(guitest::messagesOf({WM_IDLEUPDATECMDUI}, top).size(), 1u);
    EXPECT_EQ(guitest::messagesOf({WM_IDLEUPDATECMDUI}, bar).size(), 1u);
    EXPECT_TRUE(guitest::messagesOf({WM_IDLEUPDATECMDUI}, plain).empty());
    // Detaches the handles from the stack CWnd objects and clears the main-window pointer before
    // the app and the objects go out of scope.
    app.m_pMainWnd = nullptr;
    main.Detach();
    barObject.Detach();
}

TEST(ApplicationLoop, ModalLoopsOfferTheirMessagesToTheApplicationsFilter) {
    MSG key{nullptr, WM_KEYDOWN, 'O', 0, 0, {}};
    MSG paint{nullptr, WM_PAINT, 0, 0, 0, {}};
    {
        TestApp app;
        // While a TestApp exists, CallMsgFilterW reaches its ProcessMessageFilter, which takes the
        // key-down and refuses the paint.
        EXPECT_TRUE(CallMsgFilterW(&key, MSGF_DIALOGBOX));
        EXPECT_FALSE(CallMsgFilterW(&paint, MSGF_MENU));
        EXPECT_EQ(app.filterCodes, (std::vector<int>{MSGF_DIALOGBOX, MSGF_MENU}));
    }
    // After the application is gone, no filter takes the same key.
    EXPECT_FALSE(CallMsgFilterW(&key, MSGF_DIALOGBOX));
}

TEST_F(FrameworkTest, APopupMenuReturnsOrPostsTheChosenCommand) {
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 202, L"&Frame");
    popup.AppendMenu(MF_STRING, 203, L"&Application");
    // Picks an item of the open menu as the keyboard would.
    auto choose = [](int index) {
        // TrackPopupMenu blocks until the menu closes. A zero-delay timer therefore fires inside
        // the menu's own loop and picks the item with Return.
        QTimer::singleShot(0, [index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menu->setActiveAction(menu->actions()[index]);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
        });
    };
    choose(1);
    // With TPM_RETURNCMD the chosen id, 203, is returned and nothing is posted, so the log stays
    // empty after draining.
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, frame), 203);
    runQueue();
    EXPECT_TRUE(calls().empty());
    choose(0);
    // Without TPM_RETURNCMD the call returns nonzero and posts 202 to the frame, which runQueue
    // delivers.
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, frame));
    runQueue();
    EXPECT_EQ(calls(), (std::vector<std::string>{"frame"}));
}

// A context menu whose owner goes away (the main window closed while the
// menu is up) closes with it, so that its loop does not hold the program.
TEST_F(FrameworkTest, AContextMenuClosesWhenItsOwnerGoesAway) {
    // A child of the frame with id 7, destroyed by the zero-delay timer while its menu is open.
    const HWND owner = guitest::createChild(frame->GetSafeHwnd(), 7, 0, 0, 10, 10);
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 202, L"&Frame");
    bool safetyNetUsed = false;
    QTimer::singleShot(0, [owner] { DestroyWindow(owner); });
    // Only if the menu stayed up: close it, so that the test fails rather
    // than hangs.
    QTimer::singleShot(20000, [&safetyNetUsed] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            safetyNetUsed = true;
            menu->close();
        }
    });
    // Zero means no command was chosen. The safety timer must not have fired, so the menu closed
    // because its owner went away.
    EXPECT_EQ(TrackPopupMenu(popup.GetSafeHmenu(), TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_FALSE(safetyNetUsed);
    EXPECT_FALSE(IsWindow(owner));
}

TEST_F(FrameworkTest, AKeyReleasedWhileAMenuIsOpenIsUpAfterIt) {
    // Alt pressed before the menu opened reached the window as a message;
    // its release, typed while the menu was up, went to the menu alone.
    platform::keyInput(VK_MENU, true, false);
    // Draining delivers the Alt key-down to a window, so GetKeyState reports Alt as down (a
    // negative value) before the menu opens.
    runQueue();
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 202, L"&Frame");
    QTimer::singleShot(0, [] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &escape);
    });
    // The menu receives the Alt release and then Escape, which closes it with no command.
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame), 0);
    runQueue();
    // After the menu closes, both the queued and the asynchronous key state must show Alt as up.
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
}

TEST(Profile, ValuesRoundTripWholeUnderTheApplicationsKey) {
    // Declared before the application, so it is destroyed after it.
    dravo::test::FreshRegistry registry;
    TestApp app;
    // The profile goes under Software\VelDran\FrameworkTest, the key that RegOpenKeyExW checks
    // below.
    app.SetRegistryKey(L"VelDran");
    EXPECT_EQ(app.GetProfileInt(L"Prefs", L"Missing", 42), 42u);
    EXPECT_EQ(std::wstring(app.GetProfileString(L"Prefs", L"Missing", L"none")), L"none");
    // A 5000-character text and 3000 bytes of i*7 truncated to a byte; for example, i=40 gives
    // 280, which is stored as 24. The round trip must return every byte.
    const std::wstring longText(5000, L'x');
    std::vector<BYTE> blob(3000);
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<BYTE>(i * 7);
    // GetProfileInt returns UINT, so casting back to int gives -3.
    ASSERT_TRUE(app.WriteProfileInt(L"Prefs", L"Count", -3));
    ASSERT_TRUE(app.WriteProfileString(L"Prefs", L"Text", longText.c_str()));
    ASSERT_TRUE(app.WriteProfileBinary(L"Prefs", L"Blob", blob.data(), static_cast<UINT>(blob.size())));
    // Names ignore case.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(L"PREFS", L"count", 0)), -3);
    EXPECT_EQ(std::wstring(app.GetProfileString(L"prefs", L"TEXT")), longText);
    BYTE* data = nullptr;
    UINT size = 0;
    // The call allocates the buffer and hands it to the caller, which frees it with delete[].
    ASSERT_TRUE(app.GetProfileBinary(L"Prefs", L"Blob", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), blob);
    delete[] data;
    // The same key the program's own registry code addresses.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\VelDran\\FrameworkTest\\Prefs", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Writing null removes the entry, so the next read falls back to the default.
    EXPECT_TRUE(app.WriteProfileString(L"Prefs", L"Text", nullptr));
    EXPECT_EQ(std::wstring(app.GetProfileString(L"Prefs", L"Text", L"gone")), L"gone");
}

TEST_F(FrameworkTest, DroppedFilesOpenAsTheDocumentOneAfterTheOther) {
    // The frame is registered for drops, then shown and moved so that a point 10 pixels inside the
    // view's top-left corner is on screen.
    frame->DragAcceptFiles();
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(100, 100, 300, 200);
    RECT viewRect;
    view->GetWindowRect(&viewRect);
    const POINT inView{viewRect.left + 10, viewRect.top + 10};
    ASSERT_TRUE(platform::dropFiles(inView, {L"/data/a.tif", L"/data/b.tif"}));
    runQueue();
    // Each file opens in turn as the single document; the second replaces the first, and its title
    // heads the caption before the resource title.
    EXPECT_EQ(calls(), (std::vector<std::string>{"open /data/a.tif", "open /data/b.tif"}));
    EXPECT_EQ(std::wstring(view->GetDocument()->GetTitle()), L"b.tif");
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_EQ(std::wstring(caption), L"b.tif - Framework Test");
    // A failed open leaves the document as it was.
    TestDoc::openSucceeds = false;
    // A failed open returns null, and the document keeps b.tif's path.
    EXPECT_EQ(app.OpenDocumentFile(L"/data/c.tif"), nullptr);
    EXPECT_EQ(std::wstring(view->GetDocument()->GetPathName()), L"/data/b.tif");
    // Without a window that accepts files nothing is delivered.
    frame->DragAcceptFiles(FALSE);
    // Once the frame no longer accepts files, dropFiles reports that nothing was delivered.
    EXPECT_FALSE(platform::dropFiles(inView, {L"/data/d.tif"}));
}

TEST(WindowPlacement, RectanglesOnAnyMonitorStayAndOthersComeBack) {
    // The primary monitor and one to its left.
    platform::setMonitorsForTesting({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                                     {RECT{-1280, 0, 0, 1024}, RECT{-1280, 0, 0, 1024}}});
    // The virtual screen starts at the left monitor's -1280 and is 1280 + 1920 = 3200 wide.
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    const HWND hwnd = guitest::createTopLevel(10, 10, 100, 100, WS_OVERLAPPEDWINDOW);
    struct Case {
        RECT stored;
        RECT expected;
    } cases[] = {
        {{-1000, 100, -200, 700}, {-1000, 100, -200, 700}},  // left monitor
        {{5000, 100, 5800, 600}, {1120, 100, 1920, 600}},    // right of everything
        {{300, -900, 700, -500}, {300, 0, 700, 400}},        // above everything
    };
    // The left-monitor rectangle stays as it is. An 800-wide rectangle at 5000 is pulled back to
    // end at 1920 (1120 to 1920). A 400-high rectangle at -900 is moved down to top 0 (0 to 400),
    // keeping its size.
    for (const Case& c : cases) {
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = c.stored;
        ASSERT_TRUE(SetWindowPlacement(hwnd, &placement));
        ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
        EXPECT_EQ(placement.rcNormalPosition, c.expected);
        EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
    }
    // A maximised window keeps the rectangle it returns to.
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMAXIMIZED));
    // Maximising keeps the last stored normal rectangle, which is the clamped one from the third
    // case.
    EXPECT_EQ(placement.rcNormalPosition, (RECT{300, 0, 700, 400}));
    placement.rcNormalPosition = RECT{100, 100, 500, 400};
    placement.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(SetWindowPlacement(hwnd, &placement));
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect, (RECT{100, 100, 500, 400}));
    // Clears the test monitors so other tests see the default layout.
    platform::setMonitorsForTesting({});
}

TEST(WindowPlacement, DialogsCentredOnTheirOwnerStayInsideTheWorkArea) {
    platform::setMonitorsForTesting({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                                     {RECT{-1280, 0, 0, 1024}, RECT{-1280, 0, 0, 1024}}});
    struct Case {
        RECT owner;
        // The primary work area stops at 1040, above the 40-pixel strip the monitor keeps below
        // it; the left monitor's work area is the whole monitor.
        RECT work;  // where the dialog must lie
    } cases[] = {
        {{600, 300, 1000, 600}, {0, 0, 1920, 1040}},     // room all round: centred
        {{1800, 100, 2100, 300}, {0, 0, 1920, 1040}},    // at the right edge
        {{100, 980, 400, 1200}, {0, 0, 1920, 1040}},     // at the bottom, above the panel
        {{-1300, -50, -1200, 50}, {-1280, 0, 0, 1024}},  // the left monitor's corner
    };
    for (const Case& c : cases) {
        const HWND owner = guitest::createTopLevel(c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                                                   c.owner.bottom - c.owner.top, WS_POPUP | WS_VISIBLE);
        // A template at 0, 0 centres the dialog on its owner; so does
        // CenterWindow.
        const HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(100), owner, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        CWnd* wnd = CWnd::FromHandle(dialog);
        // Pass 0 checks the position the template gives at creation. Pass 1 moves the dialog to
        // 0,0 and centres it with CenterWindow.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                wnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                wnd->CenterWindow();
            }
            RECT rect, inside;
            GetWindowRect(dialog, &rect);
            // The intersection equals the rectangle only if the dialog lies wholly inside the work
            // area.
            IntersectRect(&inside, &rect, &c.work);
            EXPECT_EQ(inside, rect) << "owner at " << c.owner.left << ", " << c.owner.top << ", pass " << pass;
            // Centred where the screen leaves room.
            const int dx = (rect.left + rect.right) / 2 - (c.owner.left + c.owner.right) / 2;
            if (rect.left > c.work.left && rect.right < c.work.right) {
                EXPECT_LE(std::abs(dx), 1);
            }
        }
        DestroyWindow(dialog);
        DestroyWindow(owner);
    }
    platform::setMonitorsForTesting({});
}

} // namespace
