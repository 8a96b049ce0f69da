/*
 * Forwards an agent's calls to the world's NavSystem, which does the path work, and exposes the
 * settings and queries through reflection. Enabling adds the agent to the system and disabling
 * removes it. In between, listed_ guards the forwarded calls, so an unlisted agent answers false
 * or zero without looking the system up.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/nav/NavSystem.h"

namespace plat {

static const bool registered = registerComponent<NavAgent>("NavAgent");

namespace {
NavSystem* systemOf(const NavAgent& a) { return a.world().findSystem<NavSystem>(); }
}  // namespace

void NavAgent::onEnable() { world().system<NavSystem>().addAgent(*this); }

void NavAgent::onDisable() {
    if (NavSystem* nav = systemOf(*this)) nav->removeAgent(*this);
}

bool NavAgent::setDestination(const glm::vec3& target) {
    if (!listed_) return false;
    // The request is passed only the agent, so the target must already be in destination_; a
    // refusal restores the old one.
    const glm::vec3 previous = destination_;
    destination_ = target;
    if (systemOf(*this)->requestDestination(*this)) return true;
    destination_ = previous;
    return false;
}

// The flag decides because destination_ can be stale: NavCrowd::place() clears only
// hasDestination_ when nothing walkable is near.
glm::vec3 NavAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

bool NavAgent::hasPath() const { return listed_ && systemOf(*this)->hasPath(*this); }

bool NavAgent::pathPending() const { return listed_ && systemOf(*this)->pathPending(*this); }

void NavAgent::resetPath() {
    if (listed_) systemOf(*this)->resetPath(*this);
}

// Zero also means unlisted or without a destination, so it doesn't prove arrival by itself.
float NavAgent::remainingDistance() const { return listed_ ? systemOf(*this)->remainingDistance(*this) : 0; }

bool NavAgent::onOffMeshLink() const { return listed_ && systemOf(*this)->onOffMeshLink(*this); }

glm::vec3 NavAgent::velocity() const { return listed_ ? systemOf(*this)->velocity(*this) : glm::vec3(0); }

// Tests the crowd index, not listed_: a listed agent that found no mesh nearby keeps -1.
bool NavAgent::isOnNavMesh() const { return crowdIndex_ >= 0; }

bool NavAgent::warp(const glm::vec3& p) { return listed_ && systemOf(*this)->warp(*this, p); }

void NavAgent::move(const glm::vec3& worldDelta) {
    if (listed_) systemOf(*this)->move(*this, worldDelta);
    else transform().setPosition(transform().position() + worldDelta);
}

void NavAgent::reflect(Reflector<NavAgent>& r) {
    // Plain fields need no setter, as NavCrowd::applySettings() compares the crowd's settings with
    // those last applied. Writing the destination property drops setDestination()'s result; call
    // the method to learn of a refusal.
    r.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("areaMask", &NavAgent::areaMask)
        .field("avoidance", &NavAgent::avoidance)
        .field("isStopped", &NavAgent::isStopped)
        .field("updateRotation", &NavAgent::updateRotation)
        .property("destination", &NavAgent::destination,
                  [](NavAgent& a, const glm::vec3& p) { a.setDestination(p); })
        .property("hasPath", &NavAgent::hasPath)
        .property("pathPending", &NavAgent::pathPending)
        .property("remainingDistance", &NavAgent::remainingDistance)
        .property("onOffMeshLink", &NavAgent::onOffMeshLink)
        .property("velocity", &NavAgent::velocity)
        .property("isOnNavMesh", &NavAgent::isOnNavMesh)
        .method("setDestination", &NavAgent::setDestination)
        .method("resetPath", &NavAgent::resetPath)
        .method("warp", &NavAgent::warp);
}

}  // namespace plat
