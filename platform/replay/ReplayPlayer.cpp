/*
 * Feeds a recording back as the world's input tap. Each beforeFrame call takes one recorded frame,
 * first checking the world against its checksum if it has one, then handing over its screen size
 * and events. The index next_ ties the methods together: nextSeconds reads the frame it points at
 * without moving it, so the loop must ask for the time before beforeFrame steps past that frame.
 */
#include "platform/replay/ReplayPlayer.h"

#include <cassert>

#include "platform/replay/WorldChecksum.h"
#include "platform/services/Application.h"
#include "platform/store/PreferenceStore.h"
#include "platform/world/World.h"

namespace plat {

ReplayPlayer::ReplayPlayer(World& world, const Replay& replay) : world_(world), replay_(replay) {
    assert(!world.input().tap() && "one input tap at a time");
    world.input().setTap(this);
}

ReplayPlayer::~ReplayPlayer() {
    // Another tap may have been set since, and that one must stay.
    if (world_.input().tap() == this) world_.input().setTap(nullptr);
}

void ReplayPlayer::restorePrefs(PreferenceStore& store, const PreferenceStore::Entries& prefs) {
    // Keys the recording lacks must go too, or the run would start from a different saved game.
    store.deleteAll();
    for (const auto& [key, value] : prefs) {
        if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
        else store.setString(key, std::get<std::string>(value));
    }
}

float ReplayPlayer::nextSeconds() const {
    return next_ < replay_.frames.size() ? replay_.frames[next_].seconds : 0.f;
}

void ReplayPlayer::beforeFrame(InputState& input, std::vector<InputEvent>& events) {
    events.clear();
    if (done()) return;  // frames past the recording (a loop that overran) get no input
    const ReplayFrame& f = replay_.frames[next_];
    // Compared before this frame's input is applied, the same point at which the recorder hashed
    // the world. On a mismatch next_ stays put, so with next_ at 60 the message names frame 61.
    if (f.hasChecksum && worldChecksum(world_) != f.checksum) {
        diverged_ = true;
        divergence_ = "the run differs from the recording at frame " + std::to_string(next_ + 1) + " of " +
                      std::to_string(replay_.frames.size()) +
                      " (the game's data or code is not what recorded it)";
        return;
    }
    input.setScreenSize(f.screenWidth, f.screenHeight);
    Application::setScreenSize(f.screenWidth, f.screenHeight);
    events.insert(events.end(), replay_.events.begin() + f.firstEvent,
                  replay_.events.begin() + f.firstEvent + f.eventCount);
    ++next_;
}

bool ReplayPlayer::finish(std::string& error) {
    // Tested first, since a diverged run also leaves next_ short of the end and would otherwise be
    // reported as merely stopped.
    if (diverged_) {
        error = divergence_;
        return false;
    }
    if (next_ < replay_.frames.size()) {
        error = "the run stopped after " + std::to_string(next_) + " of " + std::to_string(replay_.frames.size()) +
                " frames";
        return false;
    }
    if (worldChecksum(world_) != replay_.finalChecksum) {
        error = "every frame ran, but the final state differs from the recording";
        return false;
    }
    return true;
}

}  // namespace plat
