/*
 * Keeps the one running game: it owns the objects, drives their life-cycle hooks and steps
 * everything once per frame. New objects start in template space or live, and activate() takes
 * live components through onCreate, onEnable and the per-frame lists. Copies are built whole as
 * templates, then turned live by activateCopies. destroy() marks and queues, flushDestroys() at
 * the end of the frame runs the last hooks and frees, and destroyImmediate and destroyBatch skip
 * the queue. List and queue entries pair a pointer with an object id, because the id must be
 * checked before the pointer is followed.
 */
#include "platform/world/World.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Prefetch.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Log.h"
#include "platform/services/ScreenCapture.h"

namespace plat {
namespace {
// Set by the constructor and cleared by the destructor; current() and exists() read it.
World* gCurrent = nullptr;

// Registered types are visited only for the hooks they override; a type that was never
// registered (a test's local class) is visited for all of them.
uint32_t hooksOf(const Behaviour& b) {
    const TypeInfo* type = b.typeInfo();
    // ~0u has every bit set, so any mask test on it passes.
    return type ? type->hooks() : ~0u;
}
}

// SceneLoading receives *this before the body has run and before systems_ and bySlot_ are
// constructed, so its constructor must not ask for a system or for World::current().
World::World() : scenes_(std::make_unique<SceneLoading>(*this)) {
    assert(!gCurrent && "only one World at a time");
    ProjectSettings::ensureLoaded();
    Clock::setCurrent(&clock_);
    InputState::setCurrent(&input_);
    gCurrent = this;
}

World::~World() {
    shuttingDown_ = true;
    scheduler_.clear();
    // Live objects get their onDisable / onDestroy; templates are simply freed.
    // Last root first, as the roots were made.
    while (!roots_.empty()) destroyBatch(std::vector<SceneObject*>(roots_.rbegin(), roots_.rend()));
    // The systems outlive the objects freed here, so a component's destructor can still look its
    // system up.
    scenes_.reset();
    objects_.clear();
    // The last made first: a system may stand on one made before it.
    bySlot_.clear();
    // With bySlot_ already empty, findSystem returns null to a system's destructor instead of a
    // pointer to a system freed a moment earlier.
    while (!systems_.empty()) {
        // Out of the list before it goes: its destructor may walk what is left.
        std::unique_ptr<System> last = std::move(systems_.back());
        systems_.pop_back();
    }
    // Cleared last, so hooks and destructors run above can still use the clock, the input and
    // World::current().
    Clock::setCurrent(nullptr);
    InputState::setCurrent(nullptr);
    gCurrent = nullptr;
}

// One counter serves all Worlds. systemSlot<T> keeps the number it got, so the first type asked
// for has index 0 everywhere and the second has 1, whichever World asked.
size_t World::nextSystemSlot() {
    static size_t next = 0;
    return next++;
}

// A World must exist; code that may run without one tests exists() first.
World& World::current() {
    assert(gCurrent && "no World exists");
    return *gCurrent;
}

bool World::exists() { return gCurrent != nullptr; }

// --- objects ---------------------------------------------------------------------------------

SceneObject* World::newObject(const std::string& name, Transform* parent, bool isTemplate) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, *this, name, isTemplate));
    SceneObject* raw = obj.get();
    raw->sequence_ = nextSequence_++;
    // The object's own position in objects_, taken just before the push, lets eraseObject remove
    // it without a search. Whatever moves an entry of objects_ must update it.
    raw->storageIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_->parent_ = parent;
        // A template without a parent joins no list besides objects_; activateCopies makes it a
        // root if it goes live.
        parent->children_.push_back(raw->transform_);
    } else if (!isTemplate) {
        attachRoot(*raw);
    }
    return raw;
}

SceneObject* World::createObject(const std::string& name, Transform* parent) {
    assert(!parent || !parent->sceneObject().isTemplate());
    SceneObject* o = newObject(name, parent, false);
    // Counted here and not in newObject, which also makes templates; those are counted when
    // activateCopies turns them live.
    ++liveCount_;
    o->refreshActive(parent ? parent->sceneObject().activeInWorld() : true);
    return o;
}

SceneObject* World::createTemplateObject(const std::string& name, Transform* parent) {
    assert(!parent || parent->sceneObject().isTemplate());
    return newObject(name, parent, true);
}

// Attaching twice changes nothing, because isRoot_ mirrors membership of roots_. Templates are
// refused, so a copy must lose its template flag before it is attached.
void World::attachRoot(SceneObject& o) {
    if (o.isTemplate_ || o.isRoot_) return;
    o.isRoot_ = true;
    roots_.push_back(&o);
}

void World::detachRoot(SceneObject& o) {
    if (!o.isRoot_) return;
    o.isRoot_ = false;
    // Erasing, rather than swapping with the last, keeps the remaining roots in order, which
    // rootIndex and the searches depend on.
    if (auto it = std::find(roots_.begin(), roots_.end(), &o); it != roots_.end()) roots_.erase(it);
}

// Children and templates are not in roots_ and give -1.
int World::rootIndex(const SceneObject& o) const {
    auto it = std::find(roots_.begin(), roots_.end(), &o);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

SceneObject* World::findByName(std::string_view name) const {
    // "Level/Crate" splits into "Level" and "Crate". "Level" and "Level/" both leave rest empty
    // and so mean the root itself.
    std::string_view first = name.substr(0, name.find('/'));
    std::string_view rest = name.size() > first.size() ? name.substr(first.size() + 1) : "";
    for (SceneObject* r : roots_) {
        if (!r->activeInWorld() || r->isDestroying()) continue;
        if (r->name == first) {
            if (rest.empty()) return r;
            // A root without an active match does not end the search: a later root of the same
            // name may hold the child.
            if (SceneObject* c = r->findChild(rest); c && c->activeInWorld()) return c;
        }
    }
    if (rest.empty()) {
        // Not a root: search the whole tree, depth first, as a designer would expect.
        std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
        // Children are pushed in reverse so that the first is popped first. An inactive object is
        // dropped with its whole subtree, since its children are not pushed.
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInWorld()) continue;
            if (o->name == first) return o;
            auto& kids = o->transform().children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->sceneObject());
        }
    }
    return nullptr;
}

// First pass of a copy: builds the objects and empty components and records in remap which copy
// stands for which original. Component fields wait for instantiateGroup, because a reference may
// point at something not cloned yet.
void World::cloneTree(const SceneObject& src, Transform* parent, bool intoTemplates, Remap& remap,
                      std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
    // Copies are built in template space and made live afterwards, so no hook runs while
    // the tree is half-built.
    SceneObject* copy = newObject(src.name, parent, true);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->activeLocally_ = src.activeLocally_;
    Transform& t = *copy->transform_;
    t.localPosition_ = src.transform_->localPosition_;
    t.localRotation_ = src.transform_->localRotation_;
    t.localScale_ = src.transform_->localScale_;
    t.forgetWorld();
    remap.map[&src] = copy;
    remap.map[src.transform_] = copy->transform_;
    // Starts at 1 because slot 0 is the transform, which the new object already has and which was
    // mapped just above.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component* c = src.components_[i].get();
        const TypeInfo* type = c->typeInfo();
        assert(type && type->isComponent() && "instantiate of an unregistered component");
        if (!type || !type->isComponent()) continue;
        Component* cc = type->createComponent();
        cc->owner_ = copy;
        cc->placement_ = copy->transform_;
        copy->components_.emplace_back(cc);
        remap.map[c] = cc;
    }
    pairs.emplace_back(&src, copy);
    for (Transform* child : src.transform_->children()) {
        cloneTree(child->sceneObject(), copy->transform_, intoTemplates, remap, pairs);
    }
}

// Clones every tree before copying any field, so a reference from the first original into the
// second already finds its copy in remap. The returned roots are in the order of originals.
std::vector<SceneObject*> World::instantiateGroup(const std::vector<const SceneObject*>& originals,
                                                  bool intoTemplates) {
    Remap remap;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    std::vector<SceneObject*> roots;
    for (const SceneObject* o : originals) {
        cloneTree(*o, nullptr, intoTemplates, remap, pairs);
        roots.push_back(static_cast<SceneObject*>(remap.map[o]));
    }
    for (auto& [src, copy] : pairs) {
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component* c = src->components_[i].get();
            const TypeInfo* type = c->typeInfo();
            if (!type) continue;
            Component* cc = static_cast<Component*>(remap.map[c]);
            type->copyFields(static_cast<Object*>(cc), static_cast<const Object*>(c), remap);
        }
    }
    if (!intoTemplates) activateCopies(roots);
    return roots;
}

void World::activateCopies(const std::vector<SceneObject*>& roots) {
    // Flip whole trees live first, then run hooks, so a hook sees the complete copy.
    std::vector<SceneObject*> stack;
    // Clearing the flag across all the trees comes before any hook, since attachRoot and activate
    // both turn templates away.
    for (SceneObject* r : roots) {
        stack.push_back(r);
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->isTemplate_ = false;
            ++liveCount_;
            for (Transform* c : o->transform_->children()) stack.push_back(&c->sceneObject());
        }
        if (!r->transform_->parent()) attachRoot(*r);
    }
    for (SceneObject* r : roots) {
        if (!Object::alive(r->objectId())) continue;
        // A copy under an inactive parent is not switched on; a copy without a parent counts as
        // having an active one.
        SceneObject* p = r->parent();
        r->refreshActive(p ? p->activeInWorld() : true);
    }
}

SceneObject* World::instantiate(const SceneObject& original, Transform* parent,
                                bool keepWorldPlacement) {
    const glm::vec3 worldPos = original.transform().position();
    const glm::quat worldRot = original.transform().rotation();
    // Asking for template copies keeps the hooks back until the parent and placement are set;
    // activateCopies then runs them. It also reads the parent to decide whether the copy is a
    // root, so linking must come first.
    std::vector<SceneObject*> roots = instantiateGroup({&original}, true);
    SceneObject* copy = roots.front();
    if (parent) {
        Transform& t = copy->transform();
        t.parent_ = parent;
        parent->children_.push_back(&t);
        t.markDirty();
        // Without the flag the copied local values count relative to the new parent. An original
        // at the root at (1,0,0), copied under an unrotated, unscaled parent at (10,0,0), lands at
        // (11,0,0); with the flag it stays at (1,0,0).
        if (keepWorldPlacement) {
            t.setPosition(worldPos);
            t.setRotation(worldRot);
        }
    }
    activateCopies(roots);
    return copy;
}

SceneObject* World::instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    std::vector<SceneObject*> roots = instantiateGroup({&original}, true);
    SceneObject* copy = roots.front();
    Transform& t = copy->transform();
    if (parent) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
    }
    // Set after the parent is linked, because these are world values and the local ones depend on
    // the parent. The scale remains the original's local scale.
    t.setPosition(position);
    t.setRotation(rotation);
    activateCopies(roots);
    return copy;
}

// On an inactive object nothing runs yet, not even onCreate; that waits until the object is
// switched on.
void World::componentAdded(Component& c) {
    if (c.sceneObject().isTemplate_) return;
    if (c.sceneObject().activeInWorld_) activate(c);
}

// Can be called repeatedly: created_ lets onCreate run once per component, and enabledCalled_
// pairs each onEnable with one onDisable. A disabled component on an active object still gets its
// onCreate.
void World::activate(Component& c) {
    SceneObject& o = c.sceneObject();
    if (o.isTemplate_ || o.destroying_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // Tested after onCreate, which may itself have disabled the component, switched the object off
    // or destroyed it.
    if (!o.activeInWorld_ || !c.isEnabled() || c.enabledCalled_ || o.destroying_) return;
    c.enabledCalled_ = true;
    c.onEnable();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        list(*b);
        // A type without onFirstFrame is not queued, so runList does not hold its other hooks
        // back.
        if (!b->firstFrameDone_ && !b->queuedFirstFrame_ && (hooksOf(*b) & kHookFirstFrame)) {
            b->queuedFirstFrame_ = true;
            firstFrame_.push_back({b, b->objectId()});
        }
    }
}

// The behaviour stays in the per-frame lists; runList passes over it while it is off.
void World::deactivate(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

// Expects enabled_ to hold the new value already. On an inactive object the change has no effect
// now, and activate() reads it when the object comes on.
void World::componentEnabledChanged(Behaviour& b) {
    SceneObject& o = b.sceneObject();
    if (o.isTemplate_ || !o.activeInWorld_) return;
    if (b.enabled_) activate(b);
    else deactivate(b);
}

// Entered once, at the first enable. Switching off and on again neither adds a second entry nor
// changes the place in the order.
void World::list(Behaviour& b) {
    if (b.listed_) return;
    b.listed_ = true;
    uint32_t hooks = hooksOf(b);
    Listed e{&b, b.objectId()};
    if (hooks & kHookPhysicsStep) physics_.push_back(e);
    if (hooks & kHookFrame) frame_.push_back(e);
    if (hooks & kHookAfterFrame) after_.push_back(e);
}

void World::surviveLoads(SceneObject* obj) {
    if (!obj) return;
    // Only whole trees survive: a child takes its root with it.
    SceneObject* root = obj;
    while (root->parent()) root = root->parent();
    // unloadScene looks at this flag on roots alone, so setting it on a child would not keep
    // anything.
    root->surviveLoads_ = true;
}

// --- destruction -----------------------------------------------------------------------------

void World::destroy(SceneObject* obj, float delaySeconds) {
    if (!obj || obj->isTemplate_) {
        assert(!obj || !"templates are never destroyed");
        return;
    }
    // A delayed destroy does not mark the object, which goes on running its hooks until the time
    // is up.
    if (delaySeconds > 0) {
        scheduler_.destroyLater(obj, delaySeconds);
        return;
    }
    // Already queued, or part of a tree that is; a second entry would add nothing.
    if (obj->destroying_) return;
    std::vector<SceneObject*> stack{obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // The whole subtree is marked now, which stops its first-frame and per-frame hooks at
        // once, while onDisable and onDestroy wait for flushDestroys. Only the top object is
        // queued, since destroyTree takes the children along.
        o->destroying_ = true;
        for (Transform* c : o->transform_->children()) stack.push_back(&c->sceneObject());
    }
    destroyQueue_.push_back(obj->objectId());
}

void World::destroy(Component* c, float delaySeconds) {
    if (!c) return;
    // An object cannot be without its transform, so destroying the transform destroys the object.
    if (dynamic_cast<Transform*>(c)) {
        destroy(&c->sceneObject(), delaySeconds);
        return;
    }
    if (delaySeconds > 0) {
        scheduler_.destroyLater(c, delaySeconds);
        return;
    }
    // Unlike an object, the component is not marked and keeps running until the flush. Queuing it
    // twice is harmless, because the id is dead by the second entry.
    componentDestroyQueue_.emplace_back(c, c->objectId());
}

void World::destroyTree(SceneObject* obj) {
    // An unload walks tens of thousands of objects long gone from the cache: this object's
    // components and its children's transforms are asked for at once, so that their loads
    // overlap instead of stalling one after another.
    for (const auto& c : obj->components_) prefetch(c.get());
    // A reference, not a copy: each child's eraseObject detaches it from this list, and that is
    // what ends the loop below. Children A, B go as B, A, then the parent.
    auto& kids = obj->transform_->children_;
    for (Transform* t : kids) prefetch(t);
    // Children first, so a parent's onDestroy still finds a consistent (childless) tree.
    while (!kids.empty()) {
        if (kids.size() > 1) prefetch(&kids[kids.size() - 2]->sceneObject());
        destroyTree(&kids.back()->sceneObject());
    }
    // Needed for the immediate paths, which come here without destroy() having marked anything.
    obj->destroying_ = true;
    if (!obj->isTemplate_) {
        for (auto it = obj->components_.rbegin(); it != obj->components_.rend(); ++it) {
            Component& c = **it;
            // All components are disabled before the first onDestroy, so no onDestroy meets an
            // enabled sibling. The flag drops before the hook, so a deactivate() from inside it
            // does not call onDisable again.
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.onDisable();
            }
        }
        for (auto it = obj->components_.rbegin(); it != obj->components_.rend(); ++it) {
            // A component whose object was never active had no onCreate, and so gets no onDestroy.
            if ((*it)->created_) (*it)->onDestroy();
        }
        scheduler_.stopRoutines(*obj);
    }
    eraseObject(obj);
}

// Frees obj, so the caller must not touch it afterwards.
void World::eraseObject(SceneObject* obj) {
    if (Transform* p = obj->transform_->parent_) p->detachChild(obj->transform_);
    else detachRoot(*obj);
    if (!obj->isTemplate_) --liveCount_;
    listsHaveHoles_ = true;
    size_t i = obj->storageIndex_;
    assert(i < objects_.size() && objects_[i].get() == obj);
    if (batchDepth_ > 0) {
        objects_[i].reset();
        objectStoreHasHoles_ = true;
        return;
    }
    // The last object fills the gap: removing index 1 of 5 moves index 4 to 1. The index is
    // written before pop_back because, when obj is itself the last, slot i still holds obj.
    std::swap(objects_[i], objects_.back());
    objects_[i]->storageIndex_ = i;
    objects_.pop_back();
}

void World::closeObjectStore() {
    if (!objectStoreHasHoles_) return;
    size_t kept = 0;
    // Slides the survivors down in order: [a, -, b, -, c] becomes [a, b, c] with indices 0, 1, 2.
    // Before the first hole an entry is moved onto itself, which unique_ptr's reset(release())
    // leaves intact.
    for (auto& o : objects_) {
        if (!o) continue;
        o->storageIndex_ = kept;
        objects_[kept++] = std::move(o);
    }
    objects_.resize(kept);
    objectStoreHasHoles_ = false;
}

// Any queued destroy of the same object stays queued; the flush then finds no object for its id
// and passes on.
void World::destroyImmediate(SceneObject* obj) {
    if (!obj) return;
    destroyTree(obj);
}

void World::destroyBatch(const std::vector<SceneObject*>& objs) {
    // Ids first: a hook of an earlier tree may destroy a later one.
    std::vector<ObjectId> ids;
    ids.reserve(objs.size());
    for (SceneObject* o : objs) ids.push_back(o ? o->objectId() : ObjectId{});
    // A hook may start another batch; only the outermost one notifies the systems and closes the
    // store.
    if (batchDepth_++ == 0) forEachSystem([](System& s) { s.removalBatchBegin(); });
    for (ObjectId id : ids) {
        if (auto* o = static_cast<SceneObject*>(Object::find(id))) destroyTree(o);
    }
    if (--batchDepth_ == 0) {
        forEachSystem([](System& s) { s.removalBatchEnd(); });
        closeObjectStore();
    }
}

void World::unloadScene() {
    // Collected first because destroying a root takes it out of roots_. Templates are not roots
    // and stay.
    std::vector<SceneObject*> going;
    going.reserve(roots_.size());
    for (SceneObject* r : roots_) {
        if (!r->surviveLoads_) going.push_back(r);
    }
    destroyBatch(going);
}

void World::flushDestroys() {
    // Repeats until both queues are empty, since an onDisable or onDestroy may destroy more. Each
    // queue is swapped into a local first, so such additions do not disturb the loop walking it.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<std::pair<Component*, ObjectId>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& [c, id] : comps) {
            // Must come before c is used: the component may have gone with its object or through
            // an earlier entry.
            if (!Object::alive(id)) continue;
            SceneObject& o = c->sceneObject();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
            if (c->created_) c->onDestroy();
            if (auto* b = dynamic_cast<Behaviour*>(c)) scheduler_.stopRoutines(o, b);
            auto& v = o.components_;
            // Searched for after the hooks, which may have added components and moved the vector's
            // contents. The erase frees the component.
            auto it = std::find_if(v.begin(), v.end(), [comp = c](auto& u) { return u.get() == comp; });
            if (it != v.end()) v.erase(it);
            listsHaveHoles_ = true;
        }
        std::vector<ObjectId> objs;
        objs.swap(destroyQueue_);
        for (ObjectId id : objs) {
            if (auto* o = static_cast<SceneObject*>(Object::find(id))) destroyTree(o);
        }
    }
}

// --- frame -----------------------------------------------------------------------------------

void World::runFirstFrames() {
    // Components made during this phase get their first frame in this same pass.
    for (size_t i = 0; i < firstFrame_.size(); ++i) {
        // Copied, because a hook that queues another behaviour can reallocate the vector.
        Listed e = firstFrame_[i];
        if (!Object::alive(e.id)) continue;
        Behaviour* b = e.b;
        // Cleared before the checks, so a behaviour that is off right now can be queued again by
        // activate().
        b->queuedFirstFrame_ = false;
        if (b->firstFrameDone_ || b->sceneObject().destroying_) continue;
        if (!b->enabledInWorld()) continue;  // queued again on its next onEnable
        b->firstFrameDone_ = true;
        b->onFirstFrame();
    }
    firstFrame_.clear();
}

void World::runList(std::vector<Listed>& list, void (Behaviour::*hook)()) {
    // Entries appended while the list runs (new components) start next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // The behaviour first (its first lines: a game behaviour's fields run to a few
        // hundred bytes), then (once it is in cache) its object, whose flags are read.
        if (i + kPrefetchAhead < n) prefetchLines(list[i + kPrefetchAhead].b, 4);
        // The id is checked because reading owner_ follows the pointer, whereas the prefetch above
        // just passes the address on.
        if (const size_t k = i + kPrefetchAhead / 2; k < n && Object::alive(list[k].id)) prefetch(list[k].b->owner_);
        Listed e = list[i];
        if (!Object::alive(e.id)) continue;
        Behaviour* b = e.b;
        if (!b->enabled_ || !b->sceneObject().activeInWorld_ || b->sceneObject().destroying_) continue;
        // Holds a behaviour back until its onFirstFrame has run. One created in onPhysicsStep is
        // already in frame_ when that list starts, so without this its onFrame would come first.
        if (b->queuedFirstFrame_ && !b->firstFrameDone_) continue;
        (b->*hook)();
    }
}

// Must not run while a list is being walked, since runList goes by index. firstFrame_ is absent
// because runFirstFrames empties it each frame.
void World::compactLists() {
    auto dead = [](const Listed& e) { return !Object::alive(e.id); };
    std::erase_if(physics_, dead);
    std::erase_if(frame_, dead);
    std::erase_if(after_, dead);
    listsHaveHoles_ = false;
}

// By index: a hook or a system may create another system on first use, which grows the
// list while it is walked.
template <class Fn>
void World::forEachSystemPhase(Fn&& fn) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
}

void World::frame(float unscaledSeconds) {
    Clock& c = clock_;
    inFrame_ = true;
    // After a long stall the game advances by maxFrameSeconds at most, and a negative time counts
    // as 0.
    c.unscaledFrameSeconds = std::clamp(unscaledSeconds, 0.f, c.maxFrameSeconds);
    // Pausing stops game time while the unscaled time below runs on. A 0.02 s frame at timeScale
    // 0.5 adds 0.01 s of game time.
    c.frameSeconds = c.paused ? 0.f : c.unscaledFrameSeconds * c.timeScale;
    c.gameSeconds += c.frameSeconds;
    c.unscaledSeconds += c.unscaledFrameSeconds;
    ++c.frameCount;
    FramePhaseClock phases(phaseTimes_);

    // 1. Input of this frame.
    input_.beginFrame();
    forEachSystemPhase([&](System& s) { s.input(); });
    phases.lap(FramePhase::Input);
    // 2. First frames.
    runFirstFrames();
    phases.lap(FramePhase::FirstFrame);
    // 3. Physics steps, at most a capped frame's worth.
    if (c.timeScale > 0 && !c.paused) {
        c.physicsAccumulator += c.frameSeconds;
        int steps = 0;
        // With a cap of 1/3 s and a step of 0.02 s, 16.67 truncates to 16, plus one gives 17
        // steps.
        const int maxSteps = static_cast<int>(c.maxFrameSeconds / c.physicsStepSeconds) + 1;
        // Left-over time carries into the next frame: at a 0.02 s step, a 0.05 s frame takes two
        // steps and leaves 0.01, and the next such frame has 0.06 and takes three. The 1e-7 lets a
        // sum that rounding left just short still count as a full step.
        while (c.physicsAccumulator + 1e-7 >= c.physicsStepSeconds && steps < maxSteps) {
            c.physicsAccumulator -= c.physicsStepSeconds;
            ++steps;
            c.inPhysicsStep = true;
            runList(physics_, &Behaviour::onPhysicsStep);
            forEachSystemPhase([&](System& s) { s.physicsStep(c.physicsStepSeconds); });
            c.inPhysicsStep = false;
        }
        // Drops the backlog when the cap is reached, so a high timeScale or slow frames cannot
        // pile up steps for later frames.
        if (steps == maxSteps) c.physicsAccumulator = 0;
    }
    phases.lap(FramePhase::Physics);
    // 4. Per-frame step.
    runList(frame_, &Behaviour::onFrame);
    // 5. Routines, delayed calls, delayed destructions.
    scheduler_.step(*this, clock_);
    phases.lap(FramePhase::Frame);
    // 6-8. Animators, navigation agents, tweens.
    forEachSystemPhase([&](System& s) { s.animate(c.frameSeconds); });
    phases.lap(FramePhase::Animation);
    forEachSystemPhase([&](System& s) { s.navigate(c.frameSeconds); });
    phases.lap(FramePhase::Navigation);
    forEachSystemPhase([&](System& s) { s.tween(c.frameSeconds); });
    // 9. After all per-frame work; particles.
    runList(after_, &Behaviour::onAfterFrame);
    forEachSystemPhase([&](System& s) { s.particles(c.frameSeconds); });
    phases.lap(FramePhase::Frame);
    // 10. Render (window runs only).
    forEachSystemPhase([&](System& s) { s.render(); });
    if (onRender) onRender();
    phases.lap(FramePhase::Render);
    // 11. End of frame: destructions, then a scene load that is due.
    flushDestroys();
    // Pending destroys are flushed before the load, and those queued during it right after, so the
    // systems hear of the new scene once both are done.
    if (scenes_->completeDueLoad()) {
        flushDestroys();
        forEachSystemPhase([&](System& s) { s.sceneActivated(); });
    }
    if (listsHaveHoles_) compactLists();
    // A hook must not add to or remove from endOfFrameHooks, which would invalidate this loop's
    // iterators.
    for (auto& hook : endOfFrameHooks) hook();
    ScreenCapture::fulfil();
    forEachSystemPhase([&](System& s) { s.endFrame(); });
    phases.lap(FramePhase::Frame);
    inFrame_ = false;
}

}  // namespace plat
