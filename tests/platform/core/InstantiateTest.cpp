/*
 * Copies object trees with instantiate and checks what the copy shares with its source and what it
 * gets for itself. Most tests build a tree in the fixture's world, copy its root and then compare
 * pointers, counters, positions or the journal that all probes write their hook names to. That
 * journal is shared, so it has to be cleared or known to be empty before the step being judged.
 * The last test uses its own world and a component that looks at its children from its creation
 * hook, which makes it sensitive to the order in which a copied tree is switched on.
 */
#include "support/ProbeWorld.h"

using test::Probe;

namespace {

struct Instantiate : test::ProbeWorld {};

TEST_F(Instantiate, ReferencesInsideTheTreeFollowTheCopyOutsideStay) {
    auto* outside = world.createObject("Outside");
    auto* root = world.createTemplateObject("Root");
    auto* child = world.createTemplateObject("Child", &root->transform());
    auto* rootProbe = root->addComponent<Probe>();
    auto* childProbe = child->addComponent<Probe>();
    rootProbe->other = child;              // inside
    rootProbe->otherProbe = childProbe;    // inside, a component
    rootProbe->list = {child, outside};    // mixed list
    childProbe->other = outside;           // outside
    childProbe->counter = 7;
    EXPECT_TRUE(Probe::journal().empty()) << "templates are never created";

    auto* copy = world.instantiate(*root);
    auto* copyProbe = copy->component<Probe>();
    auto* copyChild = copy->findChild("Child");
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(copyProbe->other.get(), copyChild);
    EXPECT_EQ(copyProbe->otherProbe.get(), copyChild->component<Probe>());
    ASSERT_EQ(copyProbe->list.size(), 2u);
    EXPECT_EQ(copyProbe->list[0].get(), copyChild);
    // One list holds both kinds of reference, so the choice between redirecting and keeping must
    // be made per element, not per list.
    EXPECT_EQ(copyProbe->list[1].get(), outside);
    EXPECT_EQ(copyChild->component<Probe>()->other.get(), outside);
    EXPECT_EQ(copyChild->component<Probe>()->counter, 7);
    // Two probes with two hooks each make 4 entries. The journal was empty before the copy, so
    // none of them come from the templates.
    EXPECT_EQ(Probe::journal().size(), 4u) << "create and enable for both copies";
}

TEST_F(Instantiate, LiveObjectCopyKeepsStateAndGetsItsOwnFirstFrame) {
    auto* live = world.createObject("Live");
    auto* p = live->addComponent<Probe>();
    p->label = "orig";
    // Uses up the original's first frame. If the copy took over that it had already started,
    // "copy.first" would be missing below.
    world.frame(1.f / 60);
    p->counter = 3;
    Probe::journal().clear();
    auto* copy = world.instantiate(*live, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    // A label of its own keeps the copy's journal entries apart from the original's.
    copy->component<Probe>()->label = "copy";
    EXPECT_EQ(copy->component<Probe>()->counter, 3);
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    Probe::journal().clear();
    world.frame(1.f / 60);
    auto& j = Probe::journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "copy.first"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "orig.first"), j.end());
}

TEST_F(Instantiate, DestroyTemplateCopyLeavesTemplateUsable) {
    auto* root = world.createTemplateObject("T");
    root->addComponent<Probe>();
    for (int i = 0; i < 3; ++i) {
        auto* c = world.instantiate(*root);
        world.destroy(c);
        // destroy only queues the copy; the frame carries it out, so each round starts without the
        // previous copy.
        world.frame(1.f / 60);
    }
    // Zero although the template still exists: templates are not part of the live count.
    EXPECT_EQ(world.liveObjectCount(), 0u);
    EXPECT_NE(world.instantiate(*root)->component<Probe>(), nullptr);
}

TEST_F(Instantiate, UnderParentKeepsLocalPlacementUnlessAskedForWorld) {
    auto* parent = world.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    auto* orig = world.createObject("O");
    orig->transform().setPosition({1, 0, 0});
    // With false the local position (1, 0, 0) is kept under a parent at x 10, giving world x 11.
    // With true the world x stays 1, so the local x has to become -9.
    auto* local = world.instantiate(*orig, &parent->transform(), false);
    auto* kept = world.instantiate(*orig, &parent->transform(), true);
    EXPECT_FLOAT_EQ(local->transform().position().x, 11);
    EXPECT_FLOAT_EQ(kept->transform().position().x, 1);
    EXPECT_EQ(parent->childCount(), 2);
}

}  // namespace

namespace {

// Looks among its children when it is created, as a controller finding its parts does.
class ChildFinder : public plat::Behaviour {
public:
    // The hook runs inside instantiate, before the test can reach the copy, so what it saw is kept
    // in fields for later.
    bool foundChildProbe = false;
    bool childActive = false;
    void onCreate() override {
        foundChildProbe = componentInChildren<test::Probe>() != nullptr;
        if (transform().childCount() > 0)
            childActive = transform().children()[0]->sceneObject().activeInWorld();
    }
    static void reflect(plat::Reflector<ChildFinder>& r) { r.field("foundChildProbe", &ChildFinder::foundChildProbe); }
};
// Registration runs during static initialisation, so the type is known before a test instantiates
// a template that holds it.
const bool childFinderRegistered = plat::registerComponent<ChildFinder>("TestChildFinder");

TEST(InstantiateActivation, TheRootsCreationHookSeesItsChildrenActive) {
    plat::World world;
    plat::SceneObject* tmpl = world.createTemplateObject("Tmpl");
    tmpl->addComponent<ChildFinder>();
    plat::SceneObject* part = world.createTemplateObject("Part", &tmpl->transform());
    part->addComponent<test::Probe>();
    plat::SceneObject* copy = world.instantiate(*tmpl);
    auto* finder = copy->component<ChildFinder>();
    EXPECT_TRUE(finder->childActive);
    EXPECT_TRUE(finder->foundChildProbe);
    // An inactive child stays out of the look-up.
    part->setActive(false);
    // This copy comes from the edited template, so its child is already inactive when the root's
    // hook runs.
    finder = world.instantiate(*tmpl)->component<ChildFinder>();
    EXPECT_FALSE(finder->foundChildProbe);
}

}  // namespace
