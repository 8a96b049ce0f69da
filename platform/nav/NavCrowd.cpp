#include "platform/nav/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/Prefetch.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Log.h"

namespace plat {

namespace {

constexpr int kFirstCrowdCapacity = 64;
// A destination that moved less than this from the crowd's target slides the path's end
// instead of searching a new path (chasers set it every frame), units.
constexpr float kSlideTargetDistance = 1.5f;
// Below this remaining distance beyond stoppingDistance the agent counts as arrived, units.
constexpr float kArrivedSlack = 0.05f;
// An arrived agent moving slower than this is at rest, units/s; pushed farther than this
// from where it came to rest, it walks back, units.
constexpr float kRestSpeed = 0.05f;
constexpr float kPushedOff = 0.25f;
// Queueing (see NavCrowd::queue): an agent held up by one ahead goes no faster than that
// one, and never below kQueuedSpeed (the crowd divides by the top speed), units/s; a
// change of that pace under kHoldStep is not handed on, units/s. It is held up by a
// neighbour in front (on its way's side) and nearer its goal, either bound for a
// destination no farther than kSameGoal from its own, units, or slower than
// kStandingSpeed, units/s, that near its goal; from kQueueGap short of touching, units,
// plus its braking distance. It may close the gap to that one in kHeadway, seconds.
constexpr float kQueuedSpeed = 0.01f;
constexpr float kHoldStep = 0.05f;
constexpr float kStandingSpeed = 0.5f;
constexpr float kHeadway = 0.25f;
constexpr float kSameGoal = 1.5f;
constexpr float kQueueGap = 0.05f;
// A standing or waiting agent slower than this is parked for the crowd's step, units/s.
constexpr float kParkSpeed = 0.05f;
// ... and not closer to a neighbour than this share of their two radii.
constexpr float kParkOverlap = 0.9f;
// ... nor while this near an agent without a destination, units beyond touching.
constexpr float kFreeTouch = 0.2f;
// How far from an agent's transform the mesh is searched when it joins, units: farther
// away it counts as off the mesh.
const float kPlacementExtents[3] = {1.5f, 2.0f, 1.5f};
// Beyond that but this near (a character left over a gap, knocked past an edge) it is put
// back at the nearest point of the mesh rather than left loose, units. Wider, and an agent
// placed far from any floor on purpose would be pulled onto one.
const float kRescueExtents[3] = {4.0f, 2.0f, 4.0f};
// How far from a destination the mesh is searched for its nearest point, units.
const float kDestinationExtents[3] = {2.0f, 3.0f, 2.0f};

float distance2D(const float* a, const glm::vec3& b) {
    return std::hypot(a[0] - b.x, a[2] - b.z);
}

std::string describe(const glm::vec3& p) {
    return "(" + floatText(p.x) + ", " + floatText(p.y) + ", " + floatText(p.z) + ")";
}

// Quality presets of the crowd's velocity sampling: cheap to thorough.
void setAvoidancePresets(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
    const unsigned char presets[3][3] = {{5, 1, 1}, {5, 2, 2}, {7, 2, 3}};  // divs, rings, depth
    for (int i = 0; i < 3; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

}  // namespace

NavCrowd::~NavCrowd() { freeMesh(); }

void NavCrowd::freeMesh() {
    for (Entry& e : entries) {
        if (e.agent) e.agent->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd);
    parked.clear();
    lastDestination.valid = false;
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    data = NavMeshData{};
    capacity = 0;
}

uint16_t NavCrowd::flagsForMask(int mask) const {
    uint16_t f = 0;
    for (int a = 0; a < NavBuildInput::kAreaCount; ++a) {
        if (mask & (1 << a)) f |= data.areaFlags[a];
    }
    return f;
}

int NavCrowd::filterFor(uint16_t flags) {
    for (int i = 0; i < filterCount; ++i) {
        if (filterFlags[i] == flags) return i;
    }
    if (filterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        // Reclaim slots no agent uses any more.
        std::array<bool, DT_CROWD_MAX_QUERY_FILTER_TYPE> used{};
        used[0] = true;
        for (const Entry& e : entries) {
            if (live(e)) used[e.filter] = true;
        }
        std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> moved{};
        int n = 0;
        for (int i = 0; i < filterCount; ++i) {
            if (!used[i]) continue;
            moved[i] = n;
            filterFlags[n] = filterFlags[i];
            crowd->getEditableFilter(n)->setIncludeFlags(filterFlags[n]);
            ++n;
        }
        if (n == filterCount) {
            if (!warnedFilters) Log::warn("navigation: more than 16 different area masks in use; extra ones use all areas");
            warnedFilters = true;
            return 0;
        }
        filterCount = n;
        lastDestination.valid = false;  // filters were renumbered
        for (Entry& e : entries) {
            if (!live(e)) continue;
            e.filter = moved[e.filter];
            if (e.agent->crowdIndex_ < 0) continue;
            dtCrowdAgentParams params = crowd->getAgent(e.agent->crowdIndex_)->params;
            params.queryFilterType = static_cast<unsigned char>(e.filter);
            crowd->updateAgentParameters(e.agent->crowdIndex_, &params);
        }
        return filterFor(flags);
    }
    filterFlags[filterCount] = flags;
    crowd->getEditableFilter(filterCount)->setIncludeFlags(flags);
    return filterCount++;
}

dtCrowdAgentParams NavCrowd::paramsOf(const NavAgent& a, const Entry& e) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    // Never 0: the crowd divides by it when it starts an off-mesh link. Standing still
    // is done with a zero velocity request instead (see steer()).
    p.maxSpeed = std::max(kQueuedSpeed, a.queued_ ? std::min(a.heldTo_, a.speed) : a.speed);
    // The crowd looks at only 32 agents in the grid cells round this range and collides
    // with the nearest 6 of them: a wide range in a dense crowd misses the true neighbours.
    p.collisionQueryRange = p.radius * 5;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance > 0) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::min(a.avoidance, 3) - 1);
    }
    p.queryFilterType = static_cast<unsigned char>(e.filter);
    p.userData = const_cast<NavAgent*>(&a);  // read back by queueing neighbours
    return p;
}

void NavCrowd::writeTransform(NavAgent& a, const glm::vec3& p) {
    Transform& t = a.transform();
    if (t.position() != p) t.setPosition(p);
    a.writtenVersion_ = t.version();
}

bool NavCrowd::place(Entry& e, const glm::vec3& p) {
    NavAgent& a = *e.agent;
    if (!crowd) return false;
    if (a.radius > crowdRadius) {
        rebuildCrowd(capacity, a.radius);
        return a.crowdIndex_ >= 0;
    }
    e.flags = flagsForMask(a.areaMask);
    e.filter = filterFor(e.flags);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&p.x, kPlacementExtents, filterOf(e), &ref, nearest);
    if (!ref) {
        query->findNearestPoly(&p.x, kRescueExtents, filterOf(e), &ref, nearest);
        if (ref) {
            Log::warn("NavAgent on \"" + a.sceneObject().name + "\" at " + describe(p) +
                      " was off the navigation mesh; put back at its nearest point " +
                      describe(glm::vec3(nearest[0], nearest[1], nearest[2])));
        }
    }
    if (!ref) {
        if (!a.warnedOffMesh_) {
            Log::warn("NavAgent on \"" + a.sceneObject().name + "\" at " + describe(p) +
                      " is not on the navigation mesh; it stays there until moved onto a walkable surface");
        }
        a.warnedOffMesh_ = true;
        a.writtenVersion_ = a.transform().version();
        return false;
    }
    a.queued_ = a.parked_ = false;
    a.blockedBy_ = -1;
    a.heldTo_ = -1;
    dtCrowdAgentParams params = paramsOf(a, e);
    int idx = crowd->addAgent(nearest, &params);
    if (idx < 0) {
        rebuildCrowd(capacity * 2, crowdRadius);
        return a.crowdIndex_ >= 0;
    }
    a.crowdIndex_ = idx;
    a.warnedOffMesh_ = false;
    a.halted_ = a.arrived_ = a.replan_ = false;
    e.applied = {a.speed, a.acceleration, a.radius, a.height, a.avoidance, a.areaMask, true};
    writeTransform(a, vec(crowd->getAgent(idx)->npos));
    if (a.hasDestination_) {
        if (resolveDestination(e)) a.requestPending_ = true;
        else a.hasDestination_ = false;
    }
    return true;
}

void NavCrowd::rebuildCrowd(int newCapacity, float radius) {
    for (Entry& e : entries) {
        if (e.agent) e.agent->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd);
    crowd = nullptr;
    parked.clear();
    lastDestination.valid = false;
    if (!mesh) return;
    int listed = 0;
    float widest = radius;
    for (const Entry& e : entries) {
        if (!live(e)) continue;
        ++listed;
        widest = std::max(widest, e.agent->radius);
    }
    capacity = std::max({newCapacity, kFirstCrowdCapacity, listed});
    // Sizes the crowd's neighbour grid (cells of 3 radii); keep it to the real agents.
    crowdRadius = std::max(0.2f, widest);
    crowd = dtAllocCrowd();
    crowd->init(capacity, crowdRadius, mesh);
    setAvoidancePresets(*crowd);
    filterCount = 1;
    filterFlags[0] = 0xffff;
    for (Entry& e : entries) {
        if (live(e)) place(e, e.agent->transform().position());
    }
}

bool NavCrowd::resolveDestination(Entry& e) {
    NavAgent& a = *e.agent;
    // A crowd chasing one character asks for the same point, under the same filter, once per
    // agent per frame: the last answer is kept.
    LastDestination& last = lastDestination;
    if (!last.valid || last.asked != a.destination_ || last.filter != e.filter) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&a.destination_.x, kDestinationExtents, filterOf(e), &ref, nearest);
        last = {a.destination_, vec(nearest), ref, e.filter, true};
    }
    if (!last.ref) return false;
    a.destinationRef_ = last.ref;
    a.destinationOnMesh_ = last.onMesh;
    return true;
}

void NavCrowd::requestPath(NavAgent& a) {
    crowd->requestMoveTarget(a.crowdIndex_, a.destinationRef_, &a.destinationOnMesh_.x);
    a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
}

void NavCrowd::slideTo(Entry& e, const glm::vec3& p) {
    NavAgent& a = *e.agent;
    dtCrowdAgent* ag = editable(a);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
        // On a link the crowd owns the position until the far end.
        a.writtenVersion_ = a.transform().version();
        return;
    }
    ag->corridor.movePosition(&p.x, query, filterOf(e));
    dtVcopy(ag->npos, ag->corridor.getPos());
    writeTransform(a, vec(ag->npos));
}

void NavCrowd::prefetchAhead(size_t i, int reads) const {
    const size_t n = entries.size();
    if (i + kPrefetchAhead < n) prefetchObject(entries[i + kPrefetchAhead].agent);
    const size_t k = i + kPrefetchAhead / 2;
    if (reads == 0 || k >= n || !live(entries[k])) return;
    const NavAgent& a = *entries[k].agent;
    if (reads & kAheadTransform) prefetch(&a.transform());
    if (!(reads & kAheadCrowd) || a.crowdIndex_ < 0 || !crowd) return;
    // A crowd record spans many lines; these are the ones the passes read.
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    prefetch(&ag->state);
    prefetch(ag->npos);
    prefetch(&ag->params);
    prefetch(ag->neis);
    prefetch(&ag->targetState);
}

void NavCrowd::syncAll() {
    for (size_t i = 0; i < entries.size(); ++i) {
        prefetchAhead(i, kAheadTransform);
        if (live(entries[i])) syncOne(entries[i]);
    }
}

void NavCrowd::syncOne(Entry& e) {
    NavAgent& a = *e.agent;
    const Transform& t = a.transform();
    if (t.version() == a.writtenVersion_) return;
    if (a.crowdIndex_ < 0) place(e, t.position());
    else slideTo(e, t.position());
}

void NavCrowd::applySettings(Entry& e) {
    NavAgent& a = *e.agent;
    Applied& ap = e.applied;
    if (e.linkBoost) {
        e.linkBoost = false;
        dtCrowdAgentParams params = paramsOf(a, e);
        crowd->updateAgentParameters(a.crowdIndex_, &params);
    }
    if (ap.valid && ap.speed == a.speed && ap.acceleration == a.acceleration && ap.radius == a.radius &&
        ap.height == a.height && ap.avoidance == a.avoidance && ap.areaMask == a.areaMask) {
        return;
    }
    if (a.radius > crowdRadius) {
        rebuildCrowd(capacity, a.radius);
        return;
    }
    if (!ap.valid || ap.areaMask != a.areaMask) {
        e.flags = flagsForMask(a.areaMask);
        e.filter = filterFor(e.flags);
        // The usable areas changed: the path is searched again under the new mask.
        if (a.hasDestination_ && resolveDestination(e)) a.requestPending_ = a.replan_ = true;
    }
    ap = {a.speed, a.acceleration, a.radius, a.height, a.avoidance, a.areaMask, true};
    dtCrowdAgentParams params = paramsOf(a, e);
    crowd->updateAgentParameters(a.crowdIndex_, &params);
}

void NavCrowd::steer(Entry& e, float dt) {
    NavAgent& a = *e.agent;
    const dtCrowdAgent* ag = crowdAgent(a);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || !a.hasDestination_) return;
    const float stopAt = a.stoppingDistance + kArrivedSlack;
    // Braking starts early enough to come to rest at stoppingDistance (without one the
    // crowd itself slows down over the last two radii).
    float braking = 0;
    if (a.stoppingDistance > 0 && a.acceleration > 0) {
        const float v = dtVlen(ag->vel);
        braking = std::max(0.0f, v * v / (2 * a.acceleration) - v * dt);
    }
    const float straight = glm::distance(vec(ag->npos), a.destinationOnMesh_);
    bool arrived;
    if (a.replan_) {
        arrived = false;
    } else if (a.arrived_) {
        // Stays put until the destination moves away or others push it off its spot (a
        // partial path's end also counts as arrived, so an unreachable destination is not
        // searched for again every frame). Pushes move it without giving it velocity, so
        // the spot is wherever it was last seen moving.
        if (dtVlen(ag->vel) > kRestSpeed) a.restAt_ = vec(ag->npos);
        const bool moved = glm::distance(a.destinationOnMesh_, a.arrivedAt_) > kArrivedSlack;
        const bool pushed = glm::distance(vec(ag->npos), a.restAt_) > kPushedOff;
        arrived = !((moved || pushed) && straight > stopAt);
    } else if (a.halted_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        arrived = straight <= stopAt + braking;  // no path to measure yet
    } else {
        arrived = remainingDistance(a) <= stopAt + braking;
    }
    if (a.isStopped || a.speed <= 0 || arrived) {
        if (!a.halted_) {
            const float zero[3] = {0, 0, 0};
            crowd->requestMoveVelocity(a.crowdIndex_, zero);
            a.halted_ = true;
        }
        if (arrived && !a.arrived_) {
            a.arrived_ = true;
            a.arrivedAt_ = a.destinationOnMesh_;
            a.restAt_ = vec(ag->npos);
        }
        a.requestPending_ = false;  // moving again searches a fresh path anyway
        return;
    }
    a.arrived_ = false;
    if (a.halted_ || a.replan_) {
        requestPath(a);
        return;
    }
    if (!a.requestPending_) return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetRef == a.destinationRef_ &&
        vec(ag->targetPos) == a.destinationOnMesh_) {
        a.requestPending_ = false;  // asked again for the target it has
        return;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        distance2D(ag->targetPos, a.destinationOnMesh_) < kSlideTargetDistance) {
        // A small move of the destination slides the end of the path along the mesh.
        dtCrowdAgent* w = editable(a);
        w->corridor.moveTargetPosition(&a.destinationOnMesh_.x, query, filterOf(e));
        if (distance2D(w->corridor.getTarget(), a.destinationOnMesh_) < 0.1f) {
            dtVcopy(w->targetPos, w->corridor.getTarget());
            w->targetRef = w->corridor.getLastPoly();
            a.requestPending_ = false;
            return;
        }
    }
    requestPath(a);
}

void NavCrowd::queue(Entry& e) {
    NavAgent& a = *e.agent;
    float cap = heldTo(a, *crowdAgent(a));
    if (cap >= 0.95f * a.speed) cap = -1;  // the one ahead keeps its pace: no need to hold back
    if (cap < 0) a.blockedBy_ = -1;
    const bool held = cap >= 0;
    if (held == a.queued_ && (!held || std::abs(cap - a.heldTo_) < kHoldStep)) return;
    a.queued_ = held;
    a.heldTo_ = held ? cap : -1;
    dtCrowdAgentParams params = paramsOf(a, e);
    crowd->updateAgentParameters(a.crowdIndex_, &params);
}

float NavCrowd::heldTo(NavAgent& a, const dtCrowdAgent& ag) const {
    // Agents that steer round others find their own way.
    if (a.avoidance > 0) return -1;
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || !a.hasDestination_ || a.halted_) return -1;
    // Walking a path (a first part of it while the whole is searched for).
    if (ag.targetState == DT_CROWDAGENT_TARGET_NONE || ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY ||
        ag.targetState == DT_CROWDAGENT_TARGET_FAILED || ag.ncorners == 0) {
        return -1;
    }
    // The way: toward the next corner of the path (kept while waiting).
    glm::vec2 way(ag.cornerVerts[0] - ag.npos[0], ag.cornerVerts[2] - ag.npos[2]);
    const float wayLength = glm::length(way);
    if (wayLength < 1e-3f) return -1;
    way /= wayLength;
    const float v = dtVlen(ag.vel);
    const float reach = ag.params.radius + kQueueGap + v * v / (2 * std::max(ag.params.maxAcceleration, 0.01f));
    const float toGoal = distance2D(ag.npos, a.destinationOnMesh_);
    // The pace of nb when it is in the way, -1 when not.
    auto paceAhead = [&](const dtCrowdAgent& nb) {
        if (!nb.active || &nb == &ag) return -1.0f;
        const glm::vec2 to(nb.npos[0] - ag.npos[0], nb.npos[2] - ag.npos[2]);
        const float contact = reach + nb.params.radius;
        if (glm::dot(to, to) > contact * contact) return -1.0f;
        if (glm::dot(to, way) <= 0) return -1.0f;  // beside or behind
        const auto* other = static_cast<const NavAgent*>(nb.params.userData);
        if (!other) return -1.0f;
        // Nearer this one's goal: of agents bound for one place, none ever waits for
        // another that waits for it.
        const float itsToGoal = distance2D(nb.npos, a.destinationOnMesh_);
        if (itsToGoal >= toGoal) return -1.0f;
        // Bound for the same place, or standing at it (the one chased, or those round it).
        const bool sameGoal = other->hasDestination_ &&
                              glm::distance(other->destinationOnMesh_, a.destinationOnMesh_) <= kSameGoal;
        if (!sameGoal && !(itsToGoal <= kSameGoal && other->stepSpeed_ <= kStandingSpeed)) return -1.0f;
        // How fast it really goes (its velocity, or less when others hold it in place),
        // plus what closes the gap in kHeadway: less than its pace once nearer than kQueueGap.
        const float pace = other->halted_ ? 0.0f : std::min(dtVlen(nb.vel), other->stepSpeed_);
        const float gap = glm::length(to) - ag.params.radius - nb.params.radius;
        return std::max(0.0f, pace + (gap - kQueueGap) / kHeadway);
    };
    // The one it was held by last, first: a parked agent's neighbour list is not kept up.
    if (a.blockedBy_ >= 0 && a.blockedBy_ < capacity) {
        const float pace = paceAhead(*crowd->getAgent(a.blockedBy_));
        if (pace >= 0 && (a.parked_ || pace <= kQueuedSpeed)) return pace;
    }
    if (a.parked_) return -1;  // walks a step, and the crowd finds its neighbours again
    float slowest = -1;
    for (int i = 0; i < ag.nneis; ++i) {
        const float pace = paceAhead(*crowd->getAgent(ag.neis[i].idx));
        if (pace < 0 || (slowest >= 0 && pace >= slowest)) continue;
        slowest = pace;
        a.blockedBy_ = ag.neis[i].idx;
    }
    return slowest;
}

void NavCrowd::markTouchedByFree(const Entry& e) {
    const NavAgent& a = *e.agent;
    if (a.hasDestination_) return;
    const dtCrowdAgent* ag = crowdAgent(a);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    for (int i = 0; i < ag->nneis; ++i) {
        const dtCrowdAgent* nb = crowd->getAgent(ag->neis[i].idx);
        // The neighbours are those of the crowd's last update: one removed since is inactive
        // and its agent may be gone.
        if (!nb->active) continue;
        const float touch = ag->params.radius + nb->params.radius + kFreeTouch;
        if (ag->neis[i].dist > touch * touch) continue;  // squared, as the crowd keeps them
        if (auto* other = static_cast<NavAgent*>(nb->params.userData)) other->touchedStep_ = step;
    }
}

void NavCrowd::park(Entry& e) {
    NavAgent& a = *e.agent;
    a.parked_ = false;
    if (!a.hasDestination_ || a.avoidance > 0 || !(a.halted_ || a.queued_)) return;
    // A parked agent is a wall to the others; one a character moved by game code (the hero)
    // runs into keeps giving way to it, as before.
    if (a.touchedStep_ == step) return;
    dtCrowdAgent* ag = editable(a);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || dtVlen(ag->vel) > kParkSpeed) return;
    // Not while standing inside another: the crowd's pushes part them first.
    for (int i = 0; i < ag->nneis; ++i) {
        const float apart = kParkOverlap * (ag->params.radius + crowd->getAgent(ag->neis[i].idx)->params.radius);
        if (ag->neis[i].dist < apart * apart) return;  // squared, as the crowd keeps them
    }
    // Outside the walking state the crowd's step leaves the agent alone (no neighbour
    // search, steering, pushes or path work) while others still meet it as a neighbour.
    ag->state = DT_CROWDAGENT_STATE_OFFMESH;
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    a.parked_ = true;
    parked.push_back(a.crowdIndex_);
}

void NavCrowd::unparkAll() {
    for (int i : parked) crowd->getEditableAgent(i)->state = DT_CROWDAGENT_STATE_WALKING;
    parked.clear();
}

void NavCrowd::timeLinkCrossing(Entry& e) {
    NavAgent& a = *e.agent;
    const dtCrowdAgent* ag = crowdAgent(a);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || a.halted_ || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        return;
    }
    const glm::vec3 pos = vec(ag->npos);
    const float trigger = ag->params.radius * 2.25f + ag->params.maxSpeed / 30;  // plus two frames' walk
    const NavBuildInput::Link* link = nullptr;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) {
        const int last = ag->ncorners - 1;
        if (ag->cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) {
            if (glm::distance(pos, vec(&ag->cornerVerts[last * 3])) > trigger) return;
            const dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(ag->cornerPolys[last]);
            if (con && con->userId < links.size()) link = &links[con->userId];
        } else {
            // Standing on the link's start (a jump pad's centre), the corners already name the
            // far end and the link is only in the corridor: the crowd takes it in this step.
            const dtPolyRef* path = ag->corridor.getPath();
            const int n = std::min(ag->corridor.getPathCount(), 3);
            for (int i = 0; i < n && !link; ++i) {
                const dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(path[i]);
                if (!con || con->userId >= links.size()) continue;
                const NavBuildInput::Link& l = links[con->userId];
                if (glm::distance(pos, l.start) <= trigger || glm::distance(pos, l.end) <= trigger) link = &l;
            }
        }
    } else {
        // A path asked for this frame has no corners yet, and the crowd may start a link
        // in the same step: any link end close by counts.
        for (const NavBuildInput::Link& l : links) {
            if (glm::distance(pos, l.start) <= trigger || (l.bidirectional && glm::distance(pos, l.end) <= trigger)) {
                link = &l;
                break;
            }
        }
    }
    if (!link || link->crossSeconds <= 0) return;
    const float length = glm::length(glm::vec2(link->end.x - link->start.x, link->end.z - link->start.z));
    dtCrowdAgentParams params = ag->params;
    params.maxSpeed = std::max(0.01f, length * 0.5f / link->crossSeconds);
    crowd->updateAgentParameters(a.crowdIndex_, &params);
    e.linkBoost = true;
}

void NavCrowd::writeBack(Entry& e, float dt) {
    NavAgent& a = *e.agent;
    const dtCrowdAgent* ag = crowdAgent(a);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) return;
    // The crowd's velocity is what the agent asked for; one jammed in a crowd keeps it while
    // pushes hold it in place.
    if (dt > 0) a.stepSpeed_ = distance2D(ag->npos, a.transform().position()) / dt;
    writeTransform(a, vec(ag->npos));
    if (!a.updateRotation || dt <= 0) return;
    const glm::vec2 v(ag->vel[0], ag->vel[2]);
    if (glm::dot(v, v) < 1e-4f) return;
    Transform& t = a.transform();
    const glm::vec3 f = t.forward();
    const float current = std::atan2(f.x, f.z);
    const float wanted = std::atan2(v.x, v.y);
    float diff = std::remainder(wanted - current, glm::two_pi<float>());
    const float maxTurn = glm::radians(std::max(0.0f, a.angularSpeed)) * dt;
    diff = std::clamp(diff, -maxTurn, maxTurn);
    if (diff == 0) return;
    t.setRotation(glm::angleAxis(current + diff, glm::vec3(0, 1, 0)));
    a.writtenVersion_ = t.version();
}

void NavCrowd::compact() {
    if (!holes) return;
    std::erase_if(entries, [this](const Entry& e) { return !live(e); });
    for (size_t i = 0; i < entries.size(); ++i) entries[i].agent->listIndex_ = static_cast<int>(i);
    holes = false;
}

float NavCrowd::remainingDistance(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0) return 0;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    const glm::vec3 pos = vec(ag->npos);
    if (a.halted_ || a.requestPending_ || inFlight(ag->targetState) ||
        ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return glm::distance(pos, a.destinationOnMesh_);
    }
    float d = 0;
    glm::vec3 from = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 c = vec(&ag->cornerVerts[i * 3]);
        d += glm::distance(from, c);
        from = c;
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) return d;
    }
    // Only the next few corners are known: the rest is at least the straight line.
    return d + glm::distance(from, vec(ag->targetPos));
}

}  // namespace plat
