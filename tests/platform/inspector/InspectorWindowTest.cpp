// The inspector in a real (offscreen) window: F1 opens and closes it, a right click in the
// world selects what the physics ray hits, and the game never sees that click.
#ifdef BLADEBLOOM_INSPECTOR
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/app/WindowSession.h"
#include "platform/inspector/Inspector.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/world/World.h"
#include "support/SdlEvents.h"

namespace {

TEST(InspectorWindow, F1OpensItAndARightClickSelectsWhatIsUnderThePointer) {
    plat::World world;
    auto* cam = world.createObject("Camera");
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<plat::Camera>();
    // A box straight ahead of the camera, another off to the side.
    auto* ahead = world.createObject("Ahead");
    ahead->addComponent<plat::BoxCollider>()->size = {2, 2, 2};
    auto* aside = world.createObject("Aside");
    aside->transform().setPosition({30, 0, 0});
    aside->addComponent<plat::BoxCollider>();
    plat::AppOptions o;
    o.screenWidth = 200;
    o.screenHeight = 300;
    o.screenGiven = true;
    std::string error;
    auto session = plat::WindowSession::open(world, o, {}, error);
    if (!session) GTEST_SKIP() << "no window with a GL context can be opened here: " << error;

    test::pushKey(SDL_KEYDOWN, SDLK_F1);
    ASSERT_TRUE(session->step());
    ASSERT_NE(session->inspector(), nullptr);
    EXPECT_TRUE(session->inspector()->isOpen());

    // The window's centre, in window points (y down): the ray meets "Ahead".
    test::pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 150, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(session->step());
    EXPECT_EQ(session->inspector()->selected(), ahead);
    EXPECT_FALSE(world.input().pointerDown()) << "the pick is the inspector's, not the game's";

    test::pushKey(SDL_KEYDOWN, SDLK_F1);
    ASSERT_TRUE(session->step());
    EXPECT_FALSE(session->inspector()->isOpen());
    // Closed, a right click is nobody's: the selection stays.
    test::pushMouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(session->step());
    EXPECT_EQ(session->inspector()->selected(), ahead);
}

}  // namespace
#endif
