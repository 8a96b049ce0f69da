#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"

namespace plat {

// Something a canvas draws in its object's UiRect: an Image or a Text. Drawn in hierarchy
// order (parents first, then children in order), so later siblings cover earlier ones.
class Graphic : public Behaviour {
public:
    // Which of the two it is, known without a type look-up (the painter asks for each one
    // every drawn frame).
    enum class Kind { Image, Text };

    glm::vec4 color{1};         // straight alpha; multiplied by canvas groups and button tints
    bool takesPointer = true;  // receives pointer events (and hides what is under it)

    Kind kind() const { return kind_; }
    static void reflect(Reflector<Graphic>& r);

protected:
    explicit Graphic(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
};

}  // namespace plat
