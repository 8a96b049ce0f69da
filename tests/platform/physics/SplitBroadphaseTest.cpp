// The split broadphase against Bullet's plain one: with the owner's promise kept (no two
// movers may make a pair that matters), both must list the same pairs of touching boxes,
// step after step, while things move, jump, come and go, and rays and box queries must
// see the same objects.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/SplitBroadphase.h"

namespace {

using plat::SplitBroadphase;
using Pairs = std::set<std::pair<int, int>>;

bool isMover(const btCollisionObject* o) { return o->getUserIndex3() == SplitBroadphase::kMoverFlag; }

// The promise the mover tree rests on.
struct NoMoverPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return !(isMover(static_cast<btCollisionObject*>(a->m_clientObject)) &&
                 isMover(static_cast<btCollisionObject*>(b->m_clientObject)));
    }
};

struct Box {
    btVector3 at;
    bool mover = false;
    bool moves = false;
    bool in = true;
};

struct Side {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    NoMoverPairs filter;
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit Side(std::unique_ptr<btBroadphaseInterface> bp) : broadphase(std::move(bp)) {
        world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &config);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        world->setForceUpdateAllAabbs(false);
    }
    ~Side() {
        for (auto& o : objects)
            if (o->getBroadphaseHandle()) world->removeCollisionObject(o.get());
    }

    void add(int id, const Box& b) {
        if (int(objects.size()) <= id) objects.resize(id + 1);
        objects[id] = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *objects[id];
        o.setCollisionShape(&shape);
        o.setUserIndex(id);
        o.setUserIndex3(b.mover ? SplitBroadphase::kMoverFlag : 0);
        if (!b.moves) {
            // Level geometry: asleep, so that its box is left alone and the plain tree
            // moves it to its set of resting volumes.
            o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o.forceActivationState(ISLAND_SLEEPING);
        }
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), b.at));
        world->addCollisionObject(&o);
    }
    void remove(int id) {
        world->removeCollisionObject(objects[id].get());
        objects[id].reset();
    }
    void place(int id, const btVector3& at) {
        objects[id]->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    }

    // Listed pairs whose boxes really touch (a pair whose padded boxes parted may wait a
    // step for the clean-up in either broadphase, which does not matter: it has no contact).
    Pairs touching() {
        world->performDiscreteCollisionDetection();
        Pairs out;
        btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            btVector3 amin, amax, bmin, bmax;
            world->getBroadphase()->getAabb(a->getBroadphaseHandle(), amin, amax);
            world->getBroadphase()->getAabb(b->getBroadphaseHandle(), bmin, bmax);
            if (!TestAabbAgainstAabb2(amin, amax, bmin, bmax)) continue;
            out.insert(std::minmax(a->getUserIndex(), b->getUserIndex()));
        }
        return out;
    }

    std::set<int> rayHits(const btVector3& from, const btVector3& to) {
        btCollisionWorld::AllHitsRayResultCallback cb(from, to);
        world->rayTest(from, to, cb);
        std::set<int> out;
        for (int i = 0; i < cb.m_collisionObjects.size(); ++i) out.insert(cb.m_collisionObjects[i]->getUserIndex());
        return out;
    }

    std::set<int> inBox(const btVector3& min, const btVector3& max) {
        struct Collect : btBroadphaseAabbCallback {
            std::set<int> ids;
            bool process(const btBroadphaseProxy* p) override {
                ids.insert(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex());
                return true;
            }
        } cb;
        world->getBroadphase()->aabbTest(min, max, cb);
        return cb.ids;
    }

    // Every pair the filter allows whose boxes touch, by brute force over the boxes the
    // world last gave the broadphase.
    Pairs allTouching() {
        Pairs out;
        for (int i = 0; i < int(objects.size()); ++i) {
            for (int j = i + 1; j < int(objects.size()); ++j) {
                btCollisionObject *a = objects[i].get(), *b = objects[j].get();
                if (!a || !b || (isMover(a) && isMover(b))) continue;
                btVector3 amin, amax, bmin, bmax;
                broadphase->getAabb(a->getBroadphaseHandle(), amin, amax);
                broadphase->getAabb(b->getBroadphaseHandle(), bmin, bmax);
                if (TestAabbAgainstAabb2(amin, amax, bmin, bmax)) out.insert({i, j});
            }
        }
        return out;
    }
};


TEST(SplitBroadphase, ListsTheSamePairsAsThePlainTreeWhileThingsMoveJumpComeAndGo) {
    Side plain(std::make_unique<btDbvtBroadphase>());
    static_cast<btDbvtBroadphase*>(plain.broadphase.get())->m_deferedcollide = true;
    Side split(std::make_unique<SplitBroadphase>());

    // A crowd of movers packed round the middle, level pieces that stay, and a few
    // free movers (a hero, debris) that walk through the crowd.
    std::mt19937 rng(16);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<Box> boxes;
    for (int i = 0; i < 150; ++i) boxes.push_back({btVector3(4 * unit(rng), 0, 4 * unit(rng)), true, true});
    for (int i = 0; i < 40; ++i) boxes.push_back({btVector3(12 * unit(rng), 0, 12 * unit(rng)), false, false});
    for (int i = 0; i < 10; ++i) boxes.push_back({btVector3(6 * unit(rng), 0, 6 * unit(rng)), false, true});
    for (int i = 0; i < int(boxes.size()); ++i) {
        plain.add(i, boxes[i]);
        split.add(i, boxes[i]);
    }
    int seenPairs = 0;
    for (int step = 0; step < 200; ++step) {
        for (int i = 0; i < int(boxes.size()); ++i) {
            Box& b = boxes[i];
            if (!b.moves) continue;
            if (step % 60 == 7 && i % 13 == 0) {
                // Comes and goes.
                b.in = !b.in;
                if (b.in) {
                    plain.add(i, b);
                    split.add(i, b);
                } else {
                    plain.remove(i);
                    split.remove(i);
                }
                continue;
            }
            if (!b.in) continue;
            const float reach = (step % 40 == 3 && i % 7 == 0) ? 5.f : 0.06f;  // now and then a jump
            b.at += btVector3(reach * unit(rng), 0, reach * unit(rng));
            b.at.setX(std::clamp(float(b.at.x()), -8.f, 8.f));
            b.at.setZ(std::clamp(float(b.at.z()), -8.f, 8.f));
            plain.place(i, b.at);
            split.place(i, b.at);
        }
        const Pairs p = plain.touching(), s = split.touching();
        ASSERT_EQ(p, s) << "step " << step;
        ASSERT_EQ(s, split.allTouching()) << "step " << step;
        seenPairs += int(s.size());
        if (step % 10 == 0) {
            const btVector3 from(-10, 0, unit(rng) * 4), to(10, 0, unit(rng) * 4);
            ASSERT_EQ(plain.rayHits(from, to), split.rayHits(from, to)) << "step " << step;
            const btVector3 c(unit(rng) * 4, 0, unit(rng) * 4), h(1.5f, 1, 1.5f);
            ASSERT_EQ(plain.inBox(c - h, c + h), split.inBox(c - h, c + h)) << "step " << step;
        }
    }
    EXPECT_GT(seenPairs, 1000);  // the crowd really pressed against the others
    const auto moversIn = std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.mover && b.in; });
    EXPECT_EQ(static_cast<SplitBroadphase*>(split.broadphase.get())->moverCount(), moversIn);
}

}  // namespace
