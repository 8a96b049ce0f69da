#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectHost.h"
#include "platform/scene/SceneHost.h"
#include "platform/core/SceneObject.h"
#include "platform/core/System.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/InputState.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"
#include "platform/world/FramePhases.h"

namespace plat {

class SceneLoading;

// The running game: every scene object, the per-frame lists, time, input, the engine systems
// and the scene being loaded. One World is current at a time (tests make their own).
class World : public ObjectHost, public SceneHost {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    // --- objects -------------------------------------------------------------------------
    // A new live object (active, at the end of the roots or of parent's children).
    SceneObject* createObject(const std::string& name, Transform* parent = nullptr);
    // A new object of template space: never created, never stepped, never destroyed by loads.
    SceneObject* createTemplateObject(const std::string& name, Transform* parent = nullptr) override;

    // Copies a template or a live object tree. References inside the tree point at the
    // copies; references outside keep their targets. onCreate/onEnable run before return.
    SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr,
                             bool keepWorldPlacement = false) override;
    SceneObject* instantiate(const SceneObject& original, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent = nullptr) override;
    // Copies several trees as one (cross references between them are remapped).
    // intoTemplates: the copies are template-space objects (used to build scenes).
    std::vector<SceneObject*> instantiateGroup(const std::vector<const SceneObject*>& originals,
                                               bool intoTemplates) override;
    // Makes the given template-space roots live (used by scene loading), in order.
    void activateCopies(const std::vector<SceneObject*>& roots) override;

    // Removal at the end of this frame, or after delaySeconds of game time.
    void destroy(SceneObject* obj, float delaySeconds = 0) override;
    void destroy(Component* c, float delaySeconds = 0) override;
    void surviveLoads(SceneObject* obj);
    bool survivesLoads(const SceneObject& obj) const override { return obj.surviveLoads_; }

    const std::vector<SceneObject*>& roots() const override { return roots_; }
    int rootIndex(const SceneObject& o) const override;
    // The first active object with this name (a '/' path walks children), or null.
    SceneObject* findByName(std::string_view name) const;
    // Every component of class T on active objects, in creation order.
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneObject* r : roots_) r->componentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* findFirst() const {
        for (SceneObject* r : roots_) {
            if (auto* t = r->componentInChildren<T>()) return t;
        }
        return nullptr;
    }
    size_t liveObjectCount() const { return liveCount_; }

    // --- frame ---------------------------------------------------------------------------
    // One whole frame of unscaledSeconds (capped at 1/3 s), in the documented order.
    void frame(float unscaledSeconds);
    bool inFrame() const override { return inFrame_; }
    uint64_t frameCount() const override { return clock_.frameCount; }
    void sceneActivated() override {
        forEachSystem([](System& s) { s.sceneActivated(); });
    }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }
    InputState& input() { return input_; }
    SceneLoading& scenes() { return *scenes_; }

    // Each frame from now on writes how long its phases took into `times` (a tool's graph);
    // null stops the timing. `times` must outlive its use.
    void setPhaseTimes(FramePhaseTimes* times) { phaseTimes_ = times; }

    // Called at the points where the renderer observes the world (window runs only).
    std::function<void()> onRender;
    // Called at the end of every frame after destructions (screenshots, tools).
    std::vector<std::function<void()>> endOfFrameHooks;

    // --- systems -------------------------------------------------------------------------
    // Components ask for their system on every enable and disable (tens of thousands in a
    // scene load or unload), so the look-up is an index per system type, not a hash.
    template <class T>
    T& system() {
        const size_t slot = systemSlot<T>();
        if (slot < bySlot_.size() && bySlot_[slot]) return static_cast<T&>(*bySlot_[slot]);
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
        bySlot_[slot] = sys.get();
        systems_.push_back(std::move(sys));
        return ref;
    }
    template <class T>
    T* findSystem() {
        const size_t slot = systemSlot<T>();
        return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
    }
    void forEachSystem(const std::function<void(System&)>& fn) {
        for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
    }

    // --- the object model's host (called by SceneObject / Behaviour) --------------------
    void componentEnabledChanged(Behaviour& b) override;
    void activate(Component& c) override;
    void deactivate(Component& c) override;
    void attachRoot(SceneObject& o) override;
    void detachRoot(SceneObject& o) override;
    void componentAdded(Component& c) override;
    std::vector<std::pair<SceneObject*, ObjectId>>& activationScratch() override { return activationScratch_; }
    void callLater(Behaviour& b, const std::string& method, float seconds) override {
        scheduler_.callLater(b, method, seconds);
    }
    void cancelCalls(const Behaviour& b, const std::string* method) override { scheduler_.cancelCalls(b, method); }
    bool isCallPending(const Behaviour& b, const std::string& method) const override {
        return scheduler_.isCallPending(b, method);
    }
    void startRoutine(Behaviour& b, Routine&& routine) override { scheduler_.startRoutine(b, std::move(routine)); }
    void stopRoutines(const SceneObject& obj, const Behaviour* only) override { scheduler_.stopRoutines(obj, only); }
    // Destroys now, without waiting for the end of the frame (scene unloads, shutdown).
    void destroyImmediate(SceneObject* obj) override;
    // Destroys these trees now, in this order, with the same hooks in the same order as one
    // destroyImmediate each; what only the survivors need (see System::removalBatchBegin)
    // is done once at the end. Objects already gone are skipped.
    void destroyBatch(const std::vector<SceneObject*>& objs);
    void unloadScene() override;
    void flushDestroys() override;

private:
    struct Listed {
        Behaviour* b;
        ObjectId id;
    };
    SceneObject* newObject(const std::string& name, Transform* parent, bool isTemplate);
    void cloneTree(const SceneObject& src, Transform* parent, bool intoTemplates, Remap& remap,
                   std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs);
    void list(Behaviour& b);
    template <class Fn>
    void forEachSystemPhase(Fn&& fn);
    void runFirstFrames();
    void runList(std::vector<Listed>& list, void (Behaviour::*hook)());
    void compactLists();
    void destroyTree(SceneObject* obj);
    void eraseObject(SceneObject* obj);
    void closeObjectStore();

    std::vector<std::unique_ptr<SceneObject>> objects_;  // live and template, any order
    // Inside destroyBatch: removals leave an empty slot in objects_ (closed up at the end)
    // instead of moving the last object into it, which touched a cold object per removal.
    int batchDepth_ = 0;
    bool objectStoreHasHoles_ = false;
    std::vector<SceneObject*> roots_;                    // live roots, in order
    size_t liveCount_ = 0;
    uint64_t nextSequence_ = 1;

    std::vector<Listed> firstFrame_, physics_, frame_, after_;
    friend class SceneObject;
    // Objects being switched on, in tree order (see SceneObject::refreshActive).
    std::vector<std::pair<SceneObject*, ObjectId>> activationScratch_;
    bool listsHaveHoles_ = false;
    std::vector<ObjectId> destroyQueue_;
    std::vector<std::pair<Component*, ObjectId>> componentDestroyQueue_;

    Clock clock_;
    Scheduler scheduler_;
    InputState input_;
    std::unique_ptr<SceneLoading> scenes_;
    // Each system type's index into bySlot_, handed out on first use (the same in every World).
    static size_t nextSystemSlot();
    template <class T>
    static size_t systemSlot() {
        static const size_t slot = nextSystemSlot();
        return slot;
    }
    std::vector<std::unique_ptr<System>> systems_;  // in creation order
    std::vector<System*> bySlot_;                   // by systemSlot<T>(), null where not made
    bool shuttingDown_ = false;
    bool inFrame_ = false;
    FramePhaseTimes* phaseTimes_ = nullptr;
};

}  // namespace plat
