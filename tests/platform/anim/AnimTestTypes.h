#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/StateBehaviour.h"
#include "platform/scene/Assets.h"

namespace test {

// Everything the animator calls in these tests lands here, in call order.
std::vector<std::string>& animJournal();

// A state behaviour that notes "label.enter", "label.update", "label.exit".
class JournalBehaviour : public plat::StateBehaviour {
public:
    std::string label = "state";
    int updates = 0;
    void onEnterState(plat::Animator&, const plat::AnimatorStateView&) override;
    void onStateFrame(plat::Animator&, const plat::AnimatorStateView&) override;
    void onLeaveState(plat::Animator&, const plat::AnimatorStateView&) override;
    static void reflect(plat::Reflector<JournalBehaviour>& r);
};

// Receives the clip events of the fixtures by name; no per-frame hook.
class EventReceiver : public plat::Behaviour {
public:
    void AttackEnter() { animJournal().push_back("AttackEnter"); }
    void AttackExit() { animJournal().push_back("AttackExit"); }
    void Step() { animJournal().push_back("Step"); }
    static void reflect(plat::Reflector<EventReceiver>& r);
};

// Points the asset folder at tests/platform/anim/data for the life of the object.
class FixtureAssets {
public:
    FixtureAssets() : saved_(plat::Assets::root()) {
        plat::Assets::setRoot((std::filesystem::path(BLADEBLOOM_SOURCE_ASSETS).parent_path() / "tests/platform/anim/data").string());
    }
    ~FixtureAssets() { plat::Assets::setRoot(saved_); }

private:
    std::string saved_;
};

}  // namespace test
