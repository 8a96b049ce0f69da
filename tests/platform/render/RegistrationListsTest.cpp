// The lists the engine keeps of enabled shapes, canvases and animators: each member knows
// its place so that joining and leaving cost no search. Whatever the mix of leaving and
// coming back, the lists must hold exactly the enabled members, in the order they (last)
// joined, and must survive being closed up many times over.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Shape.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace {

using plat::SceneObject;

struct Member {
    SceneObject* object;
    plat::Behaviour* component;
};

enum class Kind { Shape, Canvas, Animator };

struct ListCase {
    const char* name;
    Kind kind;
    bool byObject;  // members leave by their object going inactive, else by the component
};

std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << c.name; }

class RegistrationLists : public testing::TestWithParam<ListCase> {
protected:
    plat::World world;

    plat::Behaviour* addMember(SceneObject& o) {
        switch (GetParam().kind) {
            case Kind::Shape: return o.addComponent<plat::Shape>();
            case Kind::Canvas: {
                auto* c = o.addComponent<plat::Canvas>();
                c->renderMode = plat::RenderMode::WorldSpace;
                return c;
            }
            case Kind::Animator: return o.addComponent<plat::Animator>();
        }
        return nullptr;
    }

    // The list as the engine keeps it, as object names in order (the animators' order is
    // the system's own business: only their number shows).
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        switch (GetParam().kind) {
            case Kind::Shape:
                world.system<plat::RenderScene>().forEachShape(
                    [&](const plat::Shape& s) { out.push_back(s.sceneObject().name); });
                break;
            case Kind::Canvas:
                for (plat::Canvas* c : world.system<plat::UiSystem>().canvasesInDrawOrder())
                    out.push_back(c->sceneObject().name);
                break;
            case Kind::Animator:
                out.assign(world.system<plat::AnimatorSystem>().count(), "?");
                break;
        }
        return out;
    }
};

TEST_P(RegistrationLists, HoldTheEnabledMembersInJoiningOrderThroughLeavingAndComingBack) {
    std::vector<Member> members;
    for (int i = 0; i < 60; ++i) {
        SceneObject* o = world.createObject("M" + std::to_string(i));
        members.push_back({o, addMember(*o)});
    }
    std::vector<std::string> expected;
    for (const Member& m : members) expected.push_back(m.object->name);
    const bool ordered = GetParam().kind != Kind::Animator;
    auto check = [&](int step) {
        std::vector<std::string> want = expected;
        if (!ordered) want.assign(expected.size(), "?");
        ASSERT_EQ(listed(), want) << "step " << step;
    };
    check(-1);

    std::mt19937 rng(16);
    for (int step = 0; step < 400; ++step) {
        Member& m = members[rng() % members.size()];
        const bool in = GetParam().byObject ? m.object->activeLocally() : m.component->enabled();
        if (GetParam().byObject) m.object->setActive(!in);
        else m.component->setEnabled(!in);
        if (in) std::erase(expected, m.object->name);
        else expected.push_back(m.object->name);
        check(step);
    }
    // Members destroyed while listed leave too, and the rest keep their order.
    for (size_t i = 0; i < members.size(); i += 3) {
        std::erase(expected, members[i].object->name);
        world.destroyImmediate(members[i].object);
    }
    check(400);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegistrationLists,
                         testing::Values(ListCase{"ShapesByComponent", Kind::Shape, false},
                                         ListCase{"ShapesByObject", Kind::Shape, true},
                                         ListCase{"CanvasesByComponent", Kind::Canvas, false},
                                         ListCase{"CanvasesByObject", Kind::Canvas, true},
                                         ListCase{"AnimatorsByComponent", Kind::Animator, false}),
                         [](const testing::TestParamInfo<ListCase>& i) { return i.param.name; });

}  // namespace
