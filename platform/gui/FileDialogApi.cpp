#include "FileDialogApi.h"

#include "DialogApi.h"
#include "FocusCue.h"
#include "InputApi.h"
#include "InputTranslation.h"
#include "MessageApi.h"
#include "MessageBox.h"
#include "MessageQueue.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QPushButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QChildEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kReservedArea = 1119;  // the child template's place of the file dialog
constexpr wchar_t kKeysClass[] = L"HostedFileDialogKeys";

thread_local DWORD t_lastError = 0;

struct Filter {
    QString text;  // the description, then the patterns as Qt reads them
    QStringList patterns;
};

// "Text\0*.a;*.b\0...\0\0" into Qt name filters.
std::vector<Filter> readFilters(LPCWSTR list) {
    std::vector<Filter> filters;
    if (!list)
        return filters;
    for (const wchar_t* p = list; *p;) {
        const std::wstring description = p;
        p += description.size() + 1;
        const std::wstring patterns = *p ? std::wstring(p) : std::wstring();
        if (*p)
            p += patterns.size() + 1;
        Filter f;
        f.patterns = QString::fromStdWString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : f.patterns)
            pattern = pattern.trimmed();
        f.text = QString::fromStdWString(description) + QStringLiteral(" (") + f.patterns.join(QLatin1Char(' ')) +
                 QLatin1Char(')');
        filters.push_back(f);
    }
    return filters;
}

std::wstring fileNameOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The Qt file dialog, kept inside the dialog window: its own OK and Cancel
// end the window's dialog instead of closing themselves.
class HostedFileDialog : public QFileDialog {
public:
    explicit HostedFileDialog(QWidget* parent) : QFileDialog(parent) {}

    std::function<void()> onAccept;
    std::function<void()> onReject;

    void accept() override {
        if (onAccept)
            onAccept();
    }
    void reject() override {
        if (onReject)
            onReject();
    }
};

// Turns the Qt key events of the Qt dialog's parts (and of its name
// completer's list) into input of the host window, so that they wait in the
// queue in order with every other key; the window with the focus replays
// them (replay()). A replayed key that no part takes stops at the host's
// widget instead of becoming input again. As with the controls, a replay
// holds at its own level of Qt's event handling only: keys that a loop
// inside the replayed key's handling delivers (a question asked on
// Return) are input again.
class KeyRedirect : public QObject {
public:
    explicit KeyRedirect(QWidget* host) : m_host(host) { host->installEventFilter(this); }

    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            watch(child);
    }

    void replay(QWidget* target, QKeyEvent& event) {
        m_replays.enter();
        const QPointer<KeyRedirect> alive(this);
        QCoreApplication::sendEvent(target, &event);
        if (alive)
            m_replays.leave();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ChildAdded && object != m_host) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            return false;
        }
        if (type == QEvent::InputMethod && object != m_host && m_host)
            return redirectCommit(static_cast<QWidget*>(object), static_cast<QInputMethodEvent*>(event));
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        if (object == m_host)
            return m_replays.here();
        if (m_replays.here() || !m_host)
            return false;
        QCoreApplication::sendEvent(m_host, event);
        return true;
    }

private:
    // What an input method commits goes through the host's queue too, as
    // characters in order with the keys, as in the layer's own windows
    // (inputMethodInput); the part keeps the text being composed, which it
    // shows.
    bool redirectCommit(QWidget* part, QInputMethodEvent* event) {
        platform::inputMethodInput(*event);
        if (event->commitString().isEmpty())
            return false;
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QCoreApplication::sendEvent(part, &composing);
        return true;
    }

    QPointer<QWidget> m_host;
    platform::MessageQueue::ReplayLevels m_replays;
};

class FileDialogSession {
public:
    FileDialogSession(OPENFILENAMEW* ofn, bool save) : m_ofn(ofn), m_save(save), m_filters(readFilters(ofn->lpstrFilter)) {}

    BOOL run() {
        t_lastError = 0;
        const auto childTemplate = childDialogTemplate();
        if ((m_ofn->Flags & OFN_ENABLETEMPLATE) && !childTemplate) {
            t_lastError = CDERR_FINDRESFAILURE;
            return FALSE;
        }
        HWND owner = m_ofn->hwndOwner ? platform::modalOwner(m_ofn->hwndOwner) : nullptr;
        platform::DialogTemplate frame;
        frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        frame.caption = m_ofn->lpstrTitle ? m_ofn->lpstrTitle : (m_save ? L"Save As" : L"Open");
        frame.cx = 200;
        frame.cy = 100;
        m_host = platform::createDialog(frame, owner, hostProc, reinterpret_cast<LPARAM>(this));
        if (!m_host) {
            t_lastError = CDERR_DIALOGFAILURE;
            return FALSE;
        }
        buildFileDialog();
        makeStandardControls();
        makeKeysWindow();
        if (childTemplate) {
            m_child = platform::createDialog(*childTemplate, m_host, childProc, reinterpret_cast<LPARAM>(m_ofn));
            if (!m_child) {
                DestroyWindow(m_host);
                t_lastError = CDERR_DIALOGFAILURE;
                return FALSE;
            }
        }
        layOut();
        if (m_child)
            ShowWindow(m_child, SW_SHOW);
        connectNotifications();
        notify(CDN_INITDONE);
        notify(CDN_FOLDERCHANGE);
        // As the system's file dialog does, it opens with the name field
        // ready for typing.
        m_part = part<QWidget>("fileNameEdit");
        SetFocus(m_keys);
        const INT_PTR result = platform::runModalDialog(m_host, owner, filterMessage);
        // The Qt dialog goes first: nothing it still reports may reach this
        // session, which ends here.
        delete m_dialog.data();
        DestroyWindow(m_host);
        if (result != IDOK)
            return FALSE;
        return storeResult();
    }

private:
    std::optional<platform::DialogTemplate> childDialogTemplate() const {
        std::optional<platform::DialogTemplate> t;
        if (m_ofn->Flags & OFN_ENABLETEMPLATE)
            t = platform::findDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_ofn->lpTemplateName)));
        else if ((m_ofn->Flags & OFN_ENABLEHOOK) && m_ofn->lpfnHook)
            t = platform::DialogTemplate{};
        if (t) {
            t->style = (t->style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_THICKFRAME)) | WS_CHILD | DS_CONTROL;
            t->x = 0;
            t->y = 0;
        }
        return t;
    }

    static INT_PTR hostProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(host, DWLP_USER, lParam);
            return FALSE;
        }
        auto* self = reinterpret_cast<FileDialogSession*>(GetWindowLongPtrW(host, DWLP_USER));
        if (!self || !self->m_dialog)
            return FALSE;
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            self->accept();
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(host, IDCANCEL);
            return TRUE;
        }
        if (message >= CDM_FIRST && message <= CDM_SETDEFEXT) {
            SetWindowLongPtrW(host, DWLP_MSGRESULT, self->dialogMessage(message, wParam, lParam));
            return TRUE;
        }
        return FALSE;
    }

    // The child's procedure is the hook.
    static INT_PTR childProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<FileDialogSession*>(GetWindowLongPtrW(GetParent(child), DWLP_USER));
        if (!self || !(self->m_ofn->Flags & OFN_ENABLEHOOK) || !self->m_ofn->lpfnHook)
            return FALSE;
        return static_cast<INT_PTR>(self->m_ofn->lpfnHook(child, message, wParam, lParam));
    }

    static bool filterMessage(HWND host, MSG* msg) {
        return IsDialogMessageW(host, msg) != FALSE;
    }

    // The Qt dialog's parts keep Qt's focus (its caret, its completer), but
    // to the dialog manager the whole Qt dialog is this one window, first in
    // the Tab order: it has the focus while a part has Qt's, it gives Qt's
    // focus back to the part when it gets the focus (Tab from the child
    // template's controls, the dialog's start), and it replays the keys the
    // queue gives it to that part. Tab moves among the parts and, past the
    // first or last, on to the child template's controls.
    void makeKeysWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = keysProc;
        wc.lpszClassName = kKeysClass;
        RegisterClassW(&wc);
        m_keys = CreateWindowExW(0, kKeysClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, m_host, nullptr,
                                 nullptr, nullptr);
        m_redirect = std::make_unique<KeyRedirect>(platform::windowWidget(m_host));
        m_redirect->watch(m_dialog);
        if (auto* edit = part<QLineEdit>("fileNameEdit"); edit && edit->completer() && edit->completer()->popup())
            m_redirect->watch(edit->completer()->popup());
        QObject::connect(qApp, &QApplication::focusChanged, m_redirect.get(), [this](QWidget*, QWidget* now) {
            if (!now || !m_dialog || !m_dialog->isAncestorOf(now))
                return;
            m_part = now;
            if (GetFocus() != m_keys)
                SetFocus(m_keys);
        });
    }

    static FileDialogSession* sessionOf(HWND keys) {
        return reinterpret_cast<FileDialogSession*>(GetWindowLongPtrW(GetParent(keys), DWLP_USER));
    }

    static LRESULT keysProc(HWND keys, UINT message, WPARAM wParam, LPARAM lParam) {
        FileDialogSession* self = sessionOf(keys);
        if (!self || !self->m_dialog || self->m_keys != keys)
            return DefWindowProcW(keys, message, wParam, lParam);
        switch (message) {
        case WM_GETDLGCODE: {
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
                // Past the first or last part the dialog moves on, unless
                // the Qt dialog is its only Tab stop: then Tab goes round
                // the parts.
                const bool previous = GetKeyState(VK_SHIFT) < 0;
                const bool alone = GetNextDlgTabItem(self->m_host, keys, previous) == keys;
                return self->nextPart(previous) || alone ? DLGC_WANTTAB : 0;
            }
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
        }
        case WM_SETFOCUS:
            // Tab from the dialog's other controls comes to the first part,
            // Shift+Tab to the last; the dialog's start and its activation
            // to the part that had the keys.
            if (GetKeyState(VK_TAB) < 0 && self->endPart(GetKeyState(VK_SHIFT) < 0))
                self->m_part = self->endPart(GetKeyState(VK_SHIFT) < 0);
            if (!self->m_part || !self->m_dialog->isAncestorOf(self->m_part))
                self->m_part = self->part<QWidget>("fileNameEdit");
            if (self->m_part)
                self->m_part->setFocus(Qt::OtherFocusReason);
            return 0;
        case WM_KILLFOCUS:
            // The focus went on to the child template's controls (Tab past
            // the last part, a click): the list goes with it.
            self->closeCompletions();
            return DefWindowProcW(keys, message, wParam, lParam);
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                // Tab moves on from the name field: its list of
                // completions closes, as on Escape or a click elsewhere.
                self->closeCompletions();
                const bool previous = GetKeyState(VK_SHIFT) < 0;
                QWidget* next = self->nextPart(previous);
                if (!next)
                    next = self->endPart(previous);
                if (next)
                    next->setFocus(Qt::TabFocusReason);
                return 0;
            }
            [[fallthrough]];
        case WM_KEYUP:
        case WM_CHAR:
            self->replayKey(message, wParam);
            return 0;
        default:
            return DefWindowProcW(keys, message, wParam, lParam);
        }
    }

    // The part Tab (or Shift+Tab) goes to from the focused one, null past
    // the Qt dialog's first or last part.
    QWidget* nextPart(bool previous) const {
        QWidget* from = m_part;
        if (!from || !m_dialog)
            return nullptr;
        for (QWidget* w = previous ? from->previousInFocusChain() : from->nextInFocusChain(); w && w != from;
             w = previous ? w->previousInFocusChain() : w->nextInFocusChain()) {
            if (!m_dialog->isAncestorOf(w))
                return nullptr;
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                return w;
        }
        return nullptr;
    }

    // The Qt dialog's first part in the Tab order, or its last.
    QWidget* endPart(bool last) const {
        if (!m_dialog)
            return nullptr;
        QWidget* found = nullptr;
        for (QWidget* w = m_dialog->nextInFocusChain(); w && w != m_dialog; w = w->nextInFocusChain()) {
            if (!m_dialog->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            found = w;
            if (!last)
                break;
        }
        return found;
    }

    // The name field's completer list, when it shows.
    QWidget* completions() const {
        auto* edit = part<QLineEdit>("fileNameEdit");
        QWidget* list = edit && edit->completer() ? edit->completer()->popup() : nullptr;
        return list && list->isVisible() ? list : nullptr;
    }

    void closeCompletions() const {
        if (QWidget* list = completions())
            list->hide();
    }

    void replayKey(UINT message, WPARAM wParam) {
        const std::unique_ptr<QKeyEvent> event = platform::qtKeyOf(message, wParam);
        if (!event)
            return;
        // The completer's list takes the keys while it shows, as in Qt.
        QWidget* target = m_part;
        if (QWidget* list = completions())
            target = list;
        if (target)
            m_redirect->replay(target, *event);
    }

    void buildFileDialog() {
        auto* dialog = new HostedFileDialog(platform::windowWidget(m_host));
        dialog->setWindowFlags(Qt::Widget);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setSizeGripEnabled(false);
        dialog->setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(m_save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Windows matches the patterns without regard to case.
        dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
        // Qt takes a filter's patterns from its text's last parentheses; the
        // list of types shows the description alone, as the program wrote
        // it ("BMP files (.bmp)", not "BMP files (.bmp) (*.bmp)").
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        QStringList names;
        for (const Filter& f : m_filters)
            names << f.text;
        if (!names.isEmpty()) {
            dialog->setNameFilters(names);
            m_filterIndex = std::clamp<int>(static_cast<int>(m_ofn->nFilterIndex), 1, static_cast<int>(names.size()));
            dialog->selectNameFilter(names[m_filterIndex - 1]);
            // Qt finds the type by its description, which two types may
            // share: the one at the given place is chosen as a user would.
            auto* types = dialog->findChild<QComboBox*>(QLatin1String("fileTypeCombo"));
            if (types && types->currentIndex() != m_filterIndex - 1) {
                types->setCurrentIndex(m_filterIndex - 1);
                emit types->activated(m_filterIndex - 1);
            }
        }
        const std::wstring initial = m_ofn->lpstrFile ? m_ofn->lpstrFile : L"";
        QString folder = m_ofn->lpstrInitialDir && *m_ofn->lpstrInitialDir ? QString::fromStdWString(m_ofn->lpstrInitialDir)
                                                                          : QString();
        const QFileInfo initialInfo(QString::fromStdWString(initial));
        if (!initial.empty() && initial.find_first_of(L"/\\") != std::wstring::npos)
            folder = initialInfo.absolutePath();
        // Without a folder to start in, or with one that is gone, the user's
        // home folder: the current folder may be the program's, which is no
        // place for the user's files (and read-only once installed).
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        dialog->setDirectory(folder);
        if (!initial.empty())
            dialog->selectFile(initialInfo.fileName());
        dialog->onAccept = [this] { accept(); };
        dialog->onReject = [this] { EndDialog(m_host, IDCANCEL); };
        fitDetailColumns(*dialog);
        // The part with the keys shows it as the layer's controls do.
        platform::drawFocusCues(dialog);
        dialog->show();
        m_dialog = dialog;
    }

    // The size, type and date columns of the detailed file list take the
    // width of their longest entry, so that no size is cut ("32.…KiB"); the
    // name column keeps what remains.
    static void fitDetailColumns(QFileDialog& dialog) {
        auto* list = dialog.findChild<QTreeView*>(QLatin1String("treeView"));
        if (!list)
            return;
        QHeaderView* header = list->header();
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }

    template <class T>
    T* part(const char* name) const {
        return m_dialog ? m_dialog->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    QAbstractButton* button(QDialogButtonBox::StandardButton which) const {
        auto* box = part<QDialogButtonBox>("buttonBox");
        if (!box)
            return nullptr;
        if (which == QDialogButtonBox::Cancel)
            return box->button(QDialogButtonBox::Cancel);
        return box->button(m_save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    }

    struct Standard {
        int id;
        QWidget* widget;
    };

    std::vector<Standard> standardParts() const {
        return {{1090, part<QWidget>("fileNameLabel")},   {1148, part<QWidget>("fileNameEdit")},
                {1089, part<QWidget>("fileTypeLabel")},   {1136, part<QWidget>("fileTypeCombo")},
                {1091, part<QWidget>("lookInLabel")},     {1137, part<QWidget>("lookInCombo")},
                {1120, part<QWidget>("stackedWidget")},   {IDOK, button(QDialogButtonBox::Open)},
                {IDCANCEL, button(QDialogButtonBox::Cancel)}};
    }

    void makeStandardControls() {
        for (const Standard& s : standardParts()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(s.widget))
                text = label->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(s.widget))
                text = b->text();
            CreateWindowExW(0, L"Static", text.toStdWString().c_str(), WS_CHILD, 0, 0, 0, 0, m_host,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(s.id)), nullptr, nullptr);
        }
    }

    // Places the standard controls' stand-ins where the Qt parts are now.
    void followStandardParts() {
        QWidget* host = platform::windowWidget(m_host);
        for (const Standard& s : standardParts()) {
            HWND proxy = GetDlgItem(m_host, s.id);
            if (!proxy || !s.widget || !host)
                continue;
            const QPoint at = s.widget->mapTo(host, QPoint(0, 0));
            SetWindowPos(proxy, nullptr, at.x(), at.y(), s.widget->width(), s.widget->height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    void layOut() {
        m_dialog->ensurePolished();
        const QSize need = m_dialog->minimumSizeHint().expandedTo(QSize(480, 320));
        RECT area{0, 0, need.width(), need.height()};
        SIZE client{need.width(), need.height()};
        if (m_child) {
            RECT childRect;
            GetClientRect(m_child, &childRect);
            HWND reserved = GetDlgItem(m_child, kReservedArea);
            if (reserved) {
                GetWindowRect(reserved, &area);
                MapWindowPoints(nullptr, m_child, reinterpret_cast<POINT*>(&area), 2);
                ShowWindow(reserved, SW_HIDE);
            }
            if (reserved) {
                const int extraX = std::max(0, need.width() - (area.right - area.left));
                const int extraY = std::max(0, need.height() - (area.bottom - area.top));
                moveChildControls(reserved, area, extraX, extraY);
                area.right += extraX;
                area.bottom += extraY;
                client = SIZE{std::max(childRect.right + extraX, area.right), std::max(childRect.bottom + extraY, area.bottom)};
            } else {
                // Without a reserved place the file dialog sits on top.
                area = RECT{0, 0, need.width(), need.height()};
                moveChildControls(nullptr, RECT{0, 0, 0, 0}, 0, need.height());
                client = SIZE{std::max<LONG>(childRect.right, need.width()), childRect.bottom + need.height()};
            }
        }
        m_dialog->setGeometry(area.left, area.top, area.right - area.left, area.bottom - area.top);
        // Qt lays out a window that is not shown yet only when it is shown;
        // the stand-ins must follow the parts' places now, before the child
        // template, told of its new size, places its own controls by them.
        if (QLayout* layout = m_dialog->layout()) {
            layout->activate();
            layout->setGeometry(m_dialog->rect());
        }
        m_dialog->raise();
        followStandardParts();
        if (m_child)
            SetWindowPos(m_child, nullptr, 0, 0, client.cx, client.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT frame{0, 0, client.cx, client.cy};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(m_host, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(m_host, GWL_EXSTYLE)));
        SetWindowPos(m_host, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        platform::centerOnOwner(m_host);
    }

    // Controls right of the file dialog's place move right, those below it
    // move down, by what the file dialog needs beyond that place; without a
    // place (an empty area) every control moves down.
    void moveChildControls(HWND reserved, const RECT& area, int extraX, int extraY) {
        std::vector<HWND> controls;
        for (HWND h = GetWindow(m_child, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            controls.push_back(h);
        for (HWND h : controls) {
            if (h == reserved)
                continue;
            RECT r;
            GetWindowRect(h, &r);
            MapWindowPoints(nullptr, m_child, reinterpret_cast<POINT*>(&r), 2);
            const int dx = reserved && r.left >= area.right ? extraX : 0;
            const int dy = r.top >= area.bottom ? extraY : 0;
            if (dx || dy)
                SetWindowPos(h, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    void connectNotifications() {
        HostedFileDialog* dialog = m_dialog;
        QObject::connect(dialog, &QFileDialog::currentChanged, dialog, [this](const QString& path) {
            m_current = path.toStdWString();
            notify(CDN_SELCHANGE);
        });
        // A name typed into the name field that names a file chooses it as
        // a click on it in the list would.
        if (auto* edit = part<QLineEdit>("fileNameEdit")) {
            QObject::connect(edit, &QLineEdit::textChanged, dialog, [this](const QString& text) {
                if (text.isEmpty() || !m_dialog)
                    return;
                const QFileInfo typed(QDir(m_dialog->directory()).absoluteFilePath(text));
                const std::wstring path = typed.absoluteFilePath().toStdWString();
                if (typed.isFile() && path != m_current) {
                    m_current = path;
                    notify(CDN_SELCHANGE);
                }
            });
        }
        if (auto* model = dialog->findChild<QFileSystemModel*>()) {
            QObject::connect(model, &QFileSystemModel::rootPathChanged, dialog, [this](const QString&) {
                m_current.clear();
                notify(CDN_FOLDERCHANGE);
            });
        }
        if (auto* types = part<QComboBox>("fileTypeCombo")) {
            QObject::connect(types, &QComboBox::currentIndexChanged, dialog, [this](int index) {
                if (index < 0 || index >= static_cast<int>(m_filters.size()))
                    return;
                m_filterIndex = index + 1;
                m_ofn->nFilterIndex = static_cast<DWORD>(m_filterIndex);
                notify(CDN_TYPECHANGE);
            });
        }
    }

    LRESULT notify(UINT code) {
        if (!m_child || !IsWindow(m_child))
            return 0;
        OFNOTIFYW n;
        n.hdr.hwndFrom = m_host;
        n.hdr.idFrom = 0;
        n.hdr.code = code;
        n.lpOFN = m_ofn;
        return SendMessageW(m_child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    }

    std::wstring folder() const {
        return m_dialog ? m_dialog->directory().absolutePath().toStdWString() : std::wstring();
    }

    std::wstring currentPath() const {
        if (!m_current.empty())
            return m_current;
        const QStringList files = m_dialog ? m_dialog->selectedFiles() : QStringList();
        return files.isEmpty() ? std::wstring() : files.first().toStdWString();
    }

    static LRESULT copyOut(const std::wstring& text, WPARAM size, LPARAM buffer) {
        auto* out = reinterpret_cast<LPWSTR>(buffer);
        const auto needed = static_cast<LRESULT>(text.size() + 1);
        if (out && static_cast<LRESULT>(size) >= needed) {
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = 0;
        }
        return needed;
    }

    LRESULT dialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case CDM_GETFILEPATH:
            return copyOut(currentPath(), wParam, lParam);
        case CDM_GETFOLDERPATH:
            return copyOut(folder(), wParam, lParam);
        case CDM_GETSPEC:
            return copyOut(fileNameOf(currentPath()), wParam, lParam);
        case CDM_SETCONTROLTEXT: {
            const QString text = QString::fromWCharArray(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
            for (const Standard& s : standardParts()) {
                if (s.id != static_cast<int>(wParam) || !s.widget)
                    continue;
                if (auto* label = qobject_cast<QLabel*>(s.widget))
                    label->setText(text);
                else if (auto* b = qobject_cast<QAbstractButton*>(s.widget))
                    b->setText(text);
                else if (auto* edit = qobject_cast<QLineEdit*>(s.widget))
                    edit->setText(text);
            }
            return 0;
        }
        case CDM_HIDECONTROL:
            for (const Standard& s : standardParts()) {
                if (s.id == static_cast<int>(wParam) && s.widget)
                    s.widget->hide();
            }
            return 0;
        case CDM_SETDEFEXT:
            m_defaultExtension = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            m_defaultExtensionSet = true;
            return 0;
        default:
            return 0;
        }
    }

    std::wstring defaultExtension() const {
        if (m_defaultExtensionSet)
            return m_defaultExtension;
        return m_ofn->lpstrDefExt ? m_ofn->lpstrDefExt : L"";
    }

    std::wstring caption() const {
        wchar_t text[256] = {};
        GetWindowTextW(m_host, text, 256);
        return text;
    }

    bool refuse(const std::wstring& text) {
        MessageBoxW(m_host, text.c_str(), caption().c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }

    // Checks the chosen name as the flags ask; false keeps the dialog open.
    bool acceptable(const QString& path) {
        const QFileInfo info(path);
        const std::wstring shown = path.toStdWString();
        if ((m_ofn->Flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists())
            return refuse(shown + L"\nPath does not exist.\nCheck the path and try again.");
        if (!m_save && (m_ofn->Flags & OFN_FILEMUSTEXIST) && !info.exists())
            return refuse(shown + L"\nFile not found.\nCheck the file name and try again.");
        if (m_save && (m_ofn->Flags & OFN_OVERWRITEPROMPT) && info.exists()) {
            const std::wstring question = fileNameOf(shown) + L" already exists.\nDo you want to replace it?";
            if (MessageBoxW(m_host, question.c_str(), caption().c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
                return false;
        }
        return true;
    }

    // The name typed into the name field as the path it names: taken as it
    // stands, so that every character a file name may hold (quotes, which
    // the Qt dialog reads as a list of names, included) names that file;
    // "~/" is the home folder. Empty when nothing is typed.
    QString typedPath() const {
        const auto* edit = part<QLineEdit>("fileNameEdit");
        QString text = edit ? edit->text() : QString();
        if (text.isEmpty())
            return {};
        if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
            text = QDir::homePath() + text.mid(1);
        return QDir(m_dialog->directory()).absoluteFilePath(text);
    }

    void accept() {
        QString path = typedPath();
        if (path.isEmpty()) {
            const QStringList files = m_dialog->selectedFiles();
            if (files.isEmpty() || files.first().isEmpty())
                return;
            path = files.first();
        }
        if (QFileInfo(path).isDir()) {
            m_dialog->setDirectory(path);
            if (auto* edit = part<QLineEdit>("fileNameEdit"))
                edit->clear();
            return;
        }
        const std::wstring extension = defaultExtension();
        if (!extension.empty() && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
            path += QLatin1Char('.') + QString::fromStdWString(extension);
        if (!acceptable(path))
            return;
        m_current = path.toStdWString();
        if (notify(CDN_FILEOK) != 0)
            return;
        m_chosen = m_current;
        EndDialog(m_host, IDOK);
    }

    BOOL storeResult() {
        const std::wstring& path = m_chosen;
        if (!m_ofn->lpstrFile || path.size() + 1 > m_ofn->nMaxFile) {
            // As the dialog manager does: the size needed in the first
            // character of the buffer.
            if (m_ofn->lpstrFile && m_ofn->nMaxFile >= 1)
                m_ofn->lpstrFile[0] = static_cast<wchar_t>(std::min<std::size_t>(path.size() + 1, 0xffff));
            t_lastError = FNERR_BUFFERTOOSMALL;
            return FALSE;
        }
        std::copy(path.begin(), path.end(), m_ofn->lpstrFile);
        m_ofn->lpstrFile[path.size()] = 0;
        const std::wstring name = fileNameOf(path);
        m_ofn->nFileOffset = static_cast<WORD>(path.size() - name.size());
        const auto dot = name.find_last_of(L'.');
        m_ofn->nFileExtension = dot == std::wstring::npos ? 0 : static_cast<WORD>(m_ofn->nFileOffset + dot + 1);
        if (m_ofn->lpstrFileTitle && m_ofn->nMaxFileTitle > name.size()) {
            std::copy(name.begin(), name.end(), m_ofn->lpstrFileTitle);
            m_ofn->lpstrFileTitle[name.size()] = 0;
        }
        if (!m_filters.empty())
            m_ofn->nFilterIndex = static_cast<DWORD>(m_filterIndex);
        const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
        const std::wstring wanted = defaultExtension();
        if (!wanted.empty() && QString::fromStdWString(extension).compare(QString::fromStdWString(wanted), Qt::CaseInsensitive) != 0)
            m_ofn->Flags |= OFN_EXTENSIONDIFFERENT;
        else
            m_ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
        return TRUE;
    }

    OPENFILENAMEW* m_ofn;
    bool m_save;
    std::vector<Filter> m_filters;
    int m_filterIndex = 1;
    HWND m_host = nullptr;
    HWND m_child = nullptr;
    QPointer<HostedFileDialog> m_dialog;
    // The Qt dialog's place among the dialog's windows (see makeKeysWindow),
    // the part of it that has or last had Qt's focus, and the key filter.
    HWND m_keys = nullptr;
    QPointer<QWidget> m_part;
    std::unique_ptr<KeyRedirect> m_redirect;
    std::wstring m_current;
    std::wstring m_chosen;
    std::wstring m_defaultExtension;
    bool m_defaultExtensionSet = false;
};

BOOL runFileDialog(OPENFILENAMEW* ofn, bool save) {
    if (!ofn) {
        t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    FileDialogSession session(ofn, save);
    return session.run();
}

} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    return runFileDialog(ofn, false);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
    return runFileDialog(ofn, true);
}

DWORD CommDlgExtendedError() {
    return t_lastError;
}
