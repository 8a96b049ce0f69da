#pragma once
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

class dtNavMeshQuery;

namespace plat {

class World;

// Turns the scene's NavSurfaces and OffMeshLinks into bake input, reporting bad ones.
class NavGeometry {
public:
    // Appends every enabled surface and link on active objects to input; a surface or link
    // with bad values gets one log line naming its object and is left out. Returns how many
    // surfaces there were, good or bad.
    static int collect(World& world, NavBuildInput& input);
    // Logs each link end that no walkable polygon lies near (userId = index in links).
    static void checkLinkEnds(World& world, const dtNavMeshQuery& query,
                              const std::vector<NavBuildInput::Link>& links, float climb);
};

}  // namespace plat
