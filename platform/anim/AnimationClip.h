#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// One key of a position or scale channel. Times in seconds from the clip start, ascending.
struct VectorKey {
    float time = 0;
    glm::vec3 value{0};
};
struct RotationKey {
    float time = 0;
    glm::quat value{1, 0, 0, 0};
};

// The keys of one child transform, named by its path of object names from the animator's
// object ("" is that object itself). An empty channel leaves that property alone.
struct ClipTrack {
    std::string path;
    std::vector<VectorKey> position;  // local position, world units
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;
};

// At `time` seconds into the clip, the animator calls the method `method` (no arguments)
// on every component of its object that registered one by that name.
struct ClipEvent {
    float time = 0;
    std::string method;
};

// A clip file (assets/clips/*.json):
//   { "length": 1.2, "loop": true,
//     "tracks": [ { "path": "Hips/Spine",
//                   "position": [ {"time": 0, "value": [0, 1, 0]}, ... ],
//                   "rotation": [ {"time": 0, "value": [0, 90, 0]} ],   Euler degrees or [x, y, z, w]
//                   "scale":    [ ... ] } ],
//     "events": [ {"time": 0.3, "method": "AttackEnter"} ] }
// Values between keys are interpolated linearly (rotations by slerp) and hold beyond the
// first and last key.
class AnimationClip {
public:
    std::string file;
    float length = 1;   // seconds [Limit: > 0]
    bool loop = false;  // the default for states that play this clip
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // ascending time, within [0, length]

    // Loaded once per file and shared. Null with `error` (file, JSON path, fix) when refused.
    static std::shared_ptr<const AnimationClip> load(const std::string& path, std::string& error);
    // The same checks on text in memory; `file` names it in messages.
    static std::shared_ptr<AnimationClip> parse(const std::string& text, const std::string& file,
                                                std::string& error);

    static glm::vec3 sample(const std::vector<VectorKey>& keys, float time);
    static glm::quat sample(const std::vector<RotationKey>& keys, float time);

    // True the first time an event's method is reported as having no receiver, so the log
    // gets one line per clip and method however often the event fires.
    bool firstMissingReceiver(const std::string& method) const;

private:
    mutable std::vector<std::string> reportedMissing_;
};

}  // namespace plat
