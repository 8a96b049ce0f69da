// Frames per second of a level-sized scene drawn at 540 × 960 under SDL's offscreen driver
// (llvmpipe where there is no GPU): 200 shapes with shadows, 500 particles, world-space
// health bars and a full HUD of bars, cool-downs, buttons and texts. Each iteration is one
// renderer frame finished on the GL side (glFinish), with heap allocations per frame.
// ShippedLevel draws the game's own levels the same way.
// BENCH_RENDER_PNG=path writes the last frame of each variant there, to look at.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "platform/app/GlWindow.h"
#include "platform/world/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "platform/scene/SceneLoading.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

// The offscreen target, the world's screen size, each draw and the PNG all take these two values,
// so the layout and the pixels agree.
constexpr int kWidth = 540, kHeight = 960;

// Adds a child object under parent. Both anchors take the same point, so they span no part of the
// parent and size stands for the whole width and height.
plat::UiRect* rect(plat::World& w, plat::Transform& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* r = w.createObject("Rect", &parent)->addComponent<plat::UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

// Builds on rect() and steps back from the component to its object, so the rectangle and the
// picture share one object. The result is returned for callers that go on to set a fill.
plat::Image* image(plat::World& w, plat::Transform& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   plat::Sprite sprite, glm::vec4 colour) {
    auto* i = rect(w, parent, anchor, pos, size)->sceneObject().addComponent<plat::Image>();
    i->sprite = sprite;
    i->color = colour;
    return i;
}

// What a frame draws, for the variants that show each layer's cost.
enum Layers { kShadows = 1, kParticles = 2, kUi = 4, kAll = 7 };

// Every variant creates the same objects. The bits in layers only switch the light's shadows and
// the active state of effects, health bars and HUD, so 0 still leaves the floor and the shapes.
void buildLevel(plat::World& w, int layers) {
    plat::SceneObject* cam = w.createObject("Camera");
    cam->transform().setPosition({0, 14, -12});
    cam->transform().setEulerAngles({50, 0, 0});
    cam->addComponent<plat::Camera>();
    auto* light = w.createObject("Light")->addComponent<plat::Light>();
    light->transform().setEulerAngles({50, -30, 0});
    light->shadows = (layers & kShadows) != 0;

    auto shape = [&](plat::MeshType m, glm::vec3 at, glm::vec3 scale, glm::vec4 colour) {
        plat::SceneObject* o = w.createObject("Shape");
        o->transform().setPosition(at);
        o->transform().setLocalScale(scale);
        auto* s = o->addComponent<plat::Shape>();
        s->mesh = m;
        s->color = colour;
    };
    shape(plat::MeshType::Box, {0, -0.5f, 0}, {40, 1, 40}, {0.42f, 0.56f, 0.35f, 1});
    // With the floor box above, these make the 200 shapes.
    for (int i = 0; i < 199; ++i) {
        // The cast relies on the first five MeshType values being the meshes listed here.
        const auto mesh = static_cast<plat::MeshType>(i % 5);  // box, sphere, capsule, cylinder, cone
        // Rows of 14, with i / 14 divided as integers before the conversion so that a row shares
        // one z. The last shape, i = 198, is column 2 of row 14, at x = -11.8, z = 19.4; all
        // centres stay on the 40 × 40 floor.
        const float x = float(i % 14) * 2.6f - 17, z = float(i / 14) * 2.6f - 17;
        // Red climbs from 0.3 to 0.894 while blue falls from 0.7 to 0.106, so each shape has its
        // own colour and no channel leaves 0 to 1.
        shape(mesh, {x, 0.6f, z}, glm::vec3(0.8f), {0.3f + 0.003f * i, 0.4f, 0.7f - 0.003f * i, 1});
    }

    // 10 effects of 50 long-lived particles each.
    for (int e = 0; e < 10; ++e) {
        plat::SceneObject* o = w.createObject("Effect");
        o->transform().setPosition({float(e) * 3 - 14, 1, float(e % 3) * 4 - 4});
        auto* fx = o->addComponent<plat::ParticleEffect>();
        // No steady emission: the burst alone supplies the particles, and the huge lifetime keeps
        // them from expiring during a run, so the load stays constant.
        fx->rate = 0;
        fx->burst = 50;
        fx->maxParticles = 50;
        fx->lifetime = 1e6f;
        fx->startSpeed = 0;
        fx->radius = 1.5f;
        fx->startSize = fx->endSize = 0.4f;
        fx->startColour = fx->endColour = {1, 0.6f, 0.2f, 0.8f};
        // The restart follows the settings above, so the burst is started with them in place.
        fx->stop();
        fx->play();
        o->setActive((layers & kParticles) != 0);
    }

    // Health bars over 20 characters.
    for (int b = 0; b < 20; ++b) {
        plat::SceneObject* o = w.createObject("HealthBar");
        o->transform().setPosition({float(b % 10) * 3 - 14, 2.2f, float(b / 10) * 6 - 3});
        // Canvas units become hundredths of a world unit: the 120 × 16 bar is 1.2 × 0.16 in the
        // level.
        o->transform().setLocalScale(glm::vec3(0.01f));
        auto* c = o->addComponent<plat::Canvas>();
        c->renderMode = plat::RenderMode::WorldSpace;
        c->rectTransform()->sizeDelta = {120, 16};
        image(w, o->transform(), {0.5f, 0.5f}, {0, 0}, {120, 16}, plat::Sprite::solid(), {0, 0, 0, 0.6f});
        // 4 units smaller than the backdrop each way, which leaves a dark border of 2 on every
        // side.
        auto* fill = image(w, o->transform(), {0.5f, 0.5f}, {0, 0}, {116, 12}, plat::Sprite::solid(), {0.9f, 0.1f, 0.1f, 1});
        fill->type = plat::ImageType::Filled;
        // Runs from 0.3 to 0.87, so the bars show different lengths and none is empty or full.
        fill->fillAmount = 0.3f + 0.03f * b;
        o->setActive((layers & kUi) != 0);
    }

    // The HUD: bars, skill buttons with radial cool-downs, a joystick, labels.
    plat::SceneObject* hud = w.createObject("HUD");
    hud->addComponent<plat::Canvas>();
    hud->addComponent<plat::CanvasScaler>();
    plat::Transform& h = hud->transform();
    for (int bar = 0; bar < 2; ++bar) {
        // Offsets of -60 and -100 from the top edge; at 30 high, the bars keep a gap of 10.
        const float y = -60.f - bar * 40;
        image(w, h, {0.5f, 1}, {0, y}, {600, 30}, plat::Sprite::rounded(), {0, 0, 0, 0.5f});
        auto* f = image(w, h, {0.5f, 1}, {0, y}, {590, 22}, plat::Sprite::rounded(), {0.2f, 0.8f, 0.3f, 1});
        f->type = plat::ImageType::Filled;
        f->fillAmount = 0.65f;
    }
    for (int s = 0; s < 6; ++s) {
        // Six centres from -250 to 250, symmetric about the middle, with 10 units between the
        // 90-wide buttons.
        const glm::vec2 at{-250.f + s * 100, 180};
        image(w, h, {0.5f, 0}, at, {90, 90}, plat::Sprite::circle(), {0.2f, 0.2f, 0.3f, 0.9f});
        auto* cd = image(w, h, {0.5f, 0}, at, {90, 90}, plat::Sprite::circle(), {0, 0, 0, 0.6f});
        cd->type = plat::ImageType::Filled;
        cd->fillMethod = plat::FillMethod::Radial360;
        // From 0 on the first button to 0.75 on the last, so the radial fill is drawn at several
        // angles.
        cd->fillAmount = 0.15f * s;
        auto* t = rect(w, h, {0.5f, 0}, at, {90, 40})->sceneObject().addComponent<plat::Text>();
        t->text = std::to_string(s + 1);
        t->fontSize = 28;
    }
    image(w, h, {0.25f, 0.2f}, {0, 0}, {240, 240}, plat::Sprite::ring(), {1, 1, 1, 0.5f});
    image(w, h, {0.25f, 0.2f}, {30, 20}, {100, 100}, plat::Sprite::circle(), {1, 1, 1, 0.8f});
    const char* labels[] = {"Lv 7", "Stage 3", "HP 420 / 600", "EXP 65%", "Level 1-3", "Enemies 12"};
    for (int i = 0; i < 6; ++i) {
        // Even labels go left and odd ones right, and i / 2 picks the row: i = 5 lands at x = 200,
        // y = -160 - 2 * 44 = -248.
        auto* t = rect(w, h, {0.5f, 1}, {i % 2 ? 200.f : -200.f, -160.f - (i / 2) * 44}, {300, 40})
                      ->sceneObject()
                      .addComponent<plat::Text>();
        t->text = labels[i];
        t->fontSize = 30;
    }
    // One switch on the root is enough, as every HUD element was created beneath it.
    hud->setActive((layers & kUi) != 0);
}

void LevelFrame(benchmark::State& state) {
    bench::OffscreenGl gl;
    if (!gl.open(kWidth, kHeight)) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    plat::Renderer& renderer = gl.renderer;
    {
        // Declared after gl and in an inner block, so the world is destroyed while the GL context
        // still exists.
        plat::World world;
        world.input().setScreenSize(kWidth, kHeight);
        buildLevel(world, int(state.range(0)));
        // The only game frame here: the timed loop just redraws this state, so game logic stays
        // out of the figure.
        world.frame(1.f / 60);  // first frames, particle bursts
        for (int i = 0; i < 5; ++i) renderer.draw(world, kWidth, kHeight);  // warm caches and buffers
        // Drains the warm-up draws; otherwise the first timed iteration would wait for them too.
        glFinish();
        const uint64_t before = bench::allocations();
        uint64_t frames = 0;
        for (auto _ : state) {
            renderer.draw(world, kWidth, kHeight);
            // GL calls may return before their work is done, so without this wait the loop could
            // time little more than handing commands over.
            glFinish();
            ++frames;
        }
        if (const char* png = std::getenv("BENCH_RENDER_PNG")) plat::FrameCapture::writePng(png, kWidth, kHeight);
        // kIsRate divides by the elapsed time, which UseRealTime makes wall time: 120 frames in 2
        // s give 60.
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["allocs/frame"] = double(bench::allocations() - before) / double(frames);
        state.counters["shapes"] = renderer.stats().shapes;
        state.counters["particles"] = renderer.stats().particles;
        state.counters["uiQuads"] = renderer.stats().uiQuads;
    }
}
// 7: everything; 0: the lit shapes alone; 1 shadows, 2 particles, 4 UI on top of them.
BENCHMARK(LevelFrame)->Arg(kAll)->Arg(0)->Arg(kShadows)->Arg(kParticles)->Arg(kUi)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// A shipped level as the game loads it (hero, enemies, HUD, health bars), after two seconds
// of play so that every effect and bar is up.
void ShippedLevel(benchmark::State& state) {
    bench::OffscreenGl gl;
    if (!gl.open(kWidth, kHeight)) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    plat::Renderer& renderer = gl.renderer;
    // The benchmark argument is the level number, so 5 loads "Level5".
    const std::string scene = "Level" + std::to_string(state.range(0));
    plat::World world;
    world.input().setScreenSize(kWidth, kHeight);
    std::string error;
    if (!world.scenes().loadNow(scene, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // 120 steps of 1/60 s are the two seconds of play; the world then stands still while it is
    // timed.
    for (int i = 0; i < 120; ++i) world.frame(1.f / 60);
    // An untimed draw takes the first-use costs, and the glFinish after it empties the queue
    // before timing starts.
    renderer.draw(world, kWidth, kHeight);
    glFinish();
    if (const char* png = std::getenv("BENCH_RENDER_PNG")) plat::FrameCapture::writePng(png, kWidth, kHeight);
    uint64_t frames = 0;
    for (auto _ : state) {
        renderer.draw(world, kWidth, kHeight);
        glFinish();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["shapes"] = renderer.stats().shapes;
    state.counters["particles"] = renderer.stats().particles;
    state.counters["uiQuads"] = renderer.stats().uiQuads;
}
// Wall time matters because a software rasteriser works on other threads, which the main thread's
// CPU time would miss.
BENCHMARK(ShippedLevel)->Arg(1)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
