// The animation control ("SysAnimate32"): the program only starts and stops
// a short "busy" clip, so the control shows a busy indicator while playing.

#include "Control.h"

#include "Win32.h"

#include <QProgressBar>

namespace platform {
namespace {

class AnimateControl : public Control {
public:
    explicit AnimateControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        // The bar stays hidden until a clip plays.
        case WM_CREATE: {
            auto* bar = new QProgressBar;
            bar->setTextVisible(false);
            bar->setRange(0, 1);
            bar->hide();
            setWidget(bar);
            bar->hide();
            return handleDefault(msg, wParam, lParam);
        }
        // The clip's data is never read. A zero lParam closes the clip and stops it; a non-zero
        // one opens it and, with ACS_AUTOPLAY, starts it at once.
        case ACM_OPENW:
            m_open = lParam != 0;
            if (m_open && (style() & ACS_AUTOPLAY))
                play(true);
            if (!m_open)
                play(false);
            return m_open ? TRUE : FALSE;
        // Playing needs an open clip, and FALSE is returned without one.
        case ACM_PLAY:
            if (!m_open)
                return FALSE;
            play(true);
            return TRUE;
        case ACM_STOP:
            play(false);
            return TRUE;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    // The control asks for no dialog keys and does not take the focus when clicked.
    UINT dialogCode() const override { return 0; }
    bool takesFocusOnClick() const override { return false; }

private:
    void play(bool on) {
        if (auto* bar = static_cast<QProgressBar*>(widget())) {
            bar->setRange(0, on ? 0 : 1);
            bar->setVisible(on);
        }
    }
    bool m_open = false;
};

} // namespace

std::unique_ptr<Control> makeAnimate(HWND hwnd) {
    return std::make_unique<AnimateControl>(hwnd);
}

} // namespace platform
