#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"
#include "platform/ui/NamedEnum.h"

namespace plat {

// Built-in meshes, centred on the origin: box 1 × 1 × 1; sphere of diameter 1; capsule
// and cylinder of diameter 1 and height 2 along y; cone of base diameter 1 and height 1
// (apex up); plane 10 × 10 on x-z facing +y; quad 1 × 1 on x-y facing −z (towards a camera
// looking along +z).
enum class MeshType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

template <>
struct FieldTraits<MeshType> : NamedEnumTraits<MeshType, 7> {
    static constexpr std::array<std::string_view, 7> names{"box", "sphere", "capsule", "cylinder",
                                                           "cone", "plane", "quad"};
};

// A built-in mesh drawn with a colour at its object's placement, scaled by `size` and
// moved by `center` in the object's own axes. Hidden with its object or when disabled.
class Shape : public Behaviour {
public:
    MeshType mesh = MeshType::Box;
    glm::vec4 color{1};
    glm::vec4 emissive{0, 0, 0, 1};  // added light (rgb), unaffected by shadows
    glm::vec3 size{1};               // local scale of the mesh
    glm::vec3 center{0};             // local offset of the mesh
    bool castShadows = true;

    // Mesh space to world.
    glm::mat4 modelMatrix() const;
    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<Shape>& r);

private:
    friend class RenderScene;
    template <class, class>
    friend class SlotList;
    int listSlot_ = -1;  // index in the render scene's list while enabled, else -1
};

}  // namespace plat
