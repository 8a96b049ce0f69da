/*
 * Exercises the application-wide settings: where data is stored, the quit request, the platform
 * and the screen size. These are static and shared by all tests in the process, so the fixture
 * puts them back after each one. The data path cases point environment variables into a temporary
 * folder, ask for the path and check that the folder was created.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/TempDir.h"
#include "support/Host.h"

namespace {

namespace fs = std::filesystem;
using plat::Application;

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
public:
    void set(const char* name, const char* value) {
        // Only the first change to a name is recorded. A second set on the same name would
        // otherwise save the test's own value and restore that in place of the original.
        if (!saved_.count(name)) {
            // The text behind getenv may change once setenv runs, so it is copied into a string
            // straight away.
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable did not exist before, so the destructor unsets it.
    std::map<std::string, std::optional<std::string>> saved_;
};

class ApplicationTest : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the data path no longer points into the
    // temporary folder when that folder's object goes.
    void TearDown() override {
        Application::setDataPath("");
        Application::clearQuit();
        Application::setScreenSize(540, 960);
        Application::clearPlatform();
    }
    test::TempDir dir;
    // Declared after dir and therefore destroyed first: the variables get their old values back
    // while dir still exists.
    Environment env;
};

struct DataPathCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* override;  // relative to the test folder, or null
    const char*
        xdg;  // XDG_DATA_HOME: relative to the test folder, "rel:" for a relative value, or null
    const char* home;      // HOME, relative to the test folder, or null
    const char* expected;  // relative to the test folder
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const DataPathCase& c, std::ostream* os) {
    *os << c.name;
}

class DataPath : public ApplicationTest, public testing::WithParamInterface<DataPathCase> {};

TEST_P(DataPath, FollowsTheOverrideThenXdgThenHomeAndCreatesIt) {
    const auto c = GetParam();
    auto under = [&](const char* p) { return dir.file(p); };
    // The marker's four characters are skipped, so "rel:relative/xdg" sets the variable to
    // "relative/xdg", a path that does not start at the root.
    if (c.xdg && std::string_view(c.xdg).rfind("rel:", 0) == 0)
        env.set("XDG_DATA_HOME", c.xdg + 4);
    else
        env.set("XDG_DATA_HOME", c.xdg ? under(c.xdg).c_str() : nullptr);
    // The temporary string lives until the call returns, and setenv makes its own copy of the
    // value.
    env.set("HOME", c.home ? under(c.home).c_str() : nullptr);
    if (c.override) Application::setDataPath(under(c.override));

    const std::string path = Application::dataPath();
    EXPECT_EQ(path, under(c.expected));
    EXPECT_TRUE(fs::is_directory(path));
}

// Each case leaves the lower-ranked sources set, so the result shows which one wins: with
// override, xdg and home all given, "custom/dir" must come back. The override is used as it
// stands, while the other two get a subfolder appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataPath,
    testing::Values(DataPathCase{"Override", "custom/dir", "xdg", "home", "custom/dir"},
                    DataPathCase{"Xdg", nullptr, "xdg", "home", "xdg/bladebloom"},
                    DataPathCase{"Home", nullptr, nullptr, "home", "home/.local/share/bladebloom"},
                    DataPathCase{"RelativeXdgIsIgnored", nullptr, "rel:relative/xdg", "home",
                                 "home/.local/share/bladebloom"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, RemovingTheOverrideGoesBackToTheDefault) {
    env.set("XDG_DATA_HOME", dir.file("xdg").c_str());
    Application::setDataPath(dir.file("custom"));
    EXPECT_EQ(Application::dataPath(), dir.file("custom"));
    // An empty path means "no override", so the lookup falls through to XDG_DATA_HOME again.
    Application::setDataPath("");
    EXPECT_EQ(Application::dataPath(), dir.file("xdg/bladebloom"));
}

TEST_F(ApplicationTest, ADataPathThatCannotBeCreatedIsLoggedOnce) {
    // A regular file in the parent's place makes creating the folder fail whatever the user's
    // permissions. The temporary stream closes at the end of the statement, so the file is there
    // before the path is set.
    std::ofstream(dir.file("blocker")) << "a file, not a folder";
    Application::setDataPath(dir.file("blocker/data"));
    plat::Log::clearRecent();
    Application::dataPath();
    Application::dataPath();
    int lines = 0;
    for (const auto& line : plat::Log::recent())
        lines += line.find(dir.file("blocker/data")) != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(ApplicationTest, QuitIsARequestThatStaysUntilCleared) {
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    // Requests do not add up: a single clearQuit below undoes both calls.
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::clearQuit();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, NamesAndScreen) {
    EXPECT_STREQ(Application::productName(), "Bladebloom");
    EXPECT_EQ(Application::platformName(), test::builtPlatformName());
    Application::setPlatform(plat::PlatformKind::Ios);
    EXPECT_EQ(Application::platform(), plat::PlatformKind::Ios);
    EXPECT_EQ(Application::platformName(), "ios");
    Application::clearPlatform();
    EXPECT_EQ(Application::platformName(), test::builtPlatformName());

    // Relies on 540 by 960 being the size at the start, which TearDown also restores, so the order
    // of tests does not matter.
    EXPECT_EQ(Application::screenWidth(), 540);
    EXPECT_EQ(Application::screenHeight(), 960);
    Application::setScreenSize(750, 1334);
    EXPECT_EQ(Application::screenWidth(), 750);
    EXPECT_EQ(Application::screenHeight(), 1334);
}

}  // namespace
