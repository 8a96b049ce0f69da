// Drawing of the real levels: each of Level1 ... Level8 loaded, played for two seconds by the
// autoplay bot (so enemies move, effects and health bars show), then drawn at 540 x 960
// under SDL's offscreen driver (llvmpipe where there is no GPU) while the game goes on.
// Each iteration is one game frame plus one renderer frame finished on the GL side
// (glFinish); "fps" counts whole iterations. Target: >= 60 fps in every level.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "bot/AutoplayBot.h"
#include "platform/app/GlWindow.h"
#include "platform/world/World.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kDt = 1.f / 60;

const char* const kLevels[] = {"Level1", "Level2", "Level3", "Level4",
                               "Level5", "Level6", "Level7", "Level8"};

void DrawLevel(benchmark::State& state) {
    const char* name = kLevels[state.range(0)];
    bench::OffscreenGl gl;
    if (!gl.open(kWidth, kHeight)) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    plat::Renderer& renderer = gl.renderer;
    std::string error;
    bench::freshStart("draw");
    plat::World world;
    world.input().setScreenSize(kWidth, kHeight);
    if (!world.scenes().loadNow(name, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    AutoplayBot bot(world);
    for (int i = 0; i < 120; ++i) {
        world.frame(kDt);
        bot.step();
    }
    for (int i = 0; i < 5; ++i) renderer.draw(world, kWidth, kHeight);  // warm caches and buffers
    glFinish();
    uint64_t frames = 0;
    for (auto _ : state) {
        world.frame(kDt);
        bot.step();
        renderer.draw(world, kWidth, kHeight);
        glFinish();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["shapes"] = renderer.stats().shapes;
    state.counters["particles"] = renderer.stats().particles;
    state.counters["uiQuads"] = renderer.stats().uiQuads;
    state.SetLabel(world.scenes().activeName());
}
BENCHMARK(DrawLevel)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
