#include "platform/render/RenderFixture.h"

#include "core/CharacterState.h"
#include "platform/scene/SceneLoading.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

// The hero's overhead bar as the camera sees it: turned to the camera every frame, with the
// fill growing from the left of the screen, so that the red part shrinks towards the left
// as health goes.
struct HealthBar : test::RenderTest {};

TEST_F(HealthBar, FacesTheCameraAndShowsHealthFromTheLeft) {
    camera({0, 2.35f, -4});
    light();
    const plat::SceneObject* t = world_->scenes().loadTemplate("templates/Player.json");
    ASSERT_TRUE(t);
    auto* hero = world_->instantiate(*t)->component<JoyStickDemoCharacterController>();
    world_->frame(1.f / 60);
    hero->state->setHp(hero->state->MaxHp() * 0.5f);
    world_->frame(1.f / 60);
    EXPECT_FLOAT_EQ(hero->hp->fillAmount, 0.5f);
    render();
    // Along the bar (1.2 units wide at y 2.35): red on the screen's left of the centre,
    // not on its right.
    const plat::Transform& bar = *hero->hpTrans;
    const glm::vec3 c = bar.position();
    const test::Rgb left = pixelAt(c + glm::vec3(-0.3f, 0, 0));
    const test::Rgb right = pixelAt(c + glm::vec3(0.3f, 0, 0));
    EXPECT_TRUE(test::isRed(left)) << left;
    EXPECT_FALSE(test::isRed(right)) << right;
}

}  // namespace
