#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace plat {

// A connection of the navigation mesh between two points that agents cross in a straight
// line (a jump across a gap), baked with the surfaces. Each end must lie within radius of a
// walkable polygon (the link then starts or lands on the nearest point of it); an end off
// the mesh is reported when the mesh is baked and that side of the link is never used.
class OffMeshLink : public Behaviour {
public:
    Ref<Transform> start;       // the two ends, at the time of the bake
    Ref<Transform> end;
    bool bidirectional = true;  // false: only from start to end
    int area = 0;               // [Limit: 0 … 31] agents' areaMask must include it
    float radius = 1.0f;        // how far from each end the mesh may be, units [Limit: > 0]
    // Time an agent takes from end to end, seconds, whatever its speed: short enough for a
    // jump pad's crossing to end within the game's 0.5 s jump. 0: half the time it would
    // take to walk the distance.
    float crossSeconds = 0.35f;

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<OffMeshLink>& r);
};

}  // namespace plat
