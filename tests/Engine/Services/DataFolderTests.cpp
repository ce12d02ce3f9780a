/*
 * Checks which folder DataFolder chooses for saved data: an override first, then an absolute
 * XDG_DATA_HOME, then .local/share under HOME. Both the environment and the override belong to the
 * whole process, so ScopedEnvironment puts variables back and the fixture clears the override
 * after each test. Resolve is checked for its answer alone, Path also for creating the folder.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "Engine/Services/DataFolder.h"
#include "ServicesTestSupport.h"

namespace {

using Engine::DataFolder;

// Sets or unsets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : _name(name) {
        // The old value is copied into a string before the change, since setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* _name;
    std::optional<std::string> _old;
};

class DataFolderTest : public testing::Test {
protected:
    void TearDown() override { DataFolder::SetOverride({}); }
    ServicesTest::LogRecorder _log;
};

TEST_F(DataFolderTest, ResolvesFromOverrideThenXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::string overrideFolder;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg", "/srv/data", "", "/srv/data/tarnfield"},
        {"no xdg", std::nullopt, "", "/home/player/.local/share/tarnfield"},
        {"empty xdg", "", "", "/home/player/.local/share/tarnfield"},
        {"relative xdg is ignored", "data", "", "/home/player/.local/share/tarnfield"},
        {"override wins", "/srv/data", "/opt/saves", "/opt/saves"},
    };
    ScopedEnvironment home("HOME", "/home/player");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each pass and destroyed at its end, so no case sees the previous one's
        // variable.
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        DataFolder::SetOverride(c.overrideFolder);
        EXPECT_EQ(DataFolder::Resolve(), std::filesystem::path(c.expected));
    }
}

TEST_F(DataFolderTest, PathCreatesTheFolder) {
    ServicesTest::TempFolder temp;
    // Neither nested nor share exists yet, so Path has to create the parents too.
    ScopedEnvironment xdg("XDG_DATA_HOME", (temp.Path() / "nested" / "share").string());
    std::filesystem::path folder = DataFolder::Path();
    EXPECT_EQ(folder, temp.Path() / "nested" / "share" / "tarnfield");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(DataFolderTest, OverrideIsNormalised) {
    DataFolder::SetOverride("/tmp/two/../three");
    EXPECT_EQ(DataFolder::Resolve(), std::filesystem::path("/tmp/three"));
}

} // namespace
