// Showing menus with Qt: the menu bar of a top-level window and the popups
// it opens, and TrackPopupMenu. Qt menus are built from the menu model each
// time they open, after the owner had WM_INITMENUPOPUP to update the model,
// so they always show the current texts and states. Owner-drawn items and
// item bitmaps drawn by the owner (HBMMENU_CALLBACK) are measured and drawn
// through WM_MEASUREITEM and WM_DRAWITEM into memory bitmaps.

#include "MenuApi.h"

#include "GdiApi.h"
#include "GdiObject.h"
#include "InputTranslation.h"
#include "LocalLoop.h"
#include "Menu.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WinControlTypes.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowWidget.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <memory>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr const char* kMenuBarName = "dravoMenuBar";

QMenuBar* menuBarOf(const Window& w) {
    return w.widget ? w.widget->findChild<QMenuBar*>(kMenuBarName, Qt::FindDirectChildrenOnly) : nullptr;
}

QString qtText(const std::wstring& text) {
    return QString::fromStdWString(text);
}

UINT selectFlags(const MenuItem& item) {
    UINT flags = item.state & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    if (item.submenu)
        flags |= MF_POPUP;
    if (item.type & MFT_OWNERDRAW)
        flags |= MF_OWNERDRAW;
    return flags | MF_HILITE;
}

// Measures an owner-drawn item or item bitmap; nothing when the owner
// gives no size.
QSize measure(HWND owner, const MenuItem& item) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = item.id;
    mis.itemData = item.data;
    mis.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) - 3);
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    if (mis.itemWidth == 0 || mis.itemHeight == 0 || mis.itemWidth > 4096 || mis.itemHeight > 4096)
        return {};
    return QSize(static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight));
}

// Lets the owner draw the item into a bitmap of the measured size, on the
// menu's colours.
QImage draw(HWND owner, const MenuItem& item, QSize size, UINT itemState) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(size.width(), size.height(), 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const bool selected = itemState & ODS_SELECTED;
    const RECT all{0, 0, size.width(), size.height()};
    FillRect(dc, &all, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : (itemState & ODS_GRAYED) ? COLOR_GRAYTEXT
                                                                                            : COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = item.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState;
    dis.hwndItem = reinterpret_cast<HWND>(item.submenu);
    dis.hDC = dc;
    dis.rcItem = all;
    dis.itemData = item.data;
    SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    SelectObject(dc, old);
    QImage image;
    if (const GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap)))
        image = object->image.copy();
    DeleteDC(dc);
    DeleteObject(bitmap);
    return image;
}

UINT baseState(const MenuItem& item) {
    UINT state = 0;
    if (item.state & (MF_GRAYED | MF_DISABLED))
        state |= ODS_GRAYED;
    if (item.state & MF_CHECKED)
        state |= ODS_CHECKED;
    return state;
}

// The item bitmap the owner draws, in the icon modes Qt shows.
QIcon callbackIcon(HWND owner, const MenuItem& item) {
    const QSize size = measure(owner, item);
    if (size.isEmpty())
        return {};
    const UINT state = baseState(item);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(draw(owner, item, size, state)),
                   (state & ODS_GRAYED) ? QIcon::Disabled : QIcon::Normal);
    if (!(state & ODS_GRAYED))
        icon.addPixmap(QPixmap::fromImage(draw(owner, item, size, state | ODS_SELECTED)), QIcon::Active);
    return icon;
}

// An item the owner draws whole: it shows the owner's picture, the
// selected one while the mouse is over it.
class OwnerDrawnItem : public QWidget {
public:
    OwnerDrawnItem(QWidgetAction* action, QImage normal, QImage selected)
        : m_action(action), m_normal(std::move(normal)), m_selected(std::move(selected)) {
        setFixedSize(m_normal.size());
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, (m_hover && !m_selected.isNull()) ? m_selected : m_normal);
    }
    void enterEvent(QEnterEvent*) override {
        m_hover = true;
        update();
        if (m_action)
            m_action->hover();
    }
    void leaveEvent(QEvent*) override {
        m_hover = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    }

private:
    QPointer<QWidgetAction> m_action;
    QImage m_normal;
    QImage m_selected;
    bool m_hover = false;
};

// The mnemonic of a menu text (the letter after a single '&'), lower
// case; null when it has none.
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;  // a literal ampersand
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// The keys of an open menu, which reach it straight from Qt, never as
// messages. The key state follows them. And a letter that names one
// submenu of a popup opens that submenu at once, its first item selected:
// Qt would open it only after a short delay, and the keys typed in that
// time would go to the parent. Alt+A, C, C typed fast must choose the item
// C of the submenu C, as the system's menu loop does with keys typed
// ahead. Letters naming commands, or several items, are left to Qt (it
// runs the one, or moves through the several).
class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* qmenu = qobject_cast<QMenu*>(watched);
        if (!qmenu || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        if (press || !key->isAutoRepeat())
            noteKeyTakenByMenu(virtualKeyOf(*key), press);
        if (!press)
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || key->text().size() != 1)
            return false;
        const QChar wanted = key->text()[0].toLower();
        QAction* match = nullptr;
        for (QAction* action : qmenu->actions()) {
            if (action->isSeparator() || !action->isVisible() || mnemonicOf(action->text()) != wanted)
                continue;
            if (match)
                return false;
            match = action;
        }
        if (!match || !match->menu() || !match->isEnabled())
            return false;
        qmenu->setActiveAction(match);
        QMenu* sub = match->menu();
        if (!sub->isVisible())
            return false;
        for (QAction* action : sub->actions()) {
            if (!action->isSeparator() && action->isVisible()) {
                if (action->isEnabled() && !action->menu())
                    sub->setActiveAction(action);
                break;
            }
        }
        return true;
    }
};

void watchMenuKeys(QMenu* qmenu) {
    qmenu->installEventFilter(new MenuKeys(qmenu));
}

void fillMenu(QMenu* qmenu, HMENU handle, HWND owner, int depth = 0);

// Updates the popup through its owner, then rebuilds the Qt menu from it.
void preparePopup(QMenu* qmenu, HMENU handle, HWND owner, int index, bool notify) {
    if (notify)
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(index, FALSE));
    fillMenu(qmenu, handle, owner);
}

QAction* commandAction(QMenu* qmenu, HMENU handle, HWND owner, const MenuItem& item, bool checkOrBitmap) {
    QAction* action;
    if (item.type & MFT_OWNERDRAW) {
        const QSize size = measure(owner, item);
        auto* widgetAction = new QWidgetAction(qmenu);
        if (!size.isEmpty()) {
            const UINT state = baseState(item);
            widgetAction->setDefaultWidget(new OwnerDrawnItem(widgetAction, draw(owner, item, size, state),
                                                              (state & ODS_GRAYED)
                                                                  ? QImage()
                                                                  : draw(owner, item, size, state | ODS_SELECTED)));
        }
        action = widgetAction;
        qmenu->addAction(action);
    } else {
        action = qmenu->addAction(qtText(item.text));
        const bool checked = item.state & MF_CHECKED;
        if (item.bitmap == HBMMENU_CALLBACK && !(checked && checkOrBitmap))
            action->setIcon(callbackIcon(owner, item));
    }
    action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
    if (item.state & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    action->setData(item.id);
    const UINT id = item.id;
    const UINT flags = selectFlags(item);
    QObject::connect(action, &QAction::hovered, qmenu, [owner, handle, id, flags] {
        SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(handle));
    });
    return action;
}

void fillMenu(QMenu* qmenu, HMENU handle, HWND owner, int depth) {
    qmenu->clear();
    const Menu* menu = findMenu(handle);
    // A menu inserted into itself must not be shown for ever.
    if (!menu || depth > 16)
        return;
    const bool checkOrBitmap = menu->style & MNS_CHECKORBMP;
    // Copied: the owner's handlers may change the menu while it is built.
    const std::vector<MenuItem> items = menu->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.type & MFT_SEPARATOR) {
            qmenu->addSeparator();
        } else if (item.submenu) {
            QMenu* sub = qmenu->addMenu(qtText(item.text));
            sub->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
            watchMenuKeys(sub);
            const HMENU subHandle = item.submenu;
            const int index = static_cast<int>(i);
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subHandle, owner, index] {
                preparePopup(sub, subHandle, owner, index, true);
            });
            // Qt shows a submenu only when it has actions; the real ones
            // are made when it opens.
            fillMenu(sub, subHandle, owner, depth + 1);
        } else {
            commandAction(qmenu, handle, owner, item, checkOrBitmap);
        }
    }
}

void menuClosed(HWND owner) {
    SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

void connectCommands(QMenu* qmenu, HWND owner) {
    QObject::connect(qmenu, &QMenu::triggered, qmenu, [owner](QAction* action) {
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(action->data().toUInt(), 0), 0);
    });
}

void rebuildMenuBar(Window& w) {
    QMenuBar* bar = menuBarOf(w);
    const Menu* menu = findMenu(w.menu);
    if (!bar || !menu)
        return;
    bar->clear();
    const HWND owner = w.handle;
    const HMENU barHandle = w.menu;
    const std::vector<MenuItem> items = menu->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.type & MFT_SEPARATOR)
            continue;
        if (!item.submenu) {
            QAction* action = bar->addAction(qtText(item.text));
            action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [owner, id] {
                PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
            continue;
        }
        QMenu* popup = bar->addMenu(qtText(item.text));
        popup->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        watchMenuKeys(popup);
        const HMENU handle = item.submenu;
        const int index = static_cast<int>(i);
        QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, handle, owner, barHandle, index] {
            SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(barHandle), 0);
            preparePopup(popup, handle, owner, index, true);
        });
        QObject::connect(popup, &QMenu::aboutToHide, popup, [owner] { menuClosed(owner); });
        connectCommands(popup, owner);
        fillMenu(popup, handle, owner);
    }
}

} // namespace

void attachMenuBar(HWND hwnd, HMENU menu) {
    Window* w = findWindow(hwnd);
    Menu* m = findMenu(menu);
    if (!w || !m)
        return;
    m->window = hwnd;
    if (!w->widget)
        return;
    QMenuBar* bar = menuBarOf(*w);
    if (!bar) {
        bar = new QMenuBar(w->widget.get());
        bar->setObjectName(kMenuBarName);
        // Keys reach the window as messages first: the program's
        // accelerators come before the menu bar's own shortcuts.
        bar->setNativeMenuBar(false);
    }
    placeMenuBar(*w);
    rebuildMenuBar(*w);
    bar->show();
}

void detachMenuBar(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!w)
        return;
    if (Menu* m = findMenu(w->menu); m && m->window == hwnd)
        m->window = nullptr;
    if (QMenuBar* bar = menuBarOf(*w))
        delete bar;
}

void placeMenuBar(Window& w) {
    if (QMenuBar* bar = menuBarOf(w)) {
        const int height = GetSystemMetrics(SM_CYMENU);
        bar->setGeometry(w.clientRect.left, w.clientRect.top - height, w.clientWidth(), height);
    }
}

bool openMenuByMnemonic(HWND hwnd, wchar_t key) {
    Window* w = findWindow(hwnd);
    QMenuBar* bar = w ? menuBarOf(*w) : nullptr;
    if (!bar)
        return false;
    const QChar wanted = QChar(static_cast<char16_t>(key)).toLower();
    for (QAction* action : bar->actions()) {
        if (mnemonicOf(action->text()) == wanted && action->isEnabled()) {
            bar->setActiveAction(action);
            // Keys typed right after Alt+letter reached the window before
            // the menu showed: the menu takes them now, one by one, each
            // going to the menu that the one before left open, until one
            // closes the menus. (The release of Alt goes with them.)
            MSG msg;
            while (qobject_cast<QMenu*>(QApplication::activePopupWidget()) &&
                   PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) &&
                   (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR ||
                    msg.message == WM_SYSKEYUP)) {
                PeekMessageW(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
                if (msg.message == WM_SYSKEYUP)
                    continue;
                // A letter's character comes next, at the head of the queue.
                TranslateMessage(&msg);
                if (const std::unique_ptr<QKeyEvent> event = qtKeyOf(msg.message, msg.wParam))
                    QCoreApplication::sendEvent(QApplication::activePopupWidget(), event.get());
            }
            return true;
        }
    }
    return false;
}

void menuChanged(HMENU handle) {
    const Menu* menu = findMenu(handle);
    if (!menu || !menu->window)
        return;
    if (Window* w = findWindow(menu->window); w && w->menu == handle)
        rebuildMenuBar(*w);
}

} // namespace platform

HMENU GetMenu(HWND hwnd) {
    const platform::Window* w = platform::findWindow(hwnd);
    return w && !w->isChild() ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    platform::Window* w = platform::findWindow(hwnd);
    if (!w || w->isChild() || (menu && !platform::findMenu(menu)))
        return FALSE;
    platform::detachMenuBar(hwnd);
    w->menu = menu;
    if (menu)
        platform::attachMenuBar(hwnd, menu);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    platform::Window* w = platform::findWindow(hwnd);
    if (!w)
        return nullptr;
    if (revert) {
        DestroyMenu(std::exchange(w->systemMenu, nullptr));
        return nullptr;
    }
    if (!w->systemMenu) {
        w->systemMenu = CreatePopupMenu();
        AppendMenuW(w->systemMenu, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
    }
    return w->systemMenu;
}

BOOL DrawMenuBar(HWND hwnd) {
    platform::Window* w = platform::findWindow(hwnd);
    if (!w || !w->menu)
        return FALSE;
    platform::rebuildMenuBar(*w);
    return TRUE;
}

namespace platform {
namespace {

// The context menus running their loops now, with their owners.
std::vector<std::pair<HWND, QPointer<QMenu>>>& trackedMenus() {
    static std::vector<std::pair<HWND, QPointer<QMenu>>> menus;
    return menus;
}

} // namespace

void closePopupMenusOf(HWND owner) {
    for (auto& [hwnd, menu] : trackedMenus())
        if (hwnd == owner && menu)
            menu->close();
}

} // namespace platform

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
    platform::Window* w = platform::findWindow(owner);
    if (!w || !w->widget || !platform::findMenu(menu))
        return FALSE;
    // No Qt parent: the owner may be destroyed while the menu runs its loop.
    QMenu qmenu;
    platform::watchMenuKeys(&qmenu);
    platform::preparePopup(&qmenu, menu, owner, 0, !(flags & TPM_NONOTIFY));
    const QSize size = qmenu.sizeHint();
    QPoint at(x, y);
    if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    auto& tracked = platform::trackedMenus();
    tracked.emplace_back(owner, QPointer<QMenu>(&qmenu));
    QAction* chosen = nullptr;
    {
        platform::LocalLoop loop("a context menu", owner, [&qmenu] { qmenu.close(); });
        chosen = qmenu.exec(at);
    }
    std::erase_if(tracked, [&](const auto& entry) { return entry.second == &qmenu || !entry.second; });
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    if (!(flags & TPM_NONOTIFY) && IsWindow(owner))
        platform::menuClosed(owner);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (!chosen)
        return FALSE;
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
