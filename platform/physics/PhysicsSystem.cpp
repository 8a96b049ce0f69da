#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Layers.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Prefetch.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/world/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/RayCallback.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SplitBroadphase.h"
#include "platform/physics/TriggerTracker.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

enum class Mode { None, Dynamic, Kinematic, Navigation };
enum class Rep { None, Own, Child };  // own collision object, or a child of a body's compound

// What a collider's Bullet representation was built from; a difference means a rebuild.
struct Built {
    Collider::Shape shape = Collider::Shape::Box;
    glm::vec3 dims{0}, center{0}, scale{0};
    bool trigger = false;
    int layer = -1;
    int body = -1;
    Mode bodyMode = Mode::None;
    bool operator==(const Built& o) const {
        // A scale read back from a rotated matrix wobbles in its last bits; only a real
        // change of scale rebuilds the shape.
        const glm::vec3 d = glm::abs(scale - o.scale);
        const float tolerance = 1e-4f * std::max({1.f, std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        return shape == o.shape && dims == o.dims && center == o.center && trigger == o.trigger &&
               layer == o.layer && body == o.body && bodyMode == o.bodyMode &&
               d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
    }
};

struct ColliderEntry {
    Collider* collider = nullptr;  // null: free slot
    int body = -1;                 // owning body slot
    uint32_t ownerGeneration = 0;
    uint64_t ancestry = 0;  // ancestrySignature() when the owner was last resolved
    Rep rep = Rep::None;
    Built built;
    bool reportedBad = false;
    bool mover = false;                   // in the broadphase's mover tree
    bool resting = false;                 // a solid mover left asleep while it stands still
    btCollisionObject* object = nullptr;  // Rep::Own
    btCollisionShape* shape = nullptr;    // Rep::Own; children's shapes belong to the body
    uint64_t pushedVersion = ~0ull;
    glm::vec3 scale{1};  // world scale when last pushed
};

struct BodyEntry {
    RigidBody* body = nullptr;  // null: free slot
    Mode mode = Mode::None;
    bool dirty = true;
    // The enabled agent that drives the body, looked up again only when the navigation's
    // list of agents changed (a disabled or destroyed agent leaves that list first).
    NavAgent* agent = nullptr;
    uint32_t agentListVersion = 0;
    btRigidBody* rigid = nullptr;
    btCompoundShape* compound = nullptr;
    btCollisionShape* pointShape = nullptr;
    std::vector<int> children;  // collider slots by compound child index (-1: since removed)
    std::vector<btCollisionShape*> childShapes;
    uint64_t pushedVersion = ~0ull;
    int appliedConstraints = -1;
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    bool appliedGravity = false;
};

}  // namespace

struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<ColliderEntry> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyEntry> bodies;
    // Inside a removal batch: the padded boxes of removed solid colliders, woken at its end.
    bool wakesPutOff = false;
    std::vector<std::pair<btVector3, btVector3>> putOffWakes;
    std::vector<int> freeBodies;
    uint32_t ownerGeneration = 1;  // bumped when a body comes or goes
    uint32_t nextSerial = 1;
    std::array<int, 32> layerMasks;
    // Which movers the mover tree may hold (see chooseMoverLayers), by layer bit.
    uint32_t moverSolidLayers = 0, moverTriggerLayers = 0;
    uint32_t navAgentListVersion = 0;  // of the world's navigation when bodies were synced
    TriggerTracker triggers;
    bool structureDirty = true;  // a collider or body came or went since the last sync

    Impl() {
        layerMasks.fill(-1);
        chooseMoverLayers();
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Hundreds of volumes move every step: their new pairs are found in one pass over
        // the trees during the step (the split broadphase's own setting).
        // Static colliders are moved rarely; their boxes are refreshed when they move.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& e : colliders) dropCollider(e);
        for (auto& b : bodies) dropRigid(b);
    }

    // The mover tree is never collided with itself, so no two of its volumes may make a
    // pair that could matter. Solids of kinematic and agent-driven bodies never do among
    // themselves (the pair filter drops two non-reporting solids); a trigger may join only
    // on a layer that meets neither itself nor any other layer the tree holds. Trigger
    // layers are taken first, in layer order, as long as they keep to that; solids then
    // join on every layer none of those triggers meets. With the project's matrix: the
    // enemies' weapons join, and so does every agent-driven solid but the hero's.
    void chooseMoverLayers() {
        moverTriggerLayers = 0;
        for (int l = 0; l < 32; ++l) {
            const uint32_t meets = uint32_t(layerMasks[l]);
            const uint32_t bit = 1u << l;
            if (meets & bit) continue;
            if (meets & moverTriggerLayers) continue;
            moverTriggerLayers |= bit;
        }
        moverSolidLayers = 0;
        for (int l = 0; l < 32; ++l) {
            if (!(uint32_t(layerMasks[l]) & moverTriggerLayers)) moverSolidLayers |= 1u << l;
        }
    }

    bool joinsMovers(const Built& w) const {
        if (w.bodyMode != Mode::Navigation && w.bodyMode != Mode::Kinematic) return false;
        if (w.layer < 0 || w.layer >= 32) return false;
        const uint32_t bit = 1u << w.layer;
        return (w.trigger ? moverTriggerLayers : moverSolidLayers) & bit;
    }

    static int groupOf(int layer) { return layer >= 0 && layer < 32 ? int(1u << layer) : 1; }
    int maskOf(int layer) const { return layer >= 0 && layer < 32 ? layerMasks[layer] : -1; }

    // --- ownership ---------------------------------------------------------------------
    // Tells one chain of parents from another (a collider moved under another object).
    static uint64_t ancestrySignature(const Transform& t) {
        uint64_t h = 0;
        for (const Transform* p = t.parent(); p; p = p->parent()) {
            h = (h ^ reinterpret_cast<uintptr_t>(p)) * 0x100000001b3ull;
        }
        return h;
    }

    int resolveOwner(const Collider& c) const {
        for (const SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
            if (auto* rb = o->component<RigidBody>(); rb && rb->slot_ >= 0) return rb->slot_;
        }
        return -1;
    }

    Mode modeOf(BodyEntry& b) {
        if (b.agentListVersion != navAgentListVersion) {
            b.agentListVersion = navAgentListVersion;
            b.agent = b.body->component<NavAgent>();
            if (b.agent && !b.agent->enabledInWorld()) b.agent = nullptr;
        }
        if (b.agent) return Mode::Navigation;
        return b.body->kinematic ? Mode::Kinematic : Mode::Dynamic;
    }

    SceneObject* bodyObjectOf(const ColliderEntry& e) const {
        if (e.body < 0) return nullptr;
        SceneObject* o = &bodies[e.body].body->sceneObject();
        return o == &e.collider->sceneObject() ? nullptr : o;
    }

    // --- teardown ----------------------------------------------------------------------
    // Bullet bodies at rest do not notice the ground going away or moving under them.
    void wakeBodiesTouching(const btCollisionObject& o) {
        if (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
        btVector3 min, max;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), min, max);
        const btVector3 slack(0.05f, 0.05f, 0.05f);
        min -= slack;
        max += slack;
        if (wakesPutOff) {
            putOffWakes.emplace_back(min, max);
            return;
        }
        wakeBodiesIn(min, max);
    }

    void wakeBodiesIn(const btVector3& min, const btVector3& max) {
        // The broadphase's boxes hold every body's (padded, so it hands back a few more):
        // a query costs the neighbourhood, not a walk over every body, which made removing
        // a crowd's capsules quadratic.
        struct Sleepers : btBroadphaseAabbCallback {
            const btVector3 &min, &max;
            Sleepers(const btVector3& a, const btVector3& b) : min(a), max(b) {}
            bool process(const btBroadphaseProxy* p) override {
                auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
                // Dynamic bodies are the ones without a collider slot of their own.
                if (o->getUserIndex() >= 0 || o->isActive()) return true;
                btRigidBody* r = btRigidBody::upcast(o);
                if (!r) return true;
                btVector3 bmin, bmax;
                r->getAabb(bmin, bmax);
                if (TestAabbAgainstAabb2(min, max, bmin, bmax)) r->activate(true);
                return true;
            }
        } sleepers(min, max);
        broadphase.aabbTest(min, max, sleepers);
    }

    // A batch of removals wakes, at its end, only the bodies that outlive it: with none
    // asleep (the usual unload) no box is asked about at all.
    void wakePutOff() {
        wakesPutOff = false;
        bool anyAsleep = false;
        const btAlignedObjectArray<btRigidBody*>& moving = world.getNonStaticRigidBodies();
        // Only dynamic bodies (no collider slot of their own) are woken; resting kinematic
        // volumes do not count.
        for (int i = 0; i < moving.size() && !anyAsleep; ++i) {
            anyAsleep = moving[i]->getUserIndex() < 0 && !moving[i]->isActive();
        }
        if (anyAsleep) {
            for (const auto& [min, max] : putOffWakes) wakeBodiesIn(min, max);
        }
        putOffWakes.clear();
    }

    void dropCollider(ColliderEntry& e) {
        if (e.object) {
            wakeBodiesTouching(*e.object);
            world.removeCollisionObject(e.object);
            delete e.object;
            e.object = nullptr;
        }
        delete e.shape;
        e.shape = nullptr;
        e.rep = Rep::None;
        e.pushedVersion = ~0ull;
    }

    void dropRigid(BodyEntry& b) {
        if (!b.rigid) return;
        world.removeRigidBody(b.rigid);
        delete b.rigid;
        b.rigid = nullptr;
        delete b.compound;
        b.compound = nullptr;
        delete b.pointShape;
        b.pointShape = nullptr;
        for (btCollisionShape* shape : b.childShapes) delete shape;
        b.childShapes.clear();
        for (int slot : b.children) {
            if (slot >= 0 && colliders[slot].rep == Rep::Child) colliders[slot].rep = Rep::None;
        }
        b.children.clear();
    }

    // --- building ----------------------------------------------------------------------
    Built wanted(const ColliderEntry& e) const {
        Built w;
        const Collider& c = *e.collider;
        w.shape = c.shape();
        w.dims = c.dimensions();
        w.center = c.center;
        w.scale = e.scale;
        w.trigger = c.isTrigger;
        w.layer = c.sceneObject().layer;
        w.body = e.body;
        w.bodyMode = e.body >= 0 ? bodies[e.body].mode : Mode::None;
        return w;
    }

    static Rep repFor(const Built& w) {
        return w.bodyMode == Mode::Dynamic && !w.trigger ? Rep::Child : Rep::Own;
    }

    btCollisionShape* makeShape(ColliderEntry& e) {
        std::string problem;
        btCollisionShape* s = ColliderShape::make(*e.collider, e.scale, problem);
        if (!s && !e.reportedBad) {
            e.reportedBad = true;
            Log::warn(e.collider->sceneObject().name + ": " + problem);
        }
        if (s) e.reportedBad = false;
        return s;
    }

    void buildOwn(int slot, ColliderEntry& e) {
        e.shape = makeShape(e);
        e.rep = Rep::Own;
        if (!e.shape) return;
        Mode m = e.built.bodyMode;
        // Solid colliders of kinematic and navigation-driven bodies are kinematic Bullet
        // bodies: Bullet reads their speed from how far game code moved them, so they push
        // debris instead of sinking into it.
        const bool solidMover = m != Mode::None && !e.built.trigger;
        btCollisionObject* o;
        if (solidMover) {
            o = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, e.shape));
        } else {
            o = new btCollisionObject();
            o->setCollisionShape(e.shape);
        }
        int flags = 0;
        flags |= (m == Mode::None) ? btCollisionObject::CF_STATIC_OBJECT
                                   : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (e.built.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        // Triggers and moving volumes must stay awake, or their pairs stop being tested.
        // Solid level geometry sleeps: Bullet then leaves its box alone each step (it is
        // refreshed here when game code moves it), and its pairs count while the other side
        // is awake.
        if (m != Mode::None || e.built.trigger) o->forceActivationState(DISABLE_DEACTIVATION);
        else o->forceActivationState(ISLAND_SLEEPING);
        o->setUserIndex(slot);
        o->setUserIndex2(e.body);
        e.mover = joinsMovers(e.built);
        o->setUserIndex3(e.mover ? SplitBroadphase::kMoverFlag : 0);
        SceneObject* owner = e.body >= 0 ? &bodies[e.body].body->sceneObject() : &e.collider->sceneObject();
        o->setUserPointer(owner);
        const btTransform placed = btPose(poseOf(e.collider->transform(), e.collider->center));
        o->setWorldTransform(placed);
        o->setInterpolationWorldTransform(placed);
        e.object = o;
        e.resting = false;  // a new object starts awake
        e.pushedVersion = e.collider->transform().version();
        if (solidMover) world.addRigidBody(static_cast<btRigidBody*>(o), groupOf(e.built.layer), maskOf(e.built.layer));
        else world.addCollisionObject(o, groupOf(e.built.layer), maskOf(e.built.layer));
    }

    void buildRigid(int slot, BodyEntry& b) {
        RigidBody& rb = *b.body;
        Transform& t = rb.transform();
        Pose bodyPose = poseOf(t, glm::vec3(0));
        glm::quat inv = glm::inverse(bodyPose.rotation);
        b.compound = new btCompoundShape(true);
        for (int i = 0; i < int(colliders.size()); ++i) {
            ColliderEntry& e = colliders[i];
            if (!e.collider || e.body != slot || repFor(e.built) != Rep::Child || e.rep == Rep::Own) continue;
            e.rep = Rep::Child;
            btCollisionShape* childShape = makeShape(e);
            if (!childShape) continue;
            Pose cp = poseOf(e.collider->transform(), e.collider->center);
            btTransform local(bt(inv * cp.rotation), bt(inv * (cp.position - bodyPose.position)));
            b.compound->addChildShape(local, childShape);
            b.childShapes.push_back(childShape);
            b.children.push_back(i);
        }
        btCollisionShape* shape = b.compound;
        int group = groupOf(rb.sceneObject().layer), mask = maskOf(rb.sceneObject().layer);
        if (b.children.empty()) {
            // No solid collider: a point mass that moves but touches nothing.
            b.pointShape = new btSphereShape(0.01f);
            shape = b.pointShape;
            group = 0;
            mask = 0;
        }
        float mass = rb.mass;
        if (!(mass > 0)) {
            Log::warn(rb.sceneObject().name + ": RigidBody mass must be above 0; using 1");
            mass = 1;
        }
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btPose(bodyPose);
        b.rigid = new btRigidBody(info);
        b.rigid->setUserIndex(-1);
        b.rigid->setUserIndex2(slot);
        b.rigid->setUserPointer(&rb.sceneObject());
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        world.addRigidBody(b.rigid, group, mask);
        b.appliedMass = rb.mass;
        b.appliedConstraints = -1;
        b.appliedDrag = b.appliedAngularDrag = -1;
        applySettings(b);
        b.rigid->setLinearVelocity(bt(rb.velocity_));
        b.rigid->setAngularVelocity(bt(rb.angularVelocity_));
        b.pushedVersion = t.version();
        b.dirty = false;
    }

    void applySettings(BodyEntry& b) {
        RigidBody& rb = *b.body;
        btRigidBody& r = *b.rigid;
        if (rb.constraints != b.appliedConstraints) {
            int c = rb.constraints;
            r.setLinearFactor(btVector3(c & 2 ? 0 : 1, c & 4 ? 0 : 1, c & 8 ? 0 : 1));
            r.setAngularFactor(btVector3(c & 16 ? 0 : 1, c & 32 ? 0 : 1, c & 64 ? 0 : 1));
            // Factors only filter what Bullet adds; the speed a body already has on a newly
            // frozen axis would carry it on.
            r.setLinearVelocity(r.getLinearVelocity() * r.getLinearFactor());
            r.setAngularVelocity(r.getAngularVelocity() * r.getAngularFactor());
            rb.velocity_ = rb.unfrozen(rb.velocity_);
            b.appliedConstraints = c;
        }
        if (rb.drag != b.appliedDrag || rb.angularDrag != b.appliedAngularDrag) {
            // Bullet damps by (1 - d) per second; drag is a rate: d = 1 - e^-drag.
            r.setDamping(1 - std::exp(-std::max(0.f, rb.drag)), 1 - std::exp(-std::max(0.f, rb.angularDrag)));
            b.appliedDrag = rb.drag;
            b.appliedAngularDrag = rb.angularDrag;
        }
        r.setGravity(rb.gravity ? bt(owner->gravity_) : btVector3(0, 0, 0));
    }

    PhysicsSystem* owner = nullptr;

    // --- the step's phases -------------------------------------------------------------
    void syncBodies() {
        NavSystem* nav = World::current().findSystem<NavSystem>();
        navAgentListVersion = nav ? nav->agentListVersion() : 0;
        for (int i = 0; i < int(bodies.size()); ++i) {
            if (size_t(i) + kPrefetchAhead < bodies.size()) prefetch(bodies[i + kPrefetchAhead].body);
            BodyEntry& b = bodies[i];
            if (!b.body) continue;
            Mode m = modeOf(b);
            if (m != b.mode) {
                dropRigid(b);
                // Leaving Bullet: the velocity it had carries on.
                b.mode = m;
                b.dirty = true;
            }
            if (b.mode == Mode::Dynamic && b.rigid && b.body->mass != b.appliedMass) b.dirty = true;
        }
    }

    // beforeStep: Bullet steps right after, so awake objects need no box refresh here.
    void syncColliders(bool beforeStep) {
        structureDirty = false;
        for (int i = 0; i < int(colliders.size()); ++i) {
            // The collider, then its transform, a few entries ahead (see Prefetch.h).
            if (size_t(i) + kPrefetchAhead < colliders.size()) prefetch(colliders[i + kPrefetchAhead].collider);
            if (size_t k = i + kPrefetchAhead / 2; k < colliders.size() && colliders[k].collider) {
                prefetch(&colliders[k].collider->transform());
            }
            ColliderEntry& e = colliders[i];
            if (!e.collider) continue;
            Collider& c = *e.collider;
            Transform& t = c.transform();
            const bool moved = t.version() != e.pushedVersion;
            // Re-parenting anywhere above bumps the version, so only moved colliders need
            // their chain of parents looked at.
            const uint64_t ancestry = moved ? ancestrySignature(t) : e.ancestry;
            if (e.ownerGeneration != ownerGeneration || ancestry != e.ancestry) {
                const bool first = e.ownerGeneration == 0;
                e.ownerGeneration = ownerGeneration;
                e.ancestry = ancestry;
                const int body = resolveOwner(c);
                if (!first && body != e.body) {
                    // Another body's object hears this collider from now on: its overlaps
                    // end and begin again, so every listener sees an enter before a stay.
                    triggers.removeCollider(c, c.serial_);
                    c.serial_ = nextSerial++;
                }
                e.body = body;
            }
            Pose pose;
            if (moved) {
                pose = poseOf(t, c.center);
                e.scale = pose.scale;
            }
            Built w = wanted(e);
            if (!(w == e.built) || e.rep == Rep::None) {
                if (e.rep == Rep::Child || repFor(w) == Rep::Child) {
                    if (e.built.body >= 0 && bodies[e.built.body].body) bodies[e.built.body].dirty = true;
                    if (w.body >= 0) bodies[w.body].dirty = true;
                }
                if (e.rep == Rep::Own) dropCollider(e);
                e.built = w;
                if (repFor(w) == Rep::Own) buildOwn(i, e);
                continue;
            }
            if (e.rep == Rep::Own && e.object) {
                if (!moved) {
                    if (beforeStep) rest(e);
                    continue;
                }
                if (e.resting) {
                    e.object->forceActivationState(DISABLE_DEACTIVATION);
                    e.resting = false;
                }
                if (e.built.bodyMode == Mode::None) wakeBodiesTouching(*e.object);
                const btTransform placed = btPose(pose);
                e.object->setWorldTransform(placed);
                // A jump of more than a unit in one step is a teleport, not a motion that
                // should hit what lies between.
                if ((placed.getOrigin() - e.object->getInterpolationWorldTransform().getOrigin()).length2() > 1)
                    e.object->setInterpolationWorldTransform(placed);
                // Bullet refreshes the boxes of awake objects itself at the start of the step.
                if (!beforeStep || !e.object->isActive()) world.updateSingleAabb(e.object);
                if (e.built.bodyMode == Mode::None) wakeBodiesTouching(*e.object);
                e.pushedVersion = t.version();
            }
            if (e.rep == Rep::Child && moved) {
                followWithinBody(i, e, pose);
                e.pushedVersion = t.version();
            }
        }
        for (int i = 0; i < int(bodies.size()); ++i) {
            BodyEntry& b = bodies[i];
            if (!b.body || b.mode != Mode::Dynamic) continue;
            if (b.dirty) {
                dropRigid(b);
                buildRigid(i, b);
                continue;
            }
            applySettings(b);
            Transform& t = b.body->transform();
            if (t.version() != b.pushedVersion) {
                // Moved by game code: teleport.
                btTransform x = btPose(poseOf(t, glm::vec3(0)));
                b.rigid->setWorldTransform(x);
                b.rigid->setInterpolationWorldTransform(x);
                b.rigid->activate(true);
                world.updateSingleAabb(b.rigid);
                b.pushedVersion = t.version();
            }
        }
    }

    // A solid piece moved within its dynamic body (by game code or an animation) takes its
    // new place in the body's compound.
    void followWithinBody(int slot, ColliderEntry& e, const Pose& pose) {
        if (e.body < 0) return;
        BodyEntry& b = bodies[e.body];
        if (!b.rigid || !b.compound) return;
        auto it = std::find(b.children.begin(), b.children.end(), slot);
        if (it == b.children.end()) return;
        const int k = int(it - b.children.begin());
        const Pose bodyPose = poseOf(b.body->transform(), glm::vec3(0));
        const glm::quat inv = glm::inverse(bodyPose.rotation);
        const btTransform local(bt(inv * pose.rotation), bt(inv * (pose.position - bodyPose.position)));
        const btTransform& was = b.compound->getChildTransform(k);
        if ((local.getOrigin() - was.getOrigin()).length2() < 1e-8f &&
            std::abs(local.getRotation().dot(was.getRotation())) > 1 - 1e-6f)
            return;
        b.compound->updateChildTransform(k, local, true);
        b.rigid->activate(true);
    }

    // A solid collider of a kinematic or navigation-driven body that game code left where it
    // was sleeps in Bullet through the step: Bullet then neither works out its speed from its
    // motion nor refreshes its box, which in a standing crowd were thousands of volumes a
    // step. Nothing is lost: its speed is nil, its box unchanged, its pairs with awake
    // bodies and with triggers (always awake) are tested as before, and solid contacts
    // between two sleepers report nothing to the game. The first move wakes it (above).
    void rest(ColliderEntry& e) {
        if (e.resting || e.built.bodyMode == Mode::None || e.built.trigger) return;
        btRigidBody* r = btRigidBody::upcast(e.object);
        if (!r) return;
        // The last step's speed came from its last move; standing, it has none.
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
        r->setInterpolationWorldTransform(r->getWorldTransform());
        r->forceActivationState(ISLAND_SLEEPING);
        e.resting = true;
    }

    void moveNavigationBodies(float dt) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (i + kPrefetchAhead < bodies.size()) prefetch(bodies[i + kPrefetchAhead].body);
            BodyEntry& b = bodies[i];
            if (!b.body || b.mode != Mode::Navigation) continue;
            RigidBody& rb = *b.body;
            glm::vec3 v = rb.unfrozen(rb.velocity_);
            v *= std::exp(-std::max(0.f, rb.drag) * dt);  // as Bullet damps its own bodies
            v.y = 0;  // the mesh holds the body up
            rb.velocity_ = v;
            if (glm::dot(v, v) > 1e-10f) b.agent->move(v * dt);
        }
    }

    static void placeFromBullet(BodyEntry& b) {
        const btTransform& x = b.rigid->getWorldTransform();
        Transform& t = b.body->transform();
        t.setPosition(gl(x.getOrigin()));
        t.setRotation(gl(x.getRotation()));
        b.pushedVersion = t.version();
    }

    void writeBack() {
        for (BodyEntry& b : bodies) {
            if (!b.body || !b.rigid || !b.rigid->isActive()) continue;
            placeFromBullet(b);
            b.body->velocity_ = gl(b.rigid->getLinearVelocity());
            b.body->angularVelocity_ = gl(b.rigid->getAngularVelocity());
        }
        // A body below another one (debris pieces under an enemy) was dragged along when its
        // parent was written: it goes back to where Bullet has it, level by level.
        for (bool dragged = true; dragged;) {
            dragged = false;
            for (BodyEntry& b : bodies) {
                if (!b.body || !b.rigid || b.body->transform().version() == b.pushedVersion) continue;
                placeFromBullet(b);
                dragged = true;
            }
        }
    }

    Collider* colliderOf(const btCollisionObject* o, int childIndex, TriggerTracker::Side& side) {
        int slot = o->getUserIndex();
        if (slot < 0) {
            const BodyEntry& b = bodies[o->getUserIndex2()];
            if (childIndex < 0 || childIndex >= int(b.children.size())) childIndex = 0;
            if (b.children.empty()) return nullptr;
            slot = b.children[childIndex];
            if (slot < 0) return nullptr;
        }
        const ColliderEntry& e = colliders[slot];
        side.collider = e.collider;
        side.bodyObject = bodyObjectOf(e);
        return e.collider;
    }

    void collectTriggers() {
        triggers.beginStep();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            const int noResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (!(a->getCollisionFlags() & noResponse) && !(b->getCollisionFlags() & noResponse)) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 1e-4f) continue;
                TriggerTracker::Side sa, sb;
                if (colliderOf(a, pt.m_index0, sa) && colliderOf(b, pt.m_index1, sb)) triggers.add(sa, sb);
                break;
            }
        }
        triggers.endStep();
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->world.setGravity(bt(gravity_));
    // The project's matrix, from its settings file.
    for (int l = 0; l < Layers::kCount; ++l) impl_->layerMasks[size_t(l)] = int(Layers::meets(l));
    impl_->chooseMoverLayers();
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physicsStep(float dt) {
    Impl& s = *impl_;
    // Agents moved by game code since the last step stand on the mesh before anything
    // touches them.
    if (NavSystem* nav = World::current().findSystem<NavSystem>()) nav->syncMovedAgents();
    s.syncBodies();
    s.moveNavigationBodies(dt);
    s.syncColliders(true);
    s.world.stepSimulation(dt, 0);
    s.writeBack();
    s.collectTriggers();
}

// --- registration ------------------------------------------------------------------------

void PhysicsSystem::addCollider(Collider& c) {
    Impl& s = *impl_;
    s.structureDirty = true;
    if (c.slot_ >= 0) return;
    int slot;
    if (!s.freeColliders.empty()) {
        slot = s.freeColliders.back();
        s.freeColliders.pop_back();
    } else {
        slot = int(s.colliders.size());
        s.colliders.emplace_back();
        // Room for every slot to come free, so switching a collider off never allocates.
        s.freeColliders.reserve(s.colliders.capacity());
    }
    ColliderEntry& e = s.colliders[slot];
    e = ColliderEntry{};
    e.collider = &c;
    e.ownerGeneration = 0;  // resolve on the next sync
    c.slot_ = slot;
    c.serial_ = s.nextSerial++;
}

void PhysicsSystem::removeCollider(Collider& c) {
    Impl& s = *impl_;
    s.structureDirty = true;
    if (c.slot_ < 0) return;
    ColliderEntry& e = s.colliders[c.slot_];
    if (e.rep == Rep::Child && e.body >= 0 && s.bodies[e.body].body) s.bodies[e.body].dirty = true;
    if (e.rep == Rep::Own) s.dropCollider(e);
    // A child shape stays in its body's compound until the body is rebuilt next step.
    if (e.rep == Rep::Child) {
        auto& kids = s.bodies[e.body].children;
        std::replace(kids.begin(), kids.end(), c.slot_, -1);
    }
    e = ColliderEntry{};
    s.freeColliders.push_back(c.slot_);
    c.slot_ = -1;
    uint32_t serial = c.serial_;
    c.serial_ = 0;
    s.triggers.removeCollider(c, serial);
}

void PhysicsSystem::removalBatchBegin() { impl_->wakesPutOff = true; }

void PhysicsSystem::removalBatchEnd() { impl_->wakePutOff(); }

void PhysicsSystem::addBody(RigidBody& b) {
    Impl& s = *impl_;
    s.structureDirty = true;
    if (b.slot_ >= 0) return;
    int slot;
    if (!s.freeBodies.empty()) {
        slot = s.freeBodies.back();
        s.freeBodies.pop_back();
    } else {
        slot = int(s.bodies.size());
        s.bodies.emplace_back();
        s.freeBodies.reserve(s.bodies.capacity());
    }
    s.bodies[slot] = BodyEntry{};
    s.bodies[slot].body = &b;
    b.slot_ = slot;
    ++s.ownerGeneration;
}

void PhysicsSystem::removeBody(RigidBody& b) {
    Impl& s = *impl_;
    s.structureDirty = true;
    if (b.slot_ < 0) return;
    BodyEntry& e = s.bodies[b.slot_];
    s.dropRigid(e);
    e = BodyEntry{};
    s.freeBodies.push_back(b.slot_);
    b.slot_ = -1;
    ++s.ownerGeneration;
}

RigidBody* PhysicsSystem::ownerBody(const Collider& c) const {
    const Impl& s = *impl_;
    int slot = s.resolveOwner(c);
    return slot >= 0 ? s.bodies[slot].body : nullptr;
}

void PhysicsSystem::velocityChanged(RigidBody& b) {
    if (b.slot_ < 0) return;
    BodyEntry& e = impl_->bodies[b.slot_];
    if (!e.rigid) return;
    e.rigid->setLinearVelocity(bt(b.velocity_));
    e.rigid->activate(true);
}

bool PhysicsSystem::isSleeping(const RigidBody& b) const {
    if (b.slot_ < 0) return false;
    const BodyEntry& e = impl_->bodies[b.slot_];
    return e.rigid && !e.rigid->isActive();
}

void PhysicsSystem::wakeUp(RigidBody& b) {
    if (b.slot_ < 0) return;
    if (btRigidBody* r = impl_->bodies[b.slot_].rigid) r->activate(true);
}

int PhysicsSystem::colliderCount() const {
    return int(impl_->colliders.size() - impl_->freeColliders.size());
}

int PhysicsSystem::moverCount() const { return impl_->broadphase.moverCount(); }

int PhysicsSystem::overlapCount() const { return int(impl_->triggers.overlapCount()); }

// --- settings ----------------------------------------------------------------------------

void PhysicsSystem::setLayerCollision(int a, int b, bool collide) {
    Impl& s = *impl_;
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto set = [&](int row, int col) {
        if (collide) s.layerMasks[row] |= int(1u << col);
        else s.layerMasks[row] &= ~int(1u << col);
    };
    set(a, b);
    set(b, a);
    s.chooseMoverLayers();
    // Existing objects take their new masks when rebuilt.
    for (auto& e : s.colliders) {
        if (e.collider && e.rep == Rep::Own) s.dropCollider(e);
    }
    for (auto& body : s.bodies) {
        if (body.body) body.dirty = true;
    }
    s.structureDirty = true;
}

bool PhysicsSystem::layersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (impl_->layerMasks[a] >> b) & 1;
}

void PhysicsSystem::setGravity(const glm::vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies) {
        if (b.rigid) impl_->applySettings(b);
    }
}

// --- ray casts ---------------------------------------------------------------------------

bool PhysicsSystem::raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                            int layerMask, RaycastHit& hit, bool hitTriggers) {
    Impl& s = *impl_;
    float dirLength = glm::length(direction);
    if (!(dirLength > 1e-12f) || !(length > 0) || layerMask == 0) return false;
    // Colliders and bodies that came or went since the last step count at once; moves made
    // by game code are seen from the next step on (a full sync per ray would cost more
    // than the ray).
    if (s.structureDirty) {
        s.syncBodies();
        s.syncColliders(false);
    }
    const float maxLength = 1e6f;
    float reach = std::min(length, maxLength);
    glm::vec3 dir = direction / dirLength;
    btVector3 from = bt(origin), to = bt(origin + dir * reach);
    RayCallback cb(from, to, layerMask, hitTriggers);
    s.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    TriggerTracker::Side side;
    Collider* c = s.colliderOf(cb.m_collisionObject, cb.childIndex, side);
    if (!c) return false;
    hit.point = gl(cb.m_hitPointWorld);
    hit.normal = glm::normalize(gl(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = c;
    return true;
}

}  // namespace plat
