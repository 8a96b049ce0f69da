#include "platform/core/SceneObject.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/core/Layers.h"

namespace plat {

SceneObject::SceneObject(World& world, ObjectHost& host, std::string n, bool isTemplate)
    : name(std::move(n)), world_(&world), host_(&host), isTemplate_(isTemplate) {
    auto t = std::unique_ptr<Component>(new Transform());
    transform_ = static_cast<Transform*>(t.get());
    t->owner_ = this;
    t->placement_ = transform_;
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

const TypeInfo* SceneObject::typeInfo() const { return TypeRegistry::of<SceneObject>(); }

SceneObject* SceneObject::parent() const {
    Transform* p = transform_->parent();
    return p ? &p->sceneObject() : nullptr;
}

SceneObject* SceneObject::child(int i) const { return &transform_->child(i)->sceneObject(); }

SceneObject* SceneObject::findChild(std::string_view path) const {
    Transform* t = transform_->find(path);
    return t && t != transform_ ? &t->sceneObject() : nullptr;
}

Component* SceneObject::componentOfType(const TypeInfo& type) const {
    for (auto& c : components_) {
        const TypeInfo* t = c->typeInfo();
        if (t && t->derivesFrom(type)) return c.get();
    }
    return nullptr;
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    Component* c = type.createComponent();
    assert(c && "addComponent of a type without a factory");
    return c ? attach(std::unique_ptr<Component>(c)) : nullptr;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->placement_ = transform_;
    components_.push_back(std::move(c));
    host_->componentAdded(*raw);
    return raw;
}

void SceneObject::setActive(bool on) {
    if (on == activeLocally_) return;
    activeLocally_ = on;
    if (isTemplate_) return;
    SceneObject* p = parent();
    bool parentActive = p ? p->activeInWorld_ : true;
    refreshActive(parentActive);
}

void SceneObject::parentChanged() {
    if (isTemplate_) return;
    SceneObject* p = parent();
    refreshActive(p ? p->activeInWorld_ : true);
}

namespace {

// A copy of a short list kept on the stack: objects rarely carry more than a few components
// or children, and switching one on or off happens during play (no heap use per switch).
template <class T, size_t N>
class Snapshot {
public:
    explicit Snapshot(size_t n) : n_(n) {
        if (n > N) heap_.resize(n);
    }
    T& operator[](size_t i) { return n_ > N ? heap_[i] : local_[i]; }
    size_t size() const { return n_; }

private:
    std::array<T, N> local_{};
    std::vector<T> heap_;
    size_t n_;
};

// Lists of woken subtrees, one per nesting level of activations (a creation hook may switch
// another object on). They keep their room between switches; the game runs on one thread.

}  // namespace

void SceneObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeLocally_ && !destroying_;
    if (now == activeInWorld_) return;
    if (now) {
        // The whole subtree that comes alive is marked first, then the hooks run in tree
        // order, so a creation hook that looks among its children finds them active. The
        // list lives on the world and is shared by nested activations (each uses its own
        // tail), so switching objects on during play does not allocate.
        auto& woken = host_->activationScratch();
        const size_t base = woken.size();
        markActive(woken);
        for (size_t i = base; i < woken.size(); ++i) {
            if (Object::alive(woken[i].second)) woken[i].first->runActivation();
        }
        woken.resize(base);
        return;
    }
    activeInWorld_ = false;
    // Components and children may add or remove entries while their hooks run.
    Snapshot<std::pair<Component*, ObjectId>, 16> comps(components_.size());
    for (size_t i = 0; i < comps.size(); ++i) comps[i] = {components_[i].get(), components_[i]->objectId()};
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!Object::alive(comps[i].second) || activeInWorld_) continue;
        host_->deactivate(*comps[i].first);
    }
    host_->stopRoutines(*this, nullptr);
    const Transform::ChildList& children = transform_->children();
    Snapshot<Transform*, 32> kids(children.size());
    for (size_t i = 0; i < kids.size(); ++i) kids[i] = children[i];
    for (size_t i = 0; i < kids.size(); ++i) {
        SceneObject& ko = kids[i]->sceneObject();
        if (ko.transform_->parent() == transform_) ko.refreshActive(activeInWorld_);
    }
}

void SceneObject::markActive(std::vector<std::pair<SceneObject*, ObjectId>>& woken) {
    activeInWorld_ = true;
    woken.emplace_back(this, objectId());
    for (Transform* k : transform_->children()) {
        SceneObject& ko = k->sceneObject();
        if (!ko.activeInWorld_ && ko.activeLocally_ && !ko.destroying_ && !ko.isTemplate_)
            ko.markActive(woken);
    }
}

void SceneObject::runActivation() {
    // Components may add or remove entries while their hooks run; a hook may also switch
    // this object off again, which ends its activation.
    Snapshot<std::pair<Component*, ObjectId>, 16> comps(components_.size());
    for (size_t i = 0; i < comps.size(); ++i) comps[i] = {components_[i].get(), components_[i]->objectId()};
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!Object::alive(comps[i].second) || !activeInWorld_) continue;
        host_->activate(*comps[i].first);
    }
}

void SceneObject::reflect(Reflector<SceneObject>& r) {
    r.field("name", &SceneObject::name)
        .field("tag", &SceneObject::tag)
        .property("layer", [](SceneObject& o) { return Layers::name(o.layer); })
        .property("active", &SceneObject::activeLocally, &SceneObject::setActive)
        .property("activeInWorld", &SceneObject::activeInWorld)
        .property("childCount", &SceneObject::childCount)
        .property("parent", [](SceneObject& o) { return o.parent(); });
}

static const bool registered = [] {
    TypeInfo& info = TypeRegistry::add("SceneObject", typeid(SceneObject));
    info.isObject_ = true;
    Reflector<SceneObject> r(info);
    SceneObject::reflect(r);
    return true;
}();

}  // namespace plat
