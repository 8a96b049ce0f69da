#pragma once

namespace plat {

// An engine service that World steps at its fixed points of the frame (see World::frame).
// Each phase is optional; a system is created on first use through World::system<T>().
class System {
public:
    virtual ~System() = default;
    // Right after this frame's input is read, before first frames (UI pointer events).
    virtual void input() {}
    virtual void physicsStep(float stepSeconds) {}  // after every onPhysicsStep of a step
    virtual void animate(float frameSeconds) {}
    virtual void navigate(float frameSeconds) {}
    virtual void tween(float frameSeconds) {}
    virtual void particles(float frameSeconds) {}
    virtual void render() {}
    // After a scene load completed (the new scene's objects exist and are created).
    virtual void sceneActivated() {}
    // The very end of the frame, after destructions and scene loads.
    virtual void endFrame() {}
    // Many objects are about to go at once (a scene unload, shutdown). Between the two calls
    // a system may put off what only matters to whatever outlives them (waking the bodies a
    // removed floor held up, say) and do it once at the end, against what is left.
    virtual void removalBatchBegin() {}
    virtual void removalBatchEnd() {}
};

}  // namespace plat
