/*
 * Checks the text report of the window layout. The test builds a top-level window with nested and
 * hidden children, then parses each report row into a Line keyed by its hex handle. It compares
 * each window's parent, visibility, screen rectangle, visible part, id and text. parse reads
 * whitespace-separated fields in a fixed order: handle, parent, visible flag, four rectangle
 * numbers, four shown numbers, id and class, then takes the rest of the row as text.
 */
#include "GuiTestSupport.h"
#include "LayoutReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

using namespace guitest;

namespace {

// Fields that a row does not reach keep these defaults, because extraction stops once the stream
// fails.
struct Line {
    std::string parent;
    int visible = -1;
    long rect[4]{};
    long shown[4]{};
    long id = 0;
    std::string text;
};

// Writes the handle as lowercase hex with no prefix or padding, so 0x1a2b gives "1a2b". Lookups
// only match if the report spells handles the same way.
std::string hex(HWND hwnd) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    return buffer;
}

std::map<std::string, Line> parse(const std::string& report) {
    std::map<std::string, Line> lines;
    std::istringstream in(report);
    std::string row;
    while (std::getline(in, row)) {
        // Each row gets its own stream, so a short or malformed row cannot shift fields into the
        // next one.
        std::istringstream fields(row);
        std::string handle, cls;
        Line line;
        fields >> handle >> line.parent >> line.visible;
        for (long& v : line.rect)
            fields >> v;
        for (long& v : line.shown)
            fields >> v;
        fields >> line.id >> cls;
        // Drops the one separator after the class name, so the text starts at its first character;
        // the class itself is read but not kept.
        fields.get();
        std::getline(fields, line.text);
        // A repeated handle overwrites the earlier row.
        lines[handle] = line;
    }
    return lines;
}

} // namespace

// A script checks a layout by these lines: each window's place on the
// screen, the part of it that its ancestors' client areas leave in sight,
// and whether it shows at all.
TEST(LayoutReport, GivesEachWindowsPlaceAndThePartItsAncestorsLeaveInSight) {
    // Arguments read as x, y, width, height: the expected rectangle is 10,20 to 210,120.
    const HWND top = createTopLevel(10, 20, 200, 100);
    const HWND wide = createChild(top, 7, 150, 50, 100, 30);
    const HWND beyond = createChild(wide, 8, 80, 0, 40, 10);
    // Passing WS_CHILD alone leaves out WS_VISIBLE, so this window reports visible 0.
    const HWND hidden = createChild(top, 9, 0, 0, 20, 20, WS_CHILD);
    SetWindowTextW(wide, L"Cut \u00e9 \"x\"");
    const auto lines = parse(platform::describeWindowLayout());
    ASSERT_TRUE(lines.count(hex(top)) && lines.count(hex(wide)) && lines.count(hex(beyond)) && lines.count(hex(hidden)));

    const Line& t = lines.at(hex(top));
    EXPECT_EQ(t.parent, "0");
    EXPECT_EQ(t.visible, 1);
    EXPECT_EQ((std::vector<long>(t.rect, t.rect + 4)), (std::vector<long>{10, 20, 210, 120}));
    EXPECT_EQ((std::vector<long>(t.shown, t.shown + 4)), (std::vector<long>{10, 20, 210, 120}));

    // Cut at the top-level window's right edge.
    const Line& w = lines.at(hex(wide));
    EXPECT_EQ(w.parent, hex(top));
    EXPECT_EQ(w.id, 7);
    // The client origin matches the window origin here: 10+150=160 and 20+50=70, then width 100
    // gives 260 and height 30 gives 100. The visible part stops at the parent's right edge, 210.
    EXPECT_EQ((std::vector<long>(w.rect, w.rect + 4)), (std::vector<long>{160, 70, 260, 100}));
    EXPECT_EQ((std::vector<long>(w.shown, w.shown + 4)), (std::vector<long>{160, 70, 210, 100}));
    // The accented letter and each quote mark come out as one underscore each.
    EXPECT_EQ(w.text, "Cut _ _x_");

    // Inside its parent but beyond its grandparent: nothing of it shows.
    const Line& b = lines.at(hex(beyond));
    EXPECT_EQ((std::vector<long>(b.rect, b.rect + 4)), (std::vector<long>{240, 70, 280, 80}));
    // The window spans x 240 to 280, which lies wholly right of 210, so the empty visible part is
    // reported as all zeros.
    EXPECT_EQ((std::vector<long>(b.shown, b.shown + 4)), (std::vector<long>{0, 0, 0, 0}));

    EXPECT_EQ(lines.at(hex(hidden)).visible, 0);
    DestroyWindow(top);
}
