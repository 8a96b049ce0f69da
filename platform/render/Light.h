#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

// The scene's directional light, shining along its object's forward, with a shadow map
// over shadowDistance world units in front of the main camera; plus the ambient light that
// every surface gets. The first enabled light is used; others are ignored.
class Light : public Behaviour {
public:
    glm::vec4 color{1, 0.96f, 0.9f, 1};
    float intensity = 1;                     // [Limit: >= 0]
    glm::vec4 ambient{0.38f, 0.40f, 0.45f, 1};
    bool shadows = true;
    float shadowDistance = 40;               // world units covered by the shadow map [Limit: > 0]

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<Light>& r);

private:
    friend class RenderScene;
    template <class, class>
    friend class SlotList;
    int listSlot_ = -1;  // index in the render scene's list while enabled, else -1
};

}  // namespace plat
