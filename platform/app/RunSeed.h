#pragma once
#include <cstdint>

#include "platform/app/AppOptions.h"

namespace plat {

// Where a run's random sequence starts. A seed that was given (--seed, a replay's recording)
// is kept; headless runs otherwise play seed 1, so tests and tools repeat exactly; a window
// run otherwise takes one from the clock, so that two launches deal different cards. The
// seed is logged either way: --seed N plays the same random draws again.
class RunSeed {
public:
    // The seed to play with. `clockNanoseconds` is the wall clock (any epoch); only window
    // runs without a given seed read it, and two values a nanosecond apart give different seeds.
    static uint32_t choose(const AppOptions& options, uint64_t clockNanoseconds);
    // Chooses, writes the choice into options.seed (so that recordings start from it),
    // seeds the engine's generator and logs one line: "app: seed N (...)".
    static uint32_t start(AppOptions& options, uint64_t clockNanoseconds);
    // Nanoseconds of the system clock since its epoch.
    static uint64_t clockNow();
};

}  // namespace plat
