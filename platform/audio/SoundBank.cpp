/*
 * Turns a JSON list of names and files into decoded mono clips, then answers look-ups by sound
 * name and by scene. load() fills the clips first, passing each file through decode(), and only
 * then the scene table, since a scene's track is resolved with find(). Clips are known by their
 * index in clips_, with -1 for nothing found. An entry that fails is logged and makes load()
 * return false, but loading goes on with the next.
 */
#include "platform/audio/SoundBank.h"

#define STB_VORBIS_HEADER_ONLY  // the decoder itself is in -lstb
#include <stb/stb_vorbis.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/scene/Assets.h"
#include "platform/services/Log.h"

namespace plat {

bool SoundBank::decode(const std::string& path, SoundClip& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
    if (frames <= 1 || channels <= 0 || rate <= 0 || !pcm) {
        // free() accepts null, so this one exit serves a failed decode as well as a result too
        // short to use.
        std::free(pcm);
        error = "is not an Ogg Vorbis file with sound in it; re-make it with scripts/make-audio";
        return false;
    }
    out.rate = rate;
    out.samples.resize(size_t(frames));
    // Samples are interleaved by channel: in stereo, frame 3 is pcm[6] and pcm[7]. Values 1000 and
    // 2001 add up to 3001 and are stored as 1500. The sum is an int because two 16-bit samples can
    // exceed 16 bits; their average fits again.
    for (int i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += pcm[size_t(i) * size_t(channels) + size_t(c)];
        out.samples[size_t(i)] = int16_t(sum / channels);
    }
    std::free(pcm);
    return true;
}

bool SoundBank::load(const std::string& listPath) {
    clips_.clear();
    byName_.clear();
    sceneMusic_.clear();
    defaultMusic_ = -1;
    std::string text, why;
    if (!Assets::readText(listPath, text, why)) {
        Log::error("Sound list " + listPath + " cannot be read" + (why.empty() ? "" : " (" + why + ")") +
                   "; the game plays without sound");
        return false;
    }
    // With exceptions off, bad syntax yields a discarded value, which is not an object either, so
    // the check below covers both cases.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_object()) {
        Log::error("Sound list " + listPath + " is not a JSON object; the game plays without sound");
        return false;
    }
    bool ok = true;
    // Both groups share one name table and music comes second, so a track named like a sound takes
    // over that name.
    for (const char* group : {"sounds", "music"}) {
        const auto it = list.find(group);
        if (it == list.end()) continue;
        if (!it->is_object()) {
            Log::error("Sound list " + listPath + ": /" + group + " must be an object of name: file");
            ok = false;
            continue;
        }
        for (const auto& [name, file] : it->items()) {
            SoundClip clip;
            clip.name = name;
            clip.loop = std::string_view(group) == "music";
            std::string error;
            if (!file.is_string()) {
                error = "must be a file name (a string)";
            } else {
                const std::string path = Assets::resolve(file.get<std::string>());
                if (path.empty()) error = "must name a file inside the asset folder";
                else decode(path, clip, error);
            }
            if (!error.empty()) {
                Log::error("Sound list " + listPath + ": /" + group + "/" + name + " " + error +
                           "; that sound stays silent");
                ok = false;
                clip.samples.clear();
            }
            // The index is the size before push_back, so these two lines must keep their order. A
            // failed entry is added too, with no samples: its name is still found and scenes may
            // refer to it.
            byName_[name] = int(clips_.size());
            clips_.push_back(std::move(clip));
        }
    }
    if (const auto it = list.find("sceneMusic"); it != list.end() && it->is_object()) {
        for (const auto& [scene, track] : it->items()) {
            const int clip = track.is_string() ? find(track.get<std::string>()) : -1;
            if (clip < 0) {
                Log::error("Sound list " + listPath + ": /sceneMusic/" + scene +
                           " must name a track of /music");
                ok = false;
                continue;
            }
            if (scene == "*") defaultMusic_ = clip;
            else sceneMusic_[scene] = clip;
        }
    }
    return ok;
}

int SoundBank::find(std::string_view name) const {
    // The map's std::less<> compares a string_view directly, so no std::string is built for the
    // search.
    const auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

int SoundBank::musicFor(std::string_view scene) const {
    if (scene.empty()) return -1;  // no scene yet: nothing to set the mood of
    const auto it = sceneMusic_.find(scene);
    return it == sceneMusic_.end() ? defaultMusic_ : it->second;
}

}  // namespace plat
