#include "Control.h"
#include "IconInternals.h"

#include "CursorApi.h"
#include "FocusCue.h"
#include "FontFace.h"
#include "GdiApi.h"
#include "GdiObject.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "MessageQueue.h"
#include "PaintApi.h"
#include "Win32.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowWidget.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <unordered_map>

namespace platform {
namespace {

std::unordered_map<HWND, std::unique_ptr<Control>>& controls() {
    static std::unordered_map<HWND, std::unique_ptr<Control>> table;
    return table;
}

// A control destroyed from inside one of its own handlers is freed once the
// outermost call into a control procedure has returned.
int procDepth = 0;
std::vector<std::unique_ptr<Control>>& graveyard() {
    static std::vector<std::unique_ptr<Control>> dead;
    return dead;
}

// The levels of Qt's event handling (MessageQueue::eventLevel) at which the
// layer replays messages to widgets, the innermost last. The filter lets an
// event through to the widget's own handling only at the level of the
// innermost replay: a loop that runs inside the replayed event's handling
// (the modal loop of a box that a replayed click opened) delivers Qt's
// events one level deeper, and what the user does there is new input. It
// goes through the queue like any other, so that a loop waiting for it
// sees it, and a window that the box disabled does not take it.
MessageQueue::ReplayLevels& replays() {
    static MessageQueue::ReplayLevels levels;
    return levels;
}

struct ReplayScope {
    ReplayScope() { replays().enter(); }
    ~ReplayScope() { replays().leave(); }
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;
};

WindowWidget* windowWidgetOf(QObject* object) {
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* ww = dynamic_cast<WindowWidget*>(o))
            return ww;
    }
    return nullptr;
}

// Turns the input events of a control's Qt widgets into layer input by
// handing them to the window widget, which posts the messages.
class InputRedirect : public QObject {
public:
    static InputRedirect& instance() {
        static InputRedirect* redirect = new InputRedirect;
        return *redirect;
    }
    void watch(QWidget* widget) {
        // A window's own widget (a child window's) makes the layer input
        // itself and keeps its focus.
        if (widget->isWindow() || dynamic_cast<WindowWidget*>(widget))
            return;
        widget->installEventFilter(this);
        widget->setFocusPolicy(Qt::NoFocus);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            watch(child);
    }

    // Also stops replayed events at the window widget of the control, and
    // watches the Qt widgets it gets later.
    void guard(QWidget* windowWidget) { windowWidget->installEventFilter(this); }

protected:
    static bool isInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            return false;
        }
        // Qt's focus stays with the window's widget (SetFocus decides which
        // control has the keys), and a line edit without Qt's focus drops its
        // selection whenever its window is activated. An edit keeps its
        // selection while the keyboard is elsewhere, and what is typed once it
        // comes back replaces the selection: the activation stops here.
        if (event->type() == QEvent::WindowActivate && qobject_cast<QLineEdit*>(object))
            return true;
        if (dynamic_cast<WindowWidget*>(object)) {
            // The window's widget turns its own events into input, and a
            // redirected copy arrives here too; only a replayed event the Qt
            // widget ignored, travelling up, must not become input again.
            return replays().here() && isInput(event->type());
        }
        if (replays().here())
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        WindowWidget* target = widget ? windowWidgetOf(widget) : nullptr;
        if (!target)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPointF p = widget->mapTo(target, me->position().toPoint());
            QMouseEvent copy(me->type(), p, me->globalPosition(), me->button(), me->buttons(),
                             me->modifiers());
            copy.setTimestamp(me->timestamp());
            QCoreApplication::sendEvent(target, &copy);
            return true;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(event);
            const QPointF p = widget->mapTo(target, we->position().toPoint());
            QWheelEvent copy(p, we->globalPosition(), we->pixelDelta(), we->angleDelta(), we->buttons(),
                             we->modifiers(), we->phase(), we->inverted());
            QCoreApplication::sendEvent(target, &copy);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            QCoreApplication::sendEvent(target, event);
            return true;
        default:
            return false;
        }
    }
};

struct KeyPair {
    UINT vk;
    Qt::Key key;
    const char* text;
};
// The keys a control reacts to as keys rather than as characters. The
// space bar is a key for buttons and lists, but its character comes with
// WM_CHAR, as every printable character does, so that what a window makes
// of WM_CHAR (screening, masks, a character sent by the program) decides
// what an edit shows.
constexpr KeyPair kReplayedKeys[] = {
    {VK_LEFT, Qt::Key_Left, ""},   {VK_RIGHT, Qt::Key_Right, ""},     {VK_UP, Qt::Key_Up, ""},
    {VK_DOWN, Qt::Key_Down, ""},   {VK_HOME, Qt::Key_Home, ""},       {VK_END, Qt::Key_End, ""},
    {VK_PRIOR, Qt::Key_PageUp, ""}, {VK_NEXT, Qt::Key_PageDown, ""},  {VK_DELETE, Qt::Key_Delete, ""},
    {VK_BACK, Qt::Key_Backspace, ""}, {VK_SPACE, Qt::Key_Space, ""}, {VK_RETURN, Qt::Key_Return, "\r"},
};

const KeyPair* replayedKey(UINT vk) {
    for (const KeyPair& k : kReplayedKeys) {
        if (k.vk == vk)
            return &k;
    }
    return nullptr;
}

Qt::KeyboardModifiers currentModifiers() {
    Qt::KeyboardModifiers m;
    if (GetKeyState(VK_SHIFT) < 0)
        m |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0)
        m |= Qt::ControlModifier;
    return m;
}

Qt::MouseButtons buttonsOf(WPARAM keys) {
    Qt::MouseButtons b;
    if (keys & MK_LBUTTON)
        b |= Qt::LeftButton;
    if (keys & MK_RBUTTON)
        b |= Qt::RightButton;
    if (keys & MK_MBUTTON)
        b |= Qt::MiddleButton;
    return b;
}

template <std::unique_ptr<Control> (*Make)(HWND)>
LRESULT controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& table = controls();
    if (msg == WM_NCCREATE && !table.count(hwnd))
        table.emplace(hwnd, Make(hwnd));
    auto it = table.find(hwnd);
    if (it == table.end())
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    ++procDepth;
    const LRESULT result = it->second->message(msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        it = table.find(hwnd);
        if (it != table.end()) {
            graveyard().push_back(std::move(it->second));
            table.erase(it);
        }
    }
    if (--procDepth == 0)
        graveyard().clear();
    return result;
}

WNDCLASSW controlClass(LPCWSTR name, WNDPROC proc, UINT style) {
    WNDCLASSW wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    return wc;
}

} // namespace

Control::~Control() {
    delete m_widget.data();
}

void Control::setWidget(QWidget* widget) {
    Window* w = findWindow(m_hwnd);
    if (!w || !w->widget) {
        delete widget;
        return;
    }
    delete m_widget.data();
    m_widget = widget;
    widget->setParent(w->widget.get());
    widget->setGeometry(w->clientRect.left, w->clientRect.top, w->clientWidth(), w->clientHeight());
    widget->setEnabled(!(w->style & WS_DISABLED));
    InputRedirect::instance().watch(widget);
    InputRedirect::instance().guard(w->widget.get());
    widget->show();
}

DWORD Control::style() const {
    return static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE));
}

int Control::id() const {
    return GetDlgCtrlID(m_hwnd);
}

HWND Control::parent() const {
    return GetParent(m_hwnd);
}

void Control::command(int code) const {
    SendMessageW(parent(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT Control::notify(NMHDR& header, UINT code) const {
    header.hwndFrom = m_hwnd;
    header.idFrom = static_cast<UINT_PTR>(id());
    header.code = code;
    return SendMessageW(parent(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void Control::scrollNotify(bool vertical, int code, int position) const {
    SendMessageW(parent(), vertical ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT Control::message(UINT msg, WPARAM wParam, LPARAM lParam) {
    return handleDefault(msg, wParam, lParam);
}

QFont Control::font() const {
    LOGFONTW lf{};
    if (!m_font || !GetObjectW(m_font, sizeof lf, &lf))
        return QApplication::font();
    const FontFace face(lf);
    QFont f(FontFace::mappedFamily(lf.lfFaceName));
    const TEXTMETRICW metrics = face.metrics();
    f.setPixelSize(std::max(1, static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading)));
    f.setWeight(lf.lfWeight >= FW_SEMIBOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    return f;
}

LRESULT Control::handleDefault(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (m_widget)
            m_widget->setFont(font());
        if (LOWORD(lParam))
            InvalidateRect(m_hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SIZE:
    case WM_MOVE:
        if (Window* w = findWindow(m_hwnd); w && m_widget)
            m_widget->setGeometry(w->clientRect.left, w->clientRect.top, w->clientWidth(),
                                  w->clientHeight());
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    case WM_ENABLE:
        if (m_widget)
            m_widget->setEnabled(wParam != 0);
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(m_hwnd, msg, wParam, lParam);
        onTextSet();
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        markFocus(m_widget, msg == WM_SETFOCUS);
        onFocus(msg == WM_SETFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return dialogCode();
    case WM_LBUTTONDOWN:
        if (takesFocusOnClick() && GetFocus() != m_hwnd)
            SetFocus(m_hwnd);
        replayInput(msg, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        // The control's own reaction first, then the default one, which
        // asks for a context menu.
        replayInput(msg, wParam, lParam);
        return IsWindow(m_hwnd) ? DefWindowProcW(m_hwnd, msg, wParam, lParam) : 0;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
        replayInput(msg, wParam, lParam);
        return 0;
    case WM_KEYUP:
        // The menu key's release asks for a context menu, as the right
        // button's does.
        replayInput(msg, wParam, lParam);
        return wParam == VK_APPS && IsWindow(m_hwnd) ? DefWindowProcW(m_hwnd, msg, wParam, lParam) : 0;
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

void Control::replayInput(UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* root = m_widget;
    if (!root)
        return;
    const ReplayScope scope;
    const QPointer<QWidget> guard(root);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: {
        const QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        QWidget* target = root->childAt(p);
        if (!target)
            target = root;
        const QPoint local = target->mapFrom(root, p);
        const QEvent::Type type = msg == WM_MOUSEMOVE                                ? QEvent::MouseMove
                                  : msg == WM_LBUTTONUP || msg == WM_RBUTTONUP       ? QEvent::MouseButtonRelease
                                  : msg == WM_LBUTTONDBLCLK                          ? QEvent::MouseButtonDblClick
                                                                                     : QEvent::MouseButtonPress;
        const Qt::MouseButton button = msg == WM_MOUSEMOVE ? Qt::NoButton
                                       : msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP ? Qt::RightButton
                                                                                      : Qt::LeftButton;
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttonsOf(wParam),
                          currentModifiers());
        QCoreApplication::sendEvent(target, &event);
        break;
    }
    case WM_MOUSEWHEEL: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(m_hwnd, &pt);
        const QPoint p(pt.x, pt.y);
        QWidget* target = root->childAt(p);
        if (!target)
            target = root;
        const QPoint local = target->mapFrom(root, p);
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(),
                          QPoint(0, GET_WHEEL_DELTA_WPARAM(wParam)), buttonsOf(wParam), currentModifiers(),
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
        break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (const KeyPair* k = replayedKey(static_cast<UINT>(wParam))) {
            QKeyEvent event(msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, k->key,
                            currentModifiers(), QString::fromLatin1(k->text));
            QCoreApplication::sendEvent(root, &event);
        }
        break;
    case WM_CHAR:
        // Control characters arrived as keys already.
        if (wParam >= 0x20 && wParam != 0x7F) {
            const QString text = QString::fromStdWString(std::wstring(1, static_cast<wchar_t>(wParam)));
            QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, currentModifiers(), text);
            QCoreApplication::sendEvent(root, &event);
        }
        break;
    default:
        break;
    }
}

void storeWindowText(HWND hwnd, const std::wstring& text) {
    if (Window* w = findWindow(hwnd))
        w->text = text;
}

// A bitmap, or an icon (BM_SETIMAGE and STM_SETICON with IMAGE_ICON).
QPixmap pixmapOfBitmap(HANDLE bitmap) {
    const GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap));
    if (!object || object->kind != GdiObject::Kind::Bitmap)
        return QPixmap::fromImage(iconImage(reinterpret_cast<HICON>(bitmap)));
    return QPixmap::fromImage(object->image);
}

Control* findControl(HWND hwnd) {
    auto it = controls().find(hwnd);
    return it == controls().end() ? nullptr : it->second.get();
}

std::vector<WNDCLASSW> controlClasses() {
    return {
        controlClass(L"Button", controlProc<makeButton>, CS_DBLCLKS),
        controlClass(L"Static", controlProc<makeStatic>, CS_DBLCLKS),
        controlClass(L"Edit", controlProc<makeEdit>, CS_DBLCLKS),
        controlClass(L"ListBox", controlProc<makeListBox>, CS_DBLCLKS),
        controlClass(L"ComboBox", controlProc<makeComboBox>, CS_DBLCLKS),
        controlClass(L"ScrollBar", controlProc<makeScrollBar>, CS_DBLCLKS),
        controlClass(L"msctls_trackbar32", controlProc<makeTrackbar>, 0),
        controlClass(L"msctls_updown32", controlProc<makeUpDown>, 0),
        controlClass(L"msctls_progress32", controlProc<makeProgress>, 0),
        controlClass(L"SysTabControl32", controlProc<makeTabControl>, CS_DBLCLKS),
        controlClass(L"SysListView32", controlProc<makeListView>, CS_DBLCLKS),
        controlClass(L"tooltips_class32", controlProc<makeTooltip>, 0),
        controlClass(L"SysAnimate32", controlProc<makeAnimate>, 0),
    };
}

} // namespace platform

namespace platform {

std::vector<HWND> groupOf(HWND control) {
    std::vector<HWND> siblings;
    for (HWND h = GetWindow(control, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT))
        siblings.push_back(h);
    const auto self = std::find(siblings.begin(), siblings.end(), control);
    if (self == siblings.end())
        return {control};
    auto first = self;
    while (first != siblings.begin() && !(GetWindowLongW(*first, GWL_STYLE) & WS_GROUP))
        --first;
    auto last = self + 1;
    while (last != siblings.end() && !(GetWindowLongW(*last, GWL_STYLE) & WS_GROUP))
        ++last;
    return {first, last};
}

} // namespace platform
