// Frames of a 256³ 8-bit volume drawn at 512 × 512 on a headless context
// (Mesa's software renderer): each blending mode, surface lighting,
// shadows and both, at full, half and quarter quality. Reports
// milliseconds per frame (the time column; each frame ends with glFinish),
// and the slices and fragments a frame draws.

#include "AppServices.h"
#include "CDravoCommandLineInfo.h"
#include "GlScene.h"
#include "GlVolume.h"
#include "HeadlessGlContext.h"
#include "MappedImg.h"
#include "MemMngr.h"
#include "Preferences.h"
#include "RenderContext.h"
#include "ShaderSetup.h"
#include "UserSettings.h"
#include "ViewBackgroundSettings.h"
#include "VolChannelMngr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Voxels per side of the cube: 256 × 256 × 256 one-byte voxels are 16,777,216 bytes.
constexpr int kEdge = 256;
constexpr int kFrame = 512;

// Registers itself in its constructor, so it must exist before the scene is asked to render. It
// answers with fixed values: interaction mode 0, the current folder as the app directory, and no
// main window.
class BenchApp final : public AppServices {
public:
    BenchApp() { registerAppServices(this); }
    GlScene& getScene() override { return scene; }
    VolChannelMngr& getVolChannelMngr() override { return mngr; }
    const VolChannelMngr& getVolChannelMngr() const override { return mngr; }
    Preferences& getPreferences() override { return preferences; }
    UserSettings& getUserSettings() override { return userSettings; }
    ViewBackgroundSettings& getViewBackgroundSettings() override { return background; }
    int getInteractionMode() const override { return 0; }
    std::wstring getAppDir() const override { return L"./"; }
    // Ignores the channel and always reports the whole 0 to 1 range.
    void getTransFunctPreviewXRange(int, float& from, float& to) const override
    {
        from = 0.0f;
        to = 1.0f;
    }
    const CDravoCommandLineInfo& getCommandLineInfo() const override { return commandLine; }
    HWND getMainWindow() const override { return nullptr; }

    Preferences preferences;
    UserSettings userSettings;
    ViewBackgroundSettings background;
    CDravoCommandLineInfo commandLine;
    VolChannelMngr mngr;
    GlScene scene{0};
};

// A context, the render context's targets and a 256³ volume of nested
// shells, built once for all runs.
struct Setup {
    // Members are destroyed in reverse order, so the context outlives the app and the voxel store
    // that were built on it.
    platform::HeadlessGlContext gl;
    std::unique_ptr<BenchApp> app;
    std::unique_ptr<MemMngr> store;
    // Stays false if any step below fails; frame() then skips instead of rendering.
    bool ok = false;

    Setup()
    {
        if (!gl.create(kFrame, kFrame)) {
            std::fprintf(stderr, "no OpenGL context: %s\n", gl.errorText().c_str());
            return;
        }
        RenderContext::getInstance()->updateViewport();
        app = std::make_unique<BenchApp>();
        app->background.setBckgrndType(0);
        app->scene.resize(kFrame, kFrame);
        const std::uint64_t bytes = std::uint64_t(kEdge) * kEdge * kEdge;
        store = std::make_unique<MemMngr>();
        store->create(1, bytes, nullptr);
        MappedImg view(store.get(), 0, 0);
        for (int z = 0; z < kEdge; ++z)
            for (int y = 0; y < kEdge; ++y)
                for (int x = 0; x < kEdge; ++x) {
                    // Maps a voxel index to the centre of its cell in -1..1. For example, 0 gives
                    // -0.99609 and 255 gives 0.99609, so r is the distance from the cube's centre.
                    // Values fall linearly from about 253 at the centre to 0 at the unit sphere,
                    // and stay 0 outside it.
                    auto c = [](int i) { return (i + 0.5f) / kEdge * 2.0f - 1.0f; };
                    const float r = std::sqrt(c(x) * c(x) + c(y) * c(y) + c(z) * c(z));
                    // x runs fastest; the index is computed in 64 bits.
                    view.data[(std::uint64_t(z) * kEdge + y) * kEdge + x] =
                        static_cast<std::uint8_t>(r < 1.0f ? 255.0f * (1.0f - r) : 0.0f);
                }
        VolumeGeometryInfo info;
        info.dims = CglXYZ<std::int32_t>(kEdge, kEdge, kEdge);
        info.voxelSize = CglXYZ<float>(1, 1, 1);
        info.bytesPerVoxel = 1;
        if (GlVolumeData::appendSet(info, {store.get()}) != 0 || !GlVolumeData::initTransFunctTextures())
            return;
        VolChannel channel{VolFileInfo{}};
        // The channel is made active before it is added to the manager.
        channel.setActive(true);
        app->mngr.addSet(VolChannelSet(channel, info));
        GlVolumeData::updateGeometry(app->mngr);
        // 256 RGBA entries, one per 8-bit value: red rises 0 to 255, green falls from 255 to 128,
        // blue is fixed.
        std::vector<std::uint8_t> table(256 * 4);
        for (int i = 0; i < 256; ++i) {
            table[i * 4 + 0] = static_cast<std::uint8_t>(i);
            table[i * 4 + 1] = static_cast<std::uint8_t>(255 - i / 2);
            table[i * 4 + 2] = 128;
            // Alpha is 0 below 60, so the zero outside the sphere and the faint outer shells are
            // transparent. It rises to (255 - 60) / 4 = 48 at 255.
            table[i * 4 + 3] = static_cast<std::uint8_t>(i < 60 ? 0 : (i - 60) / 4);
        }
        GlVolumeData::updateTransFunctTex(app->mngr, 0, table.data());
        LightingSettings& lighting = app->scene.getLightingSettings();
        lighting.getMaterialProperties().setKAmbient(0.3f);
        lighting.getMaterialProperties().setKDiffuse(0.7f);
        lighting.setLightColor(CglRGB<float>(1.0f, 1.0f, 1.0f));
        // This only has an effect in runs whose illumination bits ask for shadows.
        lighting.setShadowIntensity(0.8f);
        ok = true;
    }
};

// Built on the first call, by whichever run comes first, and shared by every later run.
Setup& setup()
{
    static Setup s;
    return s;
}

// range(0): blend mode; range(1): illumination bits; range(2): quality.
void frame(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no OpenGL context or volume");
        return;
    }
    GlVolume& volume = s.app->scene.getVolume();
    volume.setBlendMode(static_cast<std::int32_t>(state.range(0)));
    // The bits come from arguments(); 3 sets both bits 1 and 2.
    const IllumMode illum(static_cast<unsigned long>(state.range(1)));
    volume.setIllumMode(illum);
    ShaderOptions options;
    options.illumMode = illum;
    RenderContext* rc = RenderContext::getInstance();
    // The programs are rebuilt for these options before the timed loop, so shader setup is not
    // part of a frame's time.
    rc->getShaderSetup().updatePrograms(s.app->mngr, GlVolumeData::getVolTexs(), options);
    rc->setRenderQuality(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        // Each iteration's time covers the render and glFinish, so the software renderer's work
        // for the frame lands inside the measurement.
        const auto start = std::chrono::steady_clock::now();
        s.app->scene.render();
        glFinish();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    // The work in a frame, to set beside another program's frame of the
    // same volume: the slices drawn, and the fragments of one more, untimed
    // frame that pass the depth test (those of every pass of the frame).
    GLuint query = 0;
    // This runs after timing, so the query's cost does not touch the reported times.
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    s.app->scene.render();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 fragments = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &fragments);
    glDeleteQueries(1, &query);
    state.counters["fragments"] = static_cast<double>(fragments);
    // The count comes from the slices of the last rendered frame.
    state.counters["slices"] = static_cast<double>(GlVolumeData::getViewSlices().slices.size());
    // Leaves the shared render context at quality 0; each run sets its own quality anyway.
    rc->setRenderQuality(0);
}

// For each quality, four blend modes without illumination and three illumination settings with
// blend 0: 7 × 3 = 21 runs.
void arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"blend", "illum", "quality"});
    for (int quality : {0, 1, 2}) {
        for (int blend : {0, 1, 2, 3})
            b->Args({blend, 0, quality});
        for (int illum : {1, 2, 3})
            b->Args({0, illum, quality});
    }
}

// UseManualTime makes SetIterationTime's values the reported time; each run lasts at least one
// second.
BENCHMARK(frame)->Apply(arguments)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
