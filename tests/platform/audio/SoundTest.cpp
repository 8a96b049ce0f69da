#include "platform/audio/Sound.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using plat::Sound;

// Sound on SDL's dummy driver: a real device thread that mixes into nothing.
class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!Sound::start()) GTEST_SKIP() << "no dummy audio driver in this SDL";
    }
    void TearDown() override {
        Sound::stop();
        SDL_setenv("SDL_AUDIODRIVER", "", 1);
    }
};

TEST(SoundSilent, NothingIsSentBeforeStart) {
    Sound::stop();
    const long sent = Sound::sentCount();
    Sound::play("hit");
    Sound::playAt("hit", {0, 0, 0});
    Sound::endFrame("Level1");
    EXPECT_EQ(Sound::sentCount(), sent);
    EXPECT_FALSE(Sound::running());
    EXPECT_EQ(Sound::outputRate(), 0);
}

// The decoded sounds (3.5 MB) are held only while an output plays them.
TEST(SoundSilent, OnlyAPlayingOutputHoldsTheSounds) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-output", 1);
    EXPECT_FALSE(Sound::start());
    EXPECT_FALSE(Sound::running());
    EXPECT_EQ(Sound::samplesHeld(), 0u);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (Sound::start()) {
        EXPECT_GT(Sound::samplesHeld(), 44100u);  // the title music alone is seconds long
        Sound::stop();
        EXPECT_EQ(Sound::samplesHeld(), 0u);
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
}

TEST_F(SoundTest, OneFrameSendsABoundedNumberOfOneSound) {
    const long sent = Sound::sentCount(), dropped = Sound::droppedCount();
    for (int i = 0; i < 20; ++i) Sound::play("hit", 0.05f * float(i + 1));
    Sound::endFrame("Level1");
    EXPECT_EQ(Sound::sentCount() - sent, Sound::kMaxSamePerFrame);
    EXPECT_EQ(Sound::droppedCount() - dropped, 20 - Sound::kMaxSamePerFrame);
    Sound::endFrame("Level1");  // the requests were used up
    EXPECT_EQ(Sound::sentCount() - sent, Sound::kMaxSamePerFrame);
}

TEST_F(SoundTest, OneFrameSendsABoundedNumberOfAllSounds) {
    const long sent = Sound::sentCount();
    for (const char* name : {"hit", "swing", "ice", "thunder", "poison", "card", "tap", "arrow_hit", "arrow_loose",
                             "level_up", "fire_ground", "enemy_death"})
        Sound::play(name);
    Sound::play("no such sound");
    Sound::play("hit", 0);  // silent: not even a request
    Sound::endFrame("Level1");
    EXPECT_EQ(Sound::sentCount() - sent, Sound::kMaxPerFrame);
}

TEST_F(SoundTest, MoreRequestsThanSlotsKeepTheLoudest) {
    // 40 requests of distinct loudness over two sounds: the frame keeps its 32 loudest and
    // sends three of each sound.
    const long sent = Sound::sentCount(), dropped = Sound::droppedCount();
    const char* names[] = {"hit", "swing"};
    for (int i = 0; i < 40; ++i) Sound::play(names[i % 2], 0.02f * float(i + 1));
    Sound::endFrame("Level1");
    EXPECT_EQ(Sound::sentCount() - sent, 2 * Sound::kMaxSamePerFrame);
    EXPECT_EQ(Sound::droppedCount() - dropped, 40 - 2 * Sound::kMaxSamePerFrame);
}

TEST_F(SoundTest, TheDeviceMixesWithoutTheFrameWaiting) {
    EXPECT_GT(Sound::outputRate(), 0);
    const int64_t before = Sound::framesMixed();
    Sound::endFrame("Title");  // starts the title music
    SDL_Delay(100);
    EXPECT_GT(Sound::framesMixed(), before);
}

}  // namespace
