#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "input/SystemLanguage.h"

namespace plat {
class Camera;
class Canvas;
}

// Screen and canvas utilities. Canvas units are those of the scene's canvas (reference
// 750 × 1334), measured from its centre; screen pixels have their origin at the bottom left.
class MorvikToolkit {
public:
    MorvikToolkit() = delete;

    // Screen pixels to canvas units from the canvas centre (depth ignored); canvasSize
    // defaults to CanvasSize().
    static glm::vec2 ScreenToAnchorPos(glm::vec3 screenPos, std::optional<glm::vec2> canvasSize = {});
    // Size of the scene's first canvas; searched again on every read until one at least
    // 10 units wide was found, never after.
    static glm::vec2 CanvasSize();
    // A new overlay canvas "StandardCanvas" scaling with the screen from 750 × 1334.
    static plat::Canvas* CreateSimpleStandardCanvas();
    // A world point to canvas units from the centre, projected with mainCamera (the main
    // camera when null); (0, 0) with a log line when there is no camera.
    static glm::vec2 WorldToAnchorPos(glm::vec3 worldPos, plat::Camera* mainCamera = nullptr,
                                      std::optional<glm::vec2> canvasSize = {});
    // The pointer's screen position offsetZ world units in front of mainCamera (the main
    // camera when null), as a world point; the origin with a log line without a camera.
    static glm::vec3 GetMouseWorldPoint(float offsetZ, plat::Camera* mainCamera = nullptr);
    // Quadratic Bezier point at t.
    static glm::vec3 GetBezierPos(float t, glm::vec3 start, glm::vec3 center, glm::vec3 end);
    // Level number (from 1) to a scene index: after the last level, play loops from
    // loopStartIndex. Needs levelLength >= 1 and loopStartIndex < levelLength.
    static int GetCurrentLevelIndex(int levelNumber, int levelLength, int loopStartIndex);
    // Degrees in (180, ...] become negative: 270 -> -90.
    static float FormatAngle(float value);
    // Every file under directoryPath (files first, then each subdirectory in turn),
    // appended to paths; a missing directory adds nothing.
    static void GetAllFilePath(const std::string& directoryPath, std::vector<std::string>& paths);
    // originValue clamped to originInterval, then mapped linearly onto targetInterval.
    static float GetFloatMapping(glm::vec2 originInterval, glm::vec2 targetInterval, float originValue);
    // The user's language from the locale, read once.
    static SystemLanguage Language();
    // Screen height / width, read once.
    static float Ratio();
    static void RequestInAppRate();

    // Forgets the cached language, ratio and canvas size (a new run in the same process).
    static void ForgetCaches();

private:
    static inline SystemLanguage _language = SystemLanguage::Unknown;
    static inline bool _firstGetLanguage = true;
    static inline float _ratio = 0;
    static inline bool _firstGetRatio = true;
    static inline glm::vec2 _canvasSize{0, 0};
};
