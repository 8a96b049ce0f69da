#include "platform/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGeometry.h"
#include "platform/services/Log.h"

namespace plat {

namespace {

constexpr int kFirstCrowdCapacity = 64;
constexpr int kQueryNodes = 2048;
// A destination that moved less than this from the crowd's target slides the path's end
// instead of searching a new path (chasers set it every frame), units.
constexpr float kSlideTargetDistance = 1.5f;
// Below this remaining distance beyond stoppingDistance the agent counts as arrived, units.
constexpr float kArrivedSlack = 0.05f;
// An arrived agent moving slower than this is at rest, units/s; pushed farther than this
// from where it came to rest, it walks back, units.
constexpr float kRestSpeed = 0.05f;
constexpr float kPushedOff = 0.25f;
// How far from an agent's transform the mesh is searched when it joins, units: farther
// away it counts as off the mesh.
const float kPlacementExtents[3] = {1.5f, 2.0f, 1.5f};
// How far from a destination the mesh is searched for its nearest point, units.
const float kDestinationExtents[3] = {2.0f, 3.0f, 2.0f};

bool inFlight(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float distance2D(const float* a, const glm::vec3& b) {
    return std::hypot(a[0] - b.x, a[2] - b.z);
}

glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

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

struct NavSystem::Impl {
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
    };

    NavSystem& owner;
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

    explicit Impl(NavSystem& o) : owner(o) {}
    ~Impl() { freeMesh(); }

    Entry& entryOf(const NavAgent& a) { return entries[a.listIndex_]; }
    const dtCrowdAgent* crowdAgent(const NavAgent& a) const {
        return a.crowdIndex_ >= 0 ? crowd->getAgent(a.crowdIndex_) : nullptr;
    }
    dtCrowdAgent* editable(const NavAgent& a) { return a.crowdIndex_ >= 0 ? crowd->getEditableAgent(a.crowdIndex_) : nullptr; }
    const dtQueryFilter* filterOf(const Entry& e) const { return crowd->getFilter(e.filter); }

    void freeMesh() {
        for (Entry& e : entries) {
            if (e.agent) e.agent->crowdIndex_ = -1;
        }
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        data = NavMeshData{};
        capacity = 0;
    }

    bool live(const Entry& e) const { return e.agent && Object::alive(e.id); }

    uint16_t flagsForMask(int mask) const {
        uint16_t f = 0;
        for (int a = 0; a < NavBuildInput::kAreaCount; ++a) {
            if (mask & (1 << a)) f |= data.areaFlags[a];
        }
        return f;
    }

    // A crowd filter slot for this set of usable flags (the crowd has 16).
    int filterFor(uint16_t flags) {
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
            int n = 0;
            for (int i = 0; i < filterCount; ++i) {
                if (used[i]) filterFlags[n++] = filterFlags[i];
            }
            if (n == filterCount) {
                if (!warnedFilters) Log::warn("navigation: more than 16 different area masks in use; extra ones use all areas");
                warnedFilters = true;
                return 0;
            }
            filterCount = n;
            for (Entry& e : entries) e.applied.valid = false;  // slots moved: re-apply everyone
            return filterFor(flags);
        }
        filterFlags[filterCount] = flags;
        crowd->getEditableFilter(filterCount)->setIncludeFlags(flags);
        return filterCount++;
    }

    dtCrowdAgentParams paramsOf(const NavAgent& a, const Entry& e) const {
        dtCrowdAgentParams p{};
        p.radius = std::max(0.01f, a.radius);
        p.height = std::max(0.01f, a.height);
        p.maxAcceleration = std::max(0.0f, a.acceleration);
        // Never 0: the crowd divides by it when it starts an off-mesh link. Standing still
        // is done with a zero velocity request instead (see steer()).
        p.maxSpeed = std::max(0.01f, a.speed);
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
        return p;
    }

    void writeTransform(NavAgent& a, const glm::vec3& p) {
        Transform& t = a.transform();
        if (t.position() != p) t.setPosition(p);
        a.writtenVersion_ = t.version();
    }

    // Puts a listed agent on the mesh at the point nearest to p; logs once when there is none.
    bool place(Entry& e, const glm::vec3& p) {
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
            if (!a.warnedOffMesh_) {
                Log::warn("NavAgent on \"" + a.sceneObject().name + "\" at " + describe(p) +
                          " is not on the navigation mesh; it stays there until moved onto a walkable surface");
            }
            a.warnedOffMesh_ = true;
            a.writtenVersion_ = a.transform().version();
            return false;
        }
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

    // A new crowd (after a bake, when full, or for a wider agent) with every listed agent
    // put back where its transform is; paths are searched again.
    void rebuildCrowd(int newCapacity, float radius) {
        for (Entry& e : entries) {
            if (e.agent) e.agent->crowdIndex_ = -1;
        }
        dtFreeCrowd(crowd);
        crowd = nullptr;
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

    bool resolveDestination(Entry& e) {
        NavAgent& a = *e.agent;
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&a.destination_.x, kDestinationExtents, filterOf(e), &ref, nearest);
        if (!ref) return false;
        a.destinationRef_ = ref;
        a.destinationOnMesh_ = vec(nearest);
        return true;
    }

    void requestPath(NavAgent& a) {
        crowd->requestMoveTarget(a.crowdIndex_, a.destinationRef_, &a.destinationOnMesh_.x);
        a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
    }

    // Slides the crowd agent from where it is toward p along the mesh and writes the result.
    void slideTo(Entry& e, const glm::vec3& p) {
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

    void syncOne(Entry& e) {
        NavAgent& a = *e.agent;
        const Transform& t = a.transform();
        if (t.version() == a.writtenVersion_) return;
        if (a.crowdIndex_ < 0) place(e, t.position());
        else slideTo(e, t.position());
    }

    void applySettings(Entry& e) {
        NavAgent& a = *e.agent;
        Applied& ap = e.applied;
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

    // Destinations, stopping distance, isStopped and speed 0, before the crowd moves.
    void steer(Entry& e, float dt) {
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
            arrived = owner.remainingDistance(a) <= stopAt + braking;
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

    void writeBack(Entry& e, float dt) {
        NavAgent& a = *e.agent;
        const dtCrowdAgent* ag = crowdAgent(a);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) return;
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

    void compact() {
        if (!holes) return;
        std::erase_if(entries, [this](const Entry& e) { return !live(e); });
        for (size_t i = 0; i < entries.size(); ++i) entries[i].agent->listIndex_ = static_cast<int>(i);
        holes = false;
    }
};

NavSystem::NavSystem() : impl_(std::make_unique<Impl>(*this)) {}
NavSystem::~NavSystem() = default;

bool NavSystem::hasMesh() const { return impl_->mesh != nullptr; }
int NavSystem::polygonCount() const { return impl_->data.polygonCount; }

void NavSystem::ensureBaked() {
    if (dirty_) bake();
}

bool NavSystem::bake() {
    Impl& s = *impl_;
    dirty_ = false;
    NavBuildInput input;
    const int sources = NavGeometry::collect(World::current(), input);
    s.freeMesh();
    s.links = input.links;
    NavMeshData data;
    std::string error;
    if (!NavMeshBuilder::build(input, settings, data, error)) {
        Log::error(error);
        return false;
    }
    if (!data.warning.empty()) Log::warn("navigation: " + data.warning);
    if (data.bytes.empty()) {
        if (sources > 0) {
            Log::warn("navigation: the NavSurfaces of this scene give no walkable area (agents need " +
                      floatText(settings.agentRadius * 2) + " units of width and " +
                      floatText(settings.agentHeight) + " of headroom)");
        }
        return false;
    }
    s.data = std::move(data);
    s.mesh = dtAllocNavMesh();
    // The mesh reads the bytes in place; they stay in s.data until freeMesh().
    if (dtStatusFailed(s.mesh->init(s.data.bytes.data(), static_cast<int>(s.data.bytes.size()), 0))) {
        Log::error("navigation: Detour refused the baked mesh");
        s.freeMesh();
        return false;
    }
    s.query = dtAllocNavMeshQuery();
    s.query->init(s.mesh, kQueryNodes);
    NavGeometry::checkLinkEnds(World::current(), *s.query, s.links, settings.agentMaxClimb);
    s.rebuildCrowd(s.capacity, 0);
    return true;
}

void NavSystem::sceneActivated() { ensureBaked(); }

bool NavSystem::samplePosition(const glm::vec3& p, glm::vec3& onMesh, float maxDistance) {
    ensureBaked();
    Impl& s = *impl_;
    if (!s.query) return false;
    const float ext[3] = {maxDistance, settings.agentMaxClimb + maxDistance, maxDistance};
    dtQueryFilter all;
    dtPolyRef ref = 0;
    float nearest[3];
    s.query->findNearestPoly(&p.x, ext, &all, &ref, nearest);
    if (!ref) return false;
    onMesh = vec(nearest);
    return true;
}

void NavSystem::addAgent(NavAgent& a) {
    Impl& s = *impl_;
    if (a.listed_) return;
    a.listed_ = true;
    a.listIndex_ = static_cast<int>(s.entries.size());
    Impl::Entry entry;
    entry.agent = &a;
    entry.id = a.objectId();
    s.entries.push_back(entry);
    a.writtenVersion_ = a.transform().version() - 1;  // not yet written: placed below or on the next sync
    // While surfaces are changing (a scene being built) the next bake places everyone.
    if (s.crowd && !dirty_) s.place(s.entries.back(), a.transform().position());
}

void NavSystem::removeAgent(NavAgent& a) {
    Impl& s = *impl_;
    if (!a.listed_) return;
    if (a.crowdIndex_ >= 0 && s.crowd) s.crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    s.entries[a.listIndex_].agent = nullptr;
    s.holes = true;
    a.listed_ = false;
    a.listIndex_ = -1;
    a.hasDestination_ = a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
}

void NavSystem::syncMovedAgents() {
    ensureBaked();
    Impl& s = *impl_;
    if (!s.crowd) return;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        if (s.live(s.entries[i])) s.syncOne(s.entries[i]);
    }
}

void NavSystem::navigate(float frameSeconds) {
    ensureBaked();
    Impl& s = *impl_;
    s.compact();
    if (!s.crowd) return;
    // 1. Transforms moved by game code since the last write slide along the mesh.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        if (s.live(s.entries[i])) s.syncOne(s.entries[i]);
    }
    // 2. Field changes reach the crowd; destinations become crowd targets.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        Impl::Entry& e = s.entries[i];
        if (!s.live(e) || e.agent->crowdIndex_ < 0) continue;
        s.applySettings(e);
        if (e.agent->crowdIndex_ >= 0) s.steer(e, frameSeconds);
    }
    // 3. The crowd moves; positions go back to the transforms.
    if (frameSeconds <= 0) return;
    s.crowd->update(frameSeconds, nullptr);
    for (Impl::Entry& e : s.entries) {
        if (s.live(e) && e.agent->crowdIndex_ >= 0) s.writeBack(e, frameSeconds);
    }
}

bool NavSystem::requestDestination(NavAgent& a) {
    ensureBaked();
    Impl& s = *impl_;
    if (!a.listed_ || a.crowdIndex_ < 0) return false;
    Impl::Entry& e = s.entryOf(a);
    const glm::vec3 previous = a.destinationOnMesh_;
    const unsigned previousRef = a.destinationRef_;
    if (!s.resolveDestination(e)) {
        a.destinationOnMesh_ = previous;
        a.destinationRef_ = previousRef;
        return false;
    }
    a.hasDestination_ = true;
    a.requestPending_ = true;
    return true;
}

void NavSystem::resetPath(NavAgent& a) {
    Impl& s = *impl_;
    a.hasDestination_ = a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
    if (a.crowdIndex_ >= 0) s.crowd->resetMoveTarget(a.crowdIndex_);
}

bool NavSystem::warp(NavAgent& a, const glm::vec3& p) {
    ensureBaked();
    Impl& s = *impl_;
    if (!a.listed_ || !s.crowd) return false;
    if (a.crowdIndex_ >= 0) s.crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.hasDestination_ = a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
    return s.place(s.entryOf(a), p);
}

void NavSystem::move(NavAgent& a, const glm::vec3& worldDelta) {
    ensureBaked();
    Impl& s = *impl_;
    if (!a.listed_ || a.crowdIndex_ < 0) {
        a.transform().setPosition(a.transform().position() + worldDelta);
        return;
    }
    Impl::Entry& e = s.entryOf(a);
    s.syncOne(e);
    if (a.crowdIndex_ < 0) return;
    s.slideTo(e, vec(s.crowdAgent(a)->npos) + worldDelta);
}

float NavSystem::remainingDistance(const NavAgent& a) const {
    const Impl& s = *impl_;
    if (!a.hasDestination_ || a.crowdIndex_ < 0) return 0;
    const dtCrowdAgent* ag = s.crowd->getAgent(a.crowdIndex_);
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

bool NavSystem::onOffMeshLink(const NavAgent& a) const {
    return a.crowdIndex_ >= 0 && impl_->crowd->getAgent(a.crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

glm::vec3 NavSystem::velocity(const NavAgent& a) const {
    return a.crowdIndex_ >= 0 ? vec(impl_->crowd->getAgent(a.crowdIndex_)->vel) : glm::vec3(0);
}

bool NavSystem::pathPending(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0) return false;
    return a.requestPending_ || inFlight(impl_->crowd->getAgent(a.crowdIndex_)->targetState);
}

bool NavSystem::hasPath(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0) return false;
    return impl_->crowd->getAgent(a.crowdIndex_)->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

}  // namespace plat
