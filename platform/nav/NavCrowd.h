#pragma once
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Object.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshBuilder.h"

namespace plat {

// The Detour side of NavSystem: the mesh, its query, the crowd and the list of agents, with
// the per-agent work of a navigation step. Used by NavSystem only.
//  - Each listed agent has an Entry; agents on the mesh also have a crowd index.
//  - The crowd is rebuilt (agents put back at their transforms, paths searched again) after
//    a bake, when it is full and when a wider agent joins.
class NavCrowd {
public:
    // Settings last handed to the crowd, to notice changes made to the agent's fields.
    struct Applied {
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        int avoidance = -1, areaMask = 0;
        bool valid = false;
    };
    struct Entry {
        NavAgent* agent = nullptr;
        ObjectId id;
        int filter = 0;
        uint16_t flags = 0xffff;
        Applied applied;
        bool linkBoost = false;  // maxSpeed raised for one step to time a link crossing
    };

    NavMeshData data;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    float crowdRadius = 0;
    std::array<uint16_t, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterFlags{};
    int filterCount = 0;
    bool warnedFilters = false;
    std::vector<Entry> entries;
    bool holes = false;
    std::vector<NavBuildInput::Link> links;  // of the last bake, to check their ends

    NavCrowd() = default;
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    Entry& entryOf(const NavAgent& a) { return entries[a.listIndex_]; }
    const dtCrowdAgent* crowdAgent(const NavAgent& a) const {
        return a.crowdIndex_ >= 0 ? crowd->getAgent(a.crowdIndex_) : nullptr;
    }
    dtCrowdAgent* editable(const NavAgent& a) { return a.crowdIndex_ >= 0 ? crowd->getEditableAgent(a.crowdIndex_) : nullptr; }
    const dtQueryFilter* filterOf(const Entry& e) const { return crowd->getFilter(e.filter); }

    void freeMesh();

    bool live(const Entry& e) const { return e.agent && Object::alive(e.id); }

    // Called at the top of a pass over the entries, at entry i: asks the cache for the agents
    // of the entries a few places ahead, then for what of theirs the pass reads (kAhead*).
    static constexpr int kAheadTransform = 1;
    static constexpr int kAheadCrowd = 2;
    void prefetchAhead(size_t i, int reads) const;

    uint16_t flagsForMask(int mask) const;

    // A crowd filter slot for this set of usable flags (the crowd has 16).
    int filterFor(uint16_t flags);

    dtCrowdAgentParams paramsOf(const NavAgent& a, const Entry& e) const;

    void writeTransform(NavAgent& a, const glm::vec3& p);

    // Puts a listed agent on the mesh at the point nearest to p; logs once when there is none.
    bool place(Entry& e, const glm::vec3& p);

    // A new crowd (after a bake, when full, or for a wider agent) with every listed agent
    // put back where its transform is; paths are searched again.
    void rebuildCrowd(int newCapacity, float radius);

    bool resolveDestination(Entry& e);

    void requestPath(NavAgent& a);

    // Slides the crowd agent from where it is toward p along the mesh and writes the result.
    void slideTo(Entry& e, const glm::vec3& p);

    // Every live agent whose transform game code moved since the last write slides there.
    void syncAll();
    void syncOne(Entry& e);

    void applySettings(Entry& e);

    // Destinations, stopping distance, isStopped and speed 0, before the crowd moves.
    void steer(Entry& e, float dt);

    // A walking agent without avoidance about to run into one ahead bound for the same place (or standing at
    // its goal) goes no faster than that one, path kept: behind one standing it waits, and
    // it walks on once the way ahead clears. A crowd chasing one point then queues round it instead
    // of piling up: the crowd pushes each agent only against its six nearest, so hundreds
    // pressing toward one spot stand inside each other, and every neighbour search in such
    // a pile costs its depth.
    void queue(Entry& e);
    // The pace of the slowest agent in a's way (0 for one standing), -1 when none is.
    float heldTo(NavAgent& a, const dtCrowdAgent& ag) const;
    // An agent without avoidance standing with a destination (halted or waiting) and at rest sits out the
    // crowd's next step: it neither moves nor is pushed, and costs the step nothing but
    // being a neighbour. unparkAll() follows the step.
    void park(Entry& e);
    void unparkAll();
    // Marks the agents an agent without a destination touches: they are not parked.
    void markTouchedByFree(const Entry& e);
    // The last destination looked up on the mesh (see resolveDestination).
    struct LastDestination {
        glm::vec3 asked{0}, onMesh{0};
        dtPolyRef ref = 0;
        int filter = -1;
        bool valid = false;
    };
    LastDestination lastDestination;
    std::vector<int> parked;   // crowd indices parked for this step
    uint32_t step = 0;         // counts navigation steps, for NavAgent::touchedStep_

    // The crowd times a link crossing as (length / maxSpeed) / 2 when the agent reaches its
    // start. Just before that, maxSpeed is raised for one step so that the crossing takes the
    // link's crossSeconds; steering in that step changes little, as acceleration bounds it.
    void timeLinkCrossing(Entry& e);

    void writeBack(Entry& e, float dt);

    void compact();
    // Length of the path still ahead (see NavAgent::remainingDistance).
    float remainingDistance(const NavAgent& a) const;

    static glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }
    static bool inFlight(unsigned char targetState) {
        return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
               targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
};

}  // namespace plat
