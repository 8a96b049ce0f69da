#pragma once
#include <glm/mat4x4.hpp>

#include "platform/render/GlProgram.h"

namespace plat {

class DebugLines;

// Draws DebugLines: fills depth-tested against the scene, lines over it with the camera's matrix (no depth test, so
// a path behind a wall still shows), then the map set from above in a square in the lower
// right corner. One buffer, orphaned on each upload; made on first use.
class DebugLinePass {
public:
    ~DebugLinePass();
    // Needs a current GL context; width × height is the framebuffer in pixels.
    void draw(const DebugLines& lines, const glm::mat4& viewProj, int width, int height);

private:
    bool init();
    void upload(const void* data, size_t bytes);

    GlProgram program_;
    int uMatrix_ = -1;
    unsigned vao_ = 0, vbo_ = 0;
    bool tried_ = false;
};

}  // namespace plat
