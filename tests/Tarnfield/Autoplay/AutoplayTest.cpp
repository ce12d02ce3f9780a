// The real game executable played headless by its autoplay bot, through the pointer alone, on fresh data
// folders: every shipped level is won in order within a bound of game time each (retries included), and
// the analytics log shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/UI/RadialMenu.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Autoplay/AutoplayBot.h"
#include "Tarnfield/Collectable/AmmoBox.h"
#include "Tarnfield/RegisterTypes.h"

namespace fs = std::filesystem;

namespace {

// Game seconds from the play button to the completion screen, failed tries included. The runs are seeded,
// so each build plays the same game every time; the bounds leave room for a change to the content or the
// bot. Over other seeds the last level, a crowd of brutes, takes the bot several tries: most runs win it
// within 500 s, the slowest seen took 2340.
constexpr double SecondsPerLevel = 600.0;
constexpr double SecondsForTheLastLevel = 3000.0;
constexpr int ShippedLevels = 8;
constexpr int Seed = 4;

double Bound(int level) {
    return level == ShippedLevels ? SecondsForTheLastLevel : SecondsPerLevel;
}

struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> stored; // preferences from an earlier run
    int levels;
    int switchesAtLeast; // weapons the bot must have chosen on the wheel
};

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Store(const fs::path& data, const std::vector<std::pair<const char*, int>>& values) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    for (const auto& [key, value] : values) {
        const std::string sql = "INSERT OR REPLACE INTO prefs(key, value) VALUES('" + std::string(key) +
                                "', " + std::to_string(value) + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << key;
    }
    sqlite3_close(db);
}

// The value stored under `key`; -1 when there is none.
int Stored(const fs::path& data, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2((data / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// `seconds`: the game time the run may take; by default the bound of every level asked for.
Outcome Autoplay(const fs::path& data, int levels, double seconds = 0) {
    if (seconds == 0) seconds = SecondsPerLevel * levels + SecondsForTheLastLevel;
    const fs::path out = data / "bot-stdout.txt", err = data / "bot-stderr.txt";
    const std::string command =
        std::string("'") + TARNFIELD_GAME_BINARY + "' --headless --autoplay --levels " +
        std::to_string(levels) + " --seed " + std::to_string(Seed) + " --seconds " + std::to_string(seconds) +
        " --data-dir '" + data.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    fs::remove(out);
    fs::remove(err);
    return o;
}

// "status name" of each progression event, in order.
std::vector<std::string> Progression(const fs::path& data) {
    std::vector<std::string> events;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line);
        if (event["event"] == "progression")
            events.push_back(event["status"].get<std::string>() + " " + event["name"].get<std::string>());
    }
    return events;
}

} // namespace

TEST(Autoplay, TheBotWinsTheLevelsInOrderThroughThePointer) {
    const Case cases[] = {
        {"from a first run", {}, ShippedLevels, 0},
        // An earlier run bought the rifle and ran the pistol dry.
        {"with the rifle bought and the pistol empty", {{"rifle", 1}, {"pistolammo", 0}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempFolder folder{"tarnfield-autoplay"};
        const fs::path& data = folder.Path();
        Store(data, c.stored);
        const Outcome o = Autoplay(data, c.levels);
        ASSERT_EQ(o.status, 0) << o.err << o.out;

        // One report line a level, in order, each won within the bound.
        const std::regex line(
            R"(autoplay: Level (\d+) completed in ([0-9.]+) s of game time, (\d+) tr\w+, (\d+) weapon)");
        int level = 0, switches = 0;
        std::istringstream lines(o.out);
        for (std::string text; std::getline(lines, text);) {
            std::smatch m;
            if (!std::regex_search(text, m, line)) continue;
            ++level;
            EXPECT_EQ(std::stoi(m[1]), level) << text;
            EXPECT_LE(std::stod(m[2]), Bound(level)) << text;
            switches += std::stoi(m[4]);
        }
        EXPECT_EQ(level, c.levels) << o.out;
        EXPECT_EQ(Stored(data, "com.brackwater.levelindex"), c.levels) << "the last win is stored";
        EXPECT_GE(switches, c.switchesAtLeast) << o.out;

        // Each level starts, perhaps fails and starts again, and completes before the next starts.
        const std::vector<std::string> events = Progression(data);
        size_t at = 0;
        for (int i = 1; i <= c.levels; ++i) {
            const std::string name = "Level-" + std::to_string(i);
            ASSERT_LT(at, events.size()) << name << " never started";
            EXPECT_EQ(events[at], "start " + name);
            while (at < events.size() && events[at] != "complete " + name) {
                EXPECT_TRUE(events[at] == "start " + name || events[at] == "fail " + name) << events[at];
                ++at;
            }
            ASSERT_LT(at, events.size()) << name << " never completed";
            ++at;
        }
    }
}

// A level the bot does not win in its time fails the run, naming the level and where the bot is.
TEST(Autoplay, ALevelNotWonInTimeNamesTheLevelAndWhereTheBotIs) {
    Testing::TempFolder folder{"tarnfield-autoplay"};
    const Outcome o = Autoplay(folder.Path(), 1, 5.0);
    EXPECT_EQ(o.status, 1) << o.err << o.out;
    EXPECT_NE(o.err.find("tarnfield: autoplay won 0 of 1 levels; stuck: Level 1 on the play screen at "),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.out.find("autoplay: Level 1 not completed in "), std::string::npos) << o.out;
}

namespace {

// The bot in this process, on the shipped scene in the test harness, with the finger it feeds.
class AutoplayBotPlay : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    AutoplayBotPlay() {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        Engine::Screen::SetSize(1080, 1920);
    }

    // Frames of the bot's finger until `done` or `seconds` of game time.
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += Step) {
            if (done()) return true;
            bot.BeforeFrame(scene, Step);
            scene.Step(Step);
        }
        return done();
    }

    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    Testing::TestScene scene;
    Tarnfield::Autoplay::AutoplayBot bot;
};

} // namespace

// With the pistol's rounds spent in an earlier run and no ammunition box to find, the pistol stays silent
// beside the first enemy: the bot opens the wheel, takes the knife and wins the level with it.
TEST_F(AutoplayBotPlay, AnEmptyWeaponIsSwappedOnTheWheelForTheKnife) {
    scene.Prefs().SetInt("pistolammo", 0);
    scene.Load(*loader.LoadScene("scene.json"));
    for (const auto& box : scene.FindAll<Tarnfield::Collectable::AmmoBox>())
        box->GetSceneObject().SetActive(false);
    scene.Step(Step);

    Engine::SceneObject& knife = *scene.Find("Player/Knife");
    ASSERT_TRUE(PlayUntil([&] { return knife.ActiveSelf(); }, 60.0f)) << bot.Whereabouts(scene);
    EXPECT_FALSE(scene.Find("Player/Pistol")->ActiveSelf());
    ASSERT_TRUE(PlayUntil([&] { return bot.LevelsCompleted() == 1; }, 120.0f)) << bot.Whereabouts(scene);
    ASSERT_EQ(bot.Runs().size(), 1u);
    EXPECT_EQ(bot.Runs()[0].label, "Level 1");
    EXPECT_GE(bot.Runs()[0].switches, 1);
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}

// A new player with coins to spend and the pistol spent in an earlier run, on Level 1 with only its far
// ammunition box left: it never buys and never opens the wheel; the silent pistol sends it to the box, and
// the level is won with the pistol alone.
TEST_F(AutoplayBotPlay, ANoviceFetchesRoundsFromABoxInsteadOfTheWheelOrTheShop) {
    scene.Prefs().SetInt("pistolammo", 0);
    scene.Prefs().SetInt("com.brackwater.coinCount", 1000);
    scene.Load(*loader.LoadScene("scene.json"));
    scene.Step(Step); // the level is built on the first frame
    const auto boxes = scene.FindAll<Tarnfield::Collectable::AmmoBox>();
    ASSERT_GE(boxes.size(), 2u);
    // The box beside the start would be picked up on the way; the one left is a deliberate walk.
    const auto far = std::max_element(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) {
        return glm::length(a->GetTransform().Position()) < glm::length(b->GetTransform().Position());
    });
    for (const auto& box : boxes)
        if (box != *far) box->GetSceneObject().SetActive(false);
    scene.Step(Step);
    bot.novice = true;

    auto menu = Engine::RadialMenu::Find("WeaponMenu");
    ASSERT_TRUE(menu);
    bool wheelOpened = false, picked = false;
    ASSERT_TRUE(PlayUntil(
        [&] {
            wheelOpened = wheelOpened || menu->IsOpen();
            // Until the won level is taken down, a box switched off is a box picked up.
            picked = picked || (*far && !(*far)->GetSceneObject().ActiveSelf());
            return bot.LevelsCompleted() == 1;
        },
        240.0f))
        << bot.Whereabouts(scene);
    EXPECT_FALSE(wheelOpened);
    EXPECT_TRUE(picked) << "the box was picked up";
    ASSERT_EQ(bot.Runs().size(), 1u);
    EXPECT_EQ(bot.Runs()[0].switches, 0);
    EXPECT_EQ(bot.Runs()[0].purchases, 0);
    EXPECT_TRUE(scene.Find("Player/Pistol")->ActiveSelf()) << "won with the pistol in hand";
    EXPECT_GE(scene.Prefs().GetInt("com.brackwater.coinCount", 0), 1000) << "nothing was spent";
    EXPECT_EQ(scene.CountLogged(Engine::LogLevel::Error, ""), 0) << scene.Dump(Engine::LogLevel::Error);
}
