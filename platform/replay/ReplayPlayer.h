#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/replay/Replay.h"

namespace plat {

class PreferenceStore;
class World;

// Plays a replay back through the input layer: before each frame's input is read, the
// events that frame received when it was recorded take the place of whatever else was
// queued (a window's mouse, a bot), and the screen size is the recorded one. The loop asks
// nextSeconds() for each frame's time. At every recorded checksum the world is compared with
// the recording; the first difference ends the replay with a message naming the frame.
//
// Setting the run up as it began (seed, first scene, saved game) is the caller's part, with
// restorePrefs() and the start's fields, before the first frame.
class ReplayPlayer : public InputTap {
public:
    ReplayPlayer(World& world, const Replay& replay);  // `replay` must outlive the player
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Makes `store` hold exactly the recorded saved game.
    static void restorePrefs(PreferenceStore& store, const PreferenceStore::Entries& prefs);

    // True once every frame has run or the run left the recording.
    bool done() const { return next_ >= replay_.frames.size() || diverged_; }
    // Frame time of the frame to run next [seconds].
    float nextSeconds() const;
    uint32_t framesPlayed() const { return next_; }
    uint32_t framesTotal() const { return uint32_t(replay_.frames.size()); }

    void beforeFrame(InputState& input, std::vector<InputEvent>& events) override;

    // After the loop: true when every frame ran and the final state equals the recorded one;
    // else the reason in `error` (stopped early, or where the run differed).
    bool finish(std::string& error);

private:
    World& world_;
    const Replay& replay_;
    uint32_t next_ = 0;
    bool diverged_ = false;
    std::string divergence_;
};

}  // namespace plat
