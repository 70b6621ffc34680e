#pragma once
// The grid's tests share the toolkit tests' Qt application, parent window
// and pixel reading; here are a grid that records its notifications and
// reading back a whole client area.

#include "UGCtrl.h"
#include "UiTestSupport.h"

#include <string>
#include <vector>

namespace gridtest {

// A visible 800 x 600 pop-up, destroyed at the end of each test.
inline CWnd& parentWindow() { return uitest::parentWindow({800, 600}); }
using uitest::clientPixel;
using uitest::pump;
// The client area of a window as last painted, one COLORREF per pixel.
std::vector<COLORREF> clientPixels(HWND hwnd);
// Writes the window's image to <name>.png in the folder that the
// environment variable DRAVO_GRID_PNGS names (nothing without it).
void savePngIfAsked(HWND hwnd, const char* name);

// A grid that writes every notification it gets into `events`.
class RecordingGrid : public CUGCtrl {
public:
    std::vector<std::string> events;
    int refuseMoves = 0;
    int refuseScroll = 0;
    long long cellReads = 0;

    void onGridSetUp() override { events.push_back("setUp"); }
    void onGridCreated() override { events.push_back("created"); }
    void onSheetCreated(int sheet) override { events.push_back("sheet " + std::to_string(sheet)); }
    int canMoveCurrentCell(int oc, int orow, int nc, int nr) override {
        events.push_back("canMove " + std::to_string(oc) + "," + std::to_string(orow) + "->" + std::to_string(nc) +
                         "," + std::to_string(nr));
        return refuseMoves ? 0 : 1;
    }
    int canScrollView(int, int, int nc, int nr) override {
        events.push_back("canScroll " + std::to_string(nc) + "," + std::to_string(nr));
        return refuseScroll ? 0 : 1;
    }
    void onRowsPastEnd(int count, int past, int added) override {
        events.push_back("pastEnd " + std::to_string(count) + "," + std::to_string(past) + "," + std::to_string(added));
    }
    void onCurrentColumnChanged(int o, int n) override {
        events.push_back("col " + std::to_string(o) + "->" + std::to_string(n));
    }
    void onCurrentRowChanged(int o, int n) override {
        events.push_back("row " + std::to_string(o) + "->" + std::to_string(n));
    }
    void onCurrentCellChanged(int, int, int, int) override { events.push_back("cell"); }
    void onLeftColumnChanged(int o, int n) override {
        events.push_back("left " + std::to_string(o) + "->" + std::to_string(n));
    }
    void onTopRowChanged(int o, int n) override {
        events.push_back("top " + std::to_string(o) + "->" + std::to_string(n));
    }
    void onCellRead(int, int, CUGCell*) override { ++cellReads; }
    void onSelectionUpdated(int r, int t, int l, int b, int n) override {
        events.push_back("selection " + std::to_string(r) + "," + std::to_string(t) + "," + std::to_string(l) + "," +
                         std::to_string(b) + "," + std::to_string(n));
    }
    std::string joined() const;
};

} // namespace gridtest
