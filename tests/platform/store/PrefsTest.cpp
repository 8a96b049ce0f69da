/*
 * Exercises Prefs and PlatformSettings through their static calls; each is one store for the whole
 * process with its own file in the data folder. Values work in memory before open, reach the file
 * by flush or close, and are found again after the next open. The tests also check that erasing
 * one store leaves the other alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"
#include "platform/store/TempDir.h"

namespace {

namespace fs = std::filesystem;
using plat::PlatformSettings;
using plat::Prefs;

// Both process-wide stores start and end every test closed and empty.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        Prefs::close();
        PlatformSettings::close();
    }
    // The temporary folder is a member and is destroyed after this runs, so both files are closed
    // while their folder still exists.
    void TearDown() override {
        Prefs::close();
        PlatformSettings::close();
    }
    test::TempDir dir;
};

TEST_F(PrefsTest, WorksInMemoryBeforeOpen) {
    EXPECT_FALSE(Prefs::isOpen());
    Prefs::setInt("STAGE_LEVEL_a", 2);
    Prefs::setString("Player", R"({"hp":1.0})");
    EXPECT_EQ(Prefs::getInt("STAGE_LEVEL_a", 1), 2);
    EXPECT_EQ(Prefs::getString("Player"), R"({"hp":1.0})");
    EXPECT_TRUE(Prefs::hasKey("Player"));
    EXPECT_FALSE(Prefs::flush()) << "no file: nothing is on disk";
    Prefs::deleteAll();
    EXPECT_EQ(Prefs::getInt("STAGE_LEVEL_a", 1), 1);
}

TEST_F(PrefsTest, OpenCreatesTheFolderAndTheFileAndReopenFindsTheValues) {
    const std::string data = dir.file("data/bladebloom");
    ASSERT_TRUE(Prefs::open(data));
    EXPECT_TRUE(fs::exists(data + "/prefs.db"));
    Prefs::setInt("STAGE_LEVEL_a", 5);
    Prefs::setString("Level2", "sc");
    Prefs::close();  // quitting flushes
    // Memory is empty after closing, so the values found below can only have come from the file.
    EXPECT_FALSE(Prefs::hasKey("STAGE_LEVEL_a"));

    ASSERT_TRUE(Prefs::open(data));
    EXPECT_EQ(Prefs::getInt("STAGE_LEVEL_a", 1), 5);
    EXPECT_EQ(Prefs::getString("Level2"), "sc");
}

TEST_F(PrefsTest, PlatformSettingsSurviveErasingTheGamesStore) {
    const std::string data = dir.file("data");
    ASSERT_TRUE(Prefs::open(data));
    ASSERT_TRUE(PlatformSettings::open(data));
    EXPECT_TRUE(fs::exists(data + "/platform.db"));
    Prefs::setInt("STAGE_LEVEL_a", 3);
    PlatformSettings::setInt("windowWidth", 720);
    PlatformSettings::setInt("fullscreen", 1);
    ASSERT_TRUE(Prefs::flush());
    ASSERT_TRUE(PlatformSettings::flush());

    Prefs::deleteAll();  // a new game
    EXPECT_EQ(PlatformSettings::getInt("windowWidth"), 720);
    EXPECT_FALSE(PlatformSettings::hasKey("STAGE_LEVEL_a")) << "two stores, not one";
    // The erase is written while both files are open in the same folder, so the reopening below
    // would show whether it had touched the platform's values.
    ASSERT_TRUE(Prefs::flush());
    Prefs::close();
    PlatformSettings::close();

    ASSERT_TRUE(Prefs::open(data));
    ASSERT_TRUE(PlatformSettings::open(data));
    EXPECT_FALSE(Prefs::hasKey("STAGE_LEVEL_a"));
    EXPECT_EQ(PlatformSettings::getInt("windowWidth"), 720);
    EXPECT_EQ(PlatformSettings::getInt("fullscreen"), 1);
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeLeavesTheStoreInMemory) {
    const std::string blocker = dir.file("file");
    std::ofstream(blocker) << "a file where the folder should go";
    // A regular file stands where a parent folder is needed. Creating the folder then fails for a
    // user with full rights too, which a test built on permissions could not promise.
    EXPECT_FALSE(Prefs::open(blocker + "/data"));
    EXPECT_FALSE(Prefs::isOpen());
    Prefs::setInt("k", 1);
    EXPECT_EQ(Prefs::getInt("k"), 1);
}

}  // namespace
