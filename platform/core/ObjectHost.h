#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace plat {

class Behaviour;
class Component;
class Routine;
class SceneObject;
class Transform;

// What the object model asks of the world that holds its objects: the per-frame lists, the
// roots, removal and copies, delayed calls and routines. The world (platform/world) is the
// one host; the object model calls it only through this, so `core` stands on nothing above
// it.
class ObjectHost {
public:
    // --- lists -----------------------------------------------------------------------------
    virtual void componentAdded(Component& c) = 0;
    virtual void componentEnabledChanged(Behaviour& b) = 0;
    virtual void activate(Component& c) = 0;
    virtual void deactivate(Component& c) = 0;
    // Scratch list of objects coming alive, shared by nested activations (each its own tail).
    virtual std::vector<std::pair<SceneObject*, ObjectId>>& activationScratch() = 0;

    // --- roots -----------------------------------------------------------------------------
    virtual void attachRoot(SceneObject& o) = 0;
    virtual void detachRoot(SceneObject& o) = 0;
    virtual int rootIndex(const SceneObject& o) const = 0;

    // --- removal and copies ----------------------------------------------------------------
    virtual void destroy(SceneObject* obj, float delaySeconds) = 0;
    virtual void destroy(Component* c, float delaySeconds) = 0;
    virtual SceneObject* instantiate(const SceneObject& original, Transform* parent,
                                     bool keepWorldPlacement) = 0;
    virtual SceneObject* instantiate(const SceneObject& original, const glm::vec3& position,
                                     const glm::quat& rotation, Transform* parent) = 0;

    // --- delayed calls and routines ------------------------------------------------------
    virtual void callLater(Behaviour& b, const std::string& method, float seconds) = 0;
    virtual void cancelCalls(const Behaviour& b, const std::string* method) = 0;
    virtual bool isCallPending(const Behaviour& b, const std::string& method) const = 0;
    virtual void startRoutine(Behaviour& b, Routine&& routine) = 0;
    virtual void stopRoutines(const SceneObject& obj, const Behaviour* only) = 0;

protected:
    ~ObjectHost() = default;
};

}  // namespace plat
