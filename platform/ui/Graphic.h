#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

// Something a canvas draws in its object's UiRect: an Image or a Text. Drawn in hierarchy
// order (parents first, then children in order), so later siblings cover earlier ones.
class Graphic : public Behaviour {
public:
    glm::vec4 color{1};         // straight alpha; multiplied by canvas groups and button tints
    bool takesPointer = true;  // receives pointer events (and hides what is under it)

    static void reflect(Reflector<Graphic>& r);

protected:
    Graphic() = default;
};

}  // namespace plat
