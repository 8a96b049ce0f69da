/*
 * Loads sound lists and checks names, decoded clips, the music chosen for a scene and the messages
 * logged about bad entries. The first test reads the game's real list; the others put a temporary
 * asset folder in place before calling load, which takes no path. Log lines are shared by the
 * whole process, so each test clears them before loading and then searches for fragments with
 * logged.
 */
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/services/Log.h"
#include "support/TempAssets.h"

namespace {

using plat::SoundBank;

// Matches any part of a recent line, so tests need not repeat the full wording.
bool logged(const std::string& part) {
    for (const std::string& line : plat::Log::recent())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The game's own list: every sound and track decodes, and the scenes get their music.
TEST(SoundBank, TheGamesSoundsAllDecode) {
    SoundBank bank;
    plat::Log::clearRecent();
    ASSERT_TRUE(bank.load());
    for (const char* name : {"swing", "hit", "enemy_death", "hero_hurt", "hero_death", "level_up", "card", "tap",
                             "exit_open", "level_passed", "arrow_loose", "arrow_hit", "thunder", "ice",
                             "fire_ground", "poison", "boss1_skill", "boss2_skill", "boss3_skill", "title", "level",
                             "level2", "boss"}) {
        const int i = bank.find(name);
        ASSERT_GE(i, 0) << name;
        // The bounds catch a clip that decoded to nothing or to an absurd length; a failed entry
        // still has an index, so find alone would not reveal it.
        EXPECT_GT(bank.clips()[size_t(i)].seconds(), 0.03f) << name;
        EXPECT_LT(bank.clips()[size_t(i)].seconds(), 30.f) << name;
    }
    EXPECT_EQ(bank.musicFor("Title"), bank.find("title"));
    for (const char* boss : {"Level4", "Level6", "Level8"}) EXPECT_EQ(bank.musicFor(boss), bank.find("boss")) << boss;
    EXPECT_EQ(bank.musicFor("Level1"), bank.find("level"));
    EXPECT_EQ(bank.musicFor("Sandbox"), bank.find("level")) << "every other scene";
    EXPECT_TRUE(bank.clips()[size_t(bank.find("boss"))].loop);
    EXPECT_FALSE(bank.clips()[size_t(bank.find("hit"))].loop);
    EXPECT_FALSE(logged("Sound list"));
}

TEST(SoundBank, BadEntriesAreNamedAndStaySilent) {
    test::TempAssets assets;
    std::filesystem::create_directories(assets.dir() / "audio");
    assets.write("audio/noise.ogg", "not an ogg file");
    // Each sound breaks a different rule: undecodable data, a missing file, a value that is not a
    // string, and a path leaving the asset folder. Level1 names a track that /music does not list.
    assets.write("audio/sounds.json", R"({
        "sounds": { "noise": "audio/noise.ogg", "gone": "audio/gone.ogg", "number": 3,
                    "outside": "../../etc/passwd" },
        "music": { "title": "audio/gone.ogg" },
        "sceneMusic": { "Title": "title", "Level1": "nothing" } })");
    SoundBank bank;
    plat::Log::clearRecent();
    // One bad entry is enough for load to return false, yet the bank stays usable and the checks
    // below query it.
    EXPECT_FALSE(bank.load());
    EXPECT_TRUE(logged("/sounds/noise is not an Ogg Vorbis file"));
    EXPECT_TRUE(logged("/sounds/gone cannot be read"));
    EXPECT_TRUE(logged("/sounds/number must be a file name"));
    EXPECT_TRUE(logged("/sounds/outside must name a file inside the asset folder"));
    EXPECT_TRUE(logged("/sceneMusic/Level1 must name a track of /music"));
    // A listed sound that failed keeps its index with zero frames, whereas a name that was never
    // listed gives -1.
    ASSERT_GE(bank.find("noise"), 0);
    EXPECT_EQ(bank.clips()[size_t(bank.find("noise"))].frames(), 0u) << "known, silent";
    EXPECT_EQ(bank.musicFor("Level1"), -1);
    EXPECT_EQ(bank.find("never listed"), -1);
}

TEST(SoundBank, AMissingOrMalformedListMeansNoSound) {
    test::TempAssets assets;
    SoundBank bank;
    plat::Log::clearRecent();
    EXPECT_FALSE(bank.load());
    EXPECT_TRUE(logged("audio/sounds.json cannot be read"));
    std::filesystem::create_directories(assets.dir() / "audio");
    assets.write("audio/sounds.json", "[1, 2");
    // Reuses the same bank, so a second failed load must also leave it without clips.
    EXPECT_FALSE(bank.load());
    EXPECT_TRUE(logged("is not a JSON object"));
    EXPECT_TRUE(bank.clips().empty());
}

}  // namespace
