// The grid's cell area: painting its visible cells and moving the current
// cell by a page or a line, at 1,000 and 100,000 rows of 20 columns. Neither may grow
// with the rows that are not visible. A page move counts the side heading's
// repaint too, as the screen shows it. The cells get their text as they are
// read, so the row count costs no storage.
#include "MessageApi.h"
#include "QtApplication.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "WindowApi.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class TextGrid : public CUGCtrl {
public:
    void onCellRead(int col, int row, CUGCell* cell) override {
        if (col >= 0 && row >= 0)
            cell->setCellText((std::to_wstring(row) + L":" + std::to_wstring(col)).c_str());
    }
};

QApplication& app() {
    static int argc = 1;
    static char name[] = "GridBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const auto application = platform::makeQtApplication(argc, argv);
    return *application;
}

struct Fixture {
    explicit Fixture(int rows) {
        app();
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr);
        grid.create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 1000, 700}, &parent, 1);
        grid.setColumnCount(20);
        grid.setRowCount(rows);
        grid.setDefaultColumnWidth(75);
    }
    ~Fixture() { parent.DestroyWindow(); }
    CWnd parent;
    TextGrid grid;
};

void paintVisibleArea(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.grid.m_cellArea->Invalidate(FALSE);
        f.grid.m_cellArea->UpdateWindow();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

// Moves the current cell by a page or, past the visible rows, a line at a
// time (down, then back up at either end); a line move scrolls the side
// heading by one row and leaves only that row to draw.
void moveRows(benchmark::State& state, int down, int up) {
    Fixture f(static_cast<int>(state.range(0)));
    int direction = down;
    for (auto _ : state) {
        if (f.grid.moveRow(direction) == 1 || f.grid.currentRow() == f.grid.getRowCount() - 1 ||
            f.grid.currentRow() == 0)
            direction = direction == down ? up : down;
        f.grid.m_sideHeading->UpdateWindow();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}

void moveByPage(benchmark::State& state) { moveRows(state, UG_PAGEDOWN, UG_PAGEUP); }
void moveByLine(benchmark::State& state) { moveRows(state, UG_LINEDOWN, UG_LINEUP); }

} // namespace

BENCHMARK(paintVisibleArea)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(moveByPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(moveByLine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
