// The autoplay bot's run through Level1 and Level2, recorded and played back: the replay
// must end exactly where the recording did.
#include <gtest/gtest.h>

#include "bot/AutoplayBot.h"
#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "platform/app/HeadlessLoop.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/scene/SceneLoading.h"
#include "platform/services/Application.h"
#include "platform/services/Random.h"
#include "platform/store/Prefs.h"
#include "platform/store/RecordJson.h"
#include "platform/world/World.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

// Recording stores this size in the replay's start block, and playback takes the input size from
// there, so both runs map the pointer alike.
constexpr int kWidth = 750, kHeight = 1334;

// What a player would call the outcome of a run.
struct EndState {
    std::string scene;
    uint64_t frames = 0;
    int stage = 0;
    std::string heroRecord;  // the live hero's record in its saved form
    plat::PreferenceStore::Entries saved;

    // Compares every member, so a field added here joins the round-trip check by itself; the
    // printer below has to be extended by hand.
    bool operator==(const EndState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EndState& s) {
    return out << s.scene << " after " << s.frames << " frames, stage " << s.stage << ", hero " << s.heroRecord
               << ", " << s.saved.size() << " saved keys";
}

// Reads the stage, the hero and the preferences through process-wide access, so call it while the
// world that was played is still alive. heroRecord stays empty when no hero is registered or the
// hero has no working record yet.
EndState endState(plat::World& world) {
    EndState s;
    s.scene = world.scenes().activeName();
    s.frames = world.clock().frameCount;
    s.stage = GameManager::GetCurStageLevel();
    if (JoyStickDemoCharacterController* hero = JoyStickDemoCharacterController::Registered()) {
        if (CharacterState* state = hero->state.get(); state && state->characterStateSo)
            s.heroRecord = plat::RecordJson::write(state->characterStateSo->jsonFields()).json;
    }
    s.saved = plat::Prefs::store().entries();
    return s;
}

// Preferences, the random generator and the quit flag outlive a World, so a second run in the same
// process would otherwise start from what the first one left behind. Call it before building the
// world.
void freshProcessState(uint32_t seed) {
    plat::Prefs::deleteAll();
    plat::Random::seed(seed);
    plat::Application::clearQuit();
    plat::Application::setScreenSize(kWidth, kHeight);
}

struct Recorded {
    std::vector<uint8_t> file;
    EndState end;
};

// The bot from Level1 until it has played a second of Level3, recorded.
Recorded recordBotRun() {
    // The seed here and the one written into the start block below must be the same number,
    // because playback seeds from the block.
    freshProcessState(7);
    plat::World world;
    world.input().setScreenSize(kWidth, kHeight);
    // Taken before the scene loads, so the stored preferences are those the run began with and not
    // ones saved during play.
    const plat::ReplayStart start{plat::Application::version(), plat::Application::build(), 7, "Level1",
                                  kWidth, kHeight, plat::Prefs::store().entries()};
    std::string error;
    EXPECT_TRUE(world.scenes().loadNow(start.scene, &error)) << error;
    plat::ReplayRecorder recorder(world, start);
    AutoplayBot bot(world);
    plat::AppOptions o;
    o.headless = true;
    // An upper bound for a bot that gets stuck: at 60 frames a second it is about 333 seconds. A
    // run cut off here has not reached Level3, and the first test reports that.
    o.frames = 20000;
    int inLevel3 = 0;
    plat::runHeadless(world, o, [&bot, &inLevel3](plat::World& w) {
        bot.step();
        // Adds 1 for each frame on which Level3 is active and goes on while the sum is below 60,
        // so the 60th such frame ends the run.
        return (inLevel3 += w.scenes().activeName() == "Level3") < 60;
    });
    return {recorder.fileBytes(), endState(world)};
}

struct Played {
    bool asRecorded = false;
    std::string error;
    EndState end;
};

// Plays `replay` back as `bladebloom --headless --replay` does.
Played play(const plat::Replay& replay) {
    freshProcessState(replay.start.seed);
    // Must follow freshProcessState, which deletes all preferences and would wipe the restored
    // ones.
    plat::ReplayPlayer::restorePrefs(plat::Prefs::store(), replay.start.prefs);
    plat::World world;
    world.input().setScreenSize(replay.start.screenWidth, replay.start.screenHeight);
    std::string error;
    EXPECT_TRUE(world.scenes().loadNow(replay.start.scene, &error)) << error;
    plat::ReplayPlayer player(world, replay);
    plat::AppOptions o;
    o.headless = true;
    // No bot and no callback here: the player supplies the recorded input and takes part in the
    // loop.
    plat::runHeadless(world, o, {}, &player);
    Played p;
    p.asRecorded = player.finish(p.error);
    p.end = endState(world);
    return p;
}

// The bot's run is long, so it is made once for the suite and the tests read it without changing
// it. Each test parses its own Replay from the bytes, which leaves the last one free to shift its
// events.
class ReplayRoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() { recorded_ = new Recorded(recordBotRun()); }
    static void TearDownTestSuite() {
        delete recorded_;
        plat::Prefs::deleteAll();
    }
    static Recorded* recorded_;
};
Recorded* ReplayRoundTrip::recorded_ = nullptr;

TEST_F(ReplayRoundTrip, TheBotsTwoLevelRunEndsIdenticallyWhenReplayed) {
    const Recorded& rec = *recorded_;
    ASSERT_EQ(rec.end.scene, "Level3") << "the bot did not clear Level1 and Level2: " << rec.end;
    ASSERT_FALSE(rec.end.heroRecord.empty());
    EXPECT_EQ(rec.end.stage, 3);

    plat::Replay replay;
    std::string error;
    ASSERT_TRUE(plat::Replay::parse(rec.file, "bot run", replay, error)) << error;
    // The recorder is attached before the first frame, so one recorded frame per world frame is
    // expected.
    EXPECT_EQ(replay.frames.size(), rec.end.frames);
    const Played p = play(replay);
    EXPECT_TRUE(p.asRecorded) << p.error;
    EXPECT_EQ(p.end, rec.end);
}

TEST_F(ReplayRoundTrip, AMinuteOfPlayIsWellUnderAHundredKilobytes) {
    // 3600 frames are a minute at 60 frames a second. A run of 7200 frames counts as 2 minutes,
    // and its file must then stay under 100 KiB.
    const double minutes = recorded_->end.frames / 3600.0;
    EXPECT_LT(recorded_->file.size() / minutes, 50 * 1024.0) << recorded_->file.size() << " bytes for "
                                                               << minutes << " minutes";
}

TEST_F(ReplayRoundTrip, ARunThatLeavesTheRecordingStopsAndSaysWhere) {
    plat::Replay replay;
    std::string error;
    ASSERT_TRUE(plat::Replay::parse(recorded_->file, "bot run", replay, error)) << error;
    // The finger a little to the right all run long: the hero walks elsewhere.
    for (plat::InputEvent& e : replay.events) e.pos.x += 40;
    const Played p = play(replay);
    EXPECT_FALSE(p.asRecorded);
    EXPECT_NE(p.error.find("differs from the recording at frame"), std::string::npos) << p.error;
    EXPECT_LT(p.end.frames, recorded_->end.frames) << "it stopped at the first checksum that differed";
}

}  // namespace
