/*
 * Counts a run and builds its closing screen in code. The counts sit in one function-local Run
 * shared by the static methods: LevelStarted() and CardTaken() feed it, and Show() reads and then
 * clears it. Show() also puts a RunSummary component on the screen it creates, and that component
 * times itself in onAfterFrame() and destroys the screen's root object.
 */
#include "ui/RunSummary.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/world/Api.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/world/World.h"

namespace {

constexpr int kSortOrder = 20;  // over the HUD, the tap-to-start overlay and the feedback

struct Run {
    double start = -1;  // unscaled seconds; < 0: no level begun yet
    int cards = 0;
};

Run& run() {
    static Run r;
    return r;
}

void addLine(plat::SceneObject& parent, const char* name, float y, float size, const std::string& text,
             glm::vec4 color) {
    plat::SceneObject* o = plat::World::current().createObject(name, &parent.transform());
    auto* r = o->addComponent<plat::UiRect>();
    // Both anchors sit on one point, halfway across and at height y of the parent, so sizeDelta is
    // the line's full size: font size 40 gives 700 by 56.
    r->anchorMin = r->anchorMax = {0.5f, y};
    r->sizeDelta = {700, size * 1.4f};
    auto* t = o->addComponent<plat::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
}

}  // namespace

void RunSummary::LevelStarted() {
    // Only a run's first level sets the start; later levels leave it, so the time spans the whole
    // run, pauses included.
    if (run().start < 0) run().start = plat::Time::unscaledTime();
}

void RunSummary::CardTaken() { ++run().cards; }
int RunSummary::cardsTaken() { return run().cards; }

double RunSummary::secondsPlayed() {
    return run().start < 0 ? 0 : plat::Time::unscaledTime() - run().start;
}

// Part seconds are cut off, not rounded: 725.9 becomes 725 and prints as 12:05. Zero, negative and
// NaN times fail the test and print as 0:00.
void RunSummary::FormatTime(double seconds, char (&out)[16]) {
    // 64 bits on every target (a long is 32 in wasm), and capped below 2^64 so the conversion
    // stays defined for any time, however long.
    const unsigned long long total =
        seconds > 0 ? static_cast<unsigned long long>(std::min(seconds, 1e18)) : 0;
    // The cap on minutes bounds the text: the longest, "99999:59", takes nine bytes with its
    // terminator and fits in `out`.
    std::snprintf(out, sizeof out, "%llu:%02llu", std::min(total / 60, 99999ULL), total % 60);
}

void RunSummary::Show(int levels) {
    char time[16];
    // Time and cards are copied out before the reset below, after which secondsPlayed() gives 0
    // until the next LevelStarted().
    FormatTime(secondsPlayed(), time);
    const int cards = run().cards;
    run() = Run{};  // the next run counts from its own first level

    plat::World& world = plat::World::current();
    plat::SceneObject* root = world.createObject("RunSummary");
    root->layer = plat::Layers::fromName("UI");
    auto* canvas = root->addComponent<plat::Canvas>();
    canvas->renderMode = plat::RenderMode::ScreenSpaceOverlay;
    canvas->sortOrder = kSortOrder;
    auto* scaler = root->addComponent<plat::CanvasScaler>();
    scaler->scaleMode = plat::ScaleMode::ExpandFromReference;
    scaler->referenceResolution = {750, 1334};
    plat::SceneObject* panel = world.createObject("Panel", &root->transform());
    auto* rect = panel->addComponent<plat::UiRect>();
    // Anchors at opposite corners with no extra size stretch the panel over the whole canvas at
    // any aspect ratio.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* shade = panel->addComponent<plat::Image>();
    shade->color = {0.05f, 0.07f, 0.12f, 1};  // opaque; takes the pointer: the HUD waits under it
    const glm::vec4 gold{1.f, 0.85f, 0.35f, 1}, white{0.95f, 0.95f, 0.95f, 1}, grey{0.7f, 0.72f, 0.78f, 1};
    addLine(*panel, "Title", 0.68f, 56, "All eight levels cleared", gold);
    addLine(*panel, "Time", 0.56f, 40, std::string("Time played ") + time, white);
    addLine(*panel, "Levels", 0.50f, 40, "Levels " + std::to_string(levels), white);
    addLine(*panel, "Cards", 0.44f, 40, "Cards taken " + std::to_string(cards), white);
    addLine(*panel, "Again", 0.30f, 32, "Tap to play again", grey);
    // Sits on the root, so destroying its own object takes the canvas, panel and lines along.
    root->addComponent<RunSummary>();
    plat::surviveLoads(root);
}

void RunSummary::onAfterFrame() {
    shownFor += plat::Time::unscaledFrameTime();
    // A tap in the first second is ignored, so a press made as the screen appears does not dismiss
    // it. Unscaled time lets the screen run out even while game time is stopped.
    const bool tapped = shownFor >= kMinSeconds && plat::Input::pointerDown();
    if (shownFor >= kSeconds || tapped) destroy(&sceneObject());
}

void RunSummary::reflect(plat::Reflector<RunSummary>& r) {
    // Reads the shared run, so while the screen is up this is the new run's count, not the number
    // shown.
    r.field("shownFor", &RunSummary::shownFor)
        .property("cardsTaken", [](RunSummary&) { return RunSummary::cardsTaken(); });
}

static const bool registered = plat::registerComponent<RunSummary>("RunSummary");
