/*
 * Turns the enabled surfaces and links of a world into bake input, and later tests the link ends
 * against the baked mesh. A component is validated before anything of it is appended, so a
 * rejected one costs a log line and leaves the input as it was. A link's userId is its index in
 * the input, and checkLinkEnds() finds the owner again by repeating the walk and the acceptance
 * tests of addLink(). Both sets of tests must therefore stay the same, and the links must not
 * change in between.
 */
#include "platform/nav/NavGeometry.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Reflector.h"
#include "platform/world/World.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/services/Log.h"

namespace plat {

namespace {

std::string nameOf(const Component& c) { return "\"" + c.sceneObject().name + "\""; }

// The box of a BoxCollider on the same object, read through reflection so that navigation
// does not depend on the physics layer.
bool colliderBox(const NavSurface& s, glm::vec3& center, glm::vec3& size) {
    const TypeInfo* type = TypeRegistry::find("BoxCollider");
    if (!type) return false;
    Component* c = s.sceneObject().componentOfType(*type);
    if (!c) return false;
    const FieldInfo* fs = type->field("size");
    const FieldInfo* fc = type->field("center");
    if (!fs || !fc) return false;
    void* self = static_cast<Object*>(c);
    const Value vs = fs->get(self), vc = fc->get(self);
    // Both types are checked before either output is written, so a false return leaves center and
    // size untouched.
    if (!vs.is<glm::vec3>() || !vc.is<glm::vec3>()) return false;
    size = vs.as<glm::vec3>();
    center = vc.as<glm::vec3>();
    return true;
}

bool addSurface(const NavSurface& s, NavBuildInput& input) {
    const bool plane = s.shape == "plane";
    if (!plane && s.shape != "box") {
        Log::error("NavSurface on " + nameOf(s) + ": shape \"" + s.shape +
                   "\" is unknown (use \"box\" or \"plane\"); left out of the navigation mesh");
        return false;
    }
    if (s.area < 0 || s.area >= NavBuildInput::kAreaCount) {
        Log::error("NavSurface on " + nameOf(s) + ": area " + std::to_string(s.area) +
                   " is outside 0 … 31; left out of the navigation mesh");
        return false;
    }
    glm::vec3 center = s.center, size = s.size;
    // A size of exactly zero asks for the collider's box, which replaces center too. With no
    // readable collider, the surface's own center stays and the size becomes 1 on each axis.
    if (size == glm::vec3(0) && !colliderBox(s, center, size)) size = glm::vec3(1);
    // A plane has no thickness, so its y is ignored: (4, 0, 4) passes as a plane and fails as a
    // box.
    const bool bad = plane ? (size.x <= 0 || size.z <= 0) : (size.x <= 0 || size.y <= 0 || size.z <= 0);
    if (bad) {
        Log::error("NavSurface on " + nameOf(s) + ": size (" + floatText(size.x) + ", " + floatText(size.y) + ", " +
                   floatText(size.z) + ") has an edge that is not positive; left out of the navigation mesh");
        return false;
    }
    // Scale is multiplied in last and so acts first, which keeps center in unscaled local units:
    // size 4 and center 1 span -1 to 3 on that axis.
    glm::mat4 m = glm::translate(s.transform().localToWorld(), center);
    m = glm::scale(m, plane ? glm::vec3(size.x, 1, size.z) : size);
    const int area = s.walkable ? s.area : NavBuildInput::kObstacle;
    if (plane) input.addPlane(m, area, s.sceneObject().name);
    else input.addBox(m, area, s.sceneObject().name);
    return true;
}

void addLink(const OffMeshLink& l, NavBuildInput& input) {
    if (!l.start || !l.end) {
        Log::error("OffMeshLink on " + nameOf(l) + ": start and end must both name a transform; link left out");
        return;
    }
    // Written as a negated comparison so that a NaN radius is rejected as well.
    if (l.area < 0 || l.area >= NavBuildInput::kAreaCount || !(l.radius > 0)) {
        Log::error("OffMeshLink on " + nameOf(l) + ": area must be 0 … 31 and radius positive; link left out");
        return;
    }
    NavBuildInput::Link link;
    link.start = l.start->position();
    link.end = l.end->position();
    link.radius = l.radius;
    link.bidirectional = l.bidirectional;
    link.area = l.area;
    link.crossSeconds = std::max(0.0f, l.crossSeconds);
    // Taken before the push, so it equals the link's own index.
    link.userId = static_cast<unsigned>(input.links.size());
    input.links.push_back(link);
}

}  // namespace

int NavGeometry::collect(World& world, NavBuildInput& input) {
    int count = 0;
    for (NavSurface* s : world.findAll<NavSurface>()) {
        if (!s->enabled()) continue;
        ++count;
        addSurface(*s, input);
    }
    for (OffMeshLink* l : world.findAll<OffMeshLink>()) {
        if (l->enabled()) addLink(*l, input);
    }
    return count;
}

void NavGeometry::checkLinkEnds(World& world, const dtNavMeshQuery& query,
                                const std::vector<NavBuildInput::Link>& links, float climb) {
    if (links.empty()) return;
    // Links were numbered in the order collect() met them, which this walk repeats.
    std::vector<OffMeshLink*> owners;
    for (OffMeshLink* l : world.findAll<OffMeshLink>()) {
        // With three links of which the second has radius 0, owners holds the first and third, and
        // the third is found under its userId 1.
        if (l->enabled() && l->start && l->end && l->area >= 0 && l->area < NavBuildInput::kAreaCount && l->radius > 0)
            owners.push_back(l);
    }
    dtQueryFilter all;
    for (const NavBuildInput::Link& link : links) {
        const float ext[3] = {link.radius, climb, link.radius};
        for (int side = 0; side < 2; ++side) {
            const glm::vec3& p = side == 0 ? link.start : link.end;
            dtPolyRef ref = 0;
            float nearest[3];
            query.findNearestPoly(&p.x, ext, &all, &ref, nearest);
            const float dx = nearest[0] - p.x, dz = nearest[2] - p.z;
            // The search box is square, the link's reach is a circle: with radius 1, a nearest
            // point 0.8 off on both x and z gives 1.28 and is reported.
            if (ref && dx * dx + dz * dz <= link.radius * link.radius) continue;
            const std::string who = link.userId < owners.size() ? nameOf(*owners[link.userId]) : "an object";
            Log::warn("OffMeshLink on " + who + ": its " + (side == 0 ? "start" : "end") + " is not within " +
                      floatText(link.radius) + " of the navigation mesh; move it onto a walkable surface");
        }
    }
}

}  // namespace plat
