// The tooltip control ("tooltips_class32"): a pop-up window that shows the
// text of the tool under the mouse after the initial delay. Its owner relays
// the mouse messages of the tools (TTM_RELAYEVENT), or the tooltip watches
// the mouse messages of a TTF_SUBCLASS tool's window itself; a tool whose
// text is LPSTR_TEXTCALLBACK asks its window for it with TTN_GETDISPINFO.

#include "Control.h"

#include "CursorApi.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"
#include "WindowInternals.h"

#include <QLabel>

#include <map>

namespace platform {
namespace {

// Keeps a list of tools keyed by owner window and id, and follows the mouse through relay(). A
// move onto a different tool pops the current tip and starts the show timer. When that timer
// fires, showTip() fills the label, places it below the cursor and starts the hide timer. pop() is
// the single path that ends a tip: it kills both timers, clears the current key and hides the
// window. TTF_SUBCLASS tools are entered in a shared window-to-tooltip map read by a mouse
// observer, so their messages arrive as TTM_RELAYEVENT without the owner relaying them.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;

// A registered tool: a copy of the caller's TOOLINFOW, its text copied out, and whether the text
// is asked for with TTN_GETDISPINFO each time the tip shows.
struct Tool {
    TOOLINFOW info;
    std::wstring text;
    bool callback = false;
};

// The window whose mouse messages tell about the tool.
HWND toolWindow(const TOOLINFOW& info) {
    // With TTF_IDISHWND the id is itself the tool's window; otherwise the tool is a rectangle
    // inside info.hwnd.
    return (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
}

// Windows of TTF_SUBCLASS tools and the tooltips that watch them.
std::multimap<HWND, HWND>& watchers() {
    // Shared by all tooltips; a pair is entered once per TTF_SUBCLASS tool added, so the same pair
    // may repeat.
    static std::multimap<HWND, HWND> instance;
    return instance;
}

// Erases a single matching entry, the one watch a single tool added; other tools on the same
// window keep theirs.
void unwatch(HWND window, HWND tooltip) {
    auto [first, last] = watchers().equal_range(window);
    for (auto it = first; it != last; ++it) {
        if (it->second == tooltip) {
            watchers().erase(it);
            return;
        }
    }
}

// Sends a watched window's mouse message to the tooltips watching it.
void relayToWatchingTooltips(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (watchers().empty())
        return;
    auto [first, last] = watchers().equal_range(hwnd);
    // A tooltip with several subclass tools on one window is listed several times in the map but
    // gets the message once.
    std::vector<HWND> tooltips;
    for (auto it = first; it != last; ++it) {
        if (std::find(tooltips.begin(), tooltips.end(), it->second) == tooltips.end())
            tooltips.push_back(it->second);
    }
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The relayed MSG gets the current message time and cursor position; relay() reads only
    // message, hwnd and lParam.
    msg.time = GetMessageTime();
    GetCursorPos(&msg.pt);
    for (HWND tooltip : tooltips)
        SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

class TooltipControl : public Control {
public:
    explicit TooltipControl(HWND hwnd) : Control(hwnd) {}
    ~TooltipControl() override {
        // Drops every watch that points to this tooltip, so the observer finds no entry for it
        // afterwards.
        std::erase_if(watchers(), [this](const auto& entry) { return entry.second == hwnd(); });
    }

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE: {
            // The label is the tip's face; showTip() casts widget() back to QLabel.
            auto* label = new QLabel;
            label->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; border: 1px solid black; padding: 1px; }"));
            setWidget(label);
            return handleDefault(msg, wParam, lParam);
        }
        case TTM_ADDTOOLW:
        case TTM_UPDATETIPTEXTW:
        case TTM_NEWTOOLRECTW: {
            const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
            if (!info)
                return FALSE;
            Tool* existing = find(info->hwnd, info->uId);
            // Adding does not look for an existing tool with the same key: a second add stores a
            // second entry, and find() keeps returning the first.
            if (msg == TTM_ADDTOOLW) {
                Tool tool;
                tool.info = *info;
                setText(tool, info->lpszText);
                m_tools.push_back(tool);
                // One watch per tool, so that removing a tool ends only its own.
                if (info->uFlags & TTF_SUBCLASS) {
                    addMouseObserver(relayToWatchingTooltips);
                    watchers().emplace(toolWindow(*info), hwnd());
                }
                return TRUE;
            }
            // Updates and rect changes for an unknown tool are ignored.
            if (!existing)
                return 0;
            if (msg == TTM_UPDATETIPTEXTW)
                setText(*existing, info->lpszText);
            else
                existing->info.rect = info->rect;
            return 0;
        }
        case TTM_DELTOOLW: {
            const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
            if (!info)
                return 0;
            if (Tool* tool = find(info->hwnd, info->uId)) {
                if (tool->info.uFlags & TTF_SUBCLASS)
                    unwatch(toolWindow(tool->info), hwnd());
                // If the removed tool is the one under the mouse, its pending or shown tip ends
                // first.
                if (m_current == std::make_pair(info->hwnd, info->uId))
                    pop();
            }
            // Removes every entry with this key, duplicates included.
            std::erase_if(m_tools, [info](const Tool& t) { return t.info.hwnd == info->hwnd && t.info.uId == info->uId; });
            return 0;
        }
        case TTM_ACTIVATE:
            m_active = wParam != 0;
            if (!m_active)
                pop();
            return 0;
        case TTM_SETDELAYTIME: {
            // The delay is the signed low word of lParam in milliseconds. For example,
            // TTDT_AUTOMATIC with 500 sets initial 500, autopop 5000 and reshow 100, the defaults.
            const int value = static_cast<short>(LOWORD(lParam));
            if (wParam == TTDT_INITIAL)
                m_initial = value;
            else if (wParam == TTDT_AUTOPOP)
                m_autoPop = value;
            else if (wParam == TTDT_RESHOW)
                m_reshow = value;
            else if (wParam == TTDT_AUTOMATIC)
                m_initial = value, m_autoPop = value * 10, m_reshow = value / 5;
            return 0;
        }
        case TTM_SETMAXTIPWIDTH: {
            const int previous = m_maxWidth;
            m_maxWidth = static_cast<int>(lParam);
            return previous;
        }
        case TTM_GETMAXTIPWIDTH:
            return m_maxWidth;
        case TTM_GETDELAYTIME:
            // Any other wParam, TTDT_INITIAL included, reads the initial delay.
            return wParam == TTDT_AUTOPOP ? m_autoPop : wParam == TTDT_RESHOW ? m_reshow : m_initial;
        case TTM_POP:
            pop();
            return 0;
        case TTM_RELAYEVENT:
            if (lParam)
                relay(*reinterpret_cast<const MSG*>(lParam));
            return 0;
        case WM_TIMER:
            // Each timer fires once per start, because it is killed before its action.
            KillTimer(hwnd(), wParam);
            if (wParam == kShowTimer)
                showTip();
            else if (wParam == kHideTimer)
                pop();
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

    // The text the tip shows now (for tests and for painting).
    std::wstring shownText;

protected:
    UINT dialogCode() const override { return 0; }
    bool takesFocusOnClick() const override { return false; }

private:
    static void setText(Tool& tool, LPWSTR text) {
        // A null pointer or an integer resource id leaves the text empty, and an empty text shows
        // no tip.
        tool.callback = text == LPSTR_TEXTCALLBACKW;
        tool.text = tool.callback || !text || IS_INTRESOURCE(text) ? std::wstring() : std::wstring(text);
    }

    Tool* find(HWND owner, UINT_PTR id) {
        for (Tool& t : m_tools) {
            if (t.info.hwnd == owner && t.info.uId == id)
                return &t;
        }
        return nullptr;
    }

    Tool* toolAt(const MSG& msg) {
        for (Tool& t : m_tools) {
            // The first match in add order wins. An id-is-window tool matches any message of its
            // window; others need the owner window and the client point from lParam inside their
            // rect.
            if ((t.info.uFlags & TTF_IDISHWND) && reinterpret_cast<HWND>(t.info.uId) == msg.hwnd)
                return &t;
            if (!(t.info.uFlags & TTF_IDISHWND) && t.info.hwnd == msg.hwnd &&
                PtInRect(&t.info.rect, POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}))
                return &t;
        }
        return nullptr;
    }

    void relay(const MSG& msg) {
        // A button press or leaving the window ends the tip, even while inactive.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN ||
            msg.message == WM_MOUSELEAVE) {
            pop();
            return;
        }
        if (msg.message != WM_MOUSEMOVE || !m_active)
            return;
        Tool* tool = toolAt(msg);
        // No tool under the mouse gives the zero key. Moving onto empty space therefore pops and
        // arms nothing, and moving within one tool changes nothing.
        const std::pair<HWND, UINT_PTR> key = tool ? std::make_pair(tool->info.hwnd, tool->info.uId)
                                                   : std::make_pair(HWND{}, UINT_PTR{});
        if (key == m_current)
            return;
        // Read before pop() hides the window: while a tip is visible, the next one waits the
        // reshow delay (100 ms by default) instead of the initial one.
        const bool wasShowing = IsWindowVisible(hwnd());
        pop();
        m_current = key;
        if (tool)
            SetTimer(hwnd(), kShowTimer, static_cast<UINT>(wasShowing ? m_reshow : m_initial), nullptr);
    }

    void showTip() {
        // The tool may have been removed between the timer's start and its expiry.
        Tool* tool = find(m_current.first, m_current.second);
        if (!tool)
            return;
        std::wstring text = tool->text;
        const HWND self = hwnd();
        if (tool->callback) {
            NMTTDISPINFOW info;
            info.uFlags = tool->info.uFlags;
            info.lParam = tool->info.lParam;
            info.hdr.hwndFrom = hwnd();
            info.hdr.idFrom = tool->info.uId;
            info.hdr.code = TTN_GETDISPINFOW;
            SendMessageW(tool->info.hwnd, WM_NOTIFY, tool->info.uId, reinterpret_cast<LPARAM>(&info));
            // The tool's window may have destroyed this control meanwhile
            // (its last window with tooltips went).
            if (!IsWindow(self))
                return;
            // A string in lpszText is the text; a null or integer-resource value falls back to
            // szText.
            if (info.lpszText && !IS_INTRESOURCE(info.lpszText))
                text = info.lpszText;
            else
                text = info.szText;
        }
        // With no text, m_current stays set, so the same tool re-arms only after the mouse leaves
        // it.
        if (text.empty())
            return;
        shownText = text;
        auto* label = static_cast<QLabel*>(widget());
        // A negative maximum width (default -1) keeps one unwrapped line; otherwise the label
        // wraps at that many pixels.
        label->setWordWrap(m_maxWidth >= 0);
        label->setMaximumWidth(m_maxWidth >= 0 ? m_maxWidth : QWIDGETSIZE_MAX);
        label->setText(QString::fromStdWString(text));
        const QSize size = label->sizeHint();
        POINT cursor;
        GetCursorPos(&cursor);
        // Sized to the label's size hint, 20 pixels below the cursor, topmost, without taking
        // activation.
        SetWindowPos(hwnd(), HWND_TOPMOST, cursor.x, cursor.y + 20, size.width(), size.height(),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SetTimer(hwnd(), kHideTimer, static_cast<UINT>(m_autoPop), nullptr);
    }

    void pop() {
        KillTimer(hwnd(), kShowTimer);
        KillTimer(hwnd(), kHideTimer);
        shownText.clear();
        // Clearing the key lets the next move over the same tool start a new tip.
        m_current = {};
        if (IsWindowVisible(hwnd()))
            ShowWindow(hwnd(), SW_HIDE);
    }

    std::vector<Tool> m_tools;
    std::pair<HWND, UINT_PTR> m_current{};
    bool m_active = true;
    int m_initial = 500;
    int m_autoPop = 5000;
    int m_reshow = 100;
    int m_maxWidth = -1;  // no wrapping
};

} // namespace

std::unique_ptr<Control> makeTooltip(HWND hwnd) {
    return std::make_unique<TooltipControl>(hwnd);
}

std::wstring tooltipShownText(HWND tooltip) {
    // Empty when the window is no tooltip or no tip is showing.
    auto* tip = findControlAs<TooltipControl>(tooltip);
    return tip ? tip->shownText : std::wstring();
}

} // namespace platform
