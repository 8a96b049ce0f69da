// The renderer's own CPU time per drawn frame of each real level at 540 x 960: culling,
// sorting and batching, building the instance and vertex lists, uniform and buffer uploads
// and the GL calls that hand them over. The GPU's share is kept out: the GL pipeline is
// drained with glFinish before the timed draw and again after it, outside the timed part,
// and the time is the calling thread's CPU clock, so the rasteriser's worker threads
// (llvmpipe's, under SDL's offscreen driver) never count. The wait in the second glFinish
// is reported apart as "finish_ms".
//
// Under llvmpipe the driver also shades and bins vertices on the calling thread while it
// takes the draw calls: the GPU's work, done on the CPU. So this program runs Mesa with
// GALLIUM_NOOP=1 unless the environment chooses otherwise: every command is taken, checked
// and stored as a real driver's front end does, and nothing is drawn. What is left is the
// renderer and the GL front end a device's driver has as well. `GALLIUM_NOOP=0` measures
// with llvmpipe's vertex work on the calling thread instead (the label says which).
// Heap allocations of the renderer per frame are counted too ("allocs/frame"; the driver's
// own C allocations are not). Target: <= 0.5 ms in every level, 0 allocations.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;


double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

using Clock = std::chrono::steady_clock;

void RendererCpu(benchmark::State& state) {
    bench::DrawnLevel level;
    if (!level.open(bench::kLevels[state.range(0)], "render-cpu", kWidth, kHeight)) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const plat::Renderer& renderer = level.gl.renderer;
    glFinish();
    uint64_t allocations = 0;
    std::vector<double> cpuMs, wallMs, finishMs;
    cpuMs.reserve(4096);
    wallMs.reserve(4096);
    finishMs.reserve(4096);
    for (auto _ : state) {
        level.play();
        glFinish();
        const uint64_t a0 = bench::allocations();
        const double c0 = threadCpuMs();
        const auto w0 = Clock::now();
        level.draw();
        const double cpu = threadCpuMs() - c0;
        const double wall = bench::msSince(w0);
        allocations += bench::allocations() - a0;
        const auto f0 = Clock::now();
        glFinish();
        finishMs.push_back(bench::msSince(f0));
        cpuMs.push_back(cpu);
        wallMs.push_back(wall);
        state.SetIterationTime(cpu * 1e-3);
    }
    state.counters["cpu_ms"] = bench::percentile(cpuMs, 0.5);
    state.counters["cpu_p90_ms"] = bench::percentile(cpuMs, 0.9);
    state.counters["wall_ms"] = bench::percentile(wallMs, 0.5);
    state.counters["finish_ms"] = bench::percentile(finishMs, 0.5);
    state.counters["allocs/frame"] = cpuMs.empty() ? 0 : double(allocations) / double(cpuMs.size());
    state.counters["shapes"] = renderer.stats().shapes;
    state.counters["casters"] = renderer.stats().casters;
    state.counters["culled"] = renderer.stats().culled;
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["particles"] = renderer.stats().particles;
    state.counters["uiQuads"] = renderer.stats().uiQuads;
    const char* noop = std::getenv("GALLIUM_NOOP");
    const bool drawing = noop && (noop[0] == '0' || noop[0] == 'n' || noop[0] == 'f');
    state.SetLabel(level.world->scenes().activeName() + (drawing ? " (drawing driver)" : " (no-op driver)"));
}
// Twenty seconds of play per level after the first two.
BENCHMARK(RendererCpu)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1200);

}  // namespace

int main(int argc, char** argv) {
    setenv("GALLIUM_NOOP", "1", 0);  // before the first GL context: Mesa reads it then
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
