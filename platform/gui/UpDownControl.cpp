// The up-down control ("msctls_updown32"): two arrows that step a position
// within a range, ask the parent first (UDN_DELTAPOS), show the position in
// a buddy window as an integer and report it with a scroll message.

#include "Control.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <string>

namespace platform {
namespace {

// Holds a signed range, whose minimum may lie above its maximum, a position clamped inside it and
// an optional buddy window. A press on either half of the control calls step(). step() first reads
// the buddy's text into the position and lets the parent veto or change the delta through
// UDN_DELTAPOS. It then wraps or stops at the ends, writes the buddy and sends SB_THUMBPOSITION;
// the release sends SB_ENDSCROLL. The two Qt arrow buttons only draw: mouse events pass through
// them to the control.
class UpDownControl : public Control {
public:
    explicit UpDownControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        case UDM_SETRANGE:
            // The 16-bit form packs the maximum in the low word and the minimum in the high word,
            // both signed.
            m_max = static_cast<short>(LOWORD(lParam));
            m_min = static_cast<short>(HIWORD(lParam));
            m_pos = clampPos(m_pos);
            return 0;
        case UDM_GETRANGE:
            return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(m_max), static_cast<WORD>(m_min))));
        case UDM_SETRANGE32:
            m_min = static_cast<int>(wParam);
            m_max = static_cast<int>(lParam);
            m_pos = clampPos(m_pos);
            return 0;
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_min;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_max;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            const int previous = m_pos;
            m_pos = clampPos(msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
            showInBuddy();
            return previous;
        }
        case UDM_GETPOS: {
            const bool ok = readBuddy();
            // The high word is 1 when the buddy's text is no integer; the position is then the
            // last good one.
            return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(m_pos), ok ? 0u : 1u)));
        }
        case UDM_GETPOS32: {
            const bool ok = readBuddy();
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
            return m_pos;
        }
        case UDM_SETBUDDY: {
            HWND previous = m_buddy;
            m_buddy = reinterpret_cast<HWND>(wParam);
            alignToBuddy();
            return reinterpret_cast<LRESULT>(previous);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(m_buddy);
        case WM_LBUTTONDOWN: {
            RECT r;
            GetClientRect(hwnd(), &r);
            const bool horizontal = style() & UDS_HORZ;
            // Horizontal: the right half steps up; vertical: the top half. A 20-pixel-tall control
            // steps up for y 0..9 and down for y 10..19.
            const bool up = horizontal ? GET_X_LPARAM(lParam) >= r.right / 2 : GET_Y_LPARAM(lParam) < r.bottom / 2;
            // Captured so that the release reaches this control and ends the scroll.
            SetCapture(hwnd());
            step(up);
            return 0;
        }
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd()) {
                ReleaseCapture();
                scrollNotify(!(style() & UDS_HORZ), SB_ENDSCROLL, m_pos);
            }
            return 0;
        case WM_MOUSEMOVE:
            return 0;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

    // A step as the arrow (up: towards the maximum) asks for it.
    void step(bool up) {
        NMUPDOWN nm;
        readBuddy();
        nm.iPos = m_pos;
        nm.iDelta = up ? 1 : -1;
        if (m_min > m_max)
            nm.iDelta = -nm.iDelta;
        // A nonzero answer cancels the step; otherwise the delta the parent left in iDelta is
        // used.
        if (notify(nm.hdr, UDN_DELTAPOS) != 0)
            return;
        const int low = std::min(m_min, m_max);
        const int high = std::max(m_min, m_max);
        int pos = m_pos + nm.iDelta;
        if (pos < low || pos > high) {
            if (!(style() & UDS_WRAP))
                return;
            // Without UDS_WRAP a step past an end is dropped; with it the position jumps to the
            // other end. For example, range 0..10 at 10 stepping +1 gives 0.
            pos = pos < low ? high : low;
        }
        m_pos = pos;
        showInBuddy();
        scrollNotify(!(style() & UDS_HORZ), SB_THUMBPOSITION, m_pos);
    }

protected:
    UINT dialogCode() const override { return 0; }
    bool takesFocusOnClick() const override { return false; }

private:
    int clampPos(int pos) const { return std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max)); }

    void showInBuddy() {
        if (m_buddy && (style() & UDS_SETBUDDYINT))
            SetWindowTextW(m_buddy, std::to_wstring(m_pos).c_str());
    }

    // Takes the position from the buddy's text; false when it is no integer.
    bool readBuddy() {
        if (!m_buddy || !(style() & UDS_SETBUDDYINT))
            return true;
        // Sized for the text plus terminator, then trimmed to the count actually copied.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_buddy)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(m_buddy, text.data(), static_cast<int>(text.size()))));
        try {
            std::size_t used = 0;
            const long value = std::stol(text, &used, 10);
            // Trailing characters make the text invalid; leading whitespace is skipped by stol.
            if (used != text.size())
                return false;
            m_pos = clampPos(static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX)));
            return true;
        } catch (...) {
            return false;
        }
    }

    void alignToBuddy() {
        if (!m_buddy || !(style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
            return;
        RECT buddy;
        GetWindowRect(m_buddy, &buddy);
        POINT origin{buddy.left, buddy.top};
        ScreenToClient(GetParent(m_buddy), &origin);
        RECT self;
        GetWindowRect(hwnd(), &self);
        const int width = self.right - self.left;
        // The control takes its width off the buddy's right or left end, and both get the buddy's
        // height.
        const int bw = buddy.right - buddy.left - width;
        const int bh = buddy.bottom - buddy.top;
        if (style() & UDS_ALIGNRIGHT) {
            MoveWindow(m_buddy, origin.x, origin.y, bw, bh, TRUE);
            MoveWindow(hwnd(), origin.x + bw, origin.y, width, bh, TRUE);
        } else {
            MoveWindow(hwnd(), origin.x, origin.y, width, bh, TRUE);
            MoveWindow(m_buddy, origin.x + width, origin.y, bw, bh, TRUE);
        }
    }

    void build() {
        auto* frame = new QWidget;
        auto* layout = (style() & UDS_HORZ) ? static_cast<QBoxLayout*>(new QHBoxLayout(frame))
                                            : static_cast<QBoxLayout*>(new QVBoxLayout(frame));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* first = new QToolButton;
        auto* second = new QToolButton;
        first->setArrowType((style() & UDS_HORZ) ? Qt::LeftArrow : Qt::UpArrow);
        second->setArrowType((style() & UDS_HORZ) ? Qt::RightArrow : Qt::DownArrow);
        for (QToolButton* b : {first, second}) {
            b->setAttribute(Qt::WA_TransparentForMouseEvents);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(b);
        }
        setWidget(frame);
        if (style() & UDS_AUTOBUDDY) {
            // The buddy is the window just before this one in z-order.
            m_buddy = GetWindow(hwnd(), GW_HWNDPREV);
            alignToBuddy();
        }
    }

    // Windows' default range runs from 100 down to 0.
    int m_min = 100;
    int m_max = 0;
    int m_pos = 0;
    HWND m_buddy = nullptr;
};

} // namespace

std::unique_ptr<Control> makeUpDown(HWND hwnd) {
    return std::make_unique<UpDownControl>(hwnd);
}

} // namespace platform
