#pragma once
#include <memory>
#include <string>
#include <glm/vec3.hpp>

#include "platform/core/System.h"
#include "platform/nav/NavMeshBuilder.h"

namespace plat {

class NavAgent;
class NavCrowd;
class NavDebugView;

// Owns the navigation mesh (baked from every enabled NavSurface and OffMeshLink) and the
// crowd of NavAgents on it.
//  - When a scene becomes active its mesh comes from the scene's mesh file, which the build
//    bakes (see meshFile); a missing, stale or refused file is baked at once, with one log
//    line. Later it bakes before the next use whenever a surface or link was switched on or
//    off; bake() re-bakes at once (after moving or resizing surfaces).
//  - navigate(): slides agents whose transforms were moved, applies destinations and
//    settings, steps the crowd and writes positions back to the transforms.
// Every agent and query copes with an empty or missing mesh: agents then stay where they are.
class NavSystem : public System {
public:
    NavSystem();
    ~NavSystem() override;

    NavBakeSettings settings;

    // What the mesh of a scene that has just become active comes from: the scene's mesh file
    // (Assets::resolveBaked(meshFilePath(scene))), keyed by what it was baked from.
    enum class MeshFile {
        Read,    // the file when its key is the scene's as it loads now; else a bake, logged once
        Write,   // a bake, written to the file (the build's bake tool)
        Ignore,  // a bake, as after any change to the surfaces
    };
    MeshFile meshFile = MeshFile::Read;
    // Where the current mesh came from.
    enum class MeshSource { None, File, Bake };
    MeshSource meshSource() const { return source_; }
    // "scenes/NAME.nav", relative to the baked root.
    static std::string meshFilePath(const std::string& scene);

    // Builds the mesh of the scene that has just loaded, as meshFile says. False as bake().
    bool loadScene(const std::string& scene);
    // Builds the mesh now. False (with one log line) when nothing is walkable or Recast fails;
    // the agents then stay off the mesh until a later bake succeeds.
    bool bake();
    bool hasMesh() const;
    int polygonCount() const;
    // Shows the mesh, its links and the agents' corridors and targets to a drawing tool.
    void showDebug(NavDebugView& view) const;
    // The mesh point nearest to p within maxDistance horizontally (and the climb height
    // plus maxDistance vertically), for any area.
    bool samplePosition(const glm::vec3& p, glm::vec3& onMesh, float maxDistance = 1.0f);
    // Pushes transforms moved since the navigation layer last wrote them to their agents,
    // slid along the mesh. The physics layer calls this before each step.
    void syncMovedAgents();

    void navigate(float frameSeconds) override;
    void sceneActivated() override;

    // Called by the components.
    void markDirty() { dirty_ = true; }
    void addAgent(NavAgent& a);
    void removeAgent(NavAgent& a);
    // Changes whenever an agent joins or leaves, so that bodies can keep their look-up of
    // the agent that drives them between changes.
    uint32_t agentListVersion() const { return agentListVersion_; }
    bool requestDestination(NavAgent& a);
    void resetPath(NavAgent& a);
    bool warp(NavAgent& a, const glm::vec3& p);
    void move(NavAgent& a, const glm::vec3& worldDelta);
    float remainingDistance(const NavAgent& a) const;
    bool onOffMeshLink(const NavAgent& a) const;
    glm::vec3 velocity(const NavAgent& a) const;
    bool pathPending(const NavAgent& a) const;
    bool hasPath(const NavAgent& a) const;

private:
    uint32_t agentListVersion_ = 1;
    void ensureBaked();
    // scene: the one whose load-time mesh this is (its file is read or written), or empty.
    bool rebuild(const std::string& scene);
    bool readMeshFile(const std::string& scene, uint64_t key, const NavBuildInput& input, NavMeshData& data);
    MeshSource source_ = MeshSource::None;
    std::unique_ptr<NavCrowd> impl_;
    bool dirty_ = false;
};

}  // namespace plat
