#include "CHoverButton.h"
#include "CHoverView.h"
#include "HoverMessages.h"
#include "InputTranslation.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct Posted {
    UINT message;
    WPARAM sender;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

// The parent window: records the hover pair it receives.
class Host : public CWnd {
public:
    std::vector<Posted> received;

    BOOL create() {
        return CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                        nullptr);
    }

protected:
    LRESULT onHover(WPARAM wParam, LPARAM lParam) {
        received.push_back({UWM_PLANE_BUTTON_HOVER, wParam, lParam});
        return 0;
    }
    LRESULT onLeave(WPARAM wParam, LPARAM lParam) {
        received.push_back({UWM_PLANE_BUTTON_LEAVE, wParam, lParam});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
    ON_MESSAGE(UWM_PLANE_BUTTON_HOVER, onHover)
    ON_MESSAGE(UWM_PLANE_BUTTON_LEAVE, onLeave)
END_MESSAGE_MAP()

class PlainView : public CHoverView {
public:
    void OnDraw(CDC*) override {}
};

// Like the render view: its own reactions in place of the messages.
class ReactingView : public PlainView {
public:
    int hovers = 0;
    int leaves = 0;
    void onHover() override { ++hovers; }
    void onLeave() override { ++leaves; }
};

// The tracked window lies at client (10, 10) - (60, 40) of the host, which
// is at (100, 100) on the screen.
constexpr RECT kPlace{10, 10, 60, 40};

void moveTo(int x, int y) {
    platform::mouseInput(POINT{x, y}, platform::MouseAction::Move, platform::MouseButton::None);
}

// Enters the window, rests (moving on a little) or not, and leaves it for
// its parent.
void visit(bool rest) {
    moveTo(120, 120);
    uitest::pump();
    if (rest) {
        uitest::pumpFor(40);
        moveTo(125, 125);
        uitest::pumpFor(40);
    }
    moveTo(250, 180);
    uitest::pumpFor(30);
}

void visitTwiceThenPassQuickly() {
    visit(true);
    visit(true);
    visit(false);
}

TEST(Hover, ButtonAndViewPostHoverOncePerRestingVisitAndLeaveOnEveryExit) {
    struct Case {
        const char* name;
        // Makes the tracked window on the host; returns the object posted.
        std::function<const void*(Host&)> make;
    };
    std::unique_ptr<CHoverButton> button;
    const Case cases[] = {
        {"button",
         [&](Host& host) -> const void* {
             button = std::make_unique<CHoverButton>();
             return button->Create(L"Up", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kPlace, &host, 1) ? button.get()
                                                                                                     : nullptr;
         }},
        {"view",
         [](Host& host) -> const void* {
             // Views delete themselves with their window.
             auto* view = new PlainView;
             return view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, kPlace, &host, AFX_IDW_PANE_FIRST, nullptr)
                        ? view
                        : nullptr;
         }},
    };
    for (const Case& c : cases) {
        Host host;
        ASSERT_TRUE(host.create());
        const void* tracked = c.make(host);
        ASSERT_NE(tracked, nullptr) << c.name;
        uitest::pump();
        visitTwiceThenPassQuickly();
        const auto sender = reinterpret_cast<WPARAM>(tracked);
        const std::vector<Posted> expected{
            {UWM_PLANE_BUTTON_HOVER, sender, 0}, {UWM_PLANE_BUTTON_LEAVE, sender, 0},
            {UWM_PLANE_BUTTON_HOVER, sender, 0}, {UWM_PLANE_BUTTON_LEAVE, sender, 0},
            {UWM_PLANE_BUTTON_LEAVE, sender, 0},
        };
        EXPECT_EQ(host.received, expected) << c.name;
        host.DestroyWindow();
    }
}

TEST(Hover, AViewThatOverridesTheNotificationsPostsNothing) {
    Host host;
    ASSERT_TRUE(host.create());
    auto* view = new ReactingView;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, kPlace, &host, AFX_IDW_PANE_FIRST, nullptr));
    uitest::pump();
    visitTwiceThenPassQuickly();
    EXPECT_EQ(view->hovers, 2);
    EXPECT_EQ(view->leaves, 3);
    EXPECT_TRUE(host.received.empty());
    host.DestroyWindow();
}

} // namespace
