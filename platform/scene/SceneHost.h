#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class SceneObject;
class Transform;

// What scene loading asks of the world it loads into: template-space objects and copies,
// the roots to replace, removal now, and the frame it is in. The world (platform/world) is
// the one host; scene loading calls it only through this.
class SceneHost {
public:
    virtual SceneObject* createTemplateObject(const std::string& name, Transform* parent) = 0;
    virtual std::vector<SceneObject*> instantiateGroup(const std::vector<const SceneObject*>& originals,
                                                       bool intoTemplates) = 0;
    virtual void activateCopies(const std::vector<SceneObject*>& roots) = 0;
    virtual const std::vector<SceneObject*>& roots() const = 0;
    virtual bool survivesLoads(const SceneObject& obj) const = 0;
    virtual void destroyImmediate(SceneObject* obj) = 0;
    // Destroys now every root that does not survive loads, in root order, as one batch.
    virtual void unloadScene() = 0;
    virtual void flushDestroys() = 0;
    // Frames stepped so far, and whether one is being stepped now.
    virtual uint64_t frameCount() const = 0;
    virtual bool inFrame() const = 0;
    // A new scene has become active (the engine's systems rebuild what they bake).
    virtual void sceneActivated() = 0;

protected:
    ~SceneHost() = default;
};

}  // namespace plat
