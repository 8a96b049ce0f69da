#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace plat {

// Every sound effect and music track the game names, decoded from Ogg Vorbis at load, and
// which track each scene plays. Read from an asset-relative list (audio/sounds.json):
//
//   { "sounds": { "swing": "audio/swing.ogg", ... },
//     "music":  { "title": "audio/music_title.ogg", ... },
//     "sceneMusic": { "Title": "title", "Level4": "boss", "*": "level" } }
//
// A missing or broken list or audio file is one log line naming the file and what to fix;
// the sounds it held stay silent and everything else plays.
class SoundBank {
public:
    bool load(const std::string& listPath = "audio/sounds.json");

    const std::vector<SoundClip>& clips() const { return clips_; }
    // The clip of a sound or track name, -1 when there is none. Allocates nothing.
    int find(std::string_view name) const;
    // The track a scene plays ("*" in the list for every other scene), -1 for none.
    int musicFor(std::string_view scene) const;

    // Decodes one Ogg Vorbis file (mixed down to mono); false with a reason.
    static bool decode(const std::string& path, SoundClip& out, std::string& error);

private:
    std::vector<SoundClip> clips_;
    std::map<std::string, int, std::less<>> byName_;
    std::map<std::string, int, std::less<>> sceneMusic_;
    int defaultMusic_ = -1;
};

}  // namespace plat
