/*
 * Runs the windowed and offscreen loops for a few frames on small worlds and checks what they
 * leave behind: clock, input size, PNGs, replays and stored settings. A test fills an AppOptions
 * and passes it to a loop, usually with a callback that pushes SDL events, requests captures or
 * steps a bot at chosen frames. Status 2 from a loop means that no GL context can be had, and it
 * becomes a skip before the results are judged. Settings, the quit flag, the data path and the log
 * are reached through static calls and outlast a world, so tests reset the ones they depend on.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "core/GameManager.h"
#include "platform/app/Autoplayer.h"
#include "platform/app/HeadlessLoop.h"
#include "platform/app/WindowLoop.h"
#include "platform/app/WindowSettings.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/ScreenCapture.h"
#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "support/SdlEvents.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowSettings, RememberedApartFromTheGamesStoreAndSaneOnLoad) {
    // The defaults show only when nothing is stored, and a window run in another test stores its
    // size.
    plat::PlatformSettings::deleteAll();
    const plat::WindowSettings fresh = plat::WindowSettings::load();
    EXPECT_EQ(fresh.width, 540);
    EXPECT_EQ(fresh.height, 960);
    EXPECT_FALSE(fresh.fullscreen);

    plat::WindowSettings s;
    s.width = 700;
    s.height = 1200;
    s.fullscreen = true;
    s.save();
    plat::Prefs::deleteAll();  // the game erasing its store (new game, final exit, HUD start)
    const plat::WindowSettings back = plat::WindowSettings::load();
    EXPECT_EQ(back.width, 700);
    EXPECT_EQ(back.height, 1200);
    EXPECT_TRUE(back.fullscreen);

    // One side of each pair is out of range: zero, negative, far too large, or just too small,
    // since a height of 119 is already refused. The other side equals its default, so the checks
    // hold whether load() replaces one side or both.
    for (const auto& [w, h] : {std::pair{0, 960}, {540, -5}, {100000, 960}, {540, 119}}) {
        plat::WindowSettings bad;
        bad.width = w;
        bad.height = h;
        bad.save();
        const plat::WindowSettings loaded = plat::WindowSettings::load();
        EXPECT_EQ(loaded.width, 540) << w << "x" << h << " is not a window size";
        EXPECT_EQ(loaded.height, 960);
    }
    plat::PlatformSettings::deleteAll();
}

// Window and offscreen runs, under SDL's offscreen driver where there is no display.
class Loops : public testing::Test {
protected:
    void SetUp() override {
        plat::PlatformSettings::deleteAll();
        // A quit asked for during an earlier test would otherwise still stand when this test's
        // loop starts.
        plat::Application::clearQuit();
        // The process id keeps test processes running side by side out of each other's folders.
        // Ids are reused, so a folder left by an earlier process is removed first.
        dir_ = fs::temp_directory_path() / ("bladebloom-loops-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        plat::PlatformSettings::deleteAll();
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // stbi_info reads the header without decoding the pixels. It gives zero for a file that is
    // absent or no image, so a caller must check the result before using w and h.
    static bool pngSize(const fs::path& p, int& w, int& h) {
        int n = 0;
        return stbi_info(p.string().c_str(), &w, &h, &n) != 0;
    }
    fs::path dir_;
};

TEST_F(Loops, WindowRunsMeasuredFramesAtItsSizeCapturesAndRemembersTheSize) {
    plat::World world;
    plat::AppOptions o;
    o.frames = 4;
    o.screenWidth = 200;
    o.screenHeight = 300;
    o.screenGiven = true;
    o.screenshotsDir = (dir_ / "shots").string();
    o.every = 2;
    const fs::path shot = dir_ / "shot.png";
    int frames = 0;
    const int status = plat::runWindow(world, o, [&](plat::World&) {
        // Asked for on the second of four frames, so later frames remain in which the capture can
        // be written before the window closes.
        if (++frames == 2) plat::ScreenCapture::request(shot.string(), {});
        return true;
    });
    // The skip comes before the first assertion, so a machine that cannot open a window does not
    // count as a failure.
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(world.clock().frameCount, 4u);
    EXPECT_GT(world.clock().unscaledSeconds, 0) << "frame times are measured, not fixed at zero";
    EXPECT_EQ(world.input().screenWidth(), 200);
    EXPECT_EQ(world.input().screenHeight(), 300);
    EXPECT_EQ(plat::Application::screenWidth(), 200);
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(shot, w, h)) << "a capture asked for in the window is written";
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 300);
    // With every = 2 and four frames, the numbers divisible by 2 are written, so frames 2 and 4
    // have files and frame 3 has none.
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "frame_000002.png"));
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "frame_000004.png"));
    EXPECT_FALSE(fs::exists(dir_ / "shots" / "frame_000003.png"));
    // The world outlives the window and is run again below, so a render hook left in it would
    // reach into a GL context that no longer exists.
    EXPECT_FALSE(world.onRender) << "the renderer is gone with the window";
    EXPECT_FALSE(plat::ScreenCapture::canCapture());

    // The next run without --screen opens at the remembered size.
    const plat::WindowSettings saved = plat::WindowSettings::load();
    EXPECT_EQ(saved.width, 200);
    EXPECT_EQ(saved.height, 300);
    // screenGiven keeps its default here, so 200 × 300 can only come from the settings stored by
    // the first run.
    plat::AppOptions again;
    again.frames = 1;
    ASSERT_EQ(plat::runWindow(world, again), 0);
    EXPECT_EQ(world.input().screenWidth(), 200);
    EXPECT_EQ(world.input().screenHeight(), 300);
}

// A click in the window, as SDL delivers it (window points, y down), presses the button under
// it: the lower-left button on a 100 × 200 window, not the upper-right one.
TEST_F(Loops, MouseClicksInTheWindowPressTheButtonUnderThem) {
    plat::World world;
    plat::SceneObject* canvas = world.createObject("Canvas");
    canvas->addComponent<plat::Canvas>();
    std::vector<std::string> pressed;
    // Both anchors sit on one point, so the button does not stretch with the canvas and sizeDelta
    // is its whole size, 40 × 40.
    auto button = [&](const char* name, glm::vec2 anchor) {
        plat::SceneObject* o = world.createObject(name, &canvas->transform());
        auto* r = o->addComponent<plat::UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->sizeDelta = {40, 40};
        o->addComponent<plat::Image>();
        // The name is captured by value because the parameter is gone by the time a press calls
        // the listener; pressed is shared by both buttons and so is captured by reference.
        o->addComponent<plat::Button>()->onPress.addListener([&pressed, name] { pressed.push_back(name); });
    };
    button("LowerLeft", {0.25f, 0.25f});
    button("UpperRight", {0.75f, 0.75f});
    plat::AppOptions o;
    o.frames = 4;
    o.screenWidth = 100;
    o.screenHeight = 200;
    o.screenGiven = true;
    int frames = 0;
    const int status = plat::runWindow(world, o, [&](plat::World&) {
        ++frames;
        // Press and release go out in different frames, as from a real mouse, and the release is
        // one point to the side but still on the button. On a window 200 high, y = 150 from the
        // top is 50 from the bottom, which is the 0.25 anchor; without the flip the click would
        // land at 150 from the bottom, left of UpperRight, and press nothing.
        if (frames == 1) test::pushMouseButton(SDL_MOUSEBUTTONDOWN, 25, 150);  // 50 points up from the bottom
        if (frames == 2) test::pushMouseButton(SDL_MOUSEBUTTONUP, 26, 150);
        return true;
    });
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    // Comparing the whole list also shows that one click gives exactly one press.
    EXPECT_EQ(pressed, std::vector<std::string>{"LowerLeft"});
}

// The window's session recording is written on F2 and on the session's first error line,
// each a complete replay of the frames so far.
TEST_F(Loops, SessionReplayIsWrittenOnF2AndOnTheFirstError) {
    plat::World world;
    plat::AppOptions o;
    o.frames = 8;
    o.screenWidth = 100;
    o.screenHeight = 200;
    o.screenGiven = true;
    // Made before the run so that it covers the session from its first frame, and declared after
    // the world so that it is destroyed first. The tools hold only a pointer to it, so it must
    // outlive runWindow.
    plat::ReplayRecorder session(world, {plat::Application::version(), "test", 1, "none", 100, 200, {}});
    plat::WindowTools tools;
    tools.session = &session;
    tools.sessionFolder = (dir_ / "replays").string();
    int frames = 0;
    const int status = plat::runWindow(
        world, o,
        [&](plat::World&) {
            ++frames;
            // What the callback does in one frame shows up in the next: F2 pushed in frame 2 gives
            // a file marked frame3, and the error logged in frame 4 gives frame5-error. The second
            // error, in frame 5, must add no file.
            if (frames == 2) {
                test::pushKey(SDL_KEYDOWN, SDLK_F2);
            }
            if (frames == 4 || frames == 5) plat::Log::error("test: something worth reporting");
            return true;
        },
        tools);
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "replays")) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, and the names are checked by index below.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << "one on F2, one on the first error only";
    EXPECT_NE(names[0].find("-frame3.bbreplay"), std::string::npos) << names[0];
    EXPECT_NE(names[1].find("-frame5-error.bbreplay"), std::string::npos) << names[1];
    for (const std::string& name : names) {
        // Loading proves that each file is whole, although the session went on recording after it
        // was written.
        plat::Replay r;
        std::string error;
        EXPECT_TRUE(plat::Replay::load((dir_ / "replays" / name).string(), r, error)) << error;
    }
}

// Losing focus stops the world where it is; when the focus returns, play resumes without a
// long frame for the time away, and the game's own time scale is untouched.
TEST_F(Loops, WindowStandsStillWithoutFocusAndResumesWithoutALongFrame) {
    plat::World world;
    // A value other than 1 would reveal a loop that pauses by setting the time scale and then puts
    // back a fixed 1.
    world.clock().timeScale = 0.5f;
    plat::AppOptions o;
    o.frames = 4;
    o.screenWidth = 64;
    o.screenHeight = 96;
    o.screenGiven = true;
    std::thread giveFocusBack;
    int frames = 0;
    uint64_t framesWhenFocusLeft = 0;
    std::chrono::steady_clock::time_point left, resumed;
    const int status = plat::runWindow(world, o, [&](plat::World& w) {
        ++frames;
        if (frames == 3) resumed = std::chrono::steady_clock::now();
        if (frames == 2) {
            left = std::chrono::steady_clock::now();
            framesWhenFocusLeft = w.clock().frameCount;
            test::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            // No callback runs while the focus is away, so the event that ends the wait has to
            // come from another thread. SDL allows events to be pushed from any thread.
            giveFocusBack = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                test::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            });
        }
        return true;
    });
    // Joined before the skip can return, because destroying a std::thread that is still joinable
    // ends the process. It is not joinable if the second frame never ran.
    if (giveFocusBack.joinable()) giveFocusBack.join();
    if (status == 2) GTEST_SKIP() << "no window with a GL context can be opened here";
    const double away = std::chrono::duration<double>(resumed - left).count();
    EXPECT_EQ(framesWhenFocusLeft, 2u);
    EXPECT_EQ(world.clock().frameCount, 4u) << "play resumed after the focus came back";
    // The focus is away for 400 ms. At least 350 ms must separate frames 2 and 3, with some slack
    // for timing, while the clock's total must stay under 300 ms, which it could not if the wait
    // were counted as a frame.
    EXPECT_GE(away, 0.35) << "no frame ran while the window had no focus";
    EXPECT_LT(world.clock().unscaledSeconds, 0.3) << "the time away is not one long frame";
    EXPECT_EQ(world.clock().timeScale, 0.5f);
}

TEST_F(Loops, HeadlessScreenshotsEveryKFramesAtTheScreenSize) {
    plat::World world;
    plat::AppOptions o;
    o.headless = true;
    o.frames = 7;
    o.every = 3;
    o.screenWidth = 90;
    o.screenHeight = 160;
    o.screenshotsDir = (dir_ / "shots").string();  // made by the run
    world.input().setScreenSize(o.screenWidth, o.screenHeight);
    const int status = plat::runHeadlessWithScreenshots(world, o);
    if (status == 2) GTEST_SKIP() << "no GL context can be made here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(world.clock().frameCount, 7u);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(o.screenshotsDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Seven frames at every = 3 give files for 3 and 6; the run's end adds none for frame 7.
    EXPECT_EQ(names, (std::vector<std::string>{"frame_000003.png", "frame_000006.png"}));
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(fs::path(o.screenshotsDir) / "frame_000006.png", w, h));
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 160);
}

// The developer capture key in an offscreen run: the PNG is in the screenshot folder before
// the success line is logged, and the line counts it.
TEST_F(Loops, CaptureKeyLogsSuccessOnlyOnceThePngExists) {
    // Sends the game's own captures into the test folder, where they can be counted.
    plat::Application::setDataPath((dir_ / "data").string());
    plat::World world;
    plat::AppOptions o;
    o.headless = true;
    o.frames = 2;
    // Larger than the number of frames, so the loop takes no periodic screenshots and the key is
    // the only cause of a capture.
    o.every = 1000;
    o.screenWidth = 64;
    o.screenHeight = 96;
    o.screenshotsDir = (dir_ / "shots").string();
    world.input().setScreenSize(o.screenWidth, o.screenHeight);
    world.createObject("GameManager")->addComponent<GameManager>();
    world.input().queueKey(plat::Key::P);
    // Lines logged by earlier tests could otherwise match the search below.
    plat::Log::clearRecent();
    size_t pngsWhenLogged = 0;
    bool logged = false;
    const int status = plat::runHeadlessWithScreenshots(world, o, [&](plat::World&) {
        // The recent lines are searched after each frame, and the files are counted once, when the
        // success line ("screenshot succeeded") is first seen. A line logged ahead of its file
        // would leave the count at 0. Empty files are not counted, so one merely opened does not
        // pass.
        for (const auto& line : plat::Log::recent()) {
            if (!logged && line.find("***截图成功:") != std::string::npos) {
                logged = true;
                for (const auto& e : fs::recursive_directory_iterator(dir_ / "data")) {
                    pngsWhenLogged += e.path().extension() == ".png" && e.file_size() > 0;
                }
            }
        }
        return true;
    });
    // Changed before the skip can return, or later tests would still use a folder that TearDown
    // deletes.
    plat::Application::setDataPath("");
    if (status == 2) GTEST_SKIP() << "no GL context can be made here";
    ASSERT_TRUE(logged);
    EXPECT_EQ(pngsWhenLogged, 1u);
    bool countsOne = false;
    // The text searched for says that the number of shots of this size is 1.
    for (const auto& line : plat::Log::recent()) countsOne |= line.find("***该尺寸数量1") != std::string::npos;
    EXPECT_TRUE(countsOne);
}

// Every object's path and place, in tree order: the state a renderer must not touch.
void describe(const plat::Transform& t, const std::string& path, std::string& out) {
    // Positions become text with six decimals, so two runs count as equal when they agree to that
    // precision. Each parent comes before its children, and the path shows where a difference
    // lies.
    const glm::vec3 p = t.position();
    out += path + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) +
           (t.sceneObject().activeLocally() ? "" : " off") + "\n";
    for (const plat::Transform* c : t.children()) describe(*c, path + "/" + c->sceneObject().name, out);
}

// Rendering observes the game and never steers it: ten seconds of the first level under the
// autoplay bot end the same, object for object, whether every frame is drawn or none is.
TEST_F(Loops, DrawingEveryFrameLeavesTheGameAsItWould) {
    auto play = [&](bool draw, int& status) {
        // Both runs must start alike, so the store is emptied, the random sequence restarted and a
        // new world built each time.
        plat::Prefs::deleteAll();
        plat::Random::seed(7);
        plat::World world;
        world.input().setScreenSize(135, 240);
        std::string error;
        EXPECT_TRUE(world.scenes().loadNow("Level1", &error)) << error;
        std::unique_ptr<plat::Autoplayer> bot = plat::Autoplayer::make(world);
        EXPECT_TRUE(bot) << "the game provides its autoplayer";
        // An ASSERT cannot be used in a lambda that returns a string, so the missing bot is
        // reported above and an empty state is returned, which the size check at the end rejects.
        if (!bot) return std::string();
        plat::AppOptions o;
        o.headless = true;
        o.frames = 600;
        o.screenWidth = 135;
        o.screenHeight = 240;
        auto step = [&bot](plat::World&) { return bot->step(); };
        status = 0;
        // The two branches share the options and the step and differ only in drawing. The undrawn
        // run leaves status at 0, so only the drawn one can cause a skip.
        if (draw) {
            o.every = 1;
            o.screenshotsDir = (dir_ / "every-frame").string();
            status = plat::runHeadlessWithScreenshots(world, o, step);
        } else {
            plat::runHeadless(world, o, step);
        }
        std::string state = world.scenes().activeName() + "\n";
        for (const plat::SceneObject* r : world.roots()) describe(r->transform(), r->name, state);
        return state;
    };
    int status = 0;
    const std::string plain = play(false, status);
    const std::string drawn = play(true, status);
    plat::Prefs::deleteAll();
    // Must come before the folder is listed, since directory_iterator throws if the folder was
    // never made.
    if (status == 2) GTEST_SKIP() << "no GL context can be made here";
    // One file per frame shows that every frame was drawn and that the bot did not end the run
    // early.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "every-frame"), fs::directory_iterator()), 600);
    EXPECT_EQ(plain, drawn);
    // Two empty worlds would also compare equal, so the description must have some length.
    EXPECT_GT(plain.size(), 200u) << "the level is there";
}

}  // namespace
