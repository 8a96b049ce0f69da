/*
 * Draws short-lived game feedback on its own canvas and on the scene: damage numbers, white
 * flashes, camera shake, an exit banner with glowing exits, and edge markers for attackers out of
 * view. The request methods only claim a slot or set a timer; onAfterFrame then advances every
 * effect, and a slot whose time has run out is free again. Get creates and builds the overlay on
 * first use, while Find only looks for it. Colours are saved before they are overwritten, and
 * flashes are undone from those saved values.
 */
#include "ui/FeedbackOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "platform/render/Shape.h"
#include "platform/services/Application.h"
#include "platform/store/UserSettings.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/world/World.h"

namespace {

constexpr int kSortOrder = 5;  // above the HUD (0), below menus drawn later
constexpr glm::vec4 kHeroColor{1.f, 0.32f, 0.28f, 1};
constexpr glm::vec4 kEnemyColor{1.f, 0.95f, 0.55f, 1};
constexpr glm::vec4 kFlashEmissive{0.9f, 0.9f, 0.9f, 1};
// Added to a shape's emissive, so the zero w leaves the shape's own w unchanged.
constexpr glm::vec4 kExitGlow{0.9f, 0.75f, 0.25f, 0};
constexpr glm::vec4 kExitColor{1.f, 0.85f, 0.35f, 1};
constexpr glm::vec4 kShadowColor{0.05f, 0.05f, 0.08f, 0.8f};
constexpr float kNumberHeight = 2.2f;  // world units above the hit object's origin
constexpr float kNumberFontSize = 64;  // canvas units

plat::UiRect* addRect(plat::SceneObject& o, glm::vec2 size) {
    auto* r = o.addComponent<plat::UiRect>();
    // Both anchors sit at the parent's (0, 0) corner, so anchoredPosition can take a toCanvas
    // result as it is.
    r->anchorMin = r->anchorMax = {0, 0};
    r->sizeDelta = size;
    return r;
}

// "12", "2.5": one decimal below ten when it has one. Fits the short-string buffer.
void formatAmount(float amount, std::string& out) {
    char buf[16];
    // Rounds before choosing the decimals, so 9.96 becomes 10 and prints as "10", not "10.0"; 2.54
    // prints as "2.5" and 12.4 as "12".
    const float shown = amount >= 10 ? std::round(amount) : std::round(amount * 10) / 10;
    // printf's fixed form is std::to_chars's, and the browser's C++ library has only printf's.
    const int n = std::snprintf(buf, sizeof buf, "%.*f", shown == std::floor(shown) ? 0 : 1, double(shown));
    // snprintf returns the length it wanted, which can exceed the buffer, or a negative value on
    // failure; the first is cut to 15 characters, the second gives an empty string.
    out.assign(buf, n > 0 ? std::min(size_t(n), sizeof buf - 1) : 0);
}

}  // namespace

FeedbackOverlay* FeedbackOverlay::Find() {
    if (!plat::World::exists()) return nullptr;
    // Searching the roots is enough because Get creates the overlay without a parent.
    for (plat::SceneObject* root : plat::World::current().roots())
        if (auto* o = root->component<FeedbackOverlay>()) return o;
    return nullptr;
}

FeedbackOverlay& FeedbackOverlay::Get() {
    if (FeedbackOverlay* o = Find()) return *o;
    plat::SceneObject* obj = plat::World::current().createObject("FeedbackOverlay");
    obj->layer = plat::Layers::fromName("UI");
    auto* overlay = obj->addComponent<FeedbackOverlay>();
    // Built at once, so the caller's first request already finds the canvas and its slots.
    overlay->build();
    return *overlay;
}

void FeedbackOverlay::build() {
    plat::SceneObject& root = sceneObject();
    canvas_ = root.addComponent<plat::Canvas>();
    canvas_->renderMode = plat::RenderMode::ScreenSpaceOverlay;
    canvas_->sortOrder = kSortOrder;
    auto* scaler = root.addComponent<plat::CanvasScaler>();  // the HUD's own scale
    scaler->scaleMode = plat::ScaleMode::ExpandFromReference;
    scaler->referenceResolution = {750, 1334};
    plat::World& world = plat::World::current();
    // Every slot's objects are made here and left inactive; later requests reuse them instead of
    // creating objects during play.
    for (Number& n : numbers_) {
        plat::SceneObject* o = world.createObject("DamageNumber", &root.transform());
        n.rect = addRect(*o, {200, 90});
        // A dark copy under the number, a little down and right, keeps it readable on grass
        // and sky alike.
        n.shadow = o->addComponent<plat::Text>();
        n.shadow->fontSize = kNumberFontSize;
        plat::SceneObject* front = world.createObject("Front", &o->transform());
        auto* fr = front->addComponent<plat::UiRect>();
        // Stretched over the shadow's rect and then shifted, so moving the parent rect moves both
        // copies together.
        fr->anchorMin = {0, 0};
        fr->anchorMax = {1, 1};
        fr->sizeDelta = {0, 0};
        fr->anchoredPosition = {-3, 3};
        n.text = front->addComponent<plat::Text>();
        n.text->fontSize = kNumberFontSize;
        o->setActive(false);
        n.object = o;
    }
    for (Marker& m : markers_) {
        plat::SceneObject* o = world.createObject("AttackerMarker", &root.transform());
        m.rect = addRect(*o, {44, 44});
        auto* ring = o->addComponent<plat::Image>();
        ring->sprite = plat::Sprite::circle();
        ring->color = {0.95f, 0.25f, 0.2f, 0.9f};
        ring->takesPointer = false;
        plat::SceneObject* mark = world.createObject("Mark", &o->transform());
        auto* r = mark->addComponent<plat::UiRect>();  // fills the ring
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        auto* t = mark->addComponent<plat::Text>();
        t->text = "!";
        t->fontSize = 34;
        o->setActive(false);
        m.object = o;
    }
    plat::SceneObject* b = world.createObject("ExitBanner", &root.transform());
    auto* r = b->addComponent<plat::UiRect>();
    // Equal anchors pin the banner to one point, centred across and 72% of the way up, and leave
    // its size to sizeDelta.
    r->anchorMin = r->anchorMax = {0.5f, 0.72f};
    r->sizeDelta = {600, 110};
    bannerText_ = b->addComponent<plat::Text>();
    bannerText_->text = "Exit open";
    bannerText_->fontSize = 76;
    bannerText_->color = kExitColor;
    b->setActive(false);
    banner_ = b;
    // Flash and ExitOpened share this list; the reserve lets them gather up to 256 shapes without
    // growing it.
    scratch_.reserve(256);
}

glm::vec2 FeedbackOverlay::toCanvas(const glm::vec3& screen) const {
    // Screen pixels divided by the canvas scale give canvas units: at scale 2, pixel (300, 800)
    // becomes (150, 400). A missing canvas or a scale of zero counts as 1, which avoids dividing
    // by zero. Depth is dropped, so callers test screen.z themselves.
    const float scale = canvas_ ? canvas_->scaleFactor() : 1.f;
    return glm::vec2(screen.x, screen.y) / (scale > 0 ? scale : 1.f);
}

// --- requests ------------------------------------------------------------------------------

void FeedbackOverlay::ShowDamage(const glm::vec3& world, float amount, bool hero) {
    // A negative age marks a free slot, and the first one found wins. Otherwise the highest age
    // does: with ages 0.1, 0.5 and 0.3 the second number is replaced.
    Number* slot = &numbers_[0];
    for (Number& n : numbers_) {
        if (n.age < 0) {
            slot = &n;
            break;
        }
        if (n.age > slot->age) slot = &n;  // all busy: the oldest gives way
    }
    if (!slot->text) return;
    // Kept as a world point and projected again each frame, so the number stays at the place of
    // the hit while the camera moves; it does not follow the body.
    slot->world = world + glm::vec3(0, kNumberHeight, 0);
    slot->age = 0;
    slot->color = hero ? kHeroColor : kEnemyColor;
    formatAmount(amount, slot->text->text);
    slot->shadow->text = slot->text->text;
    slot->text->color = slot->color;
    slot->shadow->color = kShadowColor;
    if (slot->object) slot->object->setActive(true);
}

void FeedbackOverlay::Flash(const plat::SceneObject& body) {
    scratch_.clear();
    body.componentsInChildren(scratch_);
    for (plat::Shape* s : scratch_) {
        Flashing* free = nullptr;
        bool already = false;
        // The search goes on past a free slot, since a later one may already hold this shape. A
        // second entry for it would save the white as the shape's own emissive and leave it white
        // for good.
        for (Flashing& f : flashes_) {
            if (f.left > 0 && f.shape.get() == s) {
                f.left = kFlashSeconds;  // hit again while white: stays white longer
                already = true;
                break;
            }
            if (!free && f.left <= 0) free = &f;
        }
        // With no slot free the shape is left alone, because there would be nowhere to keep the
        // colour to restore.
        if (already || !free) continue;
        free->shape = s;
        free->emissive = s->emissive;
        free->left = kFlashSeconds;
        s->emissive = kFlashEmissive;
    }
}

void FeedbackOverlay::Shake(float strength) {
    // Refuses new shakes while the setting is off; stepShake ends one that is already running.
    if (!plat::UserSettings::screenShake()) return;
    // A shake during a shake: the stronger of the two, from the start.
    shakeStrength_ = std::max(shakeLeft_ > 0 ? shakeStrength_ : 0.f, strength);
    // If 0.8 is running and 0.3 arrives, the strength stays 0.8 and the full time starts over.
    shakeLeft_ = kShakeSeconds;
}

void FeedbackOverlay::ExitOpened(const std::vector<const plat::SceneObject*>& exits) {
    bannerLeft_ = kBannerSeconds;
    if (banner_) banner_->setActive(true);
    // The banner shows on every call, but shapes are collected once: a second pass would save the
    // glowing colours as the shapes' own.
    if (exitGlows_) return;
    exitGlows_ = true;
    scratch_.clear();
    int n = 0;
    auto collect = [&](const plat::SceneObject& exit) {
        scratch_.clear();
        exit.componentsInChildren(scratch_);
        for (plat::Shape* s : scratch_) {
            // Leaves only the lambda; once the limit is reached, any further exit stops here at
            // its first shape.
            if (n >= kMaxExitShapes) return;
            exit_[size_t(n++)] = {s, s->emissive, s->color};
        }
    };
    for (const plat::SceneObject* exit : exits) collect(*exit);
}

void FeedbackOverlay::RangedAttack(const plat::SceneObject& attacker) {
    Marker* slot = nullptr;
    // An attacker that already has a marker keeps it and gets its full time again, so repeated
    // shots do not use up the slots. Showing and placing the marker is left to stepMarkers.
    for (Marker& m : markers_) {
        if (m.left > 0 && m.attacker.get() == &attacker) {
            slot = &m;
            break;
        }
        if (!slot && m.left <= 0) slot = &m;
    }
    if (!slot) return;  // all in use: the nearest few already point the way
    slot->attacker = const_cast<plat::SceneObject*>(&attacker);
    slot->left = kMarkerSeconds;
}

// --- per frame -----------------------------------------------------------------------------

void FeedbackOverlay::onAfterFrame() {
    const float dt = plat::Time::unscaledFrameTime();
    // Advanced before the steps because the shake and the exit glow both take their phase from it.
    clock_ += dt;
    stepNumbers(dt);
    stepFlashes(dt);
    stepShake(dt);
    stepBanner(dt);
    stepMarkers(dt);
    stepExit(dt);
}

void FeedbackOverlay::stepNumbers(float dt) {
    const plat::Camera* cam = plat::Camera::main();
    for (Number& n : numbers_) {
        if (n.age < 0) continue;
        n.age += dt;
        // Without a main camera nothing can be projected, so running numbers end at once instead
        // of waiting.
        if (n.age >= kNumberSeconds || !cam) {
            n.age = -1;
            if (n.object) n.object->setActive(false);
            continue;
        }
        const float t = n.age / kNumberSeconds;
        const glm::vec3 screen = cam->worldToScreenPoint(n.world);
        // The rise is added after the conversion, in canvas units, so it does not depend on the
        // canvas scale.
        n.rect->anchoredPosition = toCanvas(screen) + glm::vec2(0, kNumberRise * t);
        glm::vec4 c = n.color;
        // At t = 0.75 the alpha is 1 - 0.25 * 2 = 0.5, and the shadow below gets 0.8 * 0.5 = 0.4.
        c.w = t < 0.5f ? 1.f : 1.f - (t - 0.5f) * 2;  // holds, then fades over the second half
        // Hidden through alpha alone: the number keeps ageing and reappears if the camera turns
        // back in time.
        if (screen.z <= 0) c.w = 0;  // behind the camera
        n.text->color = c;
        n.shadow->color = glm::vec4(glm::vec3(kShadowColor), kShadowColor.w * c.w);
    }
}

void FeedbackOverlay::stepFlashes(float dt) {
    for (Flashing& f : flashes_) {
        if (f.left <= 0) continue;
        f.left -= dt;
        if (f.left > 0) continue;
        // Reached once, on the step where the time runs out. A shape that no longer exists is
        // skipped, but its slot is still freed.
        if (plat::Shape* s = f.shape.get()) s->emissive = f.emissive;
        f.shape = nullptr;
    }
}

void FeedbackOverlay::stepShake(float dt) {
    plat::Camera* cam = plat::Camera::main();
    // With no main camera the shake waits; its remaining time is not spent.
    if (!cam) return;
    if (shakeLeft_ <= 0 || !plat::UserSettings::screenShake()) {
        shakeLeft_ = 0;
        shakeStrength_ = 0;
        // Written on every idle frame too, so a viewOffset set elsewhere on the main camera does
        // not last.
        cam->viewOffset = glm::vec3(0);
        return;
    }
    // Spent before the amplitude is worked out, so the swing shrinks in proportion to the time
    // left and reaches exactly zero on the last step.
    shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
    // Two sines of unrelated rates: a shake that does not repeat, without drawing on the
    // game's random numbers (which would change what the game does).
    const float a = kShakeAmplitude * shakeStrength_ * (shakeLeft_ / kShakeSeconds);
    const plat::Transform& t = cam->transform();
    // Moves along the camera's own right and up axes, so the picture shifts sideways and
    // vertically but not in depth.
    cam->viewOffset = t.right() * (a * std::sin(clock_ * 71.f)) + t.up() * (a * std::sin(clock_ * 53.f + 1.3f));
}

void FeedbackOverlay::stepBanner(float dt) {
    if (bannerLeft_ <= 0) return;
    bannerLeft_ -= dt;
    glm::vec4 c = kExitColor;
    // With 0.15 s left the alpha is 0.5; the clamp holds it at 1 before the fade and at 0 once the
    // time is overspent.
    c.w = std::clamp(bannerLeft_ / 0.3f, 0.f, 1.f);  // fades over its last 0.3 s
    bannerText_->color = c;
    if (bannerLeft_ <= 0 && banner_) banner_->setActive(false);
}

void FeedbackOverlay::stepMarkers(float dt) {
    const plat::Camera* cam = plat::Camera::main();
    const glm::vec2 size = canvas_ ? canvas_->size() : glm::vec2(750, 1334);
    const glm::vec2 centre = size * 0.5f;
    for (Marker& m : markers_) {
        // Stays false unless every test below passes, so a marker hides when its time ends, its
        // attacker is gone or inactive, or the attacker comes into view.
        bool show = false;
        if (m.left > 0) {
            m.left -= dt;
            const plat::SceneObject* who = m.attacker.get();
            if (m.left > 0 && who && who->activeInWorld() && cam) {
                const glm::vec3 screen = cam->worldToScreenPoint(who->transform().position());
                glm::vec2 p = toCanvas(screen);
                const bool inView = screen.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
                if (!inView) {
                    glm::vec2 d = p - centre;
                    if (screen.z <= 0) d = -d;  // behind: the projection mirrors it
                    const glm::vec2 half = centre - glm::vec2(kMarkerMargin);
                    // Scales d until it meets the border, inset by the margin; the smaller factor
                    // is the edge reached first. If half is (300, 600) and d is (600, 300), sx is
                    // 0.5 and sy is 2, so the marker lands at centre + (300, 150). A nearly zero
                    // component gets a huge factor, leaving the choice to the other axis.
                    const float sx = std::fabs(d.x) > 1e-3f ? half.x / std::fabs(d.x) : 1e9f;
                    const float sy = std::fabs(d.y) > 1e-3f ? half.y / std::fabs(d.y) : 1e9f;
                    m.rect->anchoredPosition = centre + d * std::min(sx, sy);
                    show = true;
                }
            }
            if (m.left <= 0) m.attacker = nullptr;
        }
        // Compared first so that setActive is called only on a change, not every frame.
        if (m.object && m.object->activeLocally() != show) m.object->setActive(show);
    }
}

void FeedbackOverlay::stepExit(float dt) {
    if (!exitGlows_) return;
    // Swings between 0.2 and 1, so the glow never goes out completely.
    const float pulse = 0.6f + 0.4f * std::sin(clock_ * 5.f);
    for (ExitShape& e : exit_) {
        plat::Shape* s = e.shape.get();
        if (!s) continue;
        // Starts from the saved emissive each time; adding to the current one would brighten the
        // shape frame after frame. As this runs after stepFlashes, it also overrides a flash on an
        // exit shape.
        s->emissive = e.emissive + kExitGlow * pulse;
        s->color = kExitColor;
    }
}

int FeedbackOverlay::numbersShown() const {
    return int(std::count_if(numbers_.begin(), numbers_.end(), [](const Number& n) { return n.age >= 0; }));
}
int FeedbackOverlay::markersShown() const {
    // Counts markers on screen, not slots in use: an attacker in view holds a slot without being
    // counted.
    return int(std::count_if(markers_.begin(), markers_.end(),
                             [](const Marker& m) { return m.object && m.object->activeLocally(); }));
}
int FeedbackOverlay::flashingShapes() const {
    return int(std::count_if(flashes_.begin(), flashes_.end(), [](const Flashing& f) { return f.left > 0; }));
}
bool FeedbackOverlay::bannerShown() const { return banner_ && banner_->activeLocally(); }

void FeedbackOverlay::onDestroy() {
    // Leaves nothing behind: the camera unshaken, the flashed bodies their own colour.
    if (plat::Camera* cam = plat::Camera::main()) cam->viewOffset = glm::vec3(0);
    // Only flashes still running need undoing; stepFlashes has already restored the finished ones.
    for (Flashing& f : flashes_)
        if (plat::Shape* s = f.left > 0 ? f.shape.get() : nullptr) s->emissive = f.emissive;
}

void FeedbackOverlay::reflect(plat::Reflector<FeedbackOverlay>& r) {
    // Each property has a getter only, exposing the overlay's state for reading.
    r.property("numbersShown", [](FeedbackOverlay& o) { return o.numbersShown(); })
        .property("markersShown", [](FeedbackOverlay& o) { return o.markersShown(); })
        .property("flashingShapes", [](FeedbackOverlay& o) { return o.flashingShapes(); })
        .property("bannerShown", [](FeedbackOverlay& o) { return o.bannerShown(); })
        .property("shakeLeft", [](FeedbackOverlay& o) { return o.shakeLeft(); });
}

// The variable exists for its initialiser, which registers the component during static
// initialisation.
static const bool registered = plat::registerComponent<FeedbackOverlay>("FeedbackOverlay");
