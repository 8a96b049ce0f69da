/*
 * Turns a run into a compact byte stream, written as the world's input tap. The encoded start sits
 * in head_, and beforeFrame appends one record per frame to body_, storing frame time and screen
 * size only when they differ from the last stored ones. fileBytes joins both and adds a closing
 * record without changing the recorder, so a recording can be saved and then go on; write puts
 * that on disk.
 */
#include "platform/replay/ReplayRecorder.h"

#include <cassert>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/replay/ByteWriter.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/replay/WorldChecksum.h"
#include "platform/services/Log.h"
#include "platform/world/World.h"

namespace plat {
namespace {

// Room for about five minutes of window play before the buffer first grows.
constexpr size_t kInitialBody = 256 * 1024;
// A frame record is at most this long plus its events.
constexpr size_t kFrameOverhead = 1 + 4 + 10 + 10 + 10 + 8;

// Compares bits, not values: with == a change from 0 to -0 would go unrecorded, and a NaN would
// count as new on every frame.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The last screen size begins as the start's, so the first frame carries a size only if the screen
// has changed since then.
ReplayRecorder::ReplayRecorder(World& world, ReplayStart start, size_t maxBytes)
    : world_(world), head_(Replay::encodeStart(start)), maxBytes_(maxBytes),
      lastWidth_(start.screenWidth), lastHeight_(start.screenHeight) {
    assert(!world.input().tap() && "one input tap at a time");
    body_.reserve(maxBytes && maxBytes < kInitialBody ? maxBytes : kInitialBody);
    world.input().setTap(this);
}

ReplayRecorder::~ReplayRecorder() {
    if (world_.input().tap() == this) world_.input().setTap(nullptr);
}

void ReplayRecorder::beforeFrame(InputState& input, std::vector<InputEvent>& events) {
    if (full_) return;
    // An upper bound, taken before anything is written so that a record is never cut in half. An
    // event takes at most 9 bytes, its kind and two floats; three events give 43 + 27 = 70.
    // Recording can therefore stop a little below the limit.
    const size_t need = kFrameOverhead + events.size() * 9;
    if (maxBytes_ && head_.size() + body_.size() + need + replay::kTrailerBytes > maxBytes_) {
        full_ = true;
        Log::warn("replay: the recording reached its limit of " + std::to_string(maxBytes_) +
                  " bytes after " + std::to_string(frames_) + " frames; later frames are not kept");
        return;
    }
    ByteWriter w(body_);
    // The flags are known only once the fields are written, so a zero holds their place. It is
    // kept as an index because body_ may move in memory as it grows.
    const size_t flagsAt = body_.size();
    w.u8(0);
    uint8_t flags = 0;
    // The world has already capped the frame time, so the replay passes the same value again.
    const float seconds = world_.clock().unscaledFrameSeconds;
    // The first frame must store its time, as lastSeconds_ holds no recorded value yet.
    if (frames_ == 0 || !sameBits(seconds, lastSeconds_)) {
        flags |= replay::kNewSeconds;
        w.f32(seconds);
        lastSeconds_ = seconds;
    }
    // The fields follow in a fixed order: time, events, screen size, checksum. An absent one takes
    // no bytes, so the flags alone tell a reader what comes next.
    if (!events.empty()) {
        flags |= replay::kEvents;
        w.varint(events.size());
        for (const InputEvent& e : events) {
            w.u8(uint8_t(e.kind));
            switch (e.kind) {
                case InputEvent::Kind::PointerDown:
                case InputEvent::Kind::PointerMove:
                case InputEvent::Kind::PointerUp:
                case InputEvent::Kind::TouchDown:
                case InputEvent::Kind::TouchMove:
                case InputEvent::Kind::TouchUp:
                case InputEvent::Kind::Stick:
                    w.f32(e.pos.x);
                    w.f32(e.pos.y);
                    break;
                case InputEvent::Kind::Key:
                case InputEvent::Kind::KeyDown:
                case InputEvent::Kind::KeyUp: w.u8(uint8_t(e.key)); break;
                case InputEvent::Kind::FocusLost: break;
            }
        }
    }
    if (input.screenWidth() != lastWidth_ || input.screenHeight() != lastHeight_) {
        flags |= replay::kNewScreen;
        w.varint(uint64_t(input.screenWidth()));
        w.varint(uint64_t(input.screenHeight()));
        lastWidth_ = input.screenWidth();
        lastHeight_ = input.screenHeight();
    }
    // Frame 0 is skipped, as nothing has run yet. The hash shows the world before this frame's
    // input acts on it.
    if (frames_ > 0 && frames_ % replay::kChecksumEvery == 0) {
        flags |= replay::kChecksum;
        w.u64(worldChecksum(world_));
    }
    body_[flagsAt] = flags;
    ++frames_;
}

std::vector<uint8_t> ReplayRecorder::fileBytes() const {
    std::vector<uint8_t> out;
    out.reserve(bytes() + replay::kTrailerBytes);
    out.insert(out.end(), head_.begin(), head_.end());
    out.insert(out.end(), body_.begin(), body_.end());
    ByteWriter w(out);
    w.bytes(replay::kTrailerMagic, sizeof replay::kTrailerMagic);
    w.u32(frames_);
    w.u64(worldChecksum(world_));
    // The hash is worked out before it is appended, so it covers the head, the body and the
    // closing record up to this point, but not itself.
    w.u64(replay::fnv1a(out.data(), out.size()));
    return out;
}

bool ReplayRecorder::write(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> out = fileBytes();
    std::error_code ec;
    const fs::path target(path);
    // The error code is not looked at here: if the folder could not be made, opening the file
    // below fails and reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path aside = target.string() + ".part";
    {
        std::ofstream f(aside, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        // Closing flushes what is still buffered, so a full disk may show only now; the stream is
        // tested after it.
        f.close();
        if (!f) {
            error = "cannot write " + aside.string() + " (is the folder writable and the disk not full?)";
            fs::remove(aside, ec);
            return false;
        }
    }
    fs::rename(aside, target, ec);
    if (ec) {
        error = "cannot rename " + aside.string() + " to " + path + " (" + ec.message() + ")";
        fs::remove(aside, ec);
        return false;
    }
    return true;
}

}  // namespace plat
