#include <gtest/gtest.h>

#include <string>

#include "input/JoyStickPanel.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace {

// The names, hierarchy and anchoring the joystick's arithmetic relies on: the panel covers
// its canvas with its pivot at the centre; the base and the knob sit at their parents'
// centres.
TEST(JoyStickPanelTemplate, CoversItsCanvasAndAnchorsTheBaseAndKnobAtTheCentres) {
    plat::World world;
    std::string error;
    const plat::SceneObject* t = world.scenes().loadTemplate(JoyStickPanel::kTemplate, &error);
    ASSERT_NE(t, nullptr) << error;
    ASSERT_NE(t->component<JoyStickPanel>(), nullptr);
    const plat::UiRect* panel = t->component<plat::UiRect>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->anchorMin, glm::vec2(0));
    EXPECT_EQ(panel->anchorMax, glm::vec2(1));
    EXPECT_EQ(panel->sizeDelta, glm::vec2(0));
    EXPECT_EQ(panel->pivot, glm::vec2(0.5f));
    EXPECT_EQ(panel->anchoredPosition, glm::vec2(0));
    for (const char* path : {"JoyStickBack", "JoyStickBack/Stick"}) {
        const plat::SceneObject* o = t->findChild(path);
        ASSERT_NE(o, nullptr) << path;
        const plat::UiRect* r = o->component<plat::UiRect>();
        ASSERT_NE(r, nullptr) << path;
        EXPECT_EQ(r->anchorMin, glm::vec2(0.5f)) << path;
        EXPECT_EQ(r->anchorMax, glm::vec2(0.5f)) << path;
        EXPECT_EQ(r->pivot, glm::vec2(0.5f)) << path;
        EXPECT_EQ(r->anchoredPosition, glm::vec2(0)) << path;
        EXPECT_NE(o->component<plat::Image>(), nullptr) << path;
        EXPECT_FALSE(o->component<plat::Image>()->takesPointer) << path << " must not hide HUD buttons";
    }
}

}  // namespace
