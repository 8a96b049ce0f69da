#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/inspector/FieldEditor.h"
#include "platform/inspector/PhaseHistory.h"
#include "platform/world/FramePhases.h"

union SDL_Event;
struct SDL_Window;

namespace plat {

struct DebugDrawSettings;
class World;

// The developer overlay of the window build, drawn with Dear ImGui over the game: the scene
// tree with active flags, the selected object's components with their fields (edited as a
// scene file would set them), the objects kept across scene loads (the managers) and the
// engine's systems, time scale and game time, a graph of each frame phase over the last five
// seconds, and the debug drawing switches. A right click in the world selects what a
// physics ray from the camera hits there. While closed it costs the frame nothing.
class Inspector {
public:
    // ImGui's context and its SDL2 / OpenGL 3 back-ends for this window and GL context.
    Inspector(World& world, SDL_Window* window, void* glContext, DebugDrawSettings& drawing);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool isOpen() const { return open_; }
    void setOpen(bool open);

    // Gives an event to the overlay first; true when it took it (typing in a field, a click
    // on a panel, a right click that picks), so the game must not see it.
    bool handleEvent(const SDL_Event& e, int windowW, int windowH, int drawableW, int drawableH);
    // After each frame: its phase times go into the graph.
    void afterFrame();
    // Draws the panels into the current framebuffer (after the scene is drawn).
    void draw(int drawableW, int drawableH);

    SceneObject* selected() const { return selected_.get(); }
    void select(SceneObject* o) { selected_ = o; }

private:
    void sceneTree();
    void node(SceneObject& o);
    void selection();
    void managers();
    void timePanel();
    void phasePanel();
    void drawingPanel();
    void pick(float drawableX, float drawableY);

    World& world_;
    DebugDrawSettings& drawing_;
    bool open_ = false;
    Ref<SceneObject> selected_;
    FieldEditor fields_;
    FramePhaseTimes times_;
    PhaseHistory history_;
    std::string pickNote_;
    float side_ = 380;  // width of the frame window, pixels
};

}  // namespace plat
