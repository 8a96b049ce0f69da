#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world/Api.h"
#include "support/Probe.h"

namespace test {

// A world whose probes' journal starts empty, stepped at 60 frames a second.
struct ProbeWorld : testing::Test {
    plat::World world;
    ProbeWorld() { Probe::journal().clear(); }
    std::vector<std::string>& journal() { return Probe::journal(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.f / 60);
    }
};

}  // namespace test
