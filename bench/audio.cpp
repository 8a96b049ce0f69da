// The audio callback's work: 32 voices (the most the mixer plays) and the music mixed into one
// 1024-frame buffer, what SDL asks for every 23 ms at 44.1 kHz. Also the main thread's side:
// a frame's worth of sound requests handed over through the queue. Target: no allocation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "platform/audio/MixQueue.h"
#include "platform/audio/Mixer.h"

namespace {

std::vector<plat::SoundClip> clips() {
    std::vector<plat::SoundClip> c(2);
    c[0].rate = 22050;  // a long effect, so no voice ends during the run
    for (int i = 0; i < 22050 * 600; ++i) c[0].samples.push_back(int16_t(8000 * std::sin(i * 0.05)));
    c[1].rate = 22050;
    c[1].loop = true;
    for (int i = 0; i < 22050 * 4; ++i) c[1].samples.push_back(int16_t(6000 * std::sin(i * 0.01)));
    return c;
}

void MixThirtyTwoVoicesOneBuffer(benchmark::State& state) {
    const std::vector<plat::SoundClip> c = clips();
    plat::Mixer mixer(44100);
    mixer.setClips(&c);
    plat::MixCommand music;
    music.kind = plat::MixCommand::Kind::Music;
    music.clip = 1;
    mixer.apply(music);
    for (int i = 0; i < plat::Mixer::kMaxVoices; ++i) {
        plat::MixCommand play;
        play.clip = 0;
        play.gain = 0.5f;
        play.pan = float(i % 5) * 0.5f - 1;
        play.pitch = 0.8f + 0.02f * float(i);  // every voice resamples
        mixer.apply(play);
    }
    std::vector<float> out(1024 * 2);
    const uint64_t before = bench::allocations();
    uint64_t buffers = 0;
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
        ++buffers;
    }
    if (mixer.activeVoices() != plat::Mixer::kMaxVoices) state.SkipWithError("a voice ended during the run");
    state.counters["allocs/buffer"] = double(bench::allocations() - before) / double(buffers);
}
BENCHMARK(MixThirtyTwoVoicesOneBuffer)->Unit(benchmark::kMicrosecond);

void QueueAFramesSoundsAndDrainThem(benchmark::State& state) {
    plat::MixQueue queue;
    plat::MixCommand c;
    const uint64_t before = bench::allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) queue.push(c);
        int n = 0;
        while (queue.pop(c)) ++n;
        benchmark::DoNotOptimize(n);
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::allocations() - before) / double(frames);
}
BENCHMARK(QueueAFramesSoundsAndDrainThem);

}  // namespace

BENCHMARK_MAIN();
