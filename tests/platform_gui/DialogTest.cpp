#include "CDialog.h"
#include "ControlClasses.h"
#include "DialogRender.h"
#include "GuiTestSupport.h"
#include "HelpApi.h"
#include "InputTranslation.h"
#include "Keys.h"
#include "MenuApi.h"
#include "MessageBoxCapture.h"
#include "MessageBoxDialog.h"
#include "Resources.h"
#include "TestSupport.h"
#include "TextApi.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

using namespace guitest;

namespace {

constexpr UINT kOptions = 100;
constexpr UINT kProbe = WM_APP + 1;

// The framework's refusal of a text that is no whole number comes from the
// program's string table.
[[maybe_unused]] const bool kIntegerPromptRegistered = [] {
    static const platform::ResourceString strings[] = {{AFX_IDP_PARSE_INT, L"Enter an integer."}};
    platform::registerResourceStrings(strings);
    return true;
}();

// The options dialog of the test template, with one member of each kind.
class OptionsDlg : public CDialog {
public:
    explicit OptionsDlg(CWnd* parent = nullptr) : CDialog(kOptions, parent) {}

    int m_count = 7;
    UINT m_size = 3000000000u;
    double m_scale = 0.25;
    CString m_name = L"volume";
    int m_preview = 1;
    int m_choice = 1;
    CComboBox m_digits;

    std::function<void(OptionsDlg&)> onInit;
    std::function<void(OptionsDlg&)> onProbe;
    bool commandHelp = false;
    int commandHelpCalls = 0;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 1001, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 99);
        DDX_Text(dx, 1002, m_size);
        DDX_Text(dx, 1003, m_scale);
        DDX_Text(dx, 1004, m_name);
        DDX_Check(dx, 1005, m_preview);
        DDX_Radio(dx, 1006, m_choice);
        DDX_Control(dx, 1008, m_digits);
    }

    LRESULT OnProbe(WPARAM, LPARAM) {
        if (onProbe)
            onProbe(*this);
        return 0;
    }

    LRESULT OnCommandHelp(WPARAM, LPARAM) {
        ++commandHelpCalls;
        return commandHelp ? TRUE : FALSE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OptionsDlg, CDialog)
    ON_MESSAGE(kProbe, OnProbe)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

std::wstring itemText(const CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetStdString();
}

void keyDown(HWND target, UINT vk) {
    PostMessageW(target, WM_KEYDOWN, vk, 0);
}

} // namespace

TEST(DialogTemplate, TextFormIsReadAndItsMistakesNamed) {
    const auto ok = platform::parseDialogTemplate(
        "DIALOG 1 2 300 200\n"
        "  # a comment\n"
        "CAPTION \"Say \"\"hi\"\"\\n\"\n"
        "FONT 8 \"MS Shell Dlg\"\n"
        "CONTROL Button IDCANCEL \"Cancel\" 10 20 50 14 BS_PUSHBUTTON | NOT WS_VISIBLE | 0x10000 "
        "EXSTYLE WS_EX_CLIENTEDGE\n"
        "CONTROL Static -1 \"\" 0 0 1 1\n");
    ASSERT_TRUE(ok.dialog) << ok.error;
    EXPECT_EQ(ok.dialog->caption, L"Say \"hi\"\n");
    EXPECT_EQ(ok.dialog->style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(ok.dialog->cx, 300);
    ASSERT_EQ(ok.dialog->items.size(), 2u);
    const platform::DialogItem& cancel = ok.dialog->items[0];
    EXPECT_EQ(cancel.id, UINT(IDCANCEL));
    EXPECT_EQ(cancel.style, DWORD(WS_CHILD | WS_TABSTOP));
    EXPECT_EQ(cancel.exStyle, DWORD(WS_EX_CLIENTEDGE));
    EXPECT_EQ(ok.dialog->items[1].id, 0xffffu);

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"CAPTION \"x\"\n", "line 1: the template must start with its DIALOG line"},
        {"DIALOG 0 0 10 10\nSTYLE WS_POPUP | WS_NOSUCH\n", "line 2: unknown style WS_NOSUCH"},
        {"DIALOG 0 0 10 10\nCAPTION \"open\n", "line 2: text without its closing quote"},
        {"DIALOG 0 0 10 10\nCONTROL Button 1 \"a\" 0 0 99999 1\n", "line 2: number out of range: 99999"},
        {"DIALOG 0 0 10 10\nSTYLE WS_POPUP WS_CHILD\n", "line 2: styles must be joined by \"|\""},
        {"# nothing\n", "no DIALOG line"},
    };
    for (const auto& c : bad) {
        const auto result = platform::parseDialogTemplate(c.text);
        EXPECT_FALSE(result.dialog) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

TEST(Dialog, ControlsAreMadeInTemplateOrderInDialogUnitsOfTheFont) {
    OptionsDlg dlg;
    ASSERT_TRUE(dlg.Create(kOptions));
    RECT unit{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg.m_hWnd, &unit));
    EXPECT_GT(unit.right, 3);
    EXPECT_GT(unit.bottom, 8);
    RECT client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.right, MulDiv(200, unit.right, 4));
    EXPECT_EQ(client.bottom, MulDiv(126, unit.bottom, 8));
    RECT edit;
    dlg.GetDlgItem(1004)->GetWindowRect(&edit);
    dlg.ScreenToClient(&edit);
    EXPECT_EQ(edit.left, MulDiv(60, unit.right, 4));
    EXPECT_EQ(edit.top, MulDiv(55, unit.bottom, 8));
    EXPECT_EQ(edit.right - edit.left, MulDiv(133, unit.right, 4));
    EXPECT_EQ(dlg.GetDefID(), DWORD(MAKELONG(IDOK, DC_HASDEFID)));
    EXPECT_EQ(GetFocus(), dlg.GetDlgItem(1001)->m_hWnd);  // the first tab stop
    EXPECT_FALSE(dlg.GetDlgItem(1009)->IsWindowVisible());
    dlg.DestroyWindow();
}

TEST(Dialog, OneLineTextsOfLabelsAndButtonsFitTheirItems) {
    // Laid out for a narrower font: the label, the check box and the button
    // are too narrow for their texts at the font's own unit, the long static
    // wraps and so does not count.
    const auto parsed = platform::parseDialogTemplate(
        "DIALOG 0 0 200 60\n"
        "STYLE WS_POPUP | DS_SETFONT\n"
        "FONT 8 \"MS Shell Dlg\"\n"
        "CONTROL Static 1 \"Numbering digits :\" 4 4 50 8\n"
        "CONTROL Button 2 \"Mark as discrete data\" 4 16 70 10 BS_AUTOCHECKBOX\n"
        "CONTROL Button 3 \"&Remember\" 4 30 30 14 BS_PUSHBUTTON\n"
        "CONTROL Static 4 \"A longer text that wraps over two lines\" 100 4 40 20\n");
    ASSERT_TRUE(parsed.dialog) << parsed.error;
    HWND dialog = platform::createDialog(*parsed.dialog, nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    const struct {
        int id;
        const wchar_t* text;
        int extra;
    } items[] = {{1, L"Numbering digits :", 0}, {2, L"Mark as discrete data", 13}, {3, L"Remember", 8}};
    for (const auto& item : items) {
        SIZE text{};
        GetTextExtentPoint32W(dc, item.text, static_cast<int>(std::wcslen(item.text)), &text);
        RECT r;
        GetWindowRect(GetDlgItem(dialog, item.id), &r);
        EXPECT_GE(r.right - r.left, text.cx + item.extra) << item.id;
    }
    // The layout keeps its proportions: the unit is the dialog's own.
    RECT unit{0, 0, 200, 0};
    ASSERT_TRUE(MapDialogRect(dialog, &unit));
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, unit.right);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
}

TEST(Dialog, DataExchangeRoundTripAndValidation) {
    platform::MessageBoxCapture boxes;
    OptionsDlg dlg;
    ASSERT_TRUE(dlg.Create(kOptions));
    // The members reach the controls at initialisation.
    EXPECT_EQ(itemText(dlg, 1001), L"7");
    EXPECT_EQ(itemText(dlg, 1002), L"3000000000");
    EXPECT_EQ(itemText(dlg, 1003), L"0.25");
    EXPECT_EQ(itemText(dlg, 1004), L"volume");
    EXPECT_EQ(dlg.IsDlgButtonChecked(1005), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1006), UINT(BST_UNCHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), UINT(BST_CHECKED));
    ASSERT_EQ(dlg.m_digits.m_hWnd, dlg.GetDlgItem(1008)->m_hWnd);

    // And come back from them.
    dlg.SetDlgItemText(1001, L" -0 ");
    dlg.SetDlgItemText(1001, L" 42 ");
    dlg.SetDlgItemText(1002, L"4294967295");
    dlg.SetDlgItemText(1003, L"1e-3");
    dlg.SetDlgItemText(1004, L"ct scan");
    dlg.CheckDlgButton(1005, BST_UNCHECKED);
    dlg.CheckRadioButton(1006, 1007, 1006);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_EQ(dlg.m_size, 4294967295u);
    EXPECT_EQ(dlg.m_scale, 1e-3);
    EXPECT_EQ(dlg.m_name, CString(L"ct scan"));
    EXPECT_EQ(dlg.m_preview, 0);
    EXPECT_EQ(dlg.m_choice, 0);
    EXPECT_TRUE(boxes.shown().empty());

    // A text that is no number, or a number out of range, is refused with
    // the framework's message; the edit gets the focus with its text
    // selected, and the members after it keep their values.
    const struct {
        int id;
        const wchar_t* text;
        const wchar_t* message;
    } refusals[] = {
        {1001, L"12a", L"Enter an integer."},
        {1001, L"", L"Enter an integer."},
        {1001, L"100", L"Please enter an integer between 1 and 99."},
        {1002, L"-1", L"Please enter a positive integer."},
        {1002, L"4294967296", L"Please enter a positive integer."},
        {1003, L"1,5", L"Please enter a number."},
    };
    for (const auto& r : refusals) {
        dlg.SetDlgItemText(1001, L"5");
        dlg.SetDlgItemText(1002, L"1");
        dlg.SetDlgItemText(1003, L"2");
        dlg.SetDlgItemText(r.id, r.text);
        dlg.SetDlgItemText(1004, L"changed");
        dlg.m_name = L"kept";
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << r.text;
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().text, r.message);
        EXPECT_EQ(GetFocus(), dlg.GetDlgItem(r.id)->m_hWnd);
        EXPECT_EQ(dlg.m_name, CString(L"kept"));
    }
    EXPECT_EQ(boxes.shown().size(), std::size(refusals));
    dlg.DestroyWindow();
}

TEST(Dialog, ItemIntegersFollowTheDialogManagersRules) {
    OptionsDlg dlg;
    ASSERT_TRUE(dlg.Create(kOptions));
    const struct {
        const wchar_t* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    } cases[] = {
        {L" 12 ", TRUE, TRUE, 12},      {L"-5", TRUE, TRUE, UINT(-5)}, {L"-5", FALSE, FALSE, 0},
        {L"2147483648", TRUE, FALSE, 0}, {L"4294967295", FALSE, TRUE, 4294967295u}, {L"7x", TRUE, FALSE, 0},
        {L"", TRUE, FALSE, 0},
    };
    for (const auto& c : cases) {
        dlg.SetDlgItemText(1001, c.text);
        BOOL translated = !c.translated;
        EXPECT_EQ(dlg.GetDlgItemInt(1001, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    dlg.SetDlgItemInt(1001, UINT(-3));
    EXPECT_EQ(itemText(dlg, 1001), L"-3");
    dlg.SetDlgItemInt(1001, UINT(-3), FALSE);
    EXPECT_EQ(itemText(dlg, 1001), L"4294967293");
    dlg.DestroyWindow();
}

TEST(Dialog, KeyboardMovesThroughTheTabOrderAndGroups) {
    OptionsDlg dlg;
    ASSERT_TRUE(dlg.Create(kOptions));
    const auto press = [&](UINT vk) {
        MSG msg{GetFocus(), WM_KEYDOWN, vk, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(dlg.m_hWnd, &msg));
        pump();
        return GetDlgCtrlID(GetFocus());
    };
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1001);
    EXPECT_EQ(press(VK_TAB), 1002);
    dlg.GetDlgItem(1003)->EnableWindow(FALSE);
    EXPECT_EQ(press(VK_TAB), 1004);  // past the disabled one; the hidden one too
    EXPECT_EQ(press(VK_TAB), 1005);
    EXPECT_EQ(press(VK_TAB), 1006);
    // An arrow moves inside the group and checks the radio button it reaches.
    EXPECT_EQ(press(VK_RIGHT), 1007);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), UINT(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1006), UINT(BST_UNCHECKED));
    EXPECT_EQ(press(VK_TAB), 1008);
    EXPECT_EQ(press(VK_TAB), IDOK);
    EXPECT_EQ(press(VK_TAB), IDCANCEL);
    EXPECT_EQ(press(VK_TAB), 1001);  // round again
    EXPECT_EQ(press(VK_TAB), 1002);
    dlg.DestroyWindow();
}

// The push button with the keys is drawn as the default one, since Enter
// presses it; with the keys on any other control the dialog's default button
// is again.
TEST(Dialog, TheDefaultFrameFollowsTheKeysAmongPushButtons) {
    OptionsDlg dlg;
    ASSERT_TRUE(dlg.Create(kOptions));
    const auto isDefault = [&](int id) {
        return (dlg.GetDlgItem(id)->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    const struct {
        int focus;
        bool ok;
        bool cancel;
    } steps[] = {
        {1001, true, false}, {IDCANCEL, false, true}, {IDOK, true, false},
        {IDCANCEL, false, true}, {1005, true, false},
    };
    for (const auto& s : steps) {
        dlg.GotoDlgCtrl(dlg.GetDlgItem(s.focus));
        EXPECT_EQ(isDefault(IDOK), s.ok) << s.focus;
        EXPECT_EQ(isDefault(IDCANCEL), s.cancel) << s.focus;
    }
    dlg.DestroyWindow();
}

// The modal loop ends with the result of EndDialog, whatever ended it; the
// owner is disabled while it runs and enabled again after.
TEST(Dialog, ModalLoopEndsByEnterEscapeOrEndDialog) {
    platform::MessageBoxCapture boxes;
    HWND owner = createTopLevel(10, 10, 300, 200);
    CWnd* ownerWnd = CWnd::FromHandle(owner);
    const struct {
        const char* name;
        std::function<void(OptionsDlg&)> act;
        INT_PTR result;
        int count;  // the member after the dialog
    } cases[] = {
        {"Enter in an edit presses the default button",
         [](OptionsDlg& d) {
             d.SetDlgItemText(1001, L"55");
             keyDown(d.GetDlgItem(1001)->m_hWnd, VK_RETURN);
         },
         IDOK, 55},
        {"Escape cancels without taking the data",
         [](OptionsDlg& d) {
             d.SetDlgItemText(1001, L"55");
             keyDown(d.GetDlgItem(1004)->m_hWnd, VK_ESCAPE);
         },
         IDCANCEL, 7},
        {"Enter on a push button presses that button",
         [](OptionsDlg& d) { keyDown(d.GetDlgItem(IDCANCEL)->m_hWnd, VK_RETURN); }, IDCANCEL, 7},
        {"EndDialog from a handler", [](OptionsDlg& d) { d.PostMessage(kProbe); }, 42, 7},
        {"closing the window cancels", [](OptionsDlg& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL, 7},
    };
    for (const auto& c : cases) {
        OptionsDlg dlg(ownerWnd);
        bool ownerEnabledInLoop = true;
        dlg.onInit = c.act;
        dlg.onProbe = [&](OptionsDlg& d) {
            ownerEnabledInLoop = IsWindowEnabled(owner) != FALSE;
            d.EndDialog(42);
        };
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        EXPECT_EQ(dlg.m_count, c.count) << c.name;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        if (c.result == 42) {
            EXPECT_FALSE(ownerEnabledInLoop);
        }
    }
    // A refused OK keeps the dialog open until the data is right.
    OptionsDlg dlg(ownerWnd);
    dlg.onInit = [](OptionsDlg& d) {
        d.SetDlgItemText(1001, L"abc");
        keyDown(d.GetDlgItem(1001)->m_hWnd, VK_RETURN);
        d.PostMessage(kProbe);
    };
    dlg.onProbe = [](OptionsDlg& d) {
        d.SetDlgItemText(1001, L"9");
        d.PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 9);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"Enter an integer.");
    DestroyWindow(owner);
}

namespace {

// The options dialog refusing a count of 0 on OK, as the program's dialogs
// refuse a value that makes no sense: a box says so, and the field at fault
// gets the keys, its text selected for typing over.
class RefusingDlg : public OptionsDlg {
protected:
    void OnOK() override {
        if (itemText(*this, 1001) != L"0") {
            CDialog::OnOK();
            return;
        }
        AfxMessageBox(L"Check the values entered.", MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(1001));
    }
};

// Steps run one per tick of a timer while the modal loops wait, each once
// everything before it has been handled; input goes through the layer's
// entry points, as a user's would.
using Step = std::function<void()>;
std::vector<Step>* g_steps = nullptr;
std::size_t g_nextStep = 0;

void runNextStep(HWND, UINT, UINT_PTR, DWORD) {
    if (g_steps && g_nextStep < g_steps->size())
        (*g_steps)[g_nextStep++]();
}

// Runs the dialog modally with the steps; returns how many of them ran.
std::size_t runWithSteps(CDialog& dlg, std::vector<Step>& steps) {
    g_steps = &steps;
    g_nextStep = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, runNextStep);
    dlg.DoModal();
    KillTimer(nullptr, timer);
    g_steps = nullptr;
    return g_nextStep;
}

void strike(UINT vk, const std::wstring& text = {}) {
    platform::keyInput(vk, true, false, text);
    platform::keyInput(vk, false, false);
}

DWORD selectionOf(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return MAKELONG(start, end);
}

} // namespace

// OK refused with a box: once the box is answered (by Enter or a click) the
// refused value is selected in its field, and a digit typed replaces it,
// however the keyboard came back to the dialog.
TEST(Dialog, AfterARefusalOneTypedDigitReplacesTheRefusedValue) {
    const platform::MessageBoxHandler previous = platform::setMessageBoxHandler(platform::runMessageBoxDialog);
    const auto clickOn = [](int id) {
        return [id] { qtClick(GetDlgItem(GetActiveWindow(), id), 5, 5); };
    };
    const struct {
        const char* name;
        Step refuse;
        Step answer;
    } cases[] = {
        {"Enter in the field, Enter in the box", [] { strike(VK_RETURN); }, [] { strike(VK_RETURN); }},
        {"a click on OK, a click in the box", clickOn(IDOK), clickOn(IDOK)},
    };
    for (const auto& c : cases) {
        RefusingDlg dlg;
        HWND field = nullptr;
        HWND box = nullptr;
        std::wstring typed;
        std::vector<Step> steps{
            [&] {
                field = dlg.GetDlgItem(1001)->m_hWnd;
                dlg.SetDlgItemText(1001, L"0");
                dlg.GotoDlgCtrl(dlg.GetDlgItem(1004));
            },
            c.refuse,
            [&] { box = GetActiveWindow(); },
            c.answer,
            [&] {
                EXPECT_FALSE(IsWindow(box)) << c.name;
                EXPECT_EQ(GetFocus(), field) << c.name;
                EXPECT_EQ(selectionOf(field), DWORD(MAKELONG(0, 1))) << c.name;
                strike('2', L"2");
            },
            [&] {
                typed = itemText(dlg, 1001);
                dlg.EndDialog(IDCANCEL);
            },
        };
        EXPECT_EQ(runWithSteps(dlg, steps), steps.size()) << c.name;
        EXPECT_NE(box, dlg.m_hWnd) << c.name;
        EXPECT_EQ(typed, L"2") << c.name;
    }
    platform::setMessageBoxHandler(previous);
}

// The keyboard leaves the dialog and comes back (another window activated,
// then the dialog again): the field that had it has it again, with the
// selection it had, and a character typed replaces the selection.
TEST(Dialog, AFieldKeepsItsSelectionWhileTheDialogIsInactive) {
    const struct {
        const char* name;
        DWORD style;  // 0: the template's field
    } kinds[] = {{"one line", 0}, {"several lines", WS_BORDER | ES_MULTILINE | ES_WANTRETURN}};
    for (const auto& kind : kinds) {
        OptionsDlg dlg;
        ASSERT_TRUE(dlg.Create(kOptions));
        HWND field = kind.style ? CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind.style, 5,
                                                  5, 100, 40, dlg.m_hWnd, reinterpret_cast<HMENU>(1010), nullptr,
                                                  nullptr)
                                : dlg.GetDlgItem(1004)->m_hWnd;
        SetWindowTextW(field, L"1456");
        dlg.ShowWindow(SW_SHOW);
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 1, 3);
        pump();
        HWND other = createTopLevel(300, 300, 100, 100);
        SetActiveWindow(other);
        pump();
        ASSERT_NE(GetFocus(), field) << kind.name;
        SetActiveWindow(dlg.m_hWnd);
        pump();
        EXPECT_EQ(GetFocus(), field) << kind.name;
        EXPECT_EQ(selectionOf(field), DWORD(MAKELONG(1, 3))) << kind.name;
        platform::keyInput('8', true, false, L"8");
        platform::keyInput('8', false, false);
        pump();
        wchar_t text[16] = {};
        GetWindowTextW(field, text, 16);
        EXPECT_STREQ(text, L"186") << kind.name;
        DestroyWindow(other);
        dlg.DestroyWindow();
    }
}

// An edit that Tab left keeps its selection but does not show it, so that
// one field at a time looks active; Shift+Tab back shows its whole text
// selected again, and one typed digit replaces it.
TEST(Dialog, AnEditShowsItsSelectionOnlyWhileItHasTheKeys) {
    OptionsDlg dlg;
    HWND field = nullptr;
    QImage plain;
    QImage selected;
    std::wstring typed;
    const auto shown = [&] { return platform::windowWidget(field)->grab().toImage(); };
    std::vector<Step> steps{
        [&] {
            field = dlg.GetDlgItem(1004)->m_hWnd;
            dlg.SetDlgItemText(1004, L"1456");
            plain = shown();
            dlg.GotoDlgCtrl(dlg.GetDlgItem(1003));
        },
        [] { strike(VK_TAB); },
        [&] {
            EXPECT_EQ(GetFocus(), field);
            EXPECT_EQ(selectionOf(field), DWORD(MAKELONG(0, 4)));
            selected = shown();
            EXPECT_NE(selected, plain) << "the selection of the edit with the keys shows";
            strike(VK_TAB);
        },
        [&] {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1005);
            EXPECT_EQ(selectionOf(field), DWORD(MAKELONG(0, 4))) << "kept";
            EXPECT_EQ(shown(), plain) << "but not shown";
            platform::keyInput(VK_SHIFT, true, false);
            strike(VK_TAB);
            platform::keyInput(VK_SHIFT, false, false);
        },
        [&] {
            EXPECT_EQ(GetFocus(), field);
            EXPECT_EQ(selectionOf(field), DWORD(MAKELONG(0, 4)));
            EXPECT_EQ(shown(), selected);
            strike('7', L"7");
        },
        [&] {
            typed = itemText(dlg, 1004);
            dlg.EndDialog(IDCANCEL);
        },
    };
    EXPECT_EQ(runWithSteps(dlg, steps), steps.size());
    EXPECT_EQ(typed, L"7");
}

TEST(Dialog, QuitEndsTheModalLoopAndIsPostedAgain) {
    OptionsDlg dlg;
    dlg.onInit = [](OptionsDlg&) { PostQuitMessage(3); };
    EXPECT_EQ(dlg.DoModal(), -1);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST(Dialog, F1GoesToTheDialogsHelpHandlerElseToTheHelpViewer) {
    std::vector<platform::HelpRequest> requests;
    auto previous = platform::setHelpObserver([&](const platform::HelpRequest& r) { requests.push_back(r); });
    OptionsDlg dlg;
    ASSERT_TRUE(dlg.Create(kOptions));
    MSG f1{dlg.GetDlgItem(1004)->m_hWnd, WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dlg.m_hWnd, &f1));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].html);
    EXPECT_EQ(requests[0].command, UINT(HH_HELP_CONTEXT));
    EXPECT_EQ(requests[0].data, ULONG_PTR(0x20000 + kOptions));
    EXPECT_EQ(dlg.commandHelpCalls, 1);

    dlg.commandHelp = true;
    EXPECT_TRUE(IsDialogMessageW(dlg.m_hWnd, &f1));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(dlg.commandHelpCalls, 2);
    dlg.DestroyWindow();
    platform::setHelpObserver(previous);
}

namespace {

// A template in memory laid out as the message box writes it: no font,
// class ordinals, 16-bit texts, items on 4-byte boundaries.
class MemoryTemplate {
public:
    MemoryTemplate(DWORD style, short cx, short cy, const std::u16string& caption) {
        const DLGTEMPLATE header{style, 0, 0, 0, 0, cx, cy};
        put(&header, sizeof header);
        word(0);
        word(0);
        text(caption);
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classOrdinal, const std::u16string& title) {
        m_bytes.resize((m_bytes.size() + 3) / 4 * 4);
        const DLGITEMTEMPLATE header{style, 0, x, y, cx, cy, id};
        put(&header, sizeof header);
        word(0xffff);
        word(classOrdinal);
        text(title);
        word(0);
        WORD count;
        std::memcpy(&count, m_bytes.data() + 8, 2);
        ++count;
        std::memcpy(m_bytes.data() + 8, &count, 2);
    }
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_bytes.data()); }

private:
    void put(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void word(WORD w) { put(&w, 2); }
    void text(const std::u16string& s) {
        for (char16_t c : s)
            word(c);
        word(0);
    }
    std::vector<unsigned char> m_bytes;
};

INT_PTR boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetFocus(GetDlgItem(dialog, IDNO));
        PostMessageW(GetDlgItem(dialog, IDNO), WM_KEYDOWN, VK_RETURN, 0);
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) != IDCANCEL) {
        *reinterpret_cast<int*>(GetWindowLongPtrW(dialog, DWLP_USER)) += 1;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

TEST(Dialog, InMemoryTemplateWithoutFontUsesTheSystemBaseUnits) {
    MemoryTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 160, 60, u"Question \u00e9");
    t.item(WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8, 140, 16, 1001, 0x82, u"Proceed?");
    t.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 20, 40, 50, 14, IDYES, 0x80, u"&Yes");
    t.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 40, 50, 14, IDNO, 0x80, u"&No");

    const LONG units = GetDialogBaseUnits();
    HWND box = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, nullptr, 0);
    ASSERT_TRUE(box);
    wchar_t text[64];
    GetWindowTextW(box, text, 64);
    EXPECT_STREQ(text, L"Question \u00e9");
    RECT client;
    GetClientRect(box, &client);
    EXPECT_EQ(client.right, MulDiv(160, LOWORD(units), 4));
    EXPECT_EQ(client.bottom, MulDiv(60, HIWORD(units), 8));
    const struct {
        int id;
        const wchar_t* cls;
        const wchar_t* text;
    } items[] = {{1001, L"Static", L"Proceed?"}, {IDYES, L"Button", L"&Yes"}, {IDNO, L"Button", L"&No"}};
    for (const auto& item : items) {
        HWND control = GetDlgItem(box, item.id);
        ASSERT_TRUE(control) << item.id;
        wchar_t cls[32];
        GetClassNameW(control, cls, 32);
        EXPECT_STREQ(cls, item.cls);
        GetWindowTextW(control, text, 64);
        EXPECT_STREQ(text, item.text);
    }
    EXPECT_EQ(SendMessageW(box, DM_GETDEFID, 0, 0), MAKELONG(IDNO, DC_HASDEFID));
    DestroyWindow(box);

    // Run modally, the procedure's own focus is kept and Enter presses it.
    int commands = 0;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), nullptr, boxProc, reinterpret_cast<LPARAM>(&commands)), IDNO);
    EXPECT_EQ(commands, 1);

    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.get()));
    EXPECT_TRUE(dlg.GetDlgItem(IDYES));
    dlg.DestroyWindow();
}

// Every template of the tests can be drawn to a picture; DRAVO_DIALOG_PNGS
// names a folder to keep them in for looking at.
TEST(DialogTemplate, RendersToPng) {
    dravo::test::TempDir dir;
    const char* keep = std::getenv("DRAVO_DIALOG_PNGS");
    const std::filesystem::path folder = keep ? std::filesystem::path(keep) : dir.path();
    for (UINT id : {100u, 101u}) {
        const auto png = folder / ("dialog" + std::to_string(id) + ".png");
        ASSERT_TRUE(guitest::renderDialogToPng(id, png)) << id;
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(png.string())));
        const auto t = platform::findDialogTemplate(id);
        EXPECT_GE(image.width(), t->cx * 5 / 4);  // dialog units are wider than a quarter pixel
        EXPECT_GE(image.height(), t->cy * 8 / 8);
    }
    EXPECT_FALSE(guitest::renderDialogToPng(9999, folder / "none.png"));
}

namespace {

// Each kind of control with an underlined letter.
constexpr char kLettersTemplate[] =
    "DIALOG 0 0 220 130\n"
    "CAPTION \"Letters\"\n"
    "STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
    "FONT 8 \"MS Shell Dlg\"\n"
    "CONTROL Static -1 \"&Name:\" 7 9 40 8\n"
    "CONTROL Edit 10 \"\" 50 7 100 12 WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP\n"
    "CONTROL Button 11 \"&Preview\" 7 24 60 10 BS_AUTOCHECKBOX | WS_TABSTOP\n"
    "CONTROL Button 12 \"&Low\" 7 38 40 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP\n"
    "CONTROL Button 13 \"&High\" 50 38 40 10 BS_AUTORADIOBUTTON\n"
    "CONTROL Button -1 \"&Options\" 100 22 110 34 BS_GROUPBOX | WS_GROUP\n"
    "CONTROL Edit 14 \"\" 105 34 100 12 WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP\n"
    "CONTROL Button 15 \"&Apply\" 7 60 50 14 WS_TABSTOP | WS_GROUP\n"
    "CONTROL Button 16 \"&Rescan\" 60 60 50 14 WS_TABSTOP\n"
    "CONTROL Button 17 \"&Reset\" 113 60 50 14 WS_TABSTOP\n"
    "CONTROL Button 18 \"Salt && &Vinegar\" 7 80 70 14 WS_TABSTOP\n"
    "CONTROL Button 19 \"&Disabled\" 80 80 50 14 WS_TABSTOP | WS_DISABLED\n"
    "CONTROL Static -1 \"&Untouchable:\" 133 82 40 8 SS_LEFT\n"
    "CONTROL Edit 20 \"\" 175 80 40 12 WS_BORDER | WS_TABSTOP | WS_DISABLED\n"
    "CONTROL Button IDOK \"OK\" 110 110 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP\n"
    "CONTROL Button IDCANCEL \"Cancel\" 163 110 50 14 WS_TABSTOP\n";

std::vector<int> g_clicked;

INT_PTR lettersProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        g_clicked.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

// A key as the user types it (with Alt held when asked), through the
// layer's input and the dialog manager of a modeless dialog's loop.
void typeLetter(HWND dialog, wchar_t letter, bool alt) {
    dravo::test::typeLetter(letter, alt);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

} // namespace

// A letter underlined in a control's text, with Alt, or alone while the
// control with the keys takes no characters: a button is pressed as a click
// would, a check box or radio button changes and takes the keys, a label
// gives them to the control after it; several controls with one letter take
// the keys in turn; "&&" is an ampersand. A field that takes characters
// gets the letter typed alone.
TEST(Dialog, UnderlinedLettersPressButtonsAndMoveTheKeys) {
    const auto parsed = platform::parseDialogTemplate(kLettersTemplate);
    ASSERT_TRUE(parsed.dialog) << parsed.error;
    struct Key {
        wchar_t letter;
        bool alt;
    };
    const struct {
        const char* name;
        int focus;  // the control with the keys before
        std::vector<Key> keys;
        std::vector<int> clicked;
        int focusAfter;
        UINT preview;      // the check box after
        UINT high;         // the second radio button after
        const wchar_t* field;  // the first field's text after
    } cases[] = {
        {"a check box's letter alone from a button", 15, {{L'p', false}}, {11}, 11, BST_CHECKED, BST_UNCHECKED, L""},
        {"a capital letter is the same letter", 15, {{L'P', false}}, {11}, 11, BST_CHECKED, BST_UNCHECKED, L""},
        {"a check box's letter with Alt from a field", 10, {{L'p', true}}, {11}, 11, BST_CHECKED, BST_UNCHECKED, L""},
        {"twice toggles it back", 15, {{L'p', false}, {L'p', true}}, {11, 11}, 11, BST_UNCHECKED, BST_UNCHECKED,
         L""},
        {"a letter alone goes into a field that takes characters", 10, {{L'p', false}, {L'h', false}}, {}, 10,
         BST_UNCHECKED, BST_UNCHECKED, L"ph"},
        {"a radio button's letter checks it", 10, {{L'h', true}}, {13}, 13, BST_UNCHECKED, BST_CHECKED, L""},
        {"a label's letter gives the keys to the field after it", 15, {{L'n', false}}, {}, 10, BST_UNCHECKED,
         BST_UNCHECKED, L""},
        {"a group box's letter gives the keys to the control after it", 10, {{L'o', true}}, {}, 14, BST_UNCHECKED,
         BST_UNCHECKED, L""},
        {"a push button's letter presses it", 11, {{L'a', false}}, {15}, 15, BST_UNCHECKED, BST_UNCHECKED, L""},
        {"two buttons with one letter take the keys in turn, unpressed", 11,
         {{L'r', false}, {L'r', true}, {L'r', false}}, {}, 16, BST_UNCHECKED, BST_UNCHECKED, L""},
        {"the letter after && is the button's; && itself is none", 11, {{L'&', false}, {L'v', false}}, {18}, 18,
         BST_UNCHECKED, BST_UNCHECKED, L""},
        {"a disabled button's letter does nothing", 11, {{L'd', false}, {L'd', true}}, {}, 11, BST_UNCHECKED,
         BST_UNCHECKED, L""},
        {"a label's letter does nothing while the field after it is disabled", 11, {{L'u', false}, {L'u', true}},
         {}, 11, BST_UNCHECKED, BST_UNCHECKED, L""},
        {"a letter no control has does nothing", 11, {{L'z', false}, {L'z', true}}, {}, 11, BST_UNCHECKED,
         BST_UNCHECKED, L""},
    };
    for (const auto& c : cases) {
        HWND dialog = platform::createDialog(*parsed.dialog, nullptr, lettersProc, 0);
        ASSERT_TRUE(dialog) << c.name;
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetFocus(GetDlgItem(dialog, c.focus));
        pump();
        g_clicked.clear();
        std::vector<int> focusSeen;
        for (const Key& k : c.keys) {
            typeLetter(dialog, k.letter, k.alt);
            focusSeen.push_back(GetDlgCtrlID(GetFocus()));
        }
        EXPECT_EQ(g_clicked, c.clicked) << c.name;
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter) << c.name;
        EXPECT_EQ(IsDlgButtonChecked(dialog, 11), c.preview) << c.name;
        EXPECT_EQ(IsDlgButtonChecked(dialog, 13), c.high) << c.name;
        wchar_t text[16]{};
        GetDlgItemTextW(dialog, 10, text, 16);
        EXPECT_STREQ(text, c.field) << c.name;
        if (c.keys.size() == 3 && c.keys[0].letter == L'r') {
            EXPECT_EQ(focusSeen, (std::vector<int>{16, 17, 16})) << c.name;
        }
        DestroyWindow(dialog);
    }
}

// Alt with a letter in a dialog is the dialog's, whether a control has the
// letter or none has: the menu of the window under the dialog stays shut.
TEST(Dialog, AltWithALetterDoesNotOpenTheMenuOfTheWindowUnder) {
    const auto parsed = platform::parseDialogTemplate(kLettersTemplate);
    ASSERT_TRUE(parsed.dialog) << parsed.error;
    HWND owner = createTopLevel(10, 10, 500, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU bar = CreateMenu();
    for (const wchar_t* title : {L"&Apply", L"&Zoom"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 300, L"&Go");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    SetMenu(owner, bar);
    const auto menuOpened = [] {
        QWidget* menu = QApplication::activePopupWidget();
        if (menu)
            menu->close();
        pump();
        return menu != nullptr;
    };
    SetFocus(owner);
    typeLetter(owner, L'z', true);
    ASSERT_TRUE(menuOpened()) << "Alt+Z in the window itself opens its menu";

    HWND dialog = platform::createDialog(*parsed.dialog, owner, lettersProc, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetFocus(GetDlgItem(dialog, 10));
    pump();
    g_clicked.clear();
    typeLetter(dialog, L'a', true);
    EXPECT_EQ(g_clicked, std::vector<int>{15});
    EXPECT_FALSE(menuOpened()) << "Alt+A pressed the dialog's button and opened the menu under it";
    typeLetter(dialog, L'z', true);
    EXPECT_FALSE(menuOpened()) << "Alt+Z, no letter of the dialog's, opened the menu under it";
    DestroyWindow(dialog);
    DestroyWindow(owner);
}

namespace {

// The pixels where two pictures of one size differ; empty when alike.
QRect differenceOf(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// A button, a check box, a radio button, a group box and a label draw the
// letter after "&" underlined, "&&" as one ampersand: beside the same
// control with the text without "&", only a short line under the letter
// differs. Without the prefix style a label shows "&" as it is.
TEST(Dialog, UnderlinedLettersAreDrawnUnderlined) {
    // Each row: the control with the letter marked, then the same control
    // without, 100 dialog units to the right.
    const auto parsed = platform::parseDialogTemplate(
        "DIALOG 0 0 220 110\n"
        "STYLE WS_POPUP\n"
        "FONT 8 \"MS Shell Dlg\"\n"
        "CONTROL Button 1 \"Pre&view\" 5 5 80 14 BS_PUSHBUTTON\n"
        "CONTROL Button 2 \"Preview\" 105 5 80 14 BS_PUSHBUTTON\n"
        "CONTROL Button 3 \"Pre&view\" 5 22 80 10 BS_AUTOCHECKBOX\n"
        "CONTROL Button 4 \"Preview\" 105 22 80 10 BS_AUTOCHECKBOX\n"
        "CONTROL Button 5 \"Pre&view\" 5 35 80 10 BS_AUTORADIOBUTTON\n"
        "CONTROL Button 6 \"Preview\" 105 35 80 10 BS_AUTORADIOBUTTON\n"
        "CONTROL Static 7 \"Pre&view:\" 5 48 80 8 SS_LEFT\n"
        "CONTROL Static 8 \"Preview:\" 105 48 80 8 SS_LEFT\n"
        "CONTROL Button 9 \"Pre&view\" 5 58 80 20 BS_GROUPBOX\n"
        "CONTROL Button 10 \"Preview\" 105 58 80 20 BS_GROUPBOX\n"
        "CONTROL Static 11 \"Salt && vinegar\" 5 82 80 8 SS_LEFT\n"
        "CONTROL Static 12 \"Salt & vinegar\" 105 82 80 8 SS_LEFT | SS_NOPREFIX\n");
    ASSERT_TRUE(parsed.dialog) << parsed.error;
    platform::DialogTemplate shown = *parsed.dialog;
    shown.style |= WS_VISIBLE;
    HWND dialog = platform::createDialog(shown, nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    pump();
    const QImage image = platform::windowWidget(dialog)->grab().toImage();
    if (const char* keep = std::getenv("DRAVO_DIALOG_PNGS"))
        image.save(QString::fromStdString((std::filesystem::path(keep) / "underlined.png").string()), "PNG");
    const auto picture = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        RECT window;
        GetWindowRect(dialog, &window);
        return image.copy(r.left + origin.x - window.left, r.top + origin.y - window.top, r.right - r.left,
                          r.bottom - r.top);
    };
    for (int id : {1, 3, 5, 7, 9}) {
        const QImage marked = picture(id);
        const QRect underline = differenceOf(marked, picture(id + 1));
        EXPECT_FALSE(underline.isEmpty()) << "control " << id << " draws no underline";
        EXPECT_LE(underline.height(), 2) << "control " << id << " draws more than a line under the letter";
        EXPECT_LE(underline.width(), marked.width() / 8) << "control " << id << " underlines more than a letter";
    }
    EXPECT_TRUE(differenceOf(picture(11), picture(12)).isEmpty()) << "\"&&\" is not drawn as one ampersand";
    DestroyWindow(dialog);
}
