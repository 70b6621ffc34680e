#include "CHoverButton.h"
#include "CHoverView.h"
#include "Clock.h"
#include "HoverMessages.h"
#include "InputTranslation.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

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

// Enters the window and rests there until hovered() holds, moves on a
// little inside and stays well past the hover time (a second hover would
// come within it), and leaves for the parent.
void restingVisit(platform::ManualClock& clock, const std::function<bool()>& hovered) {
    moveTo(120, 120);
    uitest::pump();
    clock.advance(1s);
    ASSERT_TRUE(uitest::pumpUntil(hovered)) << "no hover while resting";
    moveTo(125, 125);
    uitest::pump();
    clock.advance(1s);
    uitest::pump();
    moveTo(250, 180);
}

// Enters the window and leaves it while the clock stands: only the move
// that arms tracking is dispatched in between.
void quickVisit() {
    moveTo(120, 120);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    DispatchMessageW(&msg);
    moveTo(250, 180);
}

// Two resting visits and a quick one, each waited for until its leave came.
void visitTwiceThenPassQuickly(const std::function<int()>& hovers, const std::function<int()>& leaves) {
    platform::ManualClock clock;
    for (int visit = 1; visit <= 2; ++visit) {
        ASSERT_NO_FATAL_FAILURE(restingVisit(clock, [&] { return hovers() >= visit; }));
        ASSERT_TRUE(uitest::pumpUntil([&] { return leaves() >= visit; })) << "no leave after visit " << visit;
    }
    ASSERT_NO_FATAL_FAILURE(quickVisit());
    ASSERT_TRUE(uitest::pumpUntil([&] { return leaves() >= 3; })) << "no leave after the quick visit";
    clock.advance(1s);
    uitest::pump();
}

int countOf(const std::vector<Posted>& received, UINT message) {
    int n = 0;
    for (const Posted& p : received)
        n += p.message == message;
    return n;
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
        ASSERT_NO_FATAL_FAILURE(visitTwiceThenPassQuickly(
            [&] { return countOf(host.received, UWM_PLANE_BUTTON_HOVER); },
            [&] { return countOf(host.received, UWM_PLANE_BUTTON_LEAVE); }));
        uitest::pump();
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
    ASSERT_NO_FATAL_FAILURE(visitTwiceThenPassQuickly([&] { return view->hovers; }, [&] { return view->leaves; }));
    uitest::pump();
    EXPECT_EQ(view->hovers, 2);
    EXPECT_EQ(view->leaves, 3);
    EXPECT_TRUE(host.received.empty());
    host.DestroyWindow();
}

} // namespace
