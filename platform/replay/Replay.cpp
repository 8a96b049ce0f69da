/*
 * Reads a recorded run from bytes into a Replay and writes the header that such a recording begins
 * with. load() fetches the file and hands it to parse(), which checks the magic, format, trailer
 * and hash before it decodes the start record and then the frames. The decode helpers share one
 * reader that moves forward only, so the order of their reads is the file layout. encodeStart()
 * must write its fields in the order decodeStart() reads them.
 */
#include "platform/replay/Replay.h"

#include <fstream>
#include <iterator>

#include "platform/replay/ByteReader.h"
#include "platform/replay/ByteWriter.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/services/Application.h"

namespace plat {
namespace {

constexpr size_t kMaxScreen = 16384;
// One frame holds what a person or the bot can do in a frame; far more is a corrupt count.
constexpr uint64_t kMaxEventsPerFrame = 4096;

// Each kind is matched against a known case before the cast, so an unknown byte is refused instead
// of becoming an invalid enum value. Events without a key keep Key::Count.
bool decodeEvent(ByteReader& r, InputEvent& e) {
    uint8_t kind = 0;
    if (!r.u8(kind)) return false;
    e = {};
    e.key = Key::Count;
    switch (kind) {
        case uint8_t(InputEvent::Kind::PointerDown):
        case uint8_t(InputEvent::Kind::PointerMove):
        case uint8_t(InputEvent::Kind::PointerUp):
        case uint8_t(InputEvent::Kind::TouchDown):
        case uint8_t(InputEvent::Kind::TouchMove):
        case uint8_t(InputEvent::Kind::TouchUp):
            e.kind = InputEvent::Kind(kind);
            return r.f32(e.pos.x) && r.f32(e.pos.y);
        case uint8_t(InputEvent::Kind::Stick):
            e.kind = InputEvent::Kind::Stick;
            return r.f32(e.pos.x) && r.f32(e.pos.y);
        case uint8_t(InputEvent::Kind::Key):
        case uint8_t(InputEvent::Kind::KeyDown):
        case uint8_t(InputEvent::Kind::KeyUp): {
            uint8_t key = 0;
            if (!r.u8(key) || key >= uint8_t(Key::Count)) return false;
            e.kind = InputEvent::Kind(kind);
            e.key = Key(key);
            return true;
        }
        case uint8_t(InputEvent::Kind::FocusLost):
            e.kind = InputEvent::Kind::FocusLost;
            return true;
        default: return false;
    }
}

bool decodeStart(ByteReader& r, ReplayStart& s) {
    uint64_t seed = 0, w = 0, h = 0, count = 0;
    if (!r.str(s.version) || !r.str(s.build) || !r.varint(seed) || !r.str(s.scene) || !r.varint(w) ||
        !r.varint(h) || !r.varint(count))
        return false;
    if (seed > UINT32_MAX || w == 0 || h == 0 || w > kMaxScreen || h > kMaxScreen) return false;
    s.seed = uint32_t(seed);
    s.screenWidth = int(w);
    s.screenHeight = int(h);
    // The count needs no limit of its own: every entry consumes bytes, so a false count fails when
    // the reader runs out.
    for (uint64_t i = 0; i < count; ++i) {
        std::string key;
        uint8_t type = 0;
        if (!r.str(key) || !r.u8(type)) return false;
        if (type == 0) {
            int64_t v = 0;
            if (!r.signedVarint(v) || v < INT32_MIN || v > INT32_MAX) return false;
            // A repeated key keeps its last value.
            s.prefs.insert_or_assign(key, int(v));
        } else if (type == 1) {
            std::string v;
            // Saved text may be up to 16 MiB, far above the reader's default limit of 4096 bytes.
            if (!r.str(v, size_t(1) << 24)) return false;
            s.prefs.insert_or_assign(key, std::move(v));
        } else {
            return false;
        }
    }
    return true;
}

// The caller fills f with the previous frame's time and screen size, so a field whose flag is
// clear keeps that value. The optional fields follow in the order tested here.
bool decodeFrame(ByteReader& r, Replay& out, ReplayFrame& f) {
    uint8_t flags = 0;
    // An unknown flag could mean extra data this reader cannot skip, so the frame is refused.
    if (!r.u8(flags) || (flags & ~replay::kAllFlags)) return false;
    if (flags & replay::kNewSeconds) {
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!r.f32(f.seconds) || !(f.seconds >= 0 && f.seconds <= 1)) return false;
    }
    if (flags & replay::kEvents) {
        uint64_t n = 0;
        // A frame without events leaves the flag clear, so a count of zero here is malformed.
        if (!r.varint(n) || n == 0 || n > kMaxEventsPerFrame) return false;
        f.firstEvent = uint32_t(out.events.size());
        f.eventCount = uint32_t(n);
        for (uint64_t i = 0; i < n; ++i) {
            InputEvent e;
            if (!decodeEvent(r, e)) return false;
            out.events.push_back(e);
        }
    } else {
        // An empty slice still points at the current end of the events, keeping firstEvent in
        // range and in order.
        f.firstEvent = uint32_t(out.events.size());
        f.eventCount = 0;
    }
    if (flags & replay::kNewScreen) {
        uint64_t w = 0, h = 0;
        if (!r.varint(w) || !r.varint(h) || w == 0 || h == 0 || w > kMaxScreen || h > kMaxScreen) return false;
        f.screenWidth = int(w);
        f.screenHeight = int(h);
    }
    f.hasChecksum = (flags & replay::kChecksum) != 0;
    if (f.hasChecksum && !r.u64(f.checksum)) return false;
    return true;
}

}  // namespace

bool Replay::load(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened (check the path)";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return parse(bytes, path, out, error);
}

// The format is checked before the trailer and hash, so a file in another format is reported as
// that and not as damaged.
bool Replay::parse(const std::vector<uint8_t>& bytes, const std::string& name, Replay& out, std::string& error) {
    out = Replay{};
    auto refuse = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    // The size test comes first, because comparing the magic would otherwise read past a short
    // buffer.
    if (bytes.size() < sizeof replay::kMagic ||
        !std::equal(std::begin(replay::kMagic), std::end(replay::kMagic), bytes.begin()))
        return refuse("not a Bladebloom replay (it does not start with BBREPLAY)");
    ByteReader head(bytes.data() + sizeof replay::kMagic, bytes.size() - sizeof replay::kMagic);
    uint64_t format = 0;
    if (!head.varint(format)) return refuse("truncated: it ends inside its header");
    if (format != replay::kFormat)
        return refuse("replay format " + std::to_string(format) + "; this build reads format " +
                      std::to_string(replay::kFormat) + " only");

    // The trailer is written last: a recording cut short has none, a damaged one fails the hash.
    const size_t headEnd = sizeof replay::kMagic + head.offset();
    if (bytes.size() < headEnd + replay::kTrailerBytes ||
        !std::equal(std::begin(replay::kTrailerMagic), std::end(replay::kTrailerMagic),
                    bytes.end() - replay::kTrailerBytes))
        return refuse("truncated: the closing record is missing (" + std::to_string(bytes.size()) +
                      " bytes; the recording was cut off or the copy is incomplete)");
    const size_t trailerAt = bytes.size() - replay::kTrailerBytes;
    // Skips the 4 magic bytes. The 20 left are exactly the 4 + 8 + 8 read below, so these reads
    // cannot run short.
    ByteReader tail(bytes.data() + trailerAt + 4, replay::kTrailerBytes - 4);
    uint32_t frameCount = 0;
    uint64_t fileHash = 0;
    tail.u32(frameCount);
    tail.u64(out.finalChecksum);
    tail.u64(fileHash);
    // The hash is the file's last 8 bytes and covers everything before it, including the frame
    // count and final checksum.
    if (replay::fnv1a(bytes.data(), bytes.size() - 8) != fileHash)
        return refuse("corrupt: its contents do not match its checksum (the file was changed or damaged)");

    // Ends at the trailer, so a bad frame record cannot consume trailer bytes as its own.
    ByteReader r(bytes.data() + headEnd, trailerAt - headEnd);
    if (!decodeStart(r, out.start)) return refuse("corrupt: its header does not decode");
    if (out.start.version != Application::version())
        return refuse("recorded by Bladebloom " + out.start.version + " (build " + out.start.build +
                      "); this is " + Application::version() + " (build " + Application::build() +
                      "): a replay plays only on the version that recorded it");
    // Frame records cost at least one byte each: a count beyond the bytes left is corrupt.
    if (frameCount > trailerAt - headEnd) return refuse("corrupt: it claims more frames than it holds");
    // The count is already bounded by the file's size, so a corrupt one cannot ask for a huge
    // allocation.
    out.frames.reserve(frameCount);
    float seconds = 0;
    int w = out.start.screenWidth, h = out.start.screenHeight;
    for (uint32_t i = 0; i < frameCount; ++i) {
        ReplayFrame f;
        f.seconds = seconds;
        f.screenWidth = w;
        f.screenHeight = h;
        if (!decodeFrame(r, out, f)) return refuse("corrupt: frame " + std::to_string(i + 1) + " does not decode");
        // Carried to the next frame: if frame 1 stores 0.016 and frame 2 has no new time, frame 2
        // also gets 0.016.
        seconds = f.seconds;
        w = f.screenWidth;
        h = f.screenHeight;
        out.frames.push_back(f);
    }
    // Records that decode but do not fill the space exactly mean the frame count and the data
    // disagree.
    if (!r.atEnd()) return refuse("corrupt: bytes left over after the last frame");
    return true;
}

std::vector<uint8_t> Replay::encodeStart(const ReplayStart& s) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.bytes(replay::kMagic, sizeof replay::kMagic);
    w.varint(replay::kFormat);
    w.str(s.version);
    w.str(s.build);
    w.varint(s.seed);
    w.str(s.scene);
    // A negative size would become a huge varint, which decodeStart() refuses as above its screen
    // limit.
    w.varint(uint64_t(s.screenWidth));
    w.varint(uint64_t(s.screenHeight));
    w.varint(s.prefs.size());
    for (const auto& [key, value] : s.prefs) {
        w.str(key);
        // The type byte tells decodeStart() how to read the value: 0 for an integer, 1 for text.
        if (const int* i = std::get_if<int>(&value)) {
            w.u8(0);
            w.signedVarint(*i);
        } else {
            w.u8(1);
            w.str(std::get<std::string>(value));
        }
    }
    return bytes;
}

}  // namespace plat
