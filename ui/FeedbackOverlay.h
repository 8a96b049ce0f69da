#pragma once
#include <array>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace plat {
class Canvas;
class Image;
class Shape;
class Text;
class UiRect;
}  // namespace plat

// The hit feedback drawn over a level: damage numbers rising above what was hit, a white
// flash on a struck enemy, a short camera shake, the "Exit open" banner with the exit
// glowing, and a marker at the screen edge towards a ranged attacker out of view. One per
// scene, made on first use on an overlay canvas of its own; every piece is pooled, so a hit
// allocates nothing. Presentation only: it reads the game and changes none of its numbers.
// Its clock is unscaled time, so what it shows runs out while the game is stopped too.
class FeedbackOverlay : public plat::Behaviour {
public:
    static constexpr int kMaxNumbers = 16;           // on screen at once; the oldest gives way
    static constexpr float kNumberSeconds = 0.6f;
    static constexpr float kNumberRise = 90;          // canvas units over its life
    static constexpr int kMaxFlashShapes = 96;        // shapes white at once
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kShakeSeconds = 0.25f;
    static constexpr float kShakeAmplitude = 0.12f;   // world units at the start
    static constexpr float kBannerSeconds = 1.5f;
    static constexpr int kMaxMarkers = 6;
    static constexpr float kMarkerSeconds = 1.2f;     // after the attacker's last shot
    static constexpr float kMarkerMargin = 48;        // canvas units from the screen's edge
    static constexpr int kMaxExitShapes = 8;

    // The current scene's overlay, made when there is none.
    static FeedbackOverlay& Get();
    // The current scene's overlay when it exists (tests, tools).
    static FeedbackOverlay* Find();

    void ShowDamage(const glm::vec3& world, float amount, bool hero);
    void Flash(const plat::SceneObject& body);
    // strength scales the amplitude; nothing moves while UserSettings::screenShake() is off.
    void Shake(float strength = 1);
    void ExitOpened(const std::vector<const plat::SceneObject*>& exits);
    void RangedAttack(const plat::SceneObject& attacker);

    int numbersShown() const;
    int markersShown() const;
    int flashingShapes() const;
    bool bannerShown() const;
    float shakeLeft() const { return shakeLeft_; }

    void onAfterFrame() override;
    void onDestroy() override;
    static void reflect(plat::Reflector<FeedbackOverlay>& r);

private:
    struct Number {
        plat::Ref<plat::SceneObject> object;
        plat::Text* text = nullptr;
        plat::Text* shadow = nullptr;
        plat::UiRect* rect = nullptr;
        glm::vec3 world{0};
        float age = -1;  // < 0: free
        glm::vec4 color{1};
    };
    struct Flashing {
        plat::Ref<plat::Shape> shape;
        glm::vec4 emissive{0};
        float left = 0;
    };
    struct Marker {
        plat::Ref<plat::SceneObject> object;
        plat::UiRect* rect = nullptr;
        plat::Ref<plat::SceneObject> attacker;
        float left = 0;
    };
    struct ExitShape {
        plat::Ref<plat::Shape> shape;
        glm::vec4 emissive{0}, color{1};
    };

    void build();
    glm::vec2 toCanvas(const glm::vec3& screen) const;
    void stepNumbers(float dt);
    void stepFlashes(float dt);
    void stepShake(float dt);
    void stepBanner(float dt);
    void stepMarkers(float dt);
    void stepExit(float dt);

    plat::Canvas* canvas_ = nullptr;
    std::array<Number, kMaxNumbers> numbers_{};
    std::array<Flashing, kMaxFlashShapes> flashes_{};
    std::array<Marker, kMaxMarkers> markers_{};
    std::array<ExitShape, kMaxExitShapes> exit_{};
    std::vector<plat::Shape*> scratch_;  // reserved once: look-ups of a body's shapes
    plat::Ref<plat::SceneObject> banner_;
    plat::Text* bannerText_ = nullptr;
    float bannerLeft_ = 0;
    float shakeLeft_ = 0, shakeStrength_ = 0;
    float clock_ = 0;  // unscaled seconds since made: the pulses' and shake's phase
    bool exitGlows_ = false;
};
