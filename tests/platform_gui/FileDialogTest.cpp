#include "CFileDialog.h"
#include "FocusCues.h"
#include "GuiTestSupport.h"
#include "InputMethodKeys.h"
#include "InputTranslation.h"
#include "MessageBoxCapture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qinputmethod_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <functional>
#include <string>
#include <vector>

using namespace guitest;
using dravo::test::TempDir;

namespace {

constexpr UINT kChildTemplate = 101;
constexpr UINT kProbe = WM_APP + 2;

QFileDialog* fileDialogOf(HWND child) {
    QWidget* host = platform::windowWidget(GetParent(child));
    return host ? host->findChild<QFileDialog*>() : nullptr;
}

std::wstring wide(const std::filesystem::path& p) {
    return p.wstring();
}

// An open dialog with options beside the file list. Each step runs from a
// message the dialog posts to itself, so that it runs inside the dialog's
// own loop; a step that is not ready yet (false) runs again; a refused OK
// runs the next step.
class PickDialog : public CFileDialog {
public:
    // Without options the dialog is the Qt dialog alone, as the program's
    // dialogs that only hook it.
    explicit PickDialog(LPCWSTR filter = L"BMP files (.bmp)|*.bmp|RAW files (.raw)|*.raw||", bool options = true)
        : CFileDialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter) {
        if (!options)
            return;
        m_ofn.Flags |= OFN_ENABLETEMPLATE;
        m_ofn.lpTemplateName = MAKEINTRESOURCEW(kChildTemplate);
    }

    int m_preview = 1;
    CString m_sizeText;
    std::vector<std::function<bool(PickDialog&)>> steps;
    std::vector<std::pair<UINT, std::wstring>> notices;
    int refusals = 0;

    BOOL OnInitDialog() override {
        CFileDialog::OnInitDialog();
        PostMessage(kProbe);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override {
        if (!GetDlgItem(1024))
            return;  // no options
        DDX_Check(dx, 1024, m_preview);
        DDX_Text(dx, 1031, m_sizeText);
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        notices.emplace_back(code, GetPathName().GetStdString());
        if (code == CDN_SELCHANGE) {
            m_sizeText = L"Image size : " + GetFileName().GetStdString();
            UpdateData(FALSE);
        }
        return CFileDialog::OnNotify(wParam, lParam, result);
    }

    BOOL OnFileNameOK() override {
        if (refusals > 0) {
            --refusals;
            PostMessage(kProbe);
            return TRUE;
        }
        UpdateData(TRUE);
        return FALSE;
    }

    LRESULT OnProbe(WPARAM, LPARAM) {
        if (m_step >= steps.size())
            return 0;
        if (steps[m_step](*this))
            ++m_step;
        else
            PostMessage(kProbe);
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    std::size_t m_step = 0;
};

BEGIN_MESSAGE_MAP(PickDialog, CFileDialog)
    ON_MESSAGE(kProbe, OnProbe)
END_MESSAGE_MAP()

std::vector<UINT> codesOf(const std::vector<std::pair<UINT, std::wstring>>& notices) {
    std::vector<UINT> codes;
    for (const auto& n : notices)
        codes.push_back(n.first);
    return codes;
}

bool contains(const std::vector<UINT>& codes, UINT code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

TEST(FileDialog, ChildTemplateSeesTheSelectionAndMayRefuseTheChoice) {
    TempDir dir;
    dravo::test::writeFile(dir / "scan.bmp", "BM");
    dravo::test::writeFile(dir / "other.raw", "");
    const std::wstring scan = wide(dir / "scan.bmp");
    const std::wstring folder = wide(dir.path());

    PickDialog dlg;
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.m_ofn.lpstrTitle = L" Load Volume";
    dlg.refusals = 1;
    bool checkedLayout = false;
    dlg.steps.push_back([&](PickDialog& d) {
        // The file dialog sits in the reserved place, grown as it needs;
        // the options beside it and below it moved out of its way.
        QFileDialog* files = fileDialogOf(d.m_hWnd);
        EXPECT_TRUE(files);
        if (!files)
            return true;
        // The folder is read in the background: select once it is there.
        auto* model = files->findChild<QFileSystemModel*>();
        if (!model || !model->index(QString::fromStdWString(scan)).isValid() ||
            model->rowCount(model->index(QString::fromStdWString(folder))) == 0)
            return false;
        RECT option;
        d.GetDlgItem(1024)->GetWindowRect(&option);
        d.ScreenToClient(&option);
        EXPECT_GE(option.left, files->geometry().right());
        RECT below;
        d.GetDlgItem(1032)->GetWindowRect(&below);
        d.ScreenToClient(&below);
        EXPECT_GE(below.top, files->geometry().bottom());
        RECT label{};
        if (CWnd* standard = d.GetParent()->GetDlgItem(1090))
            standard->GetWindowRect(&label);
        EXPECT_GT(label.right - label.left, 0);
        wchar_t title[64];
        d.GetParent()->GetWindowText(title, 64);
        EXPECT_STREQ(title, L" Load Volume");
        checkedLayout = true;

        if (const char* keep = std::getenv("DRAVO_DIALOG_PNGS"))
            platform::windowWidget(d.GetParent()->m_hWnd)->grab().save(QString::fromUtf8(keep) + "/open-dialog.png");
        // As a click on the file in the list.
        auto* list = files->findChild<QListView*>(QStringLiteral("listView"));
        const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                           Qt::DisplayRole, QStringLiteral("scan.bmp"));
        EXPECT_EQ(found.size(), 1);
        if (!found.isEmpty())
            list->setCurrentIndex(found.first());
        d.GetParent()->PostMessage(WM_COMMAND, IDOK);  // as the child's own Add button would
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        // Refused once; now the RAW filter, and OK again.
        QFileDialog* files = fileDialogOf(d.m_hWnd);
        files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(1);
        d.CheckDlgButton(1024, BST_UNCHECKED);
        d.GetParent()->PostMessage(WM_COMMAND, IDOK);
        return true;
    });

    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checkedLayout);
    EXPECT_EQ(dlg.GetPathName(), CString(scan));
    EXPECT_EQ(dlg.GetFileName(), CString(L"scan.bmp"));
    EXPECT_EQ(dlg.GetFileExt(), CString(L"bmp"));
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_EQ(dlg.m_ofn.nFileOffset, scan.size() - 8);
    EXPECT_EQ(dlg.m_ofn.nFileExtension, scan.size() - 3);
    EXPECT_EQ(dlg.m_preview, 0);  // taken from the child at the accepted OK
    EXPECT_EQ(dlg.m_sizeText, CString(L"Image size : scan.bmp"));
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    const std::vector<UINT> codes = codesOf(dlg.notices);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), UINT(CDN_INITDONE));
    EXPECT_TRUE(contains(codes, CDN_FOLDERCHANGE));
    EXPECT_TRUE(contains(codes, CDN_TYPECHANGE));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(CDN_FILEOK)), 2);
    const auto selection = std::find_if(dlg.notices.begin(), dlg.notices.end(),
                                        [](const auto& n) { return n.first == UINT(CDN_SELCHANGE); });
    ASSERT_NE(selection, dlg.notices.end());
    EXPECT_EQ(selection->second, scan);  // the selection is readable while it is notified
}

// The list of types shows each description as the program wrote it, the
// patterns only filtering the files; a type whose description another one
// shares is still chosen by its place.
TEST(FileDialog, TheTypeListShowsEachDescriptionAsGiven) {
    TempDir dir;
    PickDialog dlg(L"BMP files (.bmp)|*.bmp|All Files (*.*)|*.*|Images|*.bmp;*.png|Images|*.raw||");
    const std::wstring folder = wide(dir.path());
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.m_ofn.nFilterIndex = 4;
    dlg.steps.push_back([&](PickDialog& d) {
        QFileDialog* files = fileDialogOf(d.m_hWnd);
        auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* model = files->findChild<QFileSystemModel*>();
        EXPECT_TRUE(types && model);
        if (types && model) {
            std::vector<std::string> shown;
            for (int i = 0; i < types->count(); ++i)
                shown.push_back(types->itemText(i).toStdString());
            EXPECT_EQ(shown, (std::vector<std::string>{"BMP files (.bmp)", "All Files (*.*)", "Images", "Images"}));
            EXPECT_EQ(types->currentIndex(), 3);
            EXPECT_EQ(model->nameFilters(), QStringList{"*.raw"});
            types->setCurrentIndex(2);  // as the user's choice
            emit types->activated(2);
            EXPECT_EQ(model->nameFilters(), (QStringList{"*.bmp", "*.png"}));
        }
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(FileDialog, AClickOnAChildTemplatesCheckBoxTogglesIt) {
    // Qt's own mouse events, as a user's click arrives.
    PickDialog dlg;
    UINT before = 0;
    dlg.steps.push_back([&](PickDialog& d) {
        HWND box = d.GetDlgItem(1024)->m_hWnd;
        before = IsDlgButtonChecked(d.m_hWnd, 1024);
        RECT client;
        GetClientRect(box, &client);
        qtClick(box, client.bottom / 2, client.bottom / 2);  // on the box itself
        d.PostMessage(kProbe);  // after the click's messages
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        EXPECT_NE(IsDlgButtonChecked(d.m_hWnd, 1024), before);
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {

void pressKey(UINT vk, const std::wstring& text = {}) {
    platform::keyInput(vk, true, false, text);
    platform::keyInput(vk, false, false);
}

bool isQtDialogsKeys(HWND h) {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    return std::wstring(cls) == L"HostedFileDialogKeys";
}

} // namespace

// Keys typed at the dialog's start, before anything of it was drawn, reach
// the name field, and the typed name reaches the options as the selection;
// Tab leaves the Qt dialog for the options and Shift+Tab comes back to the
// name field.
TEST(FileDialog, TypedNameReachesTheOptionsAndTabGoesToThemAndBack) {
    TempDir dir;
    dravo::test::writeFile(dir / "scan.bmp", "BM");
    const std::wstring folder = wide(dir.path());
    PickDialog dlg;
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    QLineEdit* name = nullptr;
    int tabs = 0;
    dlg.steps.push_back([&](PickDialog& d) {
        name = fileDialogOf(d.m_hWnd)->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        for (wchar_t c : std::wstring(L"scan.bmp"))
            pressKey(c >= L'a' && c <= L'z' ? UINT(c - L'a' + 'A') : UINT(c), std::wstring(1, c));
        d.PostMessage(kProbe);  // after the keys
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        EXPECT_EQ(name->text(), QStringLiteral("scan.bmp"));
        EXPECT_EQ(d.m_sizeText, CString(L"Image size : scan.bmp"));
        EXPECT_TRUE(isQtDialogsKeys(GetFocus()));
        d.PostMessage(kProbe);
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        // Through the Qt dialog's parts to the options.
        const bool out = GetFocus() && !isQtDialogsKeys(GetFocus());
        EXPECT_LT(tabs, 20);
        if (out || tabs >= 20) {
            d.PostMessage(kProbe);
            return true;
        }
        ++tabs;
        pressKey(VK_TAB);
        return false;
    });
    auto shiftTab = [] {
        platform::keyInput(VK_SHIFT, true, false);
        pressKey(VK_TAB);
        platform::keyInput(VK_SHIFT, false, false);
    };
    dlg.steps.push_back([&](PickDialog& d) {
        EXPECT_EQ(GetParent(GetFocus()), d.m_hWnd);
        shiftTab();
        d.PostMessage(kProbe);
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        // Back in the Qt dialog, at its last part; on back to the name field.
        EXPECT_TRUE(isQtDialogsKeys(GetFocus()));
        EXPECT_TRUE(fileDialogOf(d.m_hWnd)->isAncestorOf(QApplication::focusWidget()));
        EXPECT_LT(tabs, 40);
        if (QApplication::focusWidget() == name || tabs >= 40) {
            pressKey(VK_END);
            pressKey('X', L"x");
            d.PostMessage(kProbe);
            return true;
        }
        ++tabs;
        shiftTab();
        return false;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        EXPECT_EQ(name->text(), QStringLiteral("scan.bmpx"));
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Each Tab press shows where the keys went, through the Qt dialog's parts
// (FocusCues: the part with the keys shows its cue, and the one they left
// no longer does) and the options beside them, round to the name field
// again. Without options Tab goes round the parts alone.
TEST(FileDialog, EachTabPressShowsWhereTheKeysWent) {
    TempDir dir;
    for (const char* name : {"a.bmp", "b.bmp"})
        dravo::test::writeFile(dir / name, "BM");
    const std::wstring folder = wide(dir.path());
    for (const bool options : {true, false}) {
        PickDialog dlg(L"BMP files (.bmp)|*.bmp||", options);
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        std::optional<dravo::test::FocusCues> cues;
        QWidget* first = nullptr;
        QWidget* from = nullptr;
        std::vector<std::string> stops;
        std::vector<std::string> problems;
        const auto look = [&] {
            stops.push_back(dravo::test::FocusCues::nameOf(cues->withKeys()));
            if (const std::string p = cues->check(); !p.empty())
                problems.push_back(p);
        };
        auto since = std::chrono::steady_clock::now();
        dlg.steps.push_back([&](PickDialog& d) {
            cues.emplace(platform::windowWidget(GetParent(d.m_hWnd)));
            first = cues->withKeys();
            // The file list has its items before the round starts.
            auto* list = fileDialogOf(d.m_hWnd)->findChild<QListView*>(QStringLiteral("listView"));
            if (!first || !list || !list->model() || list->model()->rowCount(list->rootIndex()) < 2) {
                EXPECT_LT(std::chrono::steady_clock::now() - since, dravo::test::kWaitDeadline) << "no files listed";
                return std::chrono::steady_clock::now() - since > dravo::test::kWaitDeadline;
            }
            look();
            from = first;
            pressKey(VK_TAB);
            since = std::chrono::steady_clock::now();
            d.PostMessage(kProbe);
            return true;
        });
        dlg.steps.push_back([&](PickDialog& d) {
            const bool late = std::chrono::steady_clock::now() - since > dravo::test::kWaitDeadline;
            EXPECT_FALSE(late) << "Tab did not move the keys from " << dravo::test::FocusCues::nameOf(from);
            if (cues->withKeys() == from && !late) {
                d.PostMessage(kProbe);
                return false;
            }
            look();
            from = cues->withKeys();
            if (from == first || late || stops.size() > 40) {
                d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
                return true;
            }
            pressKey(VK_TAB);
            since = std::chrono::steady_clock::now();
            d.PostMessage(kProbe);
            return false;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        std::string round;
        for (const std::string& stop : stops)
            round += stop + "; ";
        EXPECT_GE(stops.size(), options ? 12u : 10u) << round;
        EXPECT_EQ(stops.back(), stops.front()) << "not round again: " << round;
        EXPECT_EQ(problems, std::vector<std::string>{}) << "options " << options << ": " << round;
    }
}

namespace {

// Qt's input context for ibus, as far as the text it hands over goes: it
// shows the text being composed and keeps a copy of it, which it commits
// when asked to (Qt asks whenever the active window changes), also after
// the engine took the text back and hid it; a reset forgets the copy.
class ComposingContext : public QPlatformInputContext {
public:
    ComposingContext() { QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = this; }
    ~ComposingContext() override { QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = nullptr; }

    bool isValid() const override { return true; }
    void reset() override { m_copy.clear(); }
    void commit() override {
        if (!m_copy.isEmpty())
            commitText(m_copy);
    }

    void compose(const QString& text) {
        m_copy = text;
        QInputMethodEvent event(text, {});
        send(event);
    }
    // Escape: the engine drops the text and hides it.
    void hide() {
        QInputMethodEvent event;
        send(event);
    }
    void commitText(QString text) {
        m_copy.clear();
        QInputMethodEvent event;
        event.setCommitString(text);
        send(event);
    }

private:
    static void send(QInputMethodEvent& event) {
        if (QObject* target = QGuiApplication::focusObject())
            QCoreApplication::sendEvent(target, &event);
    }

    QString m_copy;
};

} // namespace

// What an input method commits reaches the name field in order with the
// keys typed around it, keys that wait in Qt's queue of window-system
// events as the desktop's do; a composition taken back with Escape never
// arrives, not even when Qt commits its copy of it at the next change of
// the active window (the completion list opening after the next key).
TEST(FileDialog, TheNameFieldTakesAnInputMethodsTextInOrderWithTheKeys) {
    TempDir dir;
    const std::wstring folder = wide(dir.path());
    PickDialog dlg;
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    ComposingContext context;
    QLineEdit* name = nullptr;
    QWindow* window = nullptr;
    const auto key = [&](Qt::Key k, const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, k,
                                                                                                Qt::NoModifier, text);
    };
    // Steps that wait for the keys before them run again, a bounded number
    // of times.
    int waits = 0;
    const auto typed = [&](const QString& text) { return name->text() == text || ++waits > 500; };
    dlg.steps.push_back([&](PickDialog& d) {
        QFileDialog* files = fileDialogOf(d.m_hWnd);
        name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        window = files->window()->windowHandle();
        EXPECT_EQ(QGuiApplication::focusObject(), name);
        key(Qt::Key_A, QStringLiteral("a"));
        context.compose(QStringLiteral("\u4e2d"));
        context.commitText(QStringLiteral("\u4e2d\u6587"));  // ends the composition
        key(Qt::Key_B, QStringLiteral("b"));
        context.compose(QStringLiteral("\u6545"));
        context.hide();
        key(Qt::Key_Slash, QStringLiteral("/"));
        d.PostMessage(kProbe);
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        if (!typed(QStringLiteral("a\u4e2d\u6587b/")))
            return false;
        context.commit();  // as Qt asks it to when the active window changes
        key(Qt::Key_C, QStringLiteral("c"));
        d.PostMessage(kProbe);
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        if (!typed(QStringLiteral("a\u4e2d\u6587b/c")))
            return false;
        EXPECT_EQ(name->text(), QStringLiteral("a\u4e2d\u6587b/c"));
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {

// Qt's input context for ibus as far as the order of keys goes: it hands a
// key to the daemon without waiting for the answer (a D-Bus call whose
// watcher is a child of the context) and hands it on when the answer has
// come; a key that arrives while the keyboard's field takes no input-method
// text (the completion list is open) it does not take, and that key goes on
// at once. Here every answer has come already; its report waits in Qt's
// queue as a late answer of the daemon's does, and hands the key straight
// to the window when it is delivered, past Qt's queue of window-system
// events. With answeredAtOnce the context finds the answer there as soon as
// it has asked, as it does when the daemon is quicker than the program, and
// hands the key on at once: it then waits in that queue, as every key does
// that the context does not keep.
class AnsweringLaterContext : public QPlatformInputContext {
public:
    AnsweringLaterContext() { QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = this; }
    ~AnsweringLaterContext() override {
        QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = nullptr;
    }

    bool isValid() const override { return true; }

    bool answeredAtOnce = false;

    bool filterEvent(const QEvent* event) override {
        if (!inputMethodAccepted() || answeredAtOnce)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.IBus"), QStringLiteral("/"),
                                           QStringLiteral("org.freedesktop.IBus.InputContext"),
                                           QStringLiteral("ProcessKeyEvent"));
        auto* answer = new QDBusPendingCallWatcher(QDBusPendingCall::fromCompletedCall(call.createReply(false)), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this,
                [answer, window = QPointer<QWindow>(QGuiApplication::focusWindow()), type = key->type(),
                 code = key->key(), text = key->text()] {
                    if (window) {
                        QWindowSystemInterfacePrivate::KeyEvent handedOn(window, 0, type, code, Qt::NoModifier,
                                                                         text);
                        QGuiApplicationPrivate::processWindowSystemEvent(&handedOn);
                    }
                    answer->deleteLater();
                });
        return true;
    }
};

// Makes the widget it filters answer that it takes no input-method text.
class RefusingInputMethodText : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::InputMethodQuery)
            return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        if (!(query->queries() & Qt::ImEnabled))
            return false;
        query->setValue(Qt::ImEnabled, false);
        return true;
    }
};

} // namespace

// Keys handed to an input method that answers late come back after keys
// typed later have arrived: the keys handed on at once wait for them (one
// the input method did not take, the completion list having opened in
// between, and one whose answer was there at once), and the program is not
// idle while keys are still with the input method. A key handed on at once
// still waits in Qt's queue when the next key's answer is handed on: that
// one comes after it.
TEST(FileDialog, KeysHandedOnAtOnceComeAfterThoseStillWithTheInputMethod) {
    TempDir dir;
    const std::wstring folder = wide(dir.path());
    PickDialog dlg;
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    AnsweringLaterContext context;
    RefusingInputMethodText refusing;
    QLineEdit* name = nullptr;
    QWindow* window = nullptr;
    // A key struck on the desktop, as Qt's connection to the X server hands
    // it over: to the input context, or on at once when the context does
    // not take it.
    const auto strike = [&](Qt::Key k, const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            platform::keyFromDesktop();
            const QKeyEvent event(type, k, Qt::NoModifier, text);
            if (!context.filterEvent(&event))
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    window, type, k, Qt::NoModifier, text);
        }
    };
    int waits = 0;
    dlg.steps.push_back([&](PickDialog& d) {
        QFileDialog* files = fileDialogOf(d.m_hWnd);
        name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        window = files->window()->windowHandle();
        EXPECT_EQ(QGuiApplication::focusObject(), name);
        // Whether what has the keyboard takes input-method text (the field
        // while it has the keys, not its completion list once that shows),
        // which Qt asks whenever it may have changed.
        const auto composing = [&](bool on) {
            if (on)
                name->removeEventFilter(&refusing);
            else
                name->installEventFilter(&refusing);
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        };
        composing(true);
        strike(Qt::Key_A, QStringLiteral("a"));
        strike(Qt::Key_B, QStringLiteral("b"));
        EXPECT_TRUE(platform::keysWithInputMethod());
        // The field stops taking input-method text, as it does while its
        // completion list shows.
        composing(false);
        strike(Qt::Key_C, QStringLiteral("c"));
        composing(true);
        strike(Qt::Key_D, QStringLiteral("d"));
        // The daemon answered before the context looked.
        context.answeredAtOnce = true;
        strike(Qt::Key_E, QStringLiteral("e"));
        context.answeredAtOnce = false;
        strike(Qt::Key_F, QStringLiteral("f"));
        d.PostMessage(kProbe);
        return true;
    });
    dlg.steps.push_back([&](PickDialog& d) {
        if (name->text().size() < 6 && ++waits < 500)
            return false;
        EXPECT_EQ(name->text(), QStringLiteral("abcdef"));
        EXPECT_FALSE(platform::keysWithInputMethod());
        d.GetParent()->PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace {

// A save dialog driven through a hook without a template: each posted probe
// types the next name into the dialog and presses OK (an empty name
// cancels).
struct SaveScript {
    std::vector<std::wstring> names;
    std::size_t next = 0;
};

UINT_PTR saveHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    static SaveScript* script = nullptr;
    if (message == WM_INITDIALOG) {
        script = reinterpret_cast<SaveScript*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
        PostMessageW(child, kProbe, 0, 0);
        return TRUE;
    }
    if (message != kProbe || !script || script->next >= script->names.size())
        return FALSE;
    const std::wstring& name = script->names[script->next++];
    if (name.empty()) {
        PostMessageW(GetParent(child), WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    fileDialogOf(child)->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdWString(name));
    PostMessageW(GetParent(child), WM_COMMAND, IDOK, 0);
    PostMessageW(child, kProbe, 0, 0);  // reached only when the dialog stays open
    return TRUE;
}

} // namespace

TEST(FileDialog, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
    TempDir dir;
    dravo::test::writeFile(dir / "kept.sb", "old");
    const std::wstring folder = wide(dir.path());
    platform::MessageBoxCapture boxes;
    boxes.answerNext(IDNO);
    boxes.answerNext(IDYES);

    const struct {
        const char* name;
        std::vector<std::wstring> typed;
        DWORD bufferSize;
        BOOL result;
        DWORD error;
        std::wstring path;
        std::size_t prompts;
    } cases[] = {
        {"a new name gets the extension", {L"story"}, 260, TRUE, 0, wide(dir / "story.sb"), 0},
        {"replacing is asked, no keeps the dialog open", {L"kept", L"kept"}, 260, TRUE, 0, wide(dir / "kept.sb"), 2},
        {"cancelled", {L""}, 260, FALSE, 0, L"", 0},
        {"a path longer than the buffer", {L"story"}, 5, FALSE, FNERR_BUFFERTOOSMALL, L"", 0},
    };
    for (const auto& c : cases) {
        const std::size_t promptsBefore = boxes.shown().size();
        SaveScript script{c.typed, 0};
        std::wstring buffer(c.bufferSize, L'\0');
        OPENFILENAMEW ofn;
        ofn.lpstrFilter = L"Storyboards (.sb)\0*.sb\0\0";
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = c.bufferSize;
        ofn.lpstrInitialDir = folder.c_str();
        ofn.lpstrDefExt = L"sb";
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        ofn.lpfnHook = saveHook;
        ofn.lCustData = reinterpret_cast<LPARAM>(&script);
        EXPECT_EQ(GetSaveFileNameW(&ofn), c.result) << c.name;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.name;
        if (c.result) {
            EXPECT_EQ(std::wstring(ofn.lpstrFile), c.path) << c.name;
            EXPECT_EQ(ofn.nFilterIndex, 1u);
        }
        if (c.error == FNERR_BUFFERTOOSMALL) {
            EXPECT_EQ(static_cast<std::size_t>(buffer[0]), wide(dir / "story.sb").size() + 1) << c.name;
        }
        EXPECT_EQ(boxes.shown().size() - promptsBefore, c.prompts) << c.name;
        if (c.prompts) {
            EXPECT_EQ(boxes.shown().back().text, L"kept.sb already exists.\nDo you want to replace it?");
        }
    }
}

// A dialog given no folder, or one that is gone, starts in the user's home
// folder, never in the current folder (which may be the program's).
TEST(FileDialog, WithoutAFolderToStartInTheDialogStartsAtHome) {
    TempDir home;
    TempDir current;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.path().c_str(), 1);
    const std::filesystem::path oldCurrent = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    const std::wstring gone = wide(current / "gone");

    const struct {
        const char* name;
        const wchar_t* initialDir;
    } cases[] = {{"no folder", nullptr}, {"an empty folder", L""}, {"a folder that is gone", gone.c_str()}};
    for (const auto& c : cases) {
        SaveScript script{{L"story"}, 0};
        std::wstring buffer(260, L'\0');
        OPENFILENAMEW ofn;
        ofn.lpstrFilter = L"Storyboards (.sb)\0*.sb\0\0";
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = 260;
        ofn.lpstrInitialDir = c.initialDir;
        ofn.lpstrDefExt = L"sb";
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST;
        ofn.lpfnHook = saveHook;
        ofn.lCustData = reinterpret_cast<LPARAM>(&script);
        EXPECT_TRUE(GetSaveFileNameW(&ofn)) << c.name;
        EXPECT_EQ(std::wstring(ofn.lpstrFile), wide(home / "story.sb")) << c.name;
    }

    std::filesystem::current_path(oldCurrent);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}
