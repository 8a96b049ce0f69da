// Every screen of the game laid out at six aspect ratios, from a tall phone to a wide monitor:
// no button or text on another, none off the screen or out of its own rectangle, every text
// readable (4.5:1) on what it is drawn on. The screens are the real scenes and templates,
// brought to each state the way the game gets there.
//
// With BLADEBLOOM_LAYOUT_SHOTS=DIR (scripts/layout-shots) each screen is also drawn by the
// renderer offscreen and kept as DIR/<screen>_<ratio>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/app/GlWindow.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"
#include "platform/store/UserSettings.h"
#include "platform/time/Time.h"
#include "platform/ui/UiFixture.h"
#include "platform/world/World.h"
#include "player/JoyStickDemoCharacterController.h"
#include "support/ScreenLayout.h"
#include "ui/BtnEffect.h"
#include "ui/PauseMenu.h"
#include "ui/RunSummary.h"
#include "ui/UIManager.h"

namespace {

using test::ScreenLayout;

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s;
}

// --- the check itself, on small screens built in code ---------------------------------------

TEST(ScreenLayoutCheck, ContrastIsWcagsRatioOfRelativeLuminances) {
    EXPECT_NEAR(ScreenLayout::contrastRatio(glm::vec3(1), glm::vec3(0)), 21, 1e-3);
    EXPECT_NEAR(ScreenLayout::contrastRatio(glm::vec3(0), glm::vec3(1)), 21, 1e-3) << "either order";
    EXPECT_NEAR(ScreenLayout::contrastRatio(glm::vec3(0x76 / 255.f), glm::vec3(1)), 4.54, 0.01)
        << "#767676 on white: the lightest grey that passes";
    EXPECT_NEAR(ScreenLayout::contrastRatio(glm::vec3(1), glm::vec3(0.95f, 0.76f, 0.31f)), 1.67, 0.01)
        << "white on the old yellow card";
    EXPECT_NEAR(ScreenLayout::contrastRatio(glm::vec3(0.5f), glm::vec3(0.5f)), 1, 1e-6);
}

struct Small : testing::Test {
    test::UiWorld ui{750, 1334};
    plat::Canvas* canvas = ui.canvas();

    plat::Text* text(plat::Component& parent, const std::string& s, glm::vec2 pos, glm::vec2 size, float fontSize = 32) {
        plat::Text* t = ui.rect(parent, "T", glm::vec2(0.5f), pos, size)->sceneObject().addComponent<plat::Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
};

TEST_F(Small, OverlapsAreFoundBetweenButtonsAndTextsButNotALabelInItsButton) {
    plat::Button* a = ui.button(*canvas, "A", {0, 0}, {200, 100});
    a->graphic()->color = {0, 0, 0, 1};
    text(*a, "Go", {0, 0}, {200, 100});
    EXPECT_EQ(ScreenLayout(ui.world).problems(), std::vector<std::string>{}) << "a label inside its button";
    ui.button(*canvas, "B", {60, 0}, {200, 100})->graphic()->color = {0, 0, 0, 1};
    const auto overlaps = ScreenLayout(ui.world).overlaps();
    ASSERT_EQ(overlaps.size(), 2u) << joined(overlaps) << "B on A and on A's label";
    EXPECT_NE(overlaps[0].find("/Canvas/A"), std::string::npos) << overlaps[0];
    EXPECT_NE(overlaps[0].find("/Canvas/B"), std::string::npos) << overlaps[0];
}

TEST_F(Small, AFullScreenPanelTakingThePointerIsALayerOfItsOwn) {
    ui.button(*canvas, "Under", {0, 0}, {200, 100});
    plat::Image* shade = ui.image(*canvas, "Shade", {0, 0}, {750, 1334});
    shade->color = {0, 0, 0, 0.7f};
    ui.button(*shade, "Over", {0, 0}, {200, 100})->graphic()->color = {0, 0, 0, 1};
    EXPECT_EQ(ScreenLayout(ui.world).overlaps(), std::vector<std::string>{});
    shade->takesPointer = false;  // presses reach the button under it: one screen again
    EXPECT_EQ(ScreenLayout(ui.world).overlaps().size(), 1u);
}

TEST_F(Small, TextOffTheScreenOrOutOfItsRectangleIsFound) {
    plat::Image* back = ui.image(*canvas, "Back", {0, 0}, {750, 1334});
    back->color = {0, 0, 0, 1};
    back->takesPointer = false;
    text(*back, "Choose a skill", {0, 300}, {600, 80}, 48);
    EXPECT_EQ(ScreenLayout(ui.world).problems(), std::vector<std::string>{});
    ui.world.input().setScreenSize(1334, 750);  // width matched: the canvas is 422 units high
    const auto off = ScreenLayout(ui.world).offScreen();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NE(off[0].find("\"Choose a skill\""), std::string::npos) << off[0];
    ui.world.input().setScreenSize(750, 1334);
    text(*back, "Much too long for this box", {0, -300}, {200, 60});
    const auto spill = ScreenLayout(ui.world).overflowing();
    ASSERT_EQ(spill.size(), 1u);
    EXPECT_NE(spill[0].find("Much too long"), std::string::npos) << spill[0];
}

TEST_F(Small, ContrastCountsWhatIsUnderTheGlyphsAndTheWorstSceneBehindAShade) {
    plat::Image* card = ui.image(*canvas, "Card", {0, 0}, {210, 320});
    card->color = {0.95f, 0.76f, 0.31f, 1};  // opaque yellow
    card->takesPointer = false;
    text(*card, "Fire", {0, 0}, {190, 60});
    auto low = ScreenLayout(ui.world).lowContrast();
    ASSERT_EQ(low.size(), 1u) << "white on yellow";
    card->color = {0.35f, 0.2f, 0.05f, 1};
    EXPECT_EQ(ScreenLayout(ui.world).lowContrast(), std::vector<std::string>{}) << "white on dark brown";

    plat::Image* shade = ui.image(*canvas, "Shade", {0, 500}, {400, 100});
    shade->color = {0, 0, 0, 0.4f};
    text(*shade, "Tap", {0, 0}, {400, 100});
    ASSERT_EQ(ScreenLayout(ui.world).lowContrast().size(), 1u) << "a light shade over a white scene";
    shade->color = {0, 0, 0, 0.7f};
    EXPECT_EQ(ScreenLayout(ui.world).lowContrast(), std::vector<std::string>{});

    // A dark circle whose corners do not reach under the whole label: the scene shows there.
    plat::Image* ring = ui.image(*canvas, "Round", {0, -400}, {100, 100});
    ring->color = {0, 0, 0, 1};
    ring->sprite = plat::Sprite::circle();
    plat::Text* wide = text(*ring, "Vibration", {0, 0}, {100, 100}, 30);
    wide->sceneObject().component<plat::UiRect>()->sizeDelta = {200, 100};
    low = ScreenLayout(ui.world).lowContrast();
    ASSERT_EQ(low.size(), 1u) << joined(low);
    ring->sprite = plat::Sprite::solid();
    ring->sceneObject().component<plat::UiRect>()->sizeDelta = {220, 100};
    EXPECT_EQ(ScreenLayout(ui.world).lowContrast(), std::vector<std::string>{});
}

// --- the game's screens ----------------------------------------------------------------------

struct Ratio {
    const char* name;
    int w, h;
};

const Ratio kRatios[] = {{"9x21", 540, 1260}, {"9x16", 540, 960},  {"3x4", 720, 960},
                         {"4x3", 960, 720},   {"16x9", 960, 540},  {"21x9", 1260, 540}};

// The renderer offscreen at one screen size, when screenshots are asked for.
struct Shots {
    std::string dir;
    std::unique_ptr<plat::GlWindow> window;
    std::unique_ptr<plat::Renderer> renderer;
    int w = 0, h = 0;

    explicit Shots(const Ratio& r) : w(r.w), h(r.h) {
        const char* d = std::getenv("BLADEBLOOM_LAYOUT_SHOTS");
        if (!d || !*d) return;
        dir = d;
        std::filesystem::create_directories(dir);
        plat::GlWindow::Config c;
        c.width = r.w;
        c.height = r.h;
        c.visible = false;
        c.resizable = false;
        c.vsync = false;
        std::string error;
        window = plat::GlWindow::create(c, &error);
        if (!window) {
            ADD_FAILURE() << "screenshots asked for, but no GL 3.3 context: " << error;
            return;
        }
        renderer = std::make_unique<plat::Renderer>();
        if (!renderer->init()) ADD_FAILURE() << "the renderer does not start";
        window->drawableSize(w, h);
    }
    void take(plat::World& world, const std::string& name) {
        if (!renderer || !renderer->ready()) return;
        renderer->draw(world, w, h);
        EXPECT_TRUE(plat::FrameCapture::writePng((std::filesystem::path(dir) / (name + ".png")).string(), w, h));
    }
};

class Screens : public testing::TestWithParam<Ratio> {
protected:
    void SetUp() override {
        plat::Prefs::deleteAll();
        plat::UserSettings::resetToDefaults();  // vibration and music on
        plat::Random::seed(3);
        world = std::make_unique<plat::World>();
        world->input().setScreenSize(GetParam().w, GetParam().h);
        // The run's counts are the program's: showing the summary once clears what an earlier
        // test left (a start time on another world's clock), so the run starts at Level1 here.
        RunSummary::Show(8);
        for (plat::SceneObject* o : world->roots()) world->destroy(o);
        frames(1);
    }
    void TearDown() override { plat::UserSettings::resetToDefaults(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.f / 60);
    }
    void load(const char* scene) {
        std::string error;
        ASSERT_TRUE(world->scenes().loadNow(scene, &error)) << error;
        frames(3);
    }
    // The layout at the pulses' largest (a pulsing label grows by its BtnEffect.i).
    void check(const std::string& screen) {
        for (BtnEffect* e : world->findAll<BtnEffect>()) e->transform().setLocalScale(glm::vec3(1 + e->i));
        const ScreenLayout layout(*world);
        EXPECT_FALSE(layout.boxes().empty()) << screen;
        const std::vector<std::string> problems = layout.problems();
        EXPECT_TRUE(problems.empty()) << screen << " at " << GetParam().name << " (" << GetParam().w << "x"
                                      << GetParam().h << "):\n" << joined(problems);
        if (shots) shots->take(*world, screen + "_" + GetParam().name);
    }

    std::unique_ptr<plat::World> world;
    std::unique_ptr<Shots> shots;
};

TEST_P(Screens, EveryScreenFitsWithNothingOverlappedCutOffOrHardToRead) {
    shots = std::make_unique<Shots>(GetParam());
    load("Title");
    check("title_first_run");  // nothing to continue: Continue greyed
    load("Level1");
    UIManager* hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
    check("hud_start");

    // A finger down in the lower left steers with the joystick under it.
    const glm::vec2 finger(GetParam().w * 0.3f, GetParam().h * 0.25f);
    world->input().queuePointerDown(finger);
    frames(1);
    world->input().queuePointerMove(finger + glm::vec2(30, 20));
    frames(10);
    check("hud_steer");
    world->input().queuePointerUp(finger);
    frames(1);
    hud->Setting();  // the two toggles unfolded, one on and one off
    hud->virButtonOn();
    frames(1);
    check("hud_play");

    hud->LevelUp();
    frames(30);  // the panel's fade counts frames
    check("level_up");
    // The middle card taken, as a player would: it counts in the run's summary.
    plat::Button* card = nullptr;
    for (plat::Transform* c : hud->skillButton2->children()) {
        if (!c->sceneObject().isDestroying()) card = c->sceneObject().component<plat::Button>();
    }
    ASSERT_NE(card, nullptr);
    card->press();
    frames(1);

    auto* player = dynamic_cast<JoyStickDemoCharacterController*>(GameManager::RegisteredPlayer());
    ASSERT_NE(player, nullptr);
    player->isDie = true;
    frames(1);
    check("lose");
    player->isDie = false;
    frames(1);

    PauseMenu* pause = world->findFirst<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->Open();
    frames(1);
    check("pause");
    pause->OpenSettings();
    frames(1);
    check("pause_settings");
    pause->CloseSettings();
    pause->QuitToTitle();
    for (int i = 0; i < 600 && world->scenes().activeName() != "Title"; ++i) frames(1);
    frames(2);
    check("title");
    // The final exit shows the summary and starts the game again at Level1 under it.
    RunSummary::Show(8);
    load("Level1");
    check("all_cleared");
}

// A thumb a little in from the lower left corner (15% of the shorter side from both edges)
// pushes the knob to the rim in eight directions: the base and the knob stay whole on the
// screen at every ratio, so the joystick is as usable in the corner of a wide screen as on a
// phone held upright.
TEST_P(Screens, TheJoystickUnderAThumbNearTheCornerStaysOnTheScreen) {
    load("Level1");
    const float shorter = float(std::min(GetParam().w, GetParam().h));
    const glm::vec2 thumb(shorter * 0.15f);
    const glm::vec2 screen(GetParam().w, GetParam().h);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.785398f;  // an eighth of a turn
        world->input().queuePointerDown(thumb);
        frames(1);
        world->input().queuePointerMove(thumb + glm::vec2(std::cos(a), std::sin(a)) * shorter * 0.1f);
        frames(1);
        const ScreenLayout layout(*world);
        int parts = 0;
        for (const ScreenLayout::Box& b : layout.images()) {
            const bool base = b.what.ends_with("/JoyStickBack"), knob = b.what.ends_with("/Stick");
            if (!base && !knob) continue;
            ++parts;
            EXPECT_TRUE(b.min.x >= -0.5f && b.min.y >= -0.5f && b.max.x <= screen.x + 0.5f && b.max.y <= screen.y + 0.5f)
                << b.what << " [" << b.min.x << ", " << b.min.y << "]-[" << b.max.x << ", " << b.max.y
                << "] leaves the " << GetParam().w << "x" << GetParam().h << " screen, knob pushed at "
                << i * 45 << " degrees";
        }
        EXPECT_EQ(parts, 2) << "the base and the knob are drawn while the thumb is down";
        world->input().queuePointerUp(thumb);
        frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, Screens, testing::ValuesIn(kRatios),
                         [](const testing::TestParamInfo<Ratio>& i) { return std::string("r") + i.param.name; });

// Every card, three at a time, on the skill panel: each title and description readable
// and inside its card.
TEST_P(Screens, EveryCardReadsOnItsOwnColour) {
    load("Level1");
    UIManager* hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
    const std::vector<plat::Ref<plat::Button>> all = hud->SkillButtons;
    ASSERT_EQ(all.size(), 14u);
    for (size_t first = 0; first < all.size(); first += 3) {
        hud->SkillButtons = {all[first], all[(first + 1) % all.size()], all[(first + 2) % all.size()]};
        hud->LevelUp();
        frames(30);
        check("cards_from_" + std::to_string(first + 1));
        hud->PutAwayChoice();
        frames(1);
    }
    hud->SkillButtons = all;
}

}  // namespace
