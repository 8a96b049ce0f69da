// Drawing of the real levels: each of Level1 ... Level8 loaded, played for two seconds by the
// autoplay bot (so enemies move, effects and health bars show), then drawn at 540 x 960
// under SDL's offscreen driver (llvmpipe where there is no GPU) while the game goes on.
// Each iteration is one game frame plus one renderer frame finished on the GL side
// (glFinish); "fps" counts whole iterations. Target: >= 60 fps in every level.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <string>

#include "BenchSupport.h"
#include "platform/world/World.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoading.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;


void DrawLevel(benchmark::State& state) {
    bench::DrawnLevel level;
    if (!level.open(bench::kLevels[state.range(0)], "draw", kWidth, kHeight)) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const plat::Renderer& renderer = level.gl.renderer;
    glFinish();
    uint64_t frames = 0;
    for (auto _ : state) {
        level.play();
        level.draw();
        glFinish();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["shapes"] = renderer.stats().shapes;
    state.counters["particles"] = renderer.stats().particles;
    state.counters["uiQuads"] = renderer.stats().uiQuads;
    state.SetLabel(level.world->scenes().activeName());
}
BENCHMARK(DrawLevel)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
