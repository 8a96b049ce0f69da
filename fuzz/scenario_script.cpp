// Any bytes as a scenario script: the parser accepts it or names the bad lines, and an
// accepted script runs against a loaded Sandbox (the real managers, hero and HUD) for at
// most half a second of game time, so every input ends within a bounded number of frames.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzAssets.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace {
constexpr double kSecondsPerInput = 0.5;  // 30 frames at the default frame time
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::assetCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::World world;
    std::ostringstream out;
    plat::ScenarioRunner runner(world, out);
    std::vector<std::string> errors;
    const bool ok = runner.parse(std::string(reinterpret_cast<const char*>(data), size), errors);
    if (!ok && errors.empty()) __builtin_trap();  // a refusal must name the line
    if (!ok) return 0;
    if (!world.scenes().loadNow("Sandbox")) __builtin_trap();  // the game's own scene must load
    runner.limitSeconds(kSecondsPerInput);
    const int status = runner.run();
    if (status != 0 && runner.failed() == 0 && runner.errors() == 0) __builtin_trap();
    return 0;
}
