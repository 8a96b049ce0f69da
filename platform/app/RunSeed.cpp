#include "platform/app/RunSeed.h"

#include <chrono>
#include <string>

#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace plat {
namespace {

// splitmix64's finaliser: every bit of the clock reaches every bit of the seed, so runs
// started close together (the low bits differ) still start far apart.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

uint32_t RunSeed::choose(const AppOptions& o, uint64_t clockNanoseconds) {
    if (o.seedGiven) return o.seed;
    if (o.headless) return 1;
    // The high half of a bijection of 64 bits: two clocks in a row may only collide by chance.
    return static_cast<uint32_t>(mix(clockNanoseconds) >> 32);
}

uint32_t RunSeed::start(AppOptions& o, uint64_t clockNanoseconds) {
    o.seed = choose(o, clockNanoseconds);
    Random::seed(o.seed);
    const std::string n = std::to_string(o.seed);
    const char* from = o.seedGiven ? "as given" : o.headless ? "headless default" : "from the clock";
    Log::info("app: seed " + n + " (" + from + "; --seed " + n + " plays the same random draws again)");
    return o.seed;
}

uint64_t RunSeed::clockNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

}  // namespace plat
