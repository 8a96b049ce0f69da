/*
 * Owns the navigation mesh of a world and drives its agents. Surfaces mark the mesh dirty; the
 * next call that needs it goes through ensureBaked to rebuild, which collects the geometry, takes
 * the mesh from a file or a bake, and then sets up the query and the crowd. Each navigate call
 * takes in transforms moved by game code, steers the agents, steps the Detour crowd and writes
 * positions back. An agent is tied to this by two indices: listIndex_ into the entries and
 * crowdIndex_ into the crowd, where a negative crowdIndex_ means it is not in the crowd.
 */
#include "platform/nav/NavSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "platform/world/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavDebugView.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshFile.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

// Upper bound on the search nodes of the query; Detour allocates the pool in init.
constexpr int kQueryNodes = 2048;

}  // namespace

NavSystem::NavSystem() : impl_(std::make_unique<NavCrowd>()) {}
NavSystem::~NavSystem() = default;

bool NavSystem::hasMesh() const { return impl_->mesh != nullptr; }

void NavSystem::showDebug(NavDebugView& view) const {
    const dtNavMesh* mesh = impl_->mesh;
    if (!mesh) return;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        // Detour keeps a fixed array of tile slots, and one without a header is unused.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            // A connection's polygon has just two vertices and no surface, so it is drawn as a
            // link in the next loop.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            view.polygon(tile->verts, poly.verts, poly.vertCount, poly.getArea());
        }
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtOffMeshConnection& c = tile->offMeshCons[i];
            // pos holds both ends in one array: the start in elements 0 to 2, the end in 3 to 5.
            view.link({c.pos[0], c.pos[1], c.pos[2]}, {c.pos[3], c.pos[4], c.pos[5]}, (c.flags & DT_OFFMESH_CON_BIDIR) != 0);
        }
    }
    if (!impl_->crowd) return;
    for (const NavCrowd::Entry& e : impl_->entries) {
        if (!impl_->live(e)) continue;
        const dtCrowdAgent* a = impl_->crowdAgent(*e.agent);
        if (!a || !a->active) continue;
        const dtPolyRef* path = a->corridor.getPath();
        for (int i = 0; i < a->corridor.getPathCount(); ++i) {
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            // A corridor holds polygon references, not pointers. The lookup validates each one,
            // and tile and poly may be used only when it succeeds.
            if (dtStatusSucceed(mesh->getTileAndPolyByRef(path[i], &tile, &poly)) &&
                poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
                view.corridorPolygon(tile->verts, poly->verts, poly->vertCount);
        }
        // targetPos is a place only in these states. Under velocity control Detour stores a
        // velocity in it, and with no target or a failed one there is nothing to show.
        const bool hasTarget = a->targetState == DT_CROWDAGENT_TARGET_VALID ||
                               a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                               a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ||
                               a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
        view.agent({a->npos[0], a->npos[1], a->npos[2]}, a->cornerVerts, a->ncorners,
                   {a->targetPos[0], a->targetPos[1], a->targetPos[2]}, hasTarget);
    }
}
int NavSystem::polygonCount() const { return impl_->data.polygonCount; }

void NavSystem::ensureBaked() {
    if (dirty_) bake();
}

std::string NavSystem::meshFilePath(const std::string& scene) { return "scenes/" + scene + ".nav"; }

// The empty scene name keeps files out of it: this neither reads nor writes one.
bool NavSystem::bake() { return rebuild({}); }

bool NavSystem::loadScene(const std::string& scene) { return rebuild(scene); }

void NavSystem::sceneActivated() {
    // If nothing has changed since the last rebuild, the mesh is kept and activation costs
    // nothing.
    if (dirty_) loadScene(activeSceneName());
}

// True only when data holds the file's mesh. Every other outcome logs its reason and returns
// false, which sends rebuild on to bake.
bool NavSystem::readMeshFile(const std::string& scene, uint64_t key, const NavBuildInput& input, NavMeshData& data) {
    const std::string path = Assets::resolveBaked(meshFilePath(scene));
    std::string why;
    switch (NavMeshFile::read(path, key, data, why)) {
    case NavMeshFile::Outcome::Loaded:
        NavMeshBuilder::assignAreaFlags(input, data);
        return true;
    case NavMeshFile::Outcome::Missing:
        Log::warn("navigation: scene \"" + scene + "\" has no baked mesh (" + path +
                  "); baking it now. The build bakes it: build again.");
        return false;
    case NavMeshFile::Outcome::Stale:
        Log::warn("navigation: " + path + " was baked from other surfaces or settings than scene \"" + scene +
                  "\" has now; baking it now. Build again to bake it anew.");
        return false;
    case NavMeshFile::Outcome::Refused:
        Log::warn("navigation: " + path + " is refused (" + why + "); baking it now. Build again to bake it anew.");
        return false;
    }
    return false;
}

// Returns true only with a mesh ready for use. The old mesh is freed before the outcome of the new
// one is known, so a failure leaves the system without a mesh instead of with an outdated one.
bool NavSystem::rebuild(const std::string& scene) {
    NavCrowd& s = *impl_;
    // Cleared before the work, not after success, so a failed bake is not repeated by every later
    // ensureBaked; only a new change triggers another try.
    dirty_ = false;
    source_ = MeshSource::None;
    NavBuildInput input;
    const int sources = NavGeometry::collect(World::current(), input);
    s.freeMesh();
    s.links = input.links;
    NavMeshData data;
    // A scene without surfaces has no file: there is nothing to bake.
    const bool withFile = !scene.empty() && !input.empty() && meshFile != MeshFile::Ignore;
    // The 0 is a placeholder: without a file the key is never looked at.
    const uint64_t key = withFile ? NavMeshFile::key(input, settings) : 0;
    // Only Read mode tries the file. When that gives no mesh, the bake below takes over, and its
    // result is not written, as that needs Write mode.
    if (withFile && meshFile == MeshFile::Read && readMeshFile(scene, key, input, data)) {
        source_ = MeshSource::File;
    } else {
        std::string error;
        if (!NavMeshBuilder::build(input, settings, data, error)) {
            Log::error(error);
            return false;
        }
        source_ = MeshSource::Bake;
        if (withFile && meshFile == MeshFile::Write) {
            // A bake that found nothing walkable is written too, so loading it is not a bake.
            const std::string path = Assets::resolveBaked(meshFilePath(scene));
            if (std::string why; !NavMeshFile::write(path, NavMeshFile::encode(key, data), why))
                Log::error("navigation: " + why);
        }
    }
    if (!data.warning.empty()) Log::warn("navigation: " + data.warning);
    // Reached from both sources, as a file can also record that nothing was walkable. With the
    // default settings the message names 0.8 units of width and 2 of headroom.
    if (data.bytes.empty()) {
        if (sources > 0) {
            Log::warn("navigation: the NavSurfaces of this scene give no walkable area (agents need " +
                      floatText(settings.agentRadius * 2) + " units of width and " +
                      floatText(settings.agentHeight) + " of headroom)");
        }
        return false;
    }
    // Must precede init: the mesh keeps a pointer into this buffer, which must not be moved or
    // resized while the mesh lives. The flag 0 passed to init leaves ownership of the bytes here.
    s.data = std::move(data);
    s.mesh = dtAllocNavMesh();
    // The mesh reads the bytes in place; they stay in s.data until freeMesh().
    if (dtStatusFailed(s.mesh->init(s.data.bytes.data(), static_cast<int>(s.data.bytes.size()), 0))) {
        s.freeMesh();
        if (source_ == MeshSource::File) {
            // The file passed every check of ours; a bake is still the safe answer.
            Log::warn("navigation: Detour refused " + Assets::resolveBaked(meshFilePath(scene)) + "; baking it now");
            const MeshFile was = meshFile;
            // Ignore makes withFile false in the nested call, so its source cannot be File again
            // and the recursion ends after one level. The caller's mode is put back whatever the
            // result.
            meshFile = MeshFile::Ignore;
            const bool ok = rebuild(scene);
            meshFile = was;
            return ok;
        }
        Log::error("navigation: Detour refused the baked mesh");
        return false;
    }
    s.query = dtAllocNavMeshQuery();
    s.query->init(s.mesh, kQueryNodes);
    // Needs the query made just above, to look up the mesh near each link end.
    NavGeometry::checkLinkEnds(World::current(), *s.query, s.links, settings.agentMaxClimb);
    s.rebuildCrowd(s.capacity, 0);
    return true;
}

// On failure onMesh keeps its old value.
bool NavSystem::samplePosition(const glm::vec3& p, glm::vec3& onMesh, float maxDistance) {
    ensureBaked();
    NavCrowd& s = *impl_;
    if (!s.query) return false;
    // Half extents of the search box. With a climb of 0.4 and a maxDistance of 2 it reaches 2
    // units to each side and 2.4 up and down.
    const float ext[3] = {maxDistance, settings.agentMaxClimb + maxDistance, maxDistance};
    // A default filter excludes no flags, so the area of a polygon does not matter here.
    dtQueryFilter all;
    dtPolyRef ref = 0;
    float nearest[3];
    s.query->findNearestPoly(&p.x, ext, &all, &ref, nearest);
    // Detour reports success even when the box holds no polygon; the reference staying 0 is what
    // tells.
    if (!ref) return false;
    onMesh = NavCrowd::vec(nearest);
    return true;
}

// Adding an agent twice has no effect. It is listed even when there is no crowd yet, and then
// stays without a crowd index for now.
void NavSystem::addAgent(NavAgent& a) {
    NavCrowd& s = *impl_;
    if (a.listed_) return;
    ++agentListVersion_;
    a.listed_ = true;
    // Taken before the push, so it is the index the new entry is about to get.
    a.listIndex_ = static_cast<int>(s.entries.size());
    NavCrowd::Entry entry;
    entry.agent = &a;
    entry.id = a.objectId();
    s.entries.push_back(entry);
    a.writtenVersion_ = a.transform().version() - 1;  // not yet written: placed below or on the next sync
    // While surfaces are changing (a scene being built) the next bake places everyone.
    if (s.crowd && !dirty_) s.place(s.entries.back(), a.transform().position());
}

void NavSystem::removeAgent(NavAgent& a) {
    NavCrowd& s = *impl_;
    if (!a.listed_) return;
    ++agentListVersion_;
    if (a.crowdIndex_ >= 0 && s.crowd) s.crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    // The entry is blanked, not erased, so the listIndex_ of the other agents stays right and a
    // loop over the entries is not disturbed. Such loops must test live first; navigate calls
    // compact before it starts its own.
    s.entries[a.listIndex_].agent = nullptr;
    s.holes = true;
    a.listed_ = false;
    a.listIndex_ = -1;
    // All trip state is cleared, so an agent that is added again starts without a destination.
    a.hasDestination_ = a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = a.queued_ = a.parked_ = false;
}

void NavSystem::syncMovedAgents() {
    ensureBaked();
    NavCrowd& s = *impl_;
    if (s.crowd) s.syncAll();
}

// Runs one step for all agents. The order matters: transforms are read before the crowd moves and
// written after it, or game code's changes would be overwritten.
void NavSystem::navigate(float frameSeconds) {
    ensureBaked();
    NavCrowd& s = *impl_;
    s.compact();
    if (!s.crowd) return;
    // 1. Transforms moved by game code since the last write slide along the mesh.
    s.syncAll();
    // 2. Field changes reach the crowd; destinations become crowd targets; agents held up
    // by others wait, and those standing sit out the crowd's step.
    ++s.step;
    // A pass of its own, so every agent in the crowd has been marked for this step before the
    // first one is steered or queued.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        s.prefetchAhead(i, 0);
        NavCrowd::Entry& e = s.entries[i];
        if (s.live(e) && e.agent->crowdIndex_ >= 0) s.markTouchedByFree(e);
    }
    for (size_t i = 0; i < s.entries.size(); ++i) {
        s.prefetchAhead(i, NavCrowd::kAheadCrowd);
        NavCrowd::Entry& e = s.entries[i];
        if (!s.live(e) || e.agent->crowdIndex_ < 0) continue;
        s.applySettings(e);
        // Tested again because applying the settings can cost the agent its place in the crowd,
        // and the calls below need a valid index.
        if (e.agent->crowdIndex_ < 0) continue;
        s.steer(e, frameSeconds);
        s.queue(e);
        // Looked at after queue, which decides whether the agent waits in this step; one that
        // waits is not timed.
        if (!e.agent->queued_) s.timeLinkCrossing(e);
        s.park(e);
    }
    // 3. The crowd moves; positions go back to the transforms.
    if (frameSeconds <= 0) {
        // Parking is meant to last only for the crowd's step, so this early way out must undo it
        // as well. A frame of zero length still applies settings and destinations.
        s.unparkAll();
        return;
    }
    s.crowd->update(frameSeconds, nullptr);
    s.unparkAll();
    for (size_t i = 0; i < s.entries.size(); ++i) {
        s.prefetchAhead(i, NavCrowd::kAheadTransform | NavCrowd::kAheadCrowd);
        NavCrowd::Entry& e = s.entries[i];
        if (s.live(e) && e.agent->crowdIndex_ >= 0) s.writeBack(e, frameSeconds);
    }
}

// The new destination becomes a crowd target in the next navigate call; here it is only resolved
// and noted.
bool NavSystem::requestDestination(NavAgent& a) {
    ensureBaked();
    NavCrowd& s = *impl_;
    if (!a.listed_ || a.crowdIndex_ < 0) return false;
    NavCrowd::Entry& e = s.entryOf(a);
    const glm::vec3 previous = a.destinationOnMesh_;
    const unsigned previousRef = a.destinationRef_;
    if (!s.resolveDestination(e)) {
        // Resolving may overwrite both fields before it fails. Restoring them, with
        // hasDestination_ left alone, lets an earlier trip go on undisturbed.
        a.destinationOnMesh_ = previous;
        a.destinationRef_ = previousRef;
        return false;
    }
    a.hasDestination_ = true;
    a.requestPending_ = true;
    return true;
}

void NavSystem::resetPath(NavAgent& a) {
    NavCrowd& s = *impl_;
    a.hasDestination_ = a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
    if (a.crowdIndex_ >= 0) s.crowd->resetMoveTarget(a.crowdIndex_);
}

// Leaves the crowd and enters it anew at p instead of sliding there, so the destination and path
// are dropped and must be requested again.
bool NavSystem::warp(NavAgent& a, const glm::vec3& p) {
    ensureBaked();
    NavCrowd& s = *impl_;
    if (!a.listed_ || !s.crowd) return false;
    if (a.crowdIndex_ >= 0) s.crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.hasDestination_ = a.requestPending_ = a.halted_ = a.arrived_ = a.replan_ = false;
    return s.place(s.entryOf(a), p);
}

void NavSystem::move(NavAgent& a, const glm::vec3& worldDelta) {
    ensureBaked();
    NavCrowd& s = *impl_;
    if (!a.listed_ || a.crowdIndex_ < 0) {
        // Without a place in the crowd there is no mesh position to slide from, so the transform
        // moves freely.
        a.transform().setPosition(a.transform().position() + worldDelta);
        return;
    }
    NavCrowd::Entry& e = s.entryOf(a);
    // Takes in a transform that game code has changed first, so the delta starts from where the
    // agent is now. This can remove it from the crowd, hence the second test.
    s.syncOne(e);
    if (a.crowdIndex_ < 0) return;
    s.slideTo(e, NavCrowd::vec(s.crowdAgent(a)->npos) + worldDelta);
}

float NavSystem::remainingDistance(const NavAgent& a) const { return impl_->remainingDistance(a); }

bool NavSystem::onOffMeshLink(const NavAgent& a) const {
    return a.crowdIndex_ >= 0 && impl_->crowd->getAgent(a.crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

glm::vec3 NavSystem::velocity(const NavAgent& a) const {
    return a.crowdIndex_ >= 0 ? NavCrowd::vec(impl_->crowd->getAgent(a.crowdIndex_)->vel) : glm::vec3(0);
}

bool NavSystem::pathPending(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0) return false;
    // requestPending_ covers the time before the crowd knows of the destination, the target state
    // the time while Detour searches.
    return a.requestPending_ || NavCrowd::inFlight(impl_->crowd->getAgent(a.crowdIndex_)->targetState);
}

bool NavSystem::hasPath(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0) return false;
    // Any state but failure counts, so this is already true while the path is still being
    // searched; ask pathPending to tell the two apart.
    return impl_->crowd->getAgent(a.crowdIndex_)->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

}  // namespace plat
