#pragma once
#include <string>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

// A walkable source of the navigation mesh: a box (its top is walked on; its sides block)
// or a plane (the local xz plane), in the object's local space.
//  - size (0, 0, 0) takes the box of the object's BoxCollider when it has one, else the
//    unit box; any other size with a non-positive edge (x or z for a plane) is an error.
//  - area 0 … 31 tags the polygons made from it (agents' areaMask selects them).
//  - walkable false: only blocks (walls, rocks), nothing on it is walked on.
// Switching a surface on or off re-bakes the mesh before its next use; after moving or
// resizing one, call bake (by name too).
class NavSurface : public Behaviour {
public:
    std::string shape = "box";  // "box" or "plane"
    glm::vec3 center{0};        // local units
    glm::vec3 size{0};          // local units; see above
    int area = 0;               // [Limit: 0 … 31]
    bool walkable = true;

    void bake();

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<NavSurface>& r);
};

}  // namespace plat
