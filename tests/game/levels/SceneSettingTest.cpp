#include "levels/SceneSetting.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/levels/LevelsFixture.h"

namespace {

struct MultiplierCase {
    const char* name;
    std::optional<float> expAdd;  // none: the scene has no SceneSetting
    float expFromTenDamage;       // what a hit worth 10 pays the player
};

std::ostream& operator<<(std::ostream& os, const MultiplierCase& c) { return os << c.name; }

class SceneMultiplier : public test::LevelWorld, public testing::WithParamInterface<MultiplierCase> {};

TEST_P(SceneMultiplier, ReachesThePlayerOnTheFirstFrame) {
    if (GetParam().expAdd) world.createObject("SceneSetting")->addComponent<SceneSetting>()->expAdd = *GetParam().expAdd;
    temp->maxExp = 1000;  // no level-up in the way
    CharacterState& state = spawnPlayer();
    JoyStickDemoCharacterController::Registered()->AddExp(10);
    EXPECT_FLOAT_EQ(state.Exp(), GetParam().expFromTenDamage);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneMultiplier, testing::Values(
    MultiplierCase{"Default", 0.8f, 8},
    MultiplierCase{"Doubled", 2, 20},
    MultiplierCase{"ZeroKeepsTheFloor", 0, 0.1f},      // the player keeps at least 0.01
    MultiplierCase{"NoSceneSetting", std::nullopt, 8}),  // the controller's own 0.8
    [](const testing::TestParamInfo<MultiplierCase>& info) { return std::string(info.param.name); });

struct SceneSettingAlone : test::LevelWorld {};

// The handover happens once, on the setting's first frame: a player that comes later keeps
// the controller's own multiplier.
TEST_F(SceneSettingAlone, WithoutAPlayerOnItsFirstFrameHandsNothingToALaterOne) {
    world.createObject("SceneSetting")->addComponent<SceneSetting>()->expAdd = 2;
    frame();
    temp->maxExp = 1000;
    CharacterState& state = spawnPlayer();
    JoyStickDemoCharacterController::Registered()->AddExp(10);
    EXPECT_FLOAT_EQ(state.Exp(), 8);
}

}  // namespace
