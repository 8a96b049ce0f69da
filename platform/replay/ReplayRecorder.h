#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/replay/Replay.h"

namespace plat {

class World;

// Records a run as it is played: each frame's unscaled frame time, screen size and the raw
// input events the input layer received (whoever queued them: the window, the autoplay bot),
// and every half second a checksum of the world, so the replay can prove it stayed on course.
// Taps the world's input from construction to destruction; one frame costs a few bytes
// (docs/REPLAYS.md), amortised into one growing buffer.
class ReplayRecorder : public InputTap {
public:
    // Records from the world's next frame on. `start` is how the run began (seed, first scene,
    // saved game); it must be what the world was set up with. maxBytes 0: no limit; else
    // recording stops (logged once) when the frames would pass it, and what came before
    // stays writable.
    ReplayRecorder(World& world, ReplayStart start, size_t maxBytes = 0);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void beforeFrame(InputState& input, std::vector<InputEvent>& events) override;

    // The complete file of what is recorded so far. Call between frames: the closing record
    // holds the world's checksum as it is now, after the last recorded frame.
    std::vector<uint8_t> fileBytes() const;
    // Writes fileBytes() to path (its folder is created; written aside, then renamed, so a
    // reader never sees half a file). False with the reason in `error`.
    bool write(const std::string& path, std::string& error) const;

    uint32_t frames() const { return frames_; }
    size_t bytes() const { return head_.size() + body_.size(); }
    bool full() const { return full_; }

private:
    World& world_;
    std::vector<uint8_t> head_, body_;
    size_t maxBytes_;
    uint32_t frames_ = 0;
    float lastSeconds_ = 0;
    int lastWidth_, lastHeight_;
    bool full_ = false;
};

}  // namespace plat
