// The transfer-function editor's speed: a knot dragged in the curve window
// until the new lookup table sits in the renderer's texture (without the
// frame's render), on a 512³ volume of 16-bit data; and the curve window's
// repaint over a histogram of 65536 bins, with its cached background and
// after the cache was dropped. Windows run on Qt's offscreen platform and
// OpenGL on a headless context (Mesa's software renderer).

#include "CTransFunctWnd.h"
#include "CWnd.h"
#include "GlVolumeData.h"
#include "HeadlessGlContext.h"
#include "MemMngr.h"
#include "MessageApi.h"
#include "ProgramStart.h"
#include "QtApplication.h"
#include "TransFunctMessages.h"
#include "VolChannelMngr.h"
#include "Win32.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

platform::HeadlessGlContext& context()
{
    static platform::HeadlessGlContext gl;
    if (!gl.isValid() && !gl.create(64, 64))
        std::fprintf(stderr, "no OpenGL context: %s\n", gl.errorText().c_str());
    return gl;
}

VolumeGeometryInfo cube(int edge, int bytesPerVoxel)
{
    VolumeGeometryInfo info;
    info.dims = CglXYZ<std::int32_t>(edge, edge, edge);
    info.voxelSize = CglXYZ<float>(1, 1, 1);
    info.bytesPerVoxel = bytesPerVoxel;
    return info;
}

// Stands in for the frame: each change uploads the selected channel's table.
class Uploader : public CWnd {
public:
    explicit Uploader(VolChannelMngr& mngr) : m_mngr(mngr)
    {
        CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr);
    }
    ~Uploader() override { DestroyWindow(); }
    long uploads = 0;

protected:
    LRESULT onChanged(WPARAM, LPARAM)
    {
        GlVolumeData::updateTransFunctTex(m_mngr, 0);
        ++uploads;
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    VolChannelMngr& m_mngr;
};

BEGIN_MESSAGE_MAP(Uploader, CWnd)
    ON_MESSAGE(UWM_TRANS_FUNCT_CHANGED, onChanged)
END_MESSAGE_MAP()

// Every move is 200 ms after the last, so every move notifies.
DWORD s_ticks = 0;
DWORD slowTicks()
{
    return s_ticks += 200;
}

LPARAM at(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

void knotMoveToTable(benchmark::State& state)
{
    const int edge = static_cast<int>(state.range(0));
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const VolumeGeometryInfo info = cube(edge, 2);
    MemMngr voxels;
    voxels.create(1, std::uint64_t(edge) * edge * edge * 2, nullptr);
    if (GlVolumeData::appendSet(info, {&voxels}) != 0 || !GlVolumeData::initTransFunctTextures()) {
        state.SkipWithError("the adapter refused the textures");
        return;
    }
    VolChannelMngr mngr;
    mngr.addSet(VolChannelSet(VolChannel{VolFileInfo{}}, info));
    mngr.select(0);
    TransferFunction& tf = mngr.getVolChannel(0).getTransFunct();
    tf.getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {0.5f, 0.5f}, {1, 1}});

    Uploader frame(mngr);
    CTransFunctWnd wnd;
    wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, frame.m_hWnd, nullptr);
    wnd.setTransFunct(&tf, mngr.getVolChannel(0).getHistogram(), TransferFunction::Opacity);
    CTransFunctWnd::setTickSource(&slowTicks);
    const CPoint knot = wnd.getMarkers()[1];
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(knot.x, knot.y));
    int y = 0;
    for (auto _ : state) {
        y = (y + 7) % 190;
        wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(knot.x, 5 + y));
        glFinish();
    }
    wnd.SendMessage(WM_LBUTTONUP, 0, at(knot.x, 5 + y));
    CTransFunctWnd::setTickSource(nullptr);
    state.counters["uploads"] = static_cast<double>(frame.uploads);
    wnd.DestroyWindow();
    GlVolumeData::dropAllSets();
    GlVolumeData::deleteTransFunctTextures();
}

// The repaint of a 400 x 200 curve window over a 16-bit histogram: with
// the cached background (a knot moved), or after the cache was dropped (the
// histogram, range or curves changed).
void curveRepaint(benchmark::State& state)
{
    const bool dropCache = state.range(0) != 0;
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr);
    TransferFunction tf(TransferFunction::RGBA);
    std::vector<std::uint64_t> histogram(65536);
    std::mt19937_64 random(7);
    for (std::uint64_t& count : histogram)
        count = random() % 100000;
    CTransFunctWnd wnd;
    wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, parent.m_hWnd, nullptr);
    wnd.setTransFunct(&tf, histogram, TransferFunction::Opacity);
    for (auto _ : state) {
        if (dropCache)
            wnd.refresh();
        else
            wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
    }
    wnd.DestroyWindow();
    parent.DestroyWindow();
}

void setHistogram16(benchmark::State& state)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr);
    std::vector<std::uint64_t> histogram(65536);
    std::mt19937_64 random(7);
    for (std::uint64_t& count : histogram)
        count = random() % 100000;
    CTransFunctWnd wnd;
    wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, parent.m_hWnd, nullptr);
    for (auto _ : state) {
        wnd.setHistogram(histogram);
        wnd.UpdateWindow();
    }
    wnd.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace

BENCHMARK(knotMoveToTable)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(curveRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(setHistogram16)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto app = platform::makeQtApplication(argc, argv);
    return runBenchmarksAsTheProgramStarts(argc, argv);
}
