/*
 * Static helpers that convert between screen, canvas and world positions, plus small calculations
 * for levels, angles, ranges, files and locale. The position helpers meet in ScreenToAnchorPos:
 * WorldToAnchorPos projects to pixels and hands over to it, and it falls back on CanvasSize when
 * given no size. Language, ratio and canvas size are kept in static members shared by all callers,
 * and they stay as first read until ForgetCaches resets them.
 */
#include "input/MorvikToolkit.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/world/Api.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

glm::vec2 MorvikToolkit::ScreenToAnchorPos(glm::vec3 screenPos, std::optional<glm::vec2> canvasSize) {
    const float w = static_cast<float>(plat::Input::screenWidth());
    const float h = static_cast<float>(plat::Input::screenHeight());
    // Only a missing size falls back to the scene's canvas. A size of (0, 0) is used as given and
    // puts every point at the centre.
    const glm::vec2 s = canvasSize ? *canvasSize : CanvasSize();
    // Shifts the origin to the screen centre, then scales by canvas over screen. On a 1000 x 2000
    // screen with a 750 x 1500 canvas, pixel (1000, 1000) becomes (375, 0). The screen's width and
    // height must not be zero.
    return {(screenPos.x - w * 0.5f) / w * s.x, (screenPos.y - h * 0.5f) / h * s.y};
}

glm::vec2 MorvikToolkit::CanvasSize() {
    // A canvas narrower than 10 units is taken for one not laid out yet: look again.
    if (_canvasSize.x < 10) {
        if (plat::Canvas* canvas = plat::findFirst<plat::Canvas>()) {
            if (plat::UiRect* rect = canvas->rectTransform()) _canvasSize = rect->size();
        }
    }
    return _canvasSize;
}

plat::Canvas* MorvikToolkit::CreateSimpleStandardCanvas() {
    // Buttons under it take presses through the UI system; no raycaster object is needed.
    plat::SceneObject* obj = plat::World::current().createObject("StandardCanvas");
    auto* canvas = obj->addComponent<plat::Canvas>();
    canvas->renderMode = plat::RenderMode::ScreenSpaceOverlay;
    auto* scaler = obj->addComponent<plat::CanvasScaler>();
    // Width matched on a portrait screen; on a landscape one the same 750 units span its
    // height, so the joystick keeps its size under the thumb instead of growing with the
    // screen's width and running off the bottom.
    scaler->scaleMode = plat::ScaleMode::ShorterSide;
    // At 1080 x 1920 the 750 units span 1080 pixels, 1.44 pixels per unit; turned to 1920 x 1080
    // they span the height at the same scale.
    scaler->referenceResolution = {750, 1334};
    return canvas;
}

glm::vec2 MorvikToolkit::WorldToAnchorPos(glm::vec3 worldPos, plat::Camera* mainCamera,
                                          std::optional<glm::vec2> canvasSize) {
    plat::Camera* cam = mainCamera ? mainCamera : plat::Camera::main();
    if (!cam) {
        plat::Log::warn("MorvikToolkit.WorldToAnchorPos: no camera in the scene; add a Camera");
        return glm::vec2(0);
    }
    return ScreenToAnchorPos(cam->worldToScreenPoint(worldPos), canvasSize);
}

glm::vec3 MorvikToolkit::GetMouseWorldPoint(float offsetZ, plat::Camera* mainCamera) {
    plat::Camera* cam = mainCamera ? mainCamera : plat::Camera::main();
    if (!cam) {
        plat::Log::warn("MorvikToolkit.GetMouseWorldPoint: no camera in the scene; add a Camera");
        return glm::vec3(0);
    }
    // The pointer has no depth of its own, so offsetZ fills the third coordinate.
    return cam->screenToWorldPoint(glm::vec3(plat::Input::pointerPosition(), offsetZ));
}

glm::vec3 MorvikToolkit::GetBezierPos(float t, glm::vec3 start, glm::vec3 center, glm::vec3 end) {
    const float u = 1 - t;
    // The weights add up to 1: t = 0 gives start, t = 1 gives end, and t = 0.5 mixes a quarter of
    // each with half of center. t is not clamped.
    return u * u * start + 2 * t * u * center + t * t * end;
}

int MorvikToolkit::GetCurrentLevelIndex(int levelNumber, int levelLength, int loopStartIndex) {
    // C++ remainders truncate toward zero, which is what the level list expects.
    if (levelNumber > levelLength) {
        // With 10 levels looping from index 3, level 11 gives 3 + 0 % 7 = 3, level 17 gives 9 and
        // level 18 is back at 3. A loopStartIndex equal to levelLength would divide by zero.
        return loopStartIndex + (levelNumber - levelLength - 1) % (levelLength - loopStartIndex);
    }
    return (levelNumber - 1) % levelLength;
}

// Takes off at most one turn, so an angle in [0, 360) ends up in (-180, 180]; 180 itself stays
// positive.
float MorvikToolkit::FormatAngle(float value) { return value > 180 ? value - 360 : value; }

void MorvikToolkit::GetAllFilePath(const std::string& directoryPath, std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> dirs;
    // The error_code overloads report failure through ec instead of throwing, so a directory that
    // cannot be opened just ends the loop. The order of entries within a directory is unspecified.
    for (fs::directory_iterator it(directoryPath, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) dirs.push_back(it->path());
        else paths.push_back(it->path().string());
    }
    // Recursing after the loop is what puts a directory's own files ahead of those in its
    // subdirectories.
    for (const fs::path& d : dirs) GetAllFilePath(d.string(), paths);
}

float MorvikToolkit::GetFloatMapping(glm::vec2 originInterval, glm::vec2 targetInterval, float originValue) {
    // Lower bound first, as a reversed interval is clamped to its first end.
    float v = originValue;
    if (v < originInterval.x) v = originInterval.x;
    else if (v > originInterval.y) v = originInterval.y;
    // Mapping [0, 10] onto [100, 200] turns 5 into 150, and 25 is clamped to 10 and gives 200. The
    // target may run downwards, but the two ends of originInterval must differ.
    return targetInterval.x + (targetInterval.y - targetInterval.x) / (originInterval.y - originInterval.x) *
                                  (v - originInterval.x);
}

namespace {

SystemLanguage languageOfLocale(std::string_view locale) {
    // Keeps the part before territory, encoding or modifier: "en_GB.UTF-8" gives "en". Without a
    // separator the whole string is the code.
    const std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
    if (lang == "zh") {
        // Searches the full locale, since lang has already lost the territory: "zh_TW.UTF-8" is
        // traditional, "zh_CN.UTF-8" simplified.
        const bool traditional = locale.find("TW") != std::string_view::npos ||
                                 locale.find("HK") != std::string_view::npos ||
                                 locale.find("MO") != std::string_view::npos ||
                                 locale.find("Hant") != std::string_view::npos;
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    struct Entry {
        std::string_view code;
        SystemLanguage language;
    };
    static constexpr Entry table[] = {
        {"en", SystemLanguage::English},  {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},   {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},   {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese}, {"it", SystemLanguage::Italian},
        {"ru", SystemLanguage::Russian},
    };
    for (const Entry& e : table) {
        if (lang == e.code) return e.language;
    }
    return SystemLanguage::Unknown;
}

}  // namespace

SystemLanguage MorvikToolkit::Language() {
    // A separate flag marks the cache as filled because Unknown is also a valid result; an
    // unrecognised locale is thus not looked up again.
    if (_firstGetLanguage) {
        _firstGetLanguage = false;
        // The usual POSIX precedence: LC_ALL over LC_MESSAGES over LANG.
        const char* locale = nullptr;
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            // A variable set to an empty string counts as unset. The first non-empty one decides
            // even if unrecognised: LC_ALL=C with LANG=fr_FR gives Unknown.
            if (v && *v) {
                locale = v;
                break;
            }
        }
        _language = locale ? languageOfLocale(locale) : SystemLanguage::Unknown;
    }
    return _language;
}

float MorvikToolkit::Ratio() {
    if (_firstGetRatio) {
        _firstGetRatio = false;
        _ratio = static_cast<float>(plat::Input::screenHeight()) / static_cast<float>(plat::Input::screenWidth());
    }
    return _ratio;
}

void MorvikToolkit::RequestInAppRate() {}

void MorvikToolkit::ForgetCaches() {
    _language = SystemLanguage::Unknown;
    _firstGetLanguage = true;
    _ratio = 0;
    _firstGetRatio = true;
    // Zero width is below CanvasSize's 10-unit limit, so the next read searches for a canvas
    // again.
    _canvasSize = {0, 0};
}
