/*
 * Exercises the static settings API by setting values, reading them back and counting change
 * notices. Most tests go through the UserSettings setters, while those about bad data plant raw
 * entries in PlatformSettings and read them back through the UserSettings getters. Values live in
 * memory until save(), which succeeds here once PlatformSettings has been opened on a path. The
 * stores and the listener list are static and outlast a test, so the fixture resets them on both
 * sides of it.
 */
#include "platform/store/UserSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/store/PlatformSettings.h"
#include "platform/store/Prefs.h"
#include "platform/store/TempDir.h"

namespace {

using plat::PlatformSettings;
using plat::Prefs;
using plat::UserSettings;

// Both stores closed and empty, no listeners, around every test.
class UserSettingsTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    // Runs before the fixture's members are destroyed, so the stores are closed while dir still
    // exists and the counting listener goes while its captured this is valid.
    void TearDown() override { reset(); }
    static void reset() {
        // Listeners go first because they may hold references to locals of a test body that has
        // already returned; the steps below then cannot reach them.
        UserSettings::changed().removeAllListeners();
        Prefs::close();
        PlatformSettings::close();
        PlatformSettings::deleteAll();
    }
    // The returned value is the count at registration, so tests read the changes field after
    // acting. The listener stays registered until reset() removes it.
    int countChanges() {
        UserSettings::changed().addListener([this] { ++changes; });
        return changes;
    }
    int changes = 0;
    test::TempDir dir;
};

TEST_F(UserSettingsTest, DefaultsOnAnEmptyStore) {
    EXPECT_TRUE(UserSettings::musicOn());
    EXPECT_FLOAT_EQ(UserSettings::soundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 0.7f);
    EXPECT_TRUE(UserSettings::vibration());
    EXPECT_TRUE(UserSettings::screenShake());
}

// Both stores open on the same path, yet wiping Prefs must leave the settings alone. Each value
// set here differs from its default, so reading it back after the reopen proves that it came from
// the file.
TEST_F(UserSettingsTest, SurviveANewGameAndARestart) {
    const std::string data = dir.file("data");
    ASSERT_TRUE(Prefs::open(data));
    ASSERT_TRUE(PlatformSettings::open(data));
    UserSettings::setMusicOn(false);
    UserSettings::setSoundVolume(0.25f);
    UserSettings::setMusicVolume(0.5f);
    UserSettings::setVibration(false);
    UserSettings::setScreenShake(false);
    ASSERT_TRUE(UserSettings::save());

    Prefs::deleteAll();  // what NewGame and the HUD do
    ASSERT_TRUE(Prefs::flush());
    Prefs::close();
    PlatformSettings::close();
    EXPECT_TRUE(UserSettings::musicOn()) << "closed: the store is empty again";

    ASSERT_TRUE(Prefs::open(data));
    ASSERT_TRUE(PlatformSettings::open(data));
    EXPECT_FALSE(UserSettings::musicOn());
    EXPECT_FLOAT_EQ(UserSettings::soundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 0.5f);
    EXPECT_FALSE(UserSettings::vibration());
    EXPECT_FALSE(UserSettings::screenShake());
    EXPECT_FALSE(Prefs::hasKey("platform.user.musicOn")) << "kept apart from the game's store";
}

// SetUp leaves the store closed and this test opens nothing, so save() has no file to write and
// must report false without dropping the value.
TEST_F(UserSettingsTest, SaveWithoutAFileSaysSo) {
    UserSettings::setMusicOn(false);
    EXPECT_FALSE(UserSettings::save());
    EXPECT_FALSE(UserSettings::musicOn()) << "still held in memory";
}

// A hand-edited or foreign file: every value outside its range reads as the default.
struct StoredCase {
    // The full key as it stands in PlatformSettings, written directly because the public setters
    // would not store such values.
    const char* key;
    int stored;
};
class UserSettingsStored : public UserSettingsTest, public testing::WithParamInterface<StoredCase> {};

// One key is planted per case and the other settings stay absent, so the same five default checks
// hold whichever key is bad.
TEST_P(UserSettingsStored, OutOfRangeReadsAsDefault) {
    PlatformSettings::setInt(GetParam().key, GetParam().stored);
    EXPECT_TRUE(UserSettings::musicOn());
    EXPECT_FLOAT_EQ(UserSettings::soundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 0.7f);
    EXPECT_TRUE(UserSettings::vibration());
    EXPECT_TRUE(UserSettings::screenShake());
}

INSTANTIATE_TEST_SUITE_P(Values, UserSettingsStored,
                         testing::Values(StoredCase{"platform.user.musicOn", 2},
                                         StoredCase{"platform.user.musicOn", -1},
                                         StoredCase{"platform.user.vibration", 7},
                                         StoredCase{"platform.user.screenShake", 100},
                                         StoredCase{"platform.user.soundVolume", 1001},
                                         StoredCase{"platform.user.soundVolume", -1},
                                         StoredCase{"platform.user.musicVolume", 5000},
                                         StoredCase{"platform.user.musicVolume", std::numeric_limits<int>::min()}));

// Both strings look like usable values: converted, they would give 0.2 and false. Getting 0.7 and
// true shows that an entry of the wrong type is not parsed.
TEST_F(UserSettingsTest, AStringInPlaceOfANumberReadsAsDefault) {
    PlatformSettings::setString("platform.user.musicVolume", "0.2");
    PlatformSettings::setString("platform.user.musicOn", "0");
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 0.7f);
    EXPECT_TRUE(UserSettings::musicOn());
}

TEST_F(UserSettingsTest, VolumesAreClampedAndNaNIsIgnored) {
    UserSettings::setSoundVolume(1.5f);
    EXPECT_FLOAT_EQ(UserSettings::soundVolume(), 1.0f);
    UserSettings::setSoundVolume(-0.2f);
    EXPECT_FLOAT_EQ(UserSettings::soundVolume(), 0.0f);
    // Starting from 0.3 tells an ignored NaN apart from a fall back to the default 0.7 or a clamp
    // to 0 or 1. Infinity, in contrast, is clamped to 1.
    UserSettings::setMusicVolume(0.3f);
    UserSettings::setMusicVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 0.3f);
    UserSettings::setMusicVolume(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 1.0f);
}

TEST_F(UserSettingsTest, ChangedIsRaisedOncePerRealChange) {
    countChanges();
    UserSettings::setMusicOn(true);  // already the default
    UserSettings::setSoundVolume(1.0f);
    UserSettings::setSoundVolume(1.2f);  // clamps to the value it already has
    EXPECT_EQ(changes, 0);

    UserSettings::setMusicOn(false);
    EXPECT_EQ(changes, 1);
    UserSettings::setMusicVolume(0.4f);
    UserSettings::setVibration(false);
    UserSettings::setScreenShake(false);
    UserSettings::setSoundVolume(0.9f);
    // One notice from switching the music off plus one from each of the four setters above makes
    // five.
    EXPECT_EQ(changes, 5);

    bool seenOff = true;
    // Music is off at this point, so the listener reads true only if the new value is stored
    // before the notice is raised.
    UserSettings::changed().addListener([&] { seenOff = UserSettings::musicOn(); });
    UserSettings::setMusicOn(true);
    EXPECT_TRUE(seenOff) << "listeners see the new value";
    EXPECT_EQ(changes, 6);
}

TEST_F(UserSettingsTest, ResetToDefaultsRaisesOnlyWhenSomethingDiffered) {
    countChanges();
    UserSettings::resetToDefaults();
    EXPECT_EQ(changes, 0);
    UserSettings::setMusicVolume(0.1f);
    UserSettings::setScreenShake(false);
    // The two setters above have raised notices of their own; zeroing the count leaves just the
    // reset, which raises one notice although two settings differ.
    changes = 0;
    UserSettings::resetToDefaults();
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(UserSettings::musicVolume(), 0.7f);
    EXPECT_TRUE(UserSettings::screenShake());
}

}  // namespace
