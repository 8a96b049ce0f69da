// Replay files: what the recorder writes reads back frame for frame, and every file that
// cannot be played exactly is refused with its reason.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/replay/ByteWriter.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/services/Application.h"
#include "platform/store/Prefs.h"
#include "platform/world/World.h"
#include "platform/store/TempDir.h"

namespace {

using plat::InputEvent;
using plat::Key;

// The default version is the running build's own, which parsing accepts; the refusal test passes
// another one. The saved keys cover both an integer and a string, because the file encodes the two
// differently.
plat::ReplayStart startOf(std::string version = plat::Application::version()) {
    plat::ReplayStart s{std::move(version), "test", 42, "Sandbox", 750, 1334, {}};
    s.prefs.insert_or_assign("STAGE", 3);
    s.prefs.insert_or_assign("record", std::string(R"({"hp":80.5})"));
    return s;
}

// 100 frames of a world with no scene: a drag, a second finger's tap, a key, a screen turned on its side and a
// frame time that changes once.
std::vector<uint8_t> recordSmallRun(const plat::ReplayStart& start = startOf()) {
    plat::World world;
    // The world's size agrees with the 750 by 1334 in the start data, so the turn at frame 70 is
    // the first change of size to be recorded.
    world.input().setScreenSize(750, 1334);
    // The recorder must be attached before the first frame. From then on world.frame() is all it
    // needs, with no call of its own per frame.
    plat::ReplayRecorder recorder(world, start);
    for (int i = 0; i < 100; ++i) {
        auto& in = world.input();
        // Input queued before world.frame() belongs to that frame, so index i here is also the
        // index in the parsed frames. The moves run from 4 to 49 and end at (59.5, -4.25).
        if (i == 3) in.queuePointerDown({10.5f, 20.25f});
        if (i > 3 && i < 50) in.queuePointerMove({10.5f + i, 20.25f - i * 0.5f});
        if (i == 50) in.queuePointerUp();
        if (i == 55) in.queueButtonTouchDown({300.5f, 40});
        if (i == 56) in.queueButtonTouchUp({301, 41.75f});
        if (i == 60) {
            in.queueKey(Key::Escape);
            in.queueKey(Key::P);
        }
        if (i == 70) in.setScreenSize(1334, 750);
        world.frame(i < 80 ? 1.f / 60 : 1.f / 30);
    }
    return recorder.fileBytes();
}

// Recomputes the hash over everything but the last eight bytes and stores it there, low byte
// first. Called after a deliberate change, it lets the file pass the hash check so that the test
// reaches the decoder's own checks. The buffer must hold at least eight bytes.
void rehash(std::vector<uint8_t>& bytes) {
    const uint64_t h = plat::replay::fnv1a(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = uint8_t(h >> (8 * i));
}

TEST(ReplayFile, ReadsBackEveryFrameAsRecorded) {
    const std::vector<uint8_t> bytes = recordSmallRun();
    plat::Replay r;
    std::string error;
    ASSERT_TRUE(plat::Replay::parse(bytes, "run", r, error)) << error;
    EXPECT_EQ(r.start.seed, 42u);
    EXPECT_EQ(r.start.scene, "Sandbox");
    EXPECT_EQ(r.start.prefs, startOf().prefs);
    ASSERT_EQ(r.frames.size(), 100u);
    // Exact equality is right here: the file stores the bits of the float, so nothing is rounded
    // on the way.
    EXPECT_EQ(r.frames[0].seconds, 1.f / 60);
    EXPECT_EQ(r.frames[99].seconds, 1.f / 30);
    // Events of all frames lie in one flat list. A frame names its share by firstEvent and
    // eventCount, so firstEvent is only worth following when the count is not zero.
    EXPECT_EQ(r.frames[3].eventCount, 1u);
    EXPECT_EQ(r.events[r.frames[3].firstEvent].kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(r.events[r.frames[3].firstEvent].pos, glm::vec2(10.5f, 20.25f));
    EXPECT_EQ(r.events[r.frames[55].firstEvent].kind, InputEvent::Kind::TouchDown);
    EXPECT_EQ(r.events[r.frames[56].firstEvent].kind, InputEvent::Kind::TouchUp);
    EXPECT_EQ(r.events[r.frames[56].firstEvent].pos, glm::vec2(301, 41.75f));
    const plat::ReplayFrame& keys = r.frames[60];
    // Two keys queued in one frame must both survive, in the order they were queued.
    ASSERT_EQ(keys.eventCount, 2u);
    EXPECT_EQ(r.events[keys.firstEvent].key, Key::Escape);
    EXPECT_EQ(r.events[keys.firstEvent + 1].key, Key::P);
    EXPECT_EQ(r.frames[69].screenWidth, 750);
    EXPECT_EQ(r.frames[70].screenWidth, 1334);
    // The file holds a size only where it changes, but each parsed frame carries the current one,
    // so frame 99 still has the size set at 70.
    EXPECT_EQ(r.frames[99].screenHeight, 750);
    // The counts are unsigned, so their sum is zero only if each of them is.
    EXPECT_EQ(r.frames[0].eventCount + r.frames[2].eventCount + r.frames[99].eventCount, 0u);
    // Checksums are sparse: index 30 has one and the next frame has none.
    EXPECT_TRUE(r.frames[30].hasChecksum);
    EXPECT_FALSE(r.frames[31].hasChecksum);
}

// The layout is fixed byte for byte (docs/REPLAYS.md), whatever the machine's word size or
// byte order: a file recorded in the browser build plays on the desktop and back. The bytes
// below are written out from the layout, not copied from a run.
TEST(ReplayFile, EncodesAKnownRunToTheDocumentedBytes) {
    // 300 does not fit in one varint byte. Each byte holds seven bits, lowest first, with the top
    // bit set while more follow: 300 is 2 * 128 + 44, giving 0x2c | 0x80 = 0xac and then 0x02.
    plat::ReplayStart start{"1.0.0", "test", 300, "Sandbox", 750, 1334, {}};
    start.prefs.insert_or_assign("STAGE", -3);
    start.prefs.insert_or_assign("record", std::string("ab"));
    plat::World world;
    world.input().setScreenSize(750, 1334);
    plat::ReplayRecorder recorder(world, start);
    auto& in = world.input();
    in.queuePointerDown({10.5f, 20.25f});
    world.frame(1.f / 60);
    world.frame(1.f / 60);
    in.queueKey(Key::Escape);
    world.frame(1.f / 60);
    in.setScreenSize(1334, 750);
    in.queueStick({-1, 0.5f});
    // The frame time changes here and stays the same for the next frame, so only this frame writes
    // it.
    world.frame(1.f / 30);
    in.queueButtonTouchDown({300.5f, 40});
    in.queueFocusLost();
    world.frame(1.f / 30);

    // Each frame opens with a flags byte: 1 for a new frame time, 2 for events, 4 for a new screen
    // size, with the fields following in that order. Frame 4 has all three, hence 0x07, and its
    // size comes after the stick although it was set first. Events are a count, then for each a
    // kind byte and the data that kind needs.
    const std::vector<uint8_t> expected = {
        'B', 'B', 'R', 'E', 'P', 'L', 'A', 'Y', 0x01,     // magic, format 1
        0x05, '1', '.', '0', '.', '0', 0x04, 't', 'e', 's', 't',  // version, build
        0xac, 0x02,                                       // seed 300 as a varint
        0x07, 'S', 'a', 'n', 'd', 'b', 'o', 'x',          // first scene
        0xee, 0x05, 0xb6, 0x0a,                           // 750 x 1334
        0x02,                                             // two saved keys, in key order
        0x05, 'S', 'T', 'A', 'G', 'E', 0x00, 0x05,        // int -3, zig-zagged to 5
        0x06, 'r', 'e', 'c', 'o', 'r', 'd', 0x01, 0x02, 'a', 'b',
        // frame 1: new frame time 1/60 (0x3c888889), one pointer down at (10.5, 20.25)
        0x03, 0x89, 0x88, 0x88, 0x3c, 0x01, 0x00, 0x00, 0x00, 0x28, 0x41, 0x00, 0x00, 0xa2, 0x41,
        0x00,                                             // frame 2: nothing new
        0x02, 0x01, 0x03, 0x05,                           // frame 3: the key Escape
        // frame 4: frame time 1/30 (0x3d088889), the stick at (-1, 0.5), the screen 1334 x 750
        0x07, 0x89, 0x88, 0x08, 0x3d, 0x01, 0x09, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x00, 0x3f,
        0xb6, 0x0a, 0xee, 0x05,
        // frame 5: a button touch down at (300.5, 40) and the focus lost
        0x02, 0x02, 0x04, 0x00, 0x40, 0x96, 0x43, 0x00, 0x00, 0x20, 0x42, 0x0a,
        'B', 'B', 'N', 'D', 0x05, 0x00, 0x00, 0x00,       // trailer: five frames
    };
    const std::vector<uint8_t> bytes = recorder.fileBytes();
    // The 16 bytes are two values of eight bytes each. The first, the final checksum, is not
    // compared here; the hash is recomputed below.
    ASSERT_EQ(bytes.size(), expected.size() + 16);  // then the final checksum and the file hash
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(int(bytes[i]), int(expected[i])) << "at byte " << i;
    uint64_t hash = 0;
    for (int i = 0; i < 8; ++i) hash |= uint64_t(bytes[bytes.size() - 8 + i]) << (8 * i);
    EXPECT_EQ(hash, plat::replay::fnv1a(bytes.data(), bytes.size() - 8));
}

TEST(ReplayFile, PlaysTheRecordedInputInsteadOfWhateverElseIsQueued) {
    const std::vector<uint8_t> bytes = recordSmallRun();
    plat::Replay r;
    std::string error;
    ASSERT_TRUE(plat::Replay::parse(bytes, "run", r, error)) << error;
    plat::World world;
    plat::ReplayPlayer player(world, r);
    std::vector<glm::vec2> positions;
    bool escapeSeen = false;
    while (!player.done()) {
        // This is queued on every frame, so a single frame in which live input got through would
        // show up in the positions below.
        world.input().queuePointerDown({999, 999});  // a stray mouse in the replay's window
        // The player supplies the recorded frame time; stepping with any other would not repeat
        // the run.
        world.frame(player.nextSeconds());
        positions.push_back(world.input().pointerPosition());
        escapeSeen |= world.input().keyPressed(Key::Escape);
        // frameCount has already counted the frame just run, so 71 means the frame with index 70,
        // where the screen turned.
        if (world.clock().frameCount == 71) EXPECT_EQ(world.input().screenWidth(), 1334);
    }
    EXPECT_TRUE(player.finish(error)) << error;
    ASSERT_EQ(positions.size(), 100u);
    EXPECT_EQ(positions[3], glm::vec2(10.5f, 20.25f));
    EXPECT_EQ(positions[49], glm::vec2(59.5f, 20.25f - 49 * 0.5f));
    // The recording lifts the pointer at frame 50. Were the stray presses getting through, it
    // would be held at the end.
    EXPECT_FALSE(world.input().pointerHeld());
    EXPECT_TRUE(escapeSeen);
    // 80 frames of 1/60 and 20 of 1/30 add up to two seconds; the tolerance covers the rounding of
    // summed floats.
    EXPECT_NEAR(world.clock().unscaledSeconds, 80 / 60. + 20 / 30., 1e-5);
}

TEST(ReplayFile, ASavedGameThatDiffersFromTheRecordingStopsThePlay) {
    const std::vector<uint8_t> bytes = [] {
        // Saved keys are shared by the whole process. They are cleared before the recording,
        // before the play and at the end, so the save made while recording is not there for the
        // player and nothing reaches other tests.
        plat::Prefs::deleteAll();
        plat::World world;
        plat::ReplayRecorder recorder(world, startOf());
        for (int i = 0; i < 100; ++i) {
            world.frame(1.f / 60);
            if (i == 40) plat::Prefs::setInt("STAGE", 4);  // the game saved here when recorded
        }
        return recorder.fileBytes();
    }();
    plat::Replay r;
    std::string error;
    ASSERT_TRUE(plat::Replay::parse(bytes, "run", r, error)) << error;
    plat::Prefs::deleteAll();
    plat::World world;
    plat::ReplayPlayer player(world, r);
    while (!player.done()) world.frame(player.nextSeconds());
    EXPECT_FALSE(player.finish(error));
    // The save follows the frame with index 40, but a difference can only be noticed at a frame
    // with a checksum. The next one is index 60, which the message counts from one as 61.
    EXPECT_NE(error.find("differs from the recording at frame 61 of 100"), std::string::npos) << error;
    plat::Prefs::deleteAll();
}

struct Refusal {
    const char* why;
    // Changes the recorded bytes in place, which is why the test makes a new recording for each
    // case.
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;  // part of the refusal
};

class RefusedReplay : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedReplay, IsRefusedWithItsReason) {
    const Refusal& c = GetParam();
    std::vector<uint8_t> bytes = recordSmallRun();
    c.damage(bytes);
    plat::Replay r;
    std::string error;
    EXPECT_FALSE(plat::Replay::parse(bytes, "bug.bbreplay", r, error)) << c.why;
    // rfind with position 0 matches only at the very start, so the message has to open with the
    // name given to parse().
    EXPECT_EQ(error.rfind("bug.bbreplay: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.why << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedReplay, testing::Values(
    Refusal{"empty", [](auto& b) { b.clear(); }, "not a Bladebloom replay"},
    Refusal{"some other file", [](auto& b) { b[0] = '{'; }, "not a Bladebloom replay"},
    Refusal{"a later format", [](auto& b) { b[8] = 2; }, "replay format 2; this build reads format 1"},
    Refusal{"cut inside the header", [](auto& b) { b.resize(9); }, "truncated"},
    Refusal{"cut after the header", [](auto& b) { b.resize(80); }, "truncated"},
    Refusal{"last byte lost", [](auto& b) { b.pop_back(); }, "truncated"},
    Refusal{"a frame's byte changed", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "corrupt"},
    Refusal{"the frame count changed", [](auto& b) { b[b.size() - 20] ^= 1; }, "corrupt"},
    Refusal{"a frame's flags unknown, hash made to fit",
            [](auto& b) {
                // The last frame brings nothing new and is therefore a single flags byte, directly
                // in front of the trailer.
                b[b.size() - plat::replay::kTrailerBytes - 1] = 0xff;
                rehash(b);
            },
            "corrupt: frame 100 does not decode"},
    Refusal{"more frames claimed than held, hash made to fit",
            [](auto& b) {
                // The trailer ends with the frame count (4 bytes), checksum (8) and hash (8), so
                // the count starts 20 bytes from the end. Setting its two low bytes turns 100 into
                // 65535.
                b[b.size() - 20] = 0xff;
                b[b.size() - 19] = 0xff;
                rehash(b);
            },
            "corrupt"}));

TEST(ReplayFile, FromAnotherVersionIsRefusedNamingBoth) {
    // The file is intact apart from its version, so the version alone must cause the refusal.
    const std::vector<uint8_t> bytes = recordSmallRun(startOf("0.0.1"));
    plat::Replay r;
    std::string error;
    EXPECT_FALSE(plat::Replay::parse(bytes, "old.bbreplay", r, error));
    EXPECT_NE(error.find("recorded by Bladebloom 0.0.1 (build test); this is " +
                         std::string(plat::Application::version())),
              std::string::npos)
        << error;
}

TEST(ReplayFile, WrittenToDiskLoadsAndAMissingFileIsNamed) {
    test::TempDir dir;
    {
        plat::World world;
        plat::ReplayRecorder recorder(world, startOf());
        world.frame(1.f / 60);
        std::string error;
        ASSERT_TRUE(recorder.write(dir.file("sub/run.bbreplay"), error)) << error;
    }
    // A successful write must leave no .part file beside the replay.
    EXPECT_FALSE(std::filesystem::exists(dir.file("sub/run.bbreplay.part")));
    plat::Replay r;
    std::string error;
    EXPECT_TRUE(plat::Replay::load(dir.file("sub/run.bbreplay"), r, error)) << error;
    EXPECT_EQ(r.frames.size(), 1u);
    EXPECT_FALSE(plat::Replay::load(dir.file("none.bbreplay"), r, error));
    EXPECT_NE(error.find("none.bbreplay: cannot be opened"), std::string::npos) << error;
}

TEST(ReplayRecorder, StopsAtItsLimitAndKeepsWhatCameBefore) {
    plat::World world;
    // The limit of 400 bytes covers the whole file, trailer included. A frame with one pointer
    // event takes about eleven bytes, so 200 of them cannot fit.
    plat::ReplayRecorder recorder(world, startOf(), 400);
    for (int i = 0; i < 200; ++i) {
        world.input().queuePointerMove({float(i), 1});
        world.frame(1.f / 60);
    }
    EXPECT_TRUE(recorder.full());
    EXPECT_LE(recorder.fileBytes().size(), 400u);
    plat::Replay r;
    std::string error;
    // A recording cut short by the limit must still be a complete file, with a trailer that
    // matches the frames kept.
    EXPECT_TRUE(plat::Replay::parse(recorder.fileBytes(), "capped", r, error)) << error;
    EXPECT_EQ(r.frames.size(), recorder.frames());
    EXPECT_GT(recorder.frames(), 10u);
    EXPECT_LT(recorder.frames(), 200u);
}

}  // namespace
