#include "ActivationOrder.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

using platform::ActivationOrder;
using Place = ActivationOrder::Place;

// A request of the program at a place in the server's order.
struct Ask {
    Place place;
};
// The server reports the keyboard given to a window, by an event made at a
// place; `followed`: whether Qt's activation of that window, coming from
// the report, is then the desktop's latest word.
struct Report {
    ActivationOrder::Window window;
    Place place;
    bool followed;
};
using Step = std::variant<Ask, Report>;

constexpr ActivationOrder::Window kMain = 0x400001, kTool = 0x600001, kDialog = 0x800001;

// What the desktop reports is followed unless a request of the program is
// newer, however many reports a request brings (none when it is refused or
// merged with another, or asks for the window that has the keyboard).
TEST(ActivationOrder, TheDesktopsReportIsFollowedUnlessARequestIsNewer) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"no request: every report",
         {Report{kMain, 3, true}, Report{kTool, 7, true}, Report{kMain, 9, true}}},
        {"a report older than a request, then the request's answer",
         {Report{kMain, 8, true}, Ask{10}, Report{kMain, 9, false}, Report{kTool, 11, true}}},
        {"a report made as the server handles the request is not older",
         {Ask{10}, Report{kTool, 10, true}}},
        {"several requests at once: only the answer to the last",
         {Ask{10}, Ask{12}, Ask{14}, Report{kMain, 11, false}, Report{kTool, 13, false}, Report{kDialog, 15, true}}},
        {"requests merged by the desktop: one answer",
         {Ask{10}, Ask{12}, Report{kTool, 16, true}, Report{kMain, 20, true}}},
        {"a refused request, never reported: the desktop's next word",
         {Report{kMain, 5, true}, Ask{10}, Report{kMain, 30, true}, Report{kTool, 31, true}}},
        {"a request for the window with the keyboard, never reported: the user's click after it",
         {Report{kTool, 5, true}, Ask{10}, Report{kMain, 11, true}, Report{kTool, 12, true}}},
        {"a first show placed before the window is mapped: the desktop's reports after it",
         {Report{kMain, 5, true}, Ask{10}, Report{kMain, 9, false}, Report{kDialog, 13, true},
          Report{kMain, 20, true}}},
        {"the user's newer click after the answer",
         {Ask{10}, Report{kTool, 11, true}, Report{kMain, 25, true}, Ask{30}, Report{kTool, 29, false},
          Report{kTool, 31, true}}},
        {"the numbers wrap",
         {Ask{0xfffffff0u}, Report{kMain, 0xffffffe0u, false}, Report{kTool, 4, true}, Ask{8},
          Report{kMain, 0xfffffffeu, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActivationOrder order;
        int step = 0;
        for (const Step& s : c.steps) {
            ++step;
            if (const auto* ask = std::get_if<Ask>(&s)) {
                order.asked(ask->place);
                continue;
            }
            const Report& report = std::get<Report>(s);
            order.reported(report.window, report.place);
            EXPECT_EQ(order.follows(report.window), report.followed) << "step " << step;
        }
    }
}

// Qt may activate a window that the server never reported (on its own);
// that is not judged. A destroyed window's reports go with it: the server
// may give its number to a new window, which Qt activates on its own.
TEST(ActivationOrder, OnlyReportedWindowsAreJudged) {
    ActivationOrder order;
    order.reported(kMain, 5);
    order.asked(10);
    EXPECT_FALSE(order.follows(kMain));
    EXPECT_TRUE(order.follows(kTool));
    order.forget(kMain);
    EXPECT_TRUE(order.follows(kMain));
}

// The program's last request waits for the desktop's word until a report
// made after it comes, whichever window it names.
TEST(ActivationOrder, ARequestWaitsUntilTheDesktopReportsAfterIt) {
    ActivationOrder order;
    EXPECT_FALSE(order.waiting());
    order.reported(kMain, 5);
    EXPECT_FALSE(order.waiting());
    order.asked(10);
    EXPECT_TRUE(order.waiting());
    order.reported(kTool, 9);
    EXPECT_TRUE(order.waiting());
    order.reported(kMain, 12);
    EXPECT_FALSE(order.waiting());
    order.asked(20);
    order.reported(kTool, 8);  // a report that came late is no newer
    EXPECT_TRUE(order.waiting());
}

} // namespace
