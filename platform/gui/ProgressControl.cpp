// The progress bar ("msctls_progress32") on a QProgressBar.

#include "Control.h"

#include "Win32.h"

#include <QProgressBar>

#include <algorithm>

namespace platform {
namespace {

// Range, position and step live here; the QProgressBar only shows them, through show(), so they
// can be set before WM_CREATE makes the bar.
class ProgressControl : public Control {
public:
    explicit ProgressControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE: {
            auto* bar = new QProgressBar;
            bar->setTextVisible(false);
            bar->setOrientation((style() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
            setWidget(bar);
            show();
            return handleDefault(msg, wParam, lParam);
        }
        case PBM_SETRANGE:
            // The 16-bit form packs the low limit into the low word of lParam and the high limit
            // into the high word, each read unsigned.
            return setRange(LOWORD(lParam), HIWORD(lParam));
        case PBM_SETRANGE32:
            return setRange(static_cast<int>(wParam), static_cast<int>(lParam));
        case PBM_GETRANGE:
            if (lParam)
                *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{m_min, m_max};
            // A nonzero wParam asks for the low limit, zero for the high one.
            return wParam ? m_min : m_max;
        case PBM_SETPOS:
            return moveTo(static_cast<int>(wParam));
        case PBM_DELTAPOS:
            // The change is added to the current position, then clamped like PBM_SETPOS.
            return moveTo(m_pos + static_cast<int>(wParam));
        case PBM_GETPOS:
            return m_pos;
        case PBM_SETSTEP: {
            const int previous = m_step;
            m_step = static_cast<int>(wParam);
            return previous;
        }
        case PBM_STEPIT: {
            // Stepping past an end starts again from the other end.
            const int previous = m_pos;
            int pos = m_pos + m_step;
            const int span = m_max - m_min;
            if (span > 0 && (pos > m_max || pos < m_min))
                pos = m_min + ((pos - m_min) % span + span) % span;
            // The upper bound max(min, max) means an inverted range collapses to its low limit;
            // std::clamp needs a low bound no greater than its high bound.
            m_pos = std::clamp(pos, m_min, std::max(m_min, m_max));
            show();
            return previous;
        }
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    UINT dialogCode() const override { return 0; }
    bool takesFocusOnClick() const override { return false; }

private:
    // Returns the previous range as PBM_SETRANGE does: 16-bit words.
    LRESULT setRange(int min, int max) {
        // The old limits are cut to 16-bit words: 0..100 returns 0x00640000.
        const LRESULT previous = static_cast<LRESULT>(static_cast<DWORD>(
            MAKELONG(static_cast<WORD>(m_min), static_cast<WORD>(m_max))));
        m_min = min;
        m_max = max;
        m_pos = std::clamp(m_pos, m_min, std::max(m_min, m_max));
        show();
        return previous;
    }
    LRESULT moveTo(int pos) {
        const int previous = m_pos;
        m_pos = std::clamp(pos, m_min, std::max(m_min, m_max));
        show();
        return previous;
    }
    void show() {
        // Before WM_CREATE there is no bar, and the values are only stored.
        if (auto* bar = static_cast<QProgressBar*>(widget())) {
            bar->setRange(m_min, std::max(m_min, m_max));
            bar->setValue(m_pos);
        }
    }

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_step = 10;
};

} // namespace

std::unique_ptr<Control> makeProgress(HWND hwnd) {
    return std::make_unique<ProgressControl>(hwnd);
}

} // namespace platform
