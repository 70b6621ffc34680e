#include "WindowApi.h"

#include "Win32.h"
#include "DesktopX11.h"
#include "DeviceContext.h"
#include "HandlerFailure.h"
#include "InputApi.h"
#include "InputTranslation.h"
#include "MenuApi.h"
#include "MessageApi.h"
#include "MessageQueue.h"
#include "PaintApi.h"
#include "ScreenLayout.h"
#include "WindowInternals.h"
#include "WindowManager.h"
#include "WindowWidget.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using platform::Window;
using platform::WindowManager;

namespace platform {

Window* findWindow(HWND hwnd) {
    return WindowManager::instance().find(hwnd);
}

namespace {

std::vector<MouseObserver>& mouseObservers() {
    static std::vector<MouseObserver> observers;
    return observers;
}

} // namespace

void addMouseObserver(MouseObserver observer) {
    if (std::find(mouseObservers().begin(), mouseObservers().end(), observer) == mouseObservers().end())
        mouseObservers().push_back(observer);
}

LRESULT sendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(hwnd);
    if (!w || !w->wndProc)
        return 0;
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
        for (MouseObserver observer : mouseObservers())
            observer(hwnd, message, wParam, lParam);
        // An observer's reaction may have destroyed the window.
        if ((w = findWindow(hwnd)) == nullptr)
            return 0;
    }
    // A handler's exception ends its own message, not the caller's: the
    // sender, perhaps in the middle of a job, gets 0 and goes on.
    try {
        return CallWindowProcW(w->wndProc, hwnd, message, wParam, lParam);
    } catch (...) {
        const MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
        reportHandlerFailure(&msg);
        return 0;
    }
}

RECT nonClientInsets(DWORD style, DWORD exStyle, bool menuBar) {
    RECT insets{0, 0, 0, 0};
    const bool topLevel = !(style & WS_CHILD);
    const int menuHeight = topLevel && menuBar ? GetSystemMetrics(SM_CYMENU) : 0;
    if (topLevel && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME))) {
        insets.top = menuHeight;
        return insets;
    }
    int border = 0;
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_DLGFRAME)
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        border += GetSystemMetrics(SM_CXBORDER);
    insets = {border, border, border, border};
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    insets.top += menuHeight;
    return insets;
}

QWidget* windowWidget(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w ? w->widget.get() : nullptr;
}

bool activatable(HWND top) {
    const Window* w = findWindow(top);
    return w && (w->isChild() || !(w->exStyle & WS_EX_NOACTIVATE));
}

HWND activationReturnsTo(HWND owner, HWND askedFrom) {
    if (owner && askedFrom && askedFrom != owner && IsWindow(askedFrom) && IsWindowVisible(askedFrom) &&
        IsWindowEnabled(askedFrom) && GetAncestor(askedFrom, GA_ROOT) == askedFrom &&
        GetAncestor(askedFrom, GA_ROOTOWNER) == GetAncestor(owner, GA_ROOTOWNER))
        return askedFrom;
    return owner;
}

POINT widgetToScreen(const Window& w, int x, int y) {
    const POINT origin = WindowManager::instance().windowOrigin(w);
    return POINT{origin.x + x, origin.y + y};
}

} // namespace platform

namespace {

constexpr int kMaxImageSide = 16384;
constexpr int kDefaultX = 100;
constexpr int kDefaultY = 100;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

WindowManager& manager() {
    return WindowManager::instance();
}

bool isTopLevelFramedByDesktop(DWORD style) {
    return !(style & WS_CHILD) && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME));
}

// The widget rectangle that shows the window: relative to the parent's
// widget (whose image includes its non-client area) or on the screen.
QRect widgetGeometry(const Window& w) {
    QRect r(w.windowRect.left, w.windowRect.top, std::max(0, w.windowWidth()),
            std::max(0, w.windowHeight()));
    if (w.isChild()) {
        if (const Window* parent = manager().find(w.parent))
            r.translate(parent->clientRect.left, parent->clientRect.top);
    }
    return r;
}

// Whether the widget of a window shows. An owned tool window (a floating
// bar's frame, a tool dialog) shows only once its owner does: the desktop's
// window manager takes a window mapped before its owner for one of its own,
// and then stacks the owner over it whenever the owner is raised.
bool shownOnDesktop(const Window& w) {
    if (!(w.style & WS_VISIBLE))
        return false;
    if (w.isChild() || !(w.exStyle & WS_EX_TOOLWINDOW))
        return true;
    const Window* owner = manager().find(w.parent);
    return !owner || (owner->style & WS_VISIBLE);
}

void syncWidget(Window& w) {
    if (!w.widget)
        return;
    w.widget->syncing = true;
    const QRect geometry = widgetGeometry(w);
    // A top-level window that the desktop may not size keeps the size of
    // its window as the widget's least and greatest: the window manager
    // then offers neither sizing nor maximising for it.
    if (!w.isChild()) {
        if (platform::sizableByDesktop(w)) {
            const QSize unlimited(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            if (w.widget->minimumSize() != QSize(0, 0) || w.widget->maximumSize() != unlimited) {
                w.widget->setMinimumSize(0, 0);
                w.widget->setMaximumSize(unlimited);
            }
        } else if (w.widget->minimumSize() != geometry.size() || w.widget->maximumSize() != geometry.size()) {
            w.widget->setFixedSize(geometry.size());
        }
    }
    w.widget->setGeometry(geometry);
    // What lies on the widget at the client rectangle follows it here, after
    // every change of the window's rectangle: a resize by the desktop (the
    // maximised first start) reaches the widget before the window has its
    // new client rectangle.
    w.widget->placeClientSurface(QRect(w.clientRect.left, w.clientRect.top, w.clientWidth(), w.clientHeight()));
    if (w.menu)
        platform::placeMenuBar(w);
    const bool wasShown = w.widget->isVisible();
    w.widget->setVisible(shownOnDesktop(w));
    // A window that was made the active one before it showed (a dialog
    // activates itself while it is created) asks the desktop for the
    // keyboard once it is mapped: the window manager gives it to a new
    // window of its own accord only for some kinds of windows (not to one
    // that offers no minimise, see offerNoMinimize).
    if (!wasShown && w.widget->isVisible() && !w.isChild() && manager().active == w.handle) {
        platform::askDesktopForWindow(w.handle);
    }
    w.widget->syncing = false;
}

// The owned tool windows that waited for their owner to show (see
// shownOnDesktop) come up after it.
void showOwnedToolWindows(const Window& owner) {
    const std::vector<HWND> owned = owner.owned;
    for (HWND h : owned)
        if (Window* w = manager().find(h); w && (w->exStyle & WS_EX_TOOLWINDOW) && w->widget &&
                                           w->widget->isVisible() != shownOnDesktop(*w))
            syncWidget(*w);
}

void syncChildWidgets(Window& w) {
    for (HWND child : w.children) {
        if (Window* c = manager().find(child))
            syncWidget(*c);
    }
}

// Keeps the widget stacking order equal to the window list's z-order.
void restack(const std::vector<HWND>& zOrder) {
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it) {
        if (Window* w = manager().find(*it); w && w->widget)
            w->widget->raise();
    }
}

void resizeImage(Window& w) {
    const int width = std::clamp(w.windowWidth(), 1, kMaxImageSide);
    const int height = std::clamp(w.windowHeight(), 1, kMaxImageSide);
    if (w.image.width() == width && w.image.height() == height)
        return;
    QImage image(width, height, QImage::Format_RGB32);
    // The old content where it still fits, white elsewhere; each pixel is
    // written once, since a frame's windows are resized many times while
    // its bars are laid out.
    const int copyW = w.image.isNull() ? 0 : std::min(width, w.image.width());
    const int copyH = w.image.isNull() ? 0 : std::min(height, w.image.height());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const int kept = y < copyH ? copyW : 0;
        if (kept > 0)
            std::memcpy(row, w.image.constScanLine(y), std::size_t(kept) * 4);
        std::fill(row + kept, row + width, 0xFFFFFFFFu);
    }
    w.image = std::move(image);
}

// Asks the window for its client area (WM_NCCALCSIZE) inside its window
// rectangle; both in the parent's client coordinates.
void recalcClientRect(HWND hwnd, bool calcValidRects, const RECT& oldWindow, const RECT& oldClient) {
    Window* w = manager().find(hwnd);
    if (!w)
        return;
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = w->windowRect;
    params.rgrc[1] = oldWindow;
    params.rgrc[2] = oldClient;
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.x = w->windowRect.left;
    pos.y = w->windowRect.top;
    pos.cx = w->windowWidth();
    pos.cy = w->windowHeight();
    params.lppos = &pos;
    SendMessageW(hwnd, WM_NCCALCSIZE, calcValidRects ? TRUE : FALSE,
                 reinterpret_cast<LPARAM>(calcValidRects ? static_cast<void*>(&params)
                                                         : static_cast<void*>(&params.rgrc[0])));
    w = manager().find(hwnd);
    if (!w)
        return;
    // A procedure may answer anything: keep the client area inside the window.
    RECT client = params.rgrc[0];
    client.left = std::clamp(client.left, w->windowRect.left, w->windowRect.right);
    client.right = std::clamp(client.right, client.left, w->windowRect.right);
    client.top = std::clamp(client.top, w->windowRect.top, w->windowRect.bottom);
    client.bottom = std::clamp(client.bottom, client.top, w->windowRect.bottom);
    w->clientRect = {client.left - w->windowRect.left, client.top - w->windowRect.top,
                     client.right - w->windowRect.left, client.bottom - w->windowRect.top};
}

RECT clientInParent(const Window& w) {
    return {w.windowRect.left + w.clientRect.left, w.windowRect.top + w.clientRect.top,
            w.windowRect.left + w.clientRect.right, w.windowRect.top + w.clientRect.bottom};
}

std::vector<HWND>* siblingList(const Window& w) {
    if (w.isChild()) {
        Window* parent = manager().find(w.parent);
        return parent ? &parent->children : nullptr;
    }
    return &manager().topLevels;
}

void unlink(Window& w) {
    if (std::vector<HWND>* siblings = siblingList(w))
        std::erase(*siblings, w.handle);
    if (!w.isChild()) {
        if (Window* owner = manager().find(w.parent))
            std::erase(owner->owned, w.handle);
    }
}

void link(Window& w) {
    if (w.isChild()) {
        // New children go to the bottom of the z-order, so that the first
        // child created is the first one GetWindow(GW_CHILD) finds.
        if (Window* parent = manager().find(w.parent))
            parent->children.push_back(w.handle);
    } else {
        manager().topLevels.insert(manager().topLevels.begin(), w.handle);
        if (Window* owner = manager().find(w.parent))
            owner->owned.push_back(w.handle);
    }
}

Qt::WindowFlags widgetFlags(const Window& w) {
    if (w.isChild())
        return Qt::Widget;
    Qt::WindowFlags flags = Qt::Window;
    if (w.exStyle & WS_EX_TOOLWINDOW) {
        flags = Qt::Tool;
    } else if (manager().find(w.parent)) {
        // An owned window stays above its owner. The desktop's window
        // manager learns of the owner only for a dialog: as a plain window a
        // message box went behind the main window it blocks at a click on
        // that window, and the program looked frozen.
        flags = Qt::Dialog;
    }
    if (!isTopLevelFramedByDesktop(w.style)) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // The title bar's buttons are those the style asks for: a dialog
        // has no minimize or maximize button.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (w.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (w.style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (w.style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (w.exStyle & WS_EX_NOACTIVATE) {
        flags |= Qt::WindowDoesNotAcceptFocus;
        // A window that is never activated (a drop-down list, a tip) lies
        // exactly where the program puts it, above the others, without the
        // desktop's window manager placing or focusing it.
        if (!isTopLevelFramedByDesktop(w.style))
            flags |= Qt::X11BypassWindowManagerHint;
    }
    if (w.exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

QWidget* widgetParent(const Window& w) {
    // An owned window's widget is a transient child of its owner's widget;
    // owned windows are destroyed before their owner, so Qt never deletes
    // a widget the table still holds.
    Window* parent = manager().find(w.parent);
    return parent ? parent->widget.get() : nullptr;
}

void makeWidget(Window& w) {
    if (!qApp)
        return;
    w.widget = std::make_unique<platform::WindowWidget>(w.handle, widgetParent(w), widgetFlags(w));
    syncWidget(w);
}

void sendSizeAndMove(HWND hwnd) {
    Window* w = manager().find(hwnd);
    if (!w)
        return;
    const RECT client = clientInParent(*w);
    const UINT kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
    SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(w->clientWidth(), w->clientHeight()));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
}

bool isInTree(HWND root, HWND hwnd) {
    for (Window* w = manager().find(hwnd); w; w = w->isChild() ? manager().find(w->parent) : nullptr) {
        if (w->handle == root)
            return true;
    }
    return false;
}

void sendDestroy(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    Window* w = manager().find(hwnd);
    if (!w)
        return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (Window* c = manager().find(child); c && !c->destroying) {
            c->destroying = true;
            sendDestroy(child);
        }
    }
}

void freeWindow(HWND hwnd) {
    Window* w = manager().find(hwnd);
    if (!w)
        return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children)
        freeWindow(child);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    w = manager().find(hwnd);
    if (!w)
        return;
    unlink(*w);
    platform::destroyDc(w->ownDc);
    // A window's menu goes with it.
    if (w->menu) {
        const HMENU menu = w->menu;
        platform::detachMenuBar(hwnd);
        DestroyMenu(menu);
    }
    DestroyMenu(std::exchange(w->systemMenu, nullptr));
    platform::closePopupMenusOf(hwnd);
    if (w->windowClass)
        --w->windowClass->windowCount;
    platform::forgetWindowState(hwnd);
    platform::MessageQueue::instance().forgetWindow(hwnd);
    std::unique_ptr<Window> gone = manager().remove(hwnd);
    // Children have gone already, so the widget has no child widget left
    // that the table still owns. A widget whose event handler is running
    // (further up this call stack) goes once the handler has returned.
    if (gone->widget && gone->widget->handlingEvent()) {
        platform::WindowWidget* widget = gone->widget.release();
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

HWND topLevelOf(HWND hwnd) {
    Window* w = manager().find(hwnd);
    while (w && w->isChild()) {
        Window* parent = manager().find(w->parent);
        if (!parent)
            break;
        w = parent;
    }
    return w ? w->handle : nullptr;
}

} // namespace

namespace platform {

bool sizableByDesktop(const Window& w) {
    return isTopLevelFramedByDesktop(w.style) && (w.style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
}

void restoreWidgetGeometry(HWND hwnd) {
    if (Window* w = manager().find(hwnd); w && !w->isChild())
        syncWidget(*w);
}

} // namespace platform

ATOM RegisterClassW(const WNDCLASSW* wc) {
    return wc ? manager().registerClass(*wc) : 0;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    return manager().unregisterClass(className) ? TRUE : FALSE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc) {
    const platform::WindowClass* found = manager().findClass(className);
    if (!found || !wc)
        return FALSE;
    *wc = found->data;
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
    Window* w = manager().find(hwnd);
    if (!w || !w->windowClass || !buffer || maxCount <= 0)
        return 0;
    const std::wstring& name = w->windowClass->name;
    const int n = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
    std::wmemcpy(buffer, name.data(), std::size_t(n));
    buffer[n] = 0;
    return n;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    platform::WindowClass* wc = manager().findClass(className);
    if (!wc)
        return nullptr;
    if ((style & WS_CHILD) && !manager().find(parent))
        return nullptr;
    if (!(style & WS_CHILD) && parent) {
        // A top-level window is owned by the top-level window of the given one.
        parent = topLevelOf(parent);
        if (!parent)
            return nullptr;
    }
    if (!(style & WS_CHILD)) {
        if (x == CW_USEDEFAULT) {
            x = kDefaultX;
            y = kDefaultY;
        }
        if (width == CW_USEDEFAULT) {
            // Three quarters of the desktop, as the system would give a new
            // main window, but never less than the old fixed size.
            const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
            const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
            width = std::max(kDefaultWidth, screenWidth * 3 / 4);
            height = std::max(kDefaultHeight, screenHeight * 3 / 4);
            if (screenWidth > 0 && x + width > screenWidth)
                x = std::max(0, screenWidth - width);
            if (screenHeight > 0 && y + height > screenHeight)
                y = std::max(0, screenHeight - height);
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto window = std::make_unique<Window>();
    window->windowClass = wc;
    window->wndProc = wc->data.lpfnWndProc;
    window->style = style & ~DWORD(WS_VISIBLE);
    window->exStyle = exStyle;
    window->id = (style & WS_CHILD) ? static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
    window->menu = (style & WS_CHILD) || !IsMenu(menu) ? nullptr : menu;
    window->parent = parent;
    window->instance = instance;
    window->windowRect = {x, y, x + width, y + height};
    window->clientRect = {0, 0, width, height};
    window->extraBytes.assign(std::size_t(std::max(wc->data.cbWndExtra, 0)), 0);
    ++wc->windowCount;
    const HWND hwnd = manager().insert(std::move(window));
    Window* w = manager().find(hwnd);
    link(*w);
    resizeImage(*w);
    makeWidget(*w);
    if (w->menu)
        platform::attachMenuBar(hwnd, w->menu);
    manager().runCreateHook(hwnd);

    CREATESTRUCTW cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        freeWindow(hwnd);
        return nullptr;
    }
    if (!manager().find(hwnd))
        return nullptr;
    const RECT none{};
    recalcClientRect(hwnd, false, none, none);
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    w = manager().find(hwnd);
    if (!w)
        return nullptr;
    resizeImage(*w);
    syncWidget(*w);
    platform::requestNonClientPaint(*w);
    platform::invalidateWholeClient(*w, true);
    sendSizeAndMove(hwnd);
    w = manager().find(hwnd);
    if (w && w->isChild() && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(w->id)),
                     reinterpret_cast<LPARAM>(hwnd));
    if (!manager().find(hwnd))
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return manager().find(hwnd) ? hwnd : nullptr;
}

namespace {

bool canTakeActivation(const Window* w) {
    return w && !w->isChild() && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           platform::activatable(w->handle);
}

// When the active window goes away, its owner takes the activation (and
// with it the keyboard), or the window it was activated from, as
// platform::activationReturnsTo chooses; a window without an owner that can
// take it hands the activation to the topmost top-level window that can.
// Otherwise the keyboard would go nowhere until the user clicked a window.
void activateOwner(HWND owner) {
    if (canTakeActivation(owner ? manager().find(owner) : nullptr)) {
        SetActiveWindow(owner);
        return;
    }
    const std::vector<HWND> windows = manager().topLevels;
    for (HWND next : windows) {
        if (canTakeActivation(manager().find(next))) {
            SetActiveWindow(next);
            return;
        }
    }
}

} // namespace

BOOL DestroyWindow(HWND hwnd) {
    Window* w = manager().find(hwnd);
    if (!w || w->destroying)
        return FALSE;
    w->destroying = true;
    if (w->isChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, LOWORD(w->id)),
                     reinterpret_cast<LPARAM>(hwnd));
    if ((w = manager().find(hwnd)) == nullptr)
        return TRUE;
    const std::vector<HWND> owned = w->owned;
    for (HWND o : owned)
        DestroyWindow(o);
    // An active window that has the desktop's keyboard hands it on before
    // it is unmapped: otherwise the window manager gives it to whichever
    // window it likes, which the layer would then follow.
    if ((w = manager().find(hwnd)) != nullptr && !w->isChild() && manager().active == hwnd && w->widget &&
        w->widget->isActiveWindow()) {
        const Window* next = manager().find(platform::activationReturnsTo(w->parent, w->activatedFrom));
        if (canTakeActivation(next) && next->widget)
            platform::giveDesktopKeyboardTo(next->widget.get());
    }
    if ((w = manager().find(hwnd)) != nullptr && (w->style & WS_VISIBLE))
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (isInTree(hwnd, manager().capture))
        ReleaseCapture();
    if (isInTree(hwnd, manager().focus))
        SetFocus(nullptr);
    const bool wasActive = manager().active == hwnd;
    const Window* gone = manager().find(hwnd);
    const HWND owner = gone && !gone->isChild() ? gone->parent : nullptr;
    const HWND activatedFrom = gone && !gone->isChild() ? gone->activatedFrom : nullptr;
    if (wasActive)
        manager().active = nullptr;
    if (manager().find(hwnd))
        sendDestroy(hwnd);
    freeWindow(hwnd);
    // A progress window that a tool window's command showed (owned by the
    // main window) gives the keyboard back to the tool window; the window
    // may have enabled it again as it went.
    if (wasActive)
        activateOwner(platform::activationReturnsTo(owner, activatedFrom));
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return manager().find(hwnd) || hwnd == GetDesktopWindow() ? TRUE : FALSE;
}

namespace {

bool desktopRect(HWND hwnd, RECT* rect) {
    if (hwnd != GetDesktopWindow() || !rect)
        return false;
    *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return true;
}

} // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (desktopRect(hwnd, rect))
        return TRUE;
    Window* w = manager().find(hwnd);
    if (!w || !rect)
        return FALSE;
    const POINT origin = manager().windowOrigin(*w);
    *rect = {origin.x, origin.y, origin.x + w->windowWidth(), origin.y + w->windowHeight()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (desktopRect(hwnd, rect))
        return TRUE;
    Window* w = manager().find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = {0, 0, w->clientWidth(), w->clientHeight()};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// Moves the windows a top-level window owns, and theirs, just in front of
// it, in their order among themselves: an owned window is never behind its
// owner, wherever the owner goes.
void liftOwned(std::vector<HWND>& tops, HWND owner) {
    const Window* w = manager().find(owner);
    if (!w || w->owned.empty())
        return;
    std::vector<HWND> owned;
    for (HWND h : tops) {
        if (std::find(w->owned.begin(), w->owned.end(), h) != w->owned.end())
            owned.push_back(h);
    }
    for (HWND h : owned)
        std::erase(tops, h);
    tops.insert(std::find(tops.begin(), tops.end(), owner), owned.begin(), owned.end());
    for (HWND h : owned)
        liftOwned(tops, h);
}

void reorder(Window& w, HWND insertAfter) {
    std::vector<HWND>* siblings = siblingList(w);
    if (!siblings)
        return;
    std::erase(*siblings, w.handle);
    auto position = siblings->begin();
    if (insertAfter == HWND_BOTTOM) {
        position = siblings->end();
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        auto after = std::find(siblings->begin(), siblings->end(), insertAfter);
        position = after == siblings->end() ? siblings->begin() : after + 1;
    }
    if (!w.isChild()) {
        // Not behind its owner.
        const auto owner = std::find(siblings->begin(), siblings->end(), w.parent);
        if (owner != siblings->end() && owner < position)
            position = owner;
    }
    siblings->insert(position, w.handle);
    if (!w.isChild())
        liftOwned(*siblings, w.handle);
    restack(*siblings);
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = manager().find(hwnd);
    if (!w)
        return FALSE;
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    pos.x = (flags & SWP_NOMOVE) ? w->windowRect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? w->windowRect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? w->windowWidth() : std::max(cx, 0);
    pos.cy = (flags & SWP_NOSIZE) ? w->windowHeight() : std::max(cy, 0);
    pos.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if ((w = manager().find(hwnd)) == nullptr)
            return FALSE;
    }
    flags = pos.flags;
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    const RECT oldWindow = w->windowRect;
    const RECT oldClient = clientInParent(*w);
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool sized = pos.cx != w->windowWidth() || pos.cy != w->windowHeight();
    w->windowRect = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (sized || (flags & SWP_FRAMECHANGED)) {
        recalcClientRect(hwnd, true, oldWindow, oldClient);
        if ((w = manager().find(hwnd)) == nullptr)
            return FALSE;
        platform::requestNonClientPaint(*w);
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~DWORD(WS_VISIBLE);
    if (!(flags & SWP_NOZORDER)) {
        reorder(*w, insertAfter);
        // Only a pop-up or overlapped window stays above the others.
        if (!w->isChild() && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
            const DWORD exStyle = insertAfter == HWND_TOPMOST ? w->exStyle | WS_EX_TOPMOST
                                                              : w->exStyle & ~DWORD(WS_EX_TOPMOST);
            if (exStyle != w->exStyle) {
                w->exStyle = exStyle;
                if (w->widget) {
                    w->widget->syncing = true;
                    w->widget->setWindowFlags(widgetFlags(*w));
                    w->widget->syncing = false;
                }
            }
        }
    }

    const RECT newClient = clientInParent(*w);
    if (newClient.right - newClient.left == oldClient.right - oldClient.left &&
        newClient.bottom - newClient.top == oldClient.bottom - oldClient.top)
        pos.flags |= SWP_NOCLIENTSIZE;
    if (newClient.left == oldClient.left && newClient.top == oldClient.top)
        pos.flags |= SWP_NOCLIENTMOVE;

    resizeImage(*w);
    syncWidget(*w);
    syncChildWidgets(*w);
    // The backing image keeps its pixels where they are in the window: a
    // client area that moved inside its window (a frame change that took
    // or gave room, such as a bar's caption band) shows nothing of what it
    // held, and is painted again whole.
    const bool clientShifted = w->clientRect.left != oldClient.left - oldWindow.left ||
                               w->clientRect.top != oldClient.top - oldWindow.top;
    if (clientShifted && !(flags & SWP_NOREDRAW)) {
        platform::invalidateWholeClient(*w, true);
    } else if (!(pos.flags & SWP_NOCLIENTSIZE) && !(flags & SWP_NOREDRAW)) {
        const UINT classStyle = w->windowClass ? w->windowClass->data.style : 0;
        const int oldW = oldClient.right - oldClient.left;
        const int oldH = oldClient.bottom - oldClient.top;
        if (((classStyle & CS_HREDRAW) && oldW != w->clientWidth()) ||
            ((classStyle & CS_VREDRAW) && oldH != w->clientHeight())) {
            platform::invalidateWholeClient(*w, true);
        } else {
            QRegion exposed(0, 0, w->clientWidth(), w->clientHeight());
            exposed -= QRegion(0, 0, oldW, oldH);
            platform::invalidateWindow(*w, exposed, true);
        }
    }
    if (!wasVisible && (w->style & WS_VISIBLE)) {
        platform::requestNonClientPaint(*w);
        platform::invalidateWholeClient(*w, true);
        if (!w->isChild())
            showOwnedToolWindows(*w);
    }
    // What a child no longer covers is the parent's to paint again.
    if (wasVisible && w->isChild() && !(flags & SWP_NOREDRAW)) {
        if (Window* parent = manager().find(w->parent)) {
            QRegion uncovered(oldWindow.left, oldWindow.top, oldWindow.right - oldWindow.left,
                              oldWindow.bottom - oldWindow.top);
            if (w->style & WS_VISIBLE)
                uncovered -= QRegion(w->windowRect.left, w->windowRect.top, w->windowWidth(), w->windowHeight());
            platform::invalidateWindow(*parent, uncovered, true);
        }
    }

    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = manager().find(hwnd);
    if (!w || !point)
        return FALSE;
    const POINT origin = manager().clientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = manager().find(hwnd);
    if (!w || !point)
        return FALSE;
    const POINT origin = manager().clientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT fromOrigin{0, 0};
    POINT toOrigin{0, 0};
    if (from) {
        Window* w = manager().find(from);
        if (!w)
            return 0;
        fromOrigin = manager().clientOrigin(*w);
    }
    if (to) {
        Window* w = manager().find(to);
        if (!w)
            return 0;
        toOrigin = manager().clientOrigin(*w);
    }
    const int dx = fromOrigin.x - toOrigin.x;
    const int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect)
        return FALSE;
    const RECT insets = platform::nonClientInsets(style, exStyle, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    Window* w = manager().find(hwnd);
    if (!w)
        return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool show = cmdShow != SW_HIDE;
    const bool wasNormal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    if (wasNormal)
        w->normalRect = w->windowRect;
    if (cmdShow == SW_MAXIMIZE || cmdShow == SW_SHOWMAXIMIZED)
        w->style = (w->style | WS_MAXIMIZE) & ~DWORD(WS_MINIMIZE);
    else if (cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_SHOWMINNOACTIVE)
        w->style = (w->style | WS_MINIMIZE) & ~DWORD(WS_MAXIMIZE);
    else if (cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL)
        w->style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
    // A window that comes up maximised asks the desktop for that before it
    // is mapped, so that it never shows at its normal size first.
    if (show && !wasVisible && (w->style & WS_MAXIMIZE) && w->widget && !w->isChild())
        w->widget->setWindowState(Qt::WindowMaximized);
    if (show != wasVisible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        const bool activate = show && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE &&
                              cmdShow != SW_SHOWMINNOACTIVE && !w->isChild() && platform::activatable(hwnd);
        // A top-level window that comes up goes to the top, in front of
        // the windows that were shown before it (its owned ones stay in
        // front of it), unless it is shown without activation.
        const bool toTop = show && !w->isChild() && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWMINNOACTIVE;
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE |
                         (toTop ? 0 : SWP_NOZORDER) | (activate ? 0 : SWP_NOACTIVATE));
        if (activate && manager().find(hwnd))
            SetActiveWindow(hwnd);
        else if (!show && (w = manager().find(hwnd)) != nullptr && !w->isChild() && manager().active == hwnd)
            activateOwner(w->parent);
    }
    if ((w = manager().find(hwnd)) != nullptr && w->widget && !w->isChild() && show) {
        if (w->style & WS_MAXIMIZE) {
            w->widget->showMaximized();
        } else if (w->style & WS_MINIMIZE) {
            w->widget->showMinimized();
        } else if (!wasNormal) {
            // Back from maximised or minimised: to the rectangle it had.
            w->widget->showNormal();
            const RECT r = w->normalRect;
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

namespace {

bool enumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* w = manager().find(parent);
    if (!w)
        return true;
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (!manager().find(child))
            continue;
        if (!proc(child, lParam) || !enumChildren(child, proc, lParam))
            return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc || !manager().find(parent))
        return FALSE;
    enumChildren(parent, proc, lParam);
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = manager().find(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = manager().find(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL FlashWindow(HWND hwnd, BOOL) {
    Window* w = manager().find(hwnd);
    if (w && w->widget)
        QApplication::alert(w->widget.get());
    return FALSE;
}

BOOL MessageBeep(UINT) {
    if (qApp)
        QApplication::beep();
    return TRUE;
}

BOOL Beep(DWORD, DWORD) {
    return MessageBeep(0);
}

BOOL PlaySoundW(LPCWSTR, HMODULE, DWORD) {
    return MessageBeep(0);
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = manager().find(hwnd);
    return w && manager().reallyVisible(*w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = manager().find(hwnd);
    if (!w)
        return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~DWORD(WS_DISABLED);
    } else {
        // Windows takes the focus and capture away before the window is
        // told, so that a disabled window never holds either.
        if (isInTree(hwnd, manager().focus))
            SetFocus(nullptr);
        if (isInTree(hwnd, manager().capture))
            ReleaseCapture();
        if ((w = manager().find(hwnd)) == nullptr)
            return FALSE;
        w->style |= WS_DISABLED;
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = manager().find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = manager().find(hwnd);
    if (!w || !manager().find(parent))
        return FALSE;
    while (w && w->isChild()) {
        if (w->parent == parent)
            return TRUE;
        w = manager().find(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Window* w = manager().find(hwnd);
    if (!w)
        return nullptr;
    if (w->isChild() || (w->style & WS_POPUP))
        return manager().find(w->parent) ? w->parent : nullptr;
    return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = manager().find(child);
    if (!w || (newParent && !manager().find(newParent)) || child == newParent ||
        IsChild(child, newParent))
        return nullptr;
    const HWND oldParent = w->isChild() ? w->parent : nullptr;
    unlink(*w);
    // Windows keeps the child/pop-up style bits as they are; a window that
    // is given a parent becomes a child so that it lives in its client area.
    if (newParent)
        w->style = (w->style | WS_CHILD) & ~DWORD(WS_POPUP);
    else
        w->style &= ~DWORD(WS_CHILD);
    w->parent = newParent;
    link(*w);
    if (w->widget) {
        Window* parent = manager().find(newParent);
        w->widget->syncing = true;
        w->widget->setParent(parent ? parent->widget.get() : nullptr, widgetFlags(*w));
        w->widget->syncing = false;
        syncWidget(*w);
    }
    return oldParent ? oldParent : GetDesktopWindow();
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = manager().find(hwnd);
    if (!w)
        return nullptr;
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER)
        return !w->isChild() && manager().find(w->parent) ? w->parent : nullptr;
    const std::vector<HWND>* siblings = siblingList(*w);
    if (!siblings || siblings->empty())
        return nullptr;
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return it == siblings->end() || it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings->begin() || it == siblings->end() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd)
        return manager().topLevels.empty() ? nullptr : manager().topLevels.front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = manager().find(hwnd);
    if (!w)
        return nullptr;
    if (flags == GA_PARENT)
        return w->isChild() ? w->parent : GetDesktopWindow();
    HWND root = topLevelOf(hwnd);
    if (flags == GA_ROOTOWNER) {
        for (Window* r = manager().find(root); r && manager().find(r->parent);
             r = manager().find(root))
            root = topLevelOf(r->parent);
    }
    return root;
}

HWND GetDesktopWindow() {
    // The desktop is not a window of the table: a fixed handle that has the
    // screen's rectangle and takes no messages.
    return reinterpret_cast<HWND>(std::uintptr_t{0x10010});
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = manager().find(dialog);
    if (!w)
        return nullptr;
    for (HWND child : w->children) {
        if (Window* c = manager().find(child); c && static_cast<int>(c->id) == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = manager().find(hwnd);
    return w && w->isChild() ? static_cast<int>(w->id) : 0;
}

namespace {

HWND childAt(HWND parent, POINT screen, bool skipHiddenAndDisabled) {
    Window* w = manager().find(parent);
    if (!w)
        return nullptr;
    // Children are clipped to their parent's client area: the parent's
    // frame, caption and sizing edges stay its own even under a child that
    // is larger than the client area.
    POINT client = screen;
    ScreenToClient(parent, &client);
    if (client.x < 0 || client.y < 0 || client.x >= w->clientWidth() || client.y >= w->clientHeight())
        return parent;
    for (HWND child : w->children) {
        Window* c = manager().find(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
            if (skipHiddenAndDisabled && (c->style & WS_DISABLED))
                return parent;
            return childAt(child, screen, skipHiddenAndDisabled);
        }
    }
    return parent;
}

} // namespace

HWND WindowFromPoint(POINT point) {
    for (HWND top : manager().topLevels) {
        Window* w = manager().find(top);
        if (!w || !(w->style & WS_VISIBLE))
            continue;
        RECT r;
        GetWindowRect(top, &r);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return childAt(top, point, true);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* w = manager().find(parent);
    if (!w)
        return nullptr;
    if (point.x < 0 || point.y < 0 || point.x >= w->clientWidth() || point.y >= w->clientHeight())
        return nullptr;
    ClientToScreen(parent, &point);
    for (HWND child : w->children) {
        RECT r;
        if (GetWindowRect(child, &r) && point.x >= r.left && point.x < r.right &&
            point.y >= r.top && point.y < r.bottom)
            return child;
    }
    return parent;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!manager().find(hwnd))
        return FALSE;
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0)
        return 0;
    buffer[0] = 0;
    if (!manager().find(hwnd))
        return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    if (!manager().find(hwnd))
        return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

bool extraBytesRange(const Window& w, int index, std::size_t size) {
    return index >= 0 && std::size_t(index) + size <= w.extraBytes.size();
}

void applyStyle(HWND hwnd, int index, DWORD value) {
    Window* w = manager().find(hwnd);
    if (!w)
        return;
    STYLESTRUCT change{index == GWL_STYLE ? w->style : w->exStyle, value};
    SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    if ((w = manager().find(hwnd)) == nullptr)
        return;
    if (index == GWL_STYLE) {
        // The child bit cannot be changed this way: the window would lose
        // its place in the parent's list.
        const DWORD keep = w->style & WS_CHILD;
        w->style = (change.styleNew & ~DWORD(WS_CHILD)) | keep;
    } else {
        w->exStyle = change.styleNew;
    }
    syncWidget(*w);
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
}

} // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = manager().find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->wndProc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        if (extraBytesRange(*w, index, sizeof(LONG_PTR))) {
            LONG_PTR value;
            std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
            return value;
        }
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = manager().find(hwnd);
    if (!w)
        return 0;
    const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        if (!value)
            return 0;
        w->wndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE:
        applyStyle(hwnd, index, static_cast<DWORD>(value));
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (!extraBytesRange(*w, index, sizeof(LONG_PTR)))
            return 0;
        std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
        break;
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index) {
    Window* w = manager().find(hwnd);
    if (w && index >= 0) {
        if (!extraBytesRange(*w, index, sizeof(LONG)))
            return 0;
        LONG value;
        std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    Window* w = manager().find(hwnd);
    if (w && index >= 0) {
        if (!extraBytesRange(*w, index, sizeof(LONG)))
            return 0;
        LONG old;
        std::memcpy(&old, w->extraBytes.data() + index, sizeof old);
        std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
        return old;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, static_cast<DWORD>(value)));
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc)
        return 0;
    platform::MessageQueue::ProcedureScope scope;
    return proc(hwnd, message, wParam, lParam);
}

struct HDWP__ {
    struct Move {
        HWND hwnd;
        HWND insertAfter;
        int x, y, cx, cy;
        UINT flags;
    };
    std::vector<Move> moves;
};

HDWP BeginDeferWindowPos(int count) {
    if (count < 0)
        return nullptr;
    auto* set = new HDWP__;
    set->moves.reserve(static_cast<std::size_t>(count));
    return set;
}

HDWP DeferWindowPos(HDWP set, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!set)
        return nullptr;
    if (!IsWindow(hwnd)) {
        delete set;
        return nullptr;
    }
    set->moves.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
    return set;
}

BOOL EndDeferWindowPos(HDWP set) {
    if (!set)
        return FALSE;
    const std::unique_ptr<HDWP__> owned(set);
    BOOL ok = TRUE;
    for (const auto& m : owned->moves) {
        if (!SetWindowPos(m.hwnd, m.insertAfter, m.x, m.y, m.cx, m.cy, m.flags))
            ok = FALSE;
    }
    return ok;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = manager().find(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                         : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                    : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->windowRect;
    return TRUE;
}

namespace {

// Moves a rectangle that lies on no monitor onto the work area of the
// monitor nearest to it, keeping its size where it fits.
RECT keepOnMonitors(RECT rect) {
    const std::vector<platform::Monitor> monitors = platform::monitors();
    RECT overlap;
    for (const platform::Monitor& m : monitors)
        if (IntersectRect(&overlap, &rect, &m.work))
            return rect;
    const RECT work = platform::nearestMonitor(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}).work;
    const int width = std::min(rect.right - rect.left, work.right - work.left);
    const int height = std::min(rect.bottom - rect.top, work.bottom - work.top);
    const int x = std::clamp(static_cast<int>(rect.left), static_cast<int>(work.left), static_cast<int>(work.right) - width);
    const int y = std::clamp(static_cast<int>(rect.top), static_cast<int>(work.top), static_cast<int>(work.bottom) - height);
    return RECT{x, y, x + width, y + height};
}

} // namespace

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* w = manager().find(hwnd);
    if (!w || !placement)
        return FALSE;
    const RECT rect = w->isChild() ? placement->rcNormalPosition : keepOnMonitors(placement->rcNormalPosition);
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
        w->normalRect = rect;  // where a restore goes
    else
        SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (IsWindow(hwnd) && placement->showCmd != SW_HIDE)
        ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return IsWindow(hwnd);
}

namespace platform {

Monitor nearestMonitor(POINT point) {
    const std::vector<Monitor> all = monitors();
    const Monitor* nearest = &all.front();
    long long best = -1;
    for (const Monitor& m : all) {
        const long long dx = std::max<long long>({0, 0LL + m.work.left - point.x, 0LL + point.x - m.work.right + 1});
        const long long dy = std::max<long long>({0, 0LL + m.work.top - point.y, 0LL + point.y - m.work.bottom + 1});
        const long long distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = &m;
        }
    }
    return *nearest;
}

RECT desktopFrameMargins(HWND hwnd) {
    // The desktop tells the size of its frame only around a window it shows,
    // so a window not shown yet measures by those that are: the largest
    // frame of each side, since the desktop may frame tool windows thinner.
    const auto measured = [](const Window& w) -> std::optional<RECT> {
        if (!w.widget || !w.widget->isVisible() || !isTopLevelFramedByDesktop(w.style))
            return std::nullopt;
        const QWindow* handle = w.widget->windowHandle();
        if (!handle)
            return std::nullopt;
        const QMargins m = handle->frameMargins();
        return RECT{m.left(), m.top(), m.right(), m.bottom()};
    };
    const Window* w = manager().find(hwnd);
    if (!w || w->isChild() || !isTopLevelFramedByDesktop(w->style))
        return RECT{0, 0, 0, 0};
    if (const auto own = measured(*w))
        return *own;
    RECT largest{0, 0, 0, 0};
    for (HWND other : manager().topLevels) {
        const Window* o = manager().find(other);
        if (const auto margins = o ? measured(*o) : std::nullopt) {
            largest.left = std::max(largest.left, margins->left);
            largest.top = std::max(largest.top, margins->top);
            largest.right = std::max(largest.right, margins->right);
            largest.bottom = std::max(largest.bottom, margins->bottom);
        }
    }
    return largest;
}

POINT centredInWorkArea(HWND hwnd, const RECT& over) {
    RECT self{0, 0, 0, 0};
    GetWindowRect(hwnd, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    const POINT centre{(over.left + over.right) / 2, (over.top + over.bottom) / 2};
    const RECT work = nearestMonitor(centre).work;
    const RECT frame = desktopFrameMargins(hwnd);
    // The far edges first, then the near ones: a window larger than the
    // work area keeps its title bar on screen.
    int x = std::min<int>(centre.x - width / 2, work.right - frame.right - width);
    int y = std::min<int>(centre.y - height / 2, work.bottom - frame.bottom - height);
    x = std::max<int>(x, work.left + frame.left);
    y = std::max<int>(y, work.top + frame.top);
    return POINT{x, y};
}

} // namespace platform
