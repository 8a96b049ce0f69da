// Any bytes as a scenario script: the parser accepts it or names the bad lines.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/ScenarioRunner.h"
#include "platform/world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::World world;
    std::ostringstream out;
    plat::ScenarioRunner runner(world, out);
    std::vector<std::string> errors;
    const bool ok = runner.parse(std::string(reinterpret_cast<const char*>(data), size), errors);
    if (!ok && errors.empty()) __builtin_trap();  // a refusal must name the line
    return 0;
}
