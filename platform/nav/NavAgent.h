#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

class NavSystem;
class NavCrowd;

// A character that walks on the navigation mesh (a DetourCrowd agent).
//  - With a destination it follows a path there, steering round other agents, and stops
//    once the rest of the path is no longer than stoppingDistance.
//  - Without one it follows its transform: a transform moved by game code (or by its rigid
//    body through move()) is slid along the mesh, so walls and drops hold it.
//  - Positions are written to the transform in the navigation phase of each frame.
//  - Switching it off drops its path and takes it out of the crowd; switching it on again
//    puts it back on the mesh point nearest to its transform.
// An agent whose transform is off the mesh but within a few units of it (left over a gap,
// pushed past an edge) is put back at the nearest point of the mesh, with a log line.
// One farther off (created away from any floor, or no mesh yet) stays where it is and
// reports no path; it joins the mesh as soon as its transform is over a walkable polygon.
class NavAgent : public Behaviour {
public:
    float speed = 3.5f;            // top speed along a path, units/s [Limit: >= 0]
    float acceleration = 8.0f;     // change of velocity, units/s² [Limit: > 0]
    float angularSpeed = 120.0f;   // turn toward the direction of travel, degrees/s
    float stoppingDistance = 0;    // stops this far (path length) before the destination, units
    float radius = 0.4f;           // for steering round other agents, units [Limit: > 0]
    float height = 2.0f;           // units
    int areaMask = -1;             // bit a set: polygons and links of area a are usable
    int avoidance = 2;             // steering round other agents: 0 off, 1 low … 3 best quality
    bool isStopped = false;        // true: keeps its path but stands still
    bool updateRotation = true;    // turns the transform toward its velocity

    // Asks for a path to the mesh point nearest to target. False (and no path) when the
    // agent is off or not on the mesh, or nothing walkable is near target.
    bool setDestination(const glm::vec3& target);
    // The destination asked for last (the agent's position when it has none).
    glm::vec3 destination() const;
    bool hasPath() const;
    bool pathPending() const;
    // Drops the path; the agent slows to a stop and follows its transform again.
    void resetPath();
    // Length of the path still ahead, units; 0 without a path. While the path is still being
    // searched, or when the agent stands at its stopping distance, the straight distance.
    float remainingDistance() const;
    // On an off-mesh link, moving from one end to the other.
    bool onOffMeshLink() const;
    // Units/s as the crowd moves the agent (zero when it is not on the mesh).
    glm::vec3 velocity() const;
    bool isOnNavMesh() const;
    // Moves the agent to the mesh point nearest to p, dropping its path.
    bool warp(const glm::vec3& p);
    // Slides the agent by worldDelta (units) along the mesh surface and writes the transform.
    // Off the mesh the transform simply moves. Called by the physics layer for rigid bodies
    // on agents (velocity × step) and by anything that pushes a character.
    void move(const glm::vec3& worldDelta);

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<NavAgent>& r);

private:
    friend class NavSystem;
    friend class NavCrowd;
    // Crowd bookkeeping, kept by NavSystem and NavCrowd.
    int crowdIndex_ = -1;           // -1: not in the crowd
    int listIndex_ = -1;            // place in NavSystem's agent list, -1: not listed
    bool listed_ = false;
    bool warnedOffMesh_ = false;    // the off-mesh log line was written for this episode
    bool hasDestination_ = false;
    bool requestPending_ = false;   // a new destination waits for the navigation phase
    bool halted_ = false;           // arrived, stopped or speed 0: the crowd target is a zero velocity
    bool arrived_ = false;          // halted because the path ran out within stoppingDistance
    bool replan_ = false;           // the next request searches a whole new path
    bool queued_ = false;           // held to the pace of one ahead on its way (see NavCrowd::queue)
    float heldTo_ = -1;             // that pace, units/s
    bool parked_ = false;           // sat out the last crowd step (see NavCrowd::park)
    int blockedBy_ = -1;            // crowd index of the agent it waits behind
    uint32_t touchedStep_ = 0;      // NavCrowd::step in which an agent without destination touched it
    float stepSpeed_ = 0;           // how fast the last crowd step really moved it, pushes included, units/s
    glm::vec3 arrivedAt_{0};        // the destination when it arrived
    glm::vec3 restAt_{0};           // where it came to rest after arriving
    unsigned destinationRef_ = 0;   // mesh polygon of destinationOnMesh_
    glm::vec3 destination_{0};
    glm::vec3 destinationOnMesh_{0};
    uint64_t writtenVersion_ = 0;   // transform version after the last position write
};

}  // namespace plat
