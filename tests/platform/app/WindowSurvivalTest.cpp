// The window survives what a phone or desktop does to it while the level-up choice is open:
// minimising, shrinking to a few pixels, losing and regaining focus. Afterwards the choice is
// still there, game time still stands still, and a click on a card takes it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/app/AppOptions.h"
#include "platform/app/WindowLoop.h"
#include "platform/world/ObjectPath.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "ui/PauseMenu.h"
#include "ui/UIManager.h"
#include "support/SdlEvents.h"

namespace {

// The centre of a button in window coordinates (origin top left), or false.
bool windowCentre(plat::Button& b, int windowH, int drawableH, int& x, int& y) {
    auto* rect = b.component<plat::UiRect>();
    plat::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const glm::vec3 p = canvas->canvasToWorld(rect->canvasRect().center());
    const float k = float(windowH) / float(drawableH);
    x = int(p.x * k);
    y = int((float(drawableH) - p.y) * k);
    return true;
}

// The first card on show (a private field of the UI manager, read as tools read it).
plat::Button* firstCard(plat::World& world) {
    plat::Value v;
    std::string error;
    if (!plat::ObjectPath::get(world, "$ui:UIManager.bt1", v, error) || !v.is<plat::ObjectView>()) return nullptr;
    return dynamic_cast<plat::Button*>(static_cast<plat::Object*>(v.as<plat::ObjectView>().ptr));
}

TEST(WindowSurvival, MinimiseTinySizesAndFocusLossWhileTheChoiceIsOpen) {
    plat::PlatformSettings::deleteAll();
    plat::Prefs::deleteAll();
    plat::Application::clearQuit();
    plat::World world;
    plat::Time::setTimeScale(1);
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow("Sandbox", &error)) << error;

    plat::AppOptions o;
    o.frames = 200;
    o.screenWidth = 270;
    o.screenHeight = 480;
    o.screenGiven = true;
    int frame = 0;
    bool openedChoice = false, clicked = false, tookCard = false, pausedByFocusLoss = false;
    int clickX = 0, clickY = 0;
    std::thread later;  // gives back what a frame took away, while the loop stands still
    std::chrono::steady_clock::time_point minimisedAt, nextFrameAt;
    float scaleWhileOpen = -1;
    const int status = plat::runWindow(world, o, [&](plat::World& w) {
        ++frame;
        UIManager* ui = UIManager::Instance();
        if (!ui) return true;
        if (frame == 5) {
            ui->LevelUp();
            openedChoice = ui->choiceOpen();
        }
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (frame == 8) minimisedAt = std::chrono::steady_clock::now();
        if (frame == 9) nextFrameAt = std::chrono::steady_clock::now();
        switch (frame) {
            case 8:  // stands still until restored
                test::pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
                later = std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    test::pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
                });
                break;
            case 10:
                if (window) SDL_SetWindowSize(window, 1, 1);
                test::pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1, 1);
                break;
            case 20:
                if (window) SDL_SetWindowSize(window, 3, 2);
                test::pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 3, 2);
                break;
            case 30:
                test::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                if (later.joinable()) later.join();
                later = std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    test::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                });
                break;
            case 40:
                if (window) SDL_SetWindowSize(window, 270, 480);
                test::pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 270, 480);
                break;
            default: break;
        }
        // The focus loss and the minimise opened the pause panel over the choice; it is
        // closed before the card is clicked (it blocks presses on what is under it).
        if (frame == 45) {
            PauseMenu* pause = ui->component<PauseMenu>();
            pausedByFocusLoss = pause && pause->IsOpen() && w.clock().paused;
            if (pause) pause->Resume();
        }
        if (frame == 60) scaleWhileOpen = w.clock().timeScale;
        // Once the cards have faded in, click the first one with the mouse.
        plat::Button* card = firstCard(w);
        if (frame >= 60 && !clicked && ui->choiceOpen() && card && card->isInteractable()) {
            int ww = 0, wh = 0, dw = 0, dh = 0;
            if (window) {
                SDL_GetWindowSize(window, &ww, &wh);
                SDL_GL_GetDrawableSize(window, &dw, &dh);
            }
            if (ww > 0 && dh > 0 && windowCentre(*card, wh, dh, clickX, clickY)) {
                test::pushMouseButton(SDL_MOUSEBUTTONDOWN, clickX, clickY);
                test::pushMouseButton(SDL_MOUSEBUTTONUP, clickX, clickY);
                clicked = true;
            }
        }
        if (clicked && !ui->choiceOpen()) {
            tookCard = true;
            return false;
        }
        return true;
    });
    if (later.joinable()) later.join();
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(openedChoice) << "frames run: " << frame;
    EXPECT_GE(std::chrono::duration<double>(nextFrameAt - minimisedAt).count(), 0.25)
        << "no frame runs while the window is minimised";
    EXPECT_TRUE(pausedByFocusLoss) << "losing the focus opens the pause panel";
    EXPECT_EQ(scaleWhileOpen, 0) << "game time stands still while the choice is open (the pause closed)";
    EXPECT_TRUE(clicked) << "the first card became pressable again at the restored size";
    EXPECT_TRUE(tookCard) << "a click at " << clickX << ", " << clickY << " took the card";
    EXPECT_EQ(world.clock().timeScale, 1) << "taking a card starts game time again";
    plat::Time::setTimeScale(1);
    plat::PlatformSettings::deleteAll();
}

}  // namespace
