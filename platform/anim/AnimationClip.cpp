/*
 * Turns clip files in JSON into AnimationClip objects and samples their keys at a given time.
 * parse hands the document to a ClipReader, which checks each part as it copies it and throws a
 * ClipError at the first problem; parse turns that into an error text and a null clip. The sample
 * functions rely on what the reader enforces: key times that strictly ascend and rotations of unit
 * length. load goes through the shared asset cache.
 */
#include "platform/anim/AnimationClip.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/DataJson.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/scene/Assets.h"

namespace plat {
using json = nlohmann::json;

namespace {

// Thrown by ClipReader::fail and caught in AnimationClip::parse, so it does not reach parse's
// callers.
struct ClipError {
    std::string text;
};

// Holds just the file name for messages; the clip being filled is passed along. Each step also
// passes the JSON path of its node, so that an error can name the exact spot.
class ClipReader {
public:
    explicit ClipReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        // For a file "walk.json" whose first track has no path, the text begins "walk.json:
        // /tracks/0/path: missing". An empty path stands for the whole document and is shown as
        // "/".
        throw ClipError{file_ + ": " + (path.empty() ? "/" : path) + ": " + what};
    }

    float number(const json& v, const std::string& path) const {
        // The type test comes first because get<double> throws a library exception on a
        // non-number, which parse does not catch. The limit is checked as a double, before the
        // conversion to float: 1e39 is finite as a double but too large for a float.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 1e9) {
            fail(path, "expected a finite number");
        }
        return v.get<float>();
    }

    void read(const json& doc, AnimationClip& clip) const {
        if (!doc.is_object()) fail("", "a clip file holds one JSON object with \"length\"");
        for (auto& [k, v] : doc.items()) {
            // "name" is accepted here, but its value is not read.
            if (k != "length" && k != "loop" && k != "tracks" && k != "events" && k != "name") {
                fail("/" + k, "unknown key; a clip takes length, loop, tracks, events");
            }
        }
        // Read ahead of tracks and events, wherever it stands in the file, because their times are
        // checked against clip.length.
        auto len = doc.find("length");
        if (len == doc.end()) fail("/length", "missing; give the clip's length in seconds");
        clip.length = number(*len, "/length");
        if (clip.length <= 0) fail("/length", "must be above 0 seconds");
        if (auto l = doc.find("loop"); l != doc.end()) {
            if (!l->is_boolean()) fail("/loop", "expected true or false");
            clip.loop = l->get<bool>();
        }
        if (auto t = doc.find("tracks"); t != doc.end()) {
            if (!t->is_array()) fail("/tracks", "expected an array of tracks");
            for (size_t i = 0; i < t->size(); ++i) readTrack((*t)[i], "/tracks/" + std::to_string(i), clip);
        }
        if (auto e = doc.find("events"); e != doc.end()) {
            if (!e->is_array()) fail("/events", "expected an array of {\"time\", \"method\"}");
            for (size_t i = 0; i < e->size(); ++i) readEvent((*e)[i], "/events/" + std::to_string(i), clip);
            // Events may be listed in any order. The stable sort keeps file order among equal
            // times: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
    }

private:
    void readTrack(const json& node, const std::string& path, AnimationClip& clip) const {
        if (!node.is_object()) fail(path, "expected an object with \"path\"");
        ClipTrack track;
        for (auto& [k, v] : node.items()) {
            if (k == "path") {
                if (!v.is_string()) fail(path + "/path", "expected the child's path, such as \"Hips/Spine\"");
                track.path = v.get<std::string>();
            } else if (k == "position" || k == "scale") {
                readVectorKeys(v, path + "/" + k, clip.length, k == "position" ? track.position : track.scale);
            } else if (k == "rotation") {
                readRotationKeys(v, path + "/" + k, clip.length, track.rotation);
            } else {
                fail(path + "/" + k, "unknown key; a track takes path, position, rotation, scale");
            }
        }
        // Checked after the loop, since the path may come after the keys in the file.
        if (!node.contains("path")) fail(path + "/path", "missing; name the child transform (\"\" for the animator's own object)");
        // Paths stay unique within a clip; a second track for the same child is refused instead of
        // merged.
        for (const ClipTrack& other : clip.tracks) {
            if (other.path == track.path) fail(path + "/path", "\"" + track.path + "\" has two tracks; merge them");
        }
        clip.tracks.push_back(std::move(track));
    }

    float keyTime(const json& key, const std::string& path, float length, float previous) const {
        if (!key.is_object()) fail(path, "expected {\"time\": seconds, \"value\": [...]}");
        for (auto& [k, v] : key.items()) {
            if (k != "time" && k != "value") fail(path + "/" + k, "unknown key; a key takes time and value");
        }
        auto t = key.find("time");
        if (t == key.end()) fail(path + "/time", "missing");
        float time = number(*t, path + "/time");
        if (time < 0 || time > length) fail(path + "/time", "must lie within 0 and the clip's length");
        // `previous` starts at -1, so a first key at 0 passes. Equal times are refused as well,
        // which keeps the division in sample from being by zero: 0, 0.5, 0.5 fails at the third
        // key.
        if (time <= previous) fail(path + "/time", "keys must be in ascending time order");
        if (!key.contains("value")) fail(path + "/value", "missing");
        return time;
    }

    std::vector<float> numbers(const json& v, const std::string& path, size_t minCount, size_t maxCount) const {
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
            // Equal limits mean a fixed count; the other wording is for rotations, the one caller
            // that accepts either 3 or 4 numbers.
            fail(path, minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                            : "expected [x, y, z] Euler degrees or [x, y, z, w]");
        }
        std::vector<float> out;
        for (size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], path + "/" + std::to_string(i)));
        return out;
    }

    void readVectorKeys(const json& v, const std::string& path, float length, std::vector<VectorKey>& out) const {
        if (!v.is_array()) fail(path, "expected an array of keys");
        float previous = -1;
        for (size_t i = 0; i < v.size(); ++i) {
            std::string kp = path + "/" + std::to_string(i);
            float time = keyTime(v[i], kp, length, previous);
            // keyTime has already confirmed that "value" exists. That matters because operator[]
            // on a const JSON object must not be given a missing key. The fixed count of 3 makes
            // n[0] to n[2] valid.
            auto n = numbers(v[i]["value"], kp + "/value", 3, 3);
            out.push_back({time, {n[0], n[1], n[2]}});
            previous = time;
        }
    }

    void readRotationKeys(const json& v, const std::string& path, float length, std::vector<RotationKey>& out) const {
        if (!v.is_array()) fail(path, "expected an array of keys");
        float previous = -1;
        for (size_t i = 0; i < v.size(); ++i) {
            std::string kp = path + "/" + std::to_string(i);
            float time = keyTime(v[i], kp, length, previous);
            auto n = numbers(v[i]["value"], kp + "/value", 3, 4);
            // The count chooses the form: three numbers are Euler degrees, four are a quaternion.
            // The file puts w last while this glm constructor takes it first, so [0, 0, 0, 1]
            // becomes quat(1, 0, 0, 0), the identity.
            glm::quat q = n.size() == 3 ? eulerToQuat({n[0], n[1], n[2]}) : glm::quat(n[3], n[0], n[1], n[2]);
            // Tested before normalize, which would otherwise divide by a length near zero.
            if (glm::length(q) < 1e-6f) fail(kp + "/value", "a zero quaternion is no rotation; write [0, 0, 0, 1]");
            // Stored at unit length, as slerp expects; a file value of [0, 0, 0, 2] ends up as the
            // identity.
            out.push_back({time, glm::normalize(q)});
            previous = time;
        }
    }

    void readEvent(const json& node, const std::string& path, AnimationClip& clip) const {
        if (!node.is_object()) fail(path, "expected {\"time\": seconds, \"method\": \"Name\"}");
        for (auto& [k, v] : node.items()) {
            if (k != "time" && k != "method") fail(path + "/" + k, "unknown key; an event takes time and method");
        }
        auto t = node.find("time");
        if (t == node.end()) fail(path + "/time", "missing");
        float time = number(*t, path + "/time");
        if (time < 0 || time > clip.length) fail(path + "/time", "must lie within 0 and the clip's length");
        auto m = node.find("method");
        // The tests run from left to right, so the string is read only once the member is known to
        // exist and to be a string.
        if (m == node.end() || !m->is_string() || m->get<std::string>().empty()) {
            fail(path + "/method", "expected the name of a method, such as \"AttackEnter\"");
        }
        clip.events.push_back({time, m->get<std::string>()});
    }

    std::string file_;
};

// Requires the first key to be at or before `time`; otherwise the subtraction below would wrap
// around to a huge index.
template <class Key>
size_t segment(const std::vector<Key>& keys, float time) {
    // Index of the last key at or before `time` (callers handle the ends).
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    // With keys at 0, 0.5 and 1 and a time of 0.7, upper_bound stops at index 2, so the result is
    // 1.
    return static_cast<size_t>(it - keys.begin()) - 1;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& text, const std::string& file,
                                                    std::string& error) {
    json doc;
    std::string why;
    // A text that is not valid JSON is reported without a path, as there is no document yet to
    // point into.
    if (!DataJson::parse(text, doc, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->file = file;
    try {
        // The clip is returned only if the whole read succeeds; a partly filled one is dropped
        // with the exception.
        ClipReader(file).read(doc, *clip);
    } catch (const ClipError& e) {
        error = e.text;
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::load(const std::string& path, std::string& error) {
    return loadCachedAsset<AnimationClip>(path, "clip", error);
}

glm::vec3 AnimationClip::sample(const std::vector<VectorKey>& keys, float time) {
    // `keys` must not be empty, since front() and back() are read without a check. Times outside
    // the keys hold the end values, which also settles a track with a single key.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = segment(keys, time);
    const VectorKey& a = keys[i];
    // Index i + 1 exists because times at or after the last key have already returned.
    const VectorKey& b = keys[i + 1];
    // With keys at 1 s and 3 s, a time of 1.5 gives 0.5 / 2 = 0.25, a quarter of the way from a to
    // b.
    return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

glm::quat AnimationClip::sample(const std::vector<RotationKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = segment(keys, time);
    const RotationKey& a = keys[i];
    const RotationKey& b = keys[i + 1];
    // slerp turns at an even rate along the shorter arc and keeps the result a unit rotation,
    // which a plain mix of the components would not.
    return glm::slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Answers true the first time a method name is passed in and false afterwards, so a caller can
// report it once. The list lives on the clip, so everyone sharing a cached clip shares the answer.
bool AnimationClip::firstMissingReceiver(const std::string& method) const {
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), method) != reportedMissing_.end()) {
        return false;
    }
    reportedMissing_.push_back(method);
    return true;
}

}  // namespace plat
