#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "Engine/Services/Analytics.h"
#include "Harness/TempFolder.h"
#include "Harness/WalProgress.h"
#include "SpineFixture.h"

using Brackwater::Level;
using Brackwater::Manager::GameManager;
using Brackwater::Manager::LevelManager;
using Engine::HapticKind;
using Engine::LogLevel;
using Engine::ProgressionStatus;

namespace {

class LevelFlow : public ::testing::Test, public Testing::SpineFixture {
protected:
    std::vector<std::string> order;
    // Records the level events in the order they are raised.
    struct Listener : Engine::Component {
        std::vector<std::string>* out = nullptr;
        void Loaded() { out->push_back("loaded"); }
        void Started() { out->push_back("started"); }
        void Stopped(bool success) { out->push_back(success ? "stopped:success" : "stopped:fail"); }
        void OnEnable() override {
            LevelManager::OnLevelLoaded->Subscribe(this, &Listener::Loaded);
            LevelManager::OnLevelStarted->Subscribe(this, &Listener::Started);
            LevelManager::OnLevelStopped->Subscribe(this, &Listener::Stopped);
        }
        void OnDisable() override {
            LevelManager::OnLevelLoaded->Unsubscribe(this, &Listener::Loaded);
            LevelManager::OnLevelStarted->Unsubscribe(this, &Listener::Started);
            LevelManager::OnLevelStopped->Unsubscribe(this, &Listener::Stopped);
        }
    };
    void Listen() { scene.CreateObject("Listener").AddComponent<Listener>().out = &order; }

    std::vector<std::string> ProgressionNames(ProgressionStatus status) {
        std::vector<std::string> names;
        for (const auto& e : scene.Analytics().Events())
            if (e.status == status) names.push_back(e.name);
        return names;
    }
};

} // namespace

TEST_F(LevelFlow, FirstFrameLoadsAndStartsTheStoredLevel) {
    Build(2);
    Listen();
    EXPECT_FALSE(GameManager::IsPlaying());
    scene.Step();
    ASSERT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-1");
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetTransform().Parent(), &Thrash());
    EXPECT_TRUE(GameManager::IsPlaying());
    EXPECT_EQ(order, (std::vector<std::string>{"started", "loaded"})) << "start comes before loaded";
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Start), (std::vector<std::string>{"Level-1"}));
    EXPECT_TRUE(scene.Analytics().IsInitialized());
    EXPECT_EQ(LevelManager::TotalLevelCount(), 2);
}

TEST_F(LevelFlow, StoredIndexWrapsForTheTemplateButNotForTheName) {
    scene.Prefs().SetInt("com.brackwater.levelindex", 7);
    Build(5);
    scene.Step();
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-3");
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Start), (std::vector<std::string>{"Level-8"}));
}

TEST_F(LevelFlow, TheIndexAndItsNumberStopAtTheLargestInt) {
    constexpr int32_t Largest = std::numeric_limits<int32_t>::max();
    scene.Prefs().SetInt("com.brackwater.levelindex", Largest - 1);
    Build(3);
    scene.Step();
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true); // to the largest index
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true); // and no further
    EXPECT_EQ(scene.Prefs().GetInt("com.brackwater.levelindex", 0), Largest);
    EXPECT_EQ(Brackwater::Manager::PrefsManager::Instance()->GetLevelIndex(), Largest);
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Start),
              (std::vector<std::string>{"Level-2147483647", "Level-2147483647", "Level-2147483647"}));
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Complete),
              (std::vector<std::string>{"Level-2147483647", "Level-2147483647"}));
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-2") << "2147483647 % 3 == 1";
}

TEST_F(LevelFlow, WithoutAutoStartALoadedLevelIsNotPlayed) {
    Build(1, false);
    Listen();
    scene.Step();
    EXPECT_TRUE(*LevelManager::CurrentLevel);
    EXPECT_FALSE(GameManager::IsPlaying());
    EXPECT_EQ(order, (std::vector<std::string>{"loaded"}));
    LevelManager::StopLevel(true);
    EXPECT_TRUE(scene.Analytics().Events().empty());
}

TEST_F(LevelFlow, StopsReportOnceWithTheirHapticAndStatus) {
    Build(2);
    scene.Step();
    Listen();
    Engine::Haptics::ClearRecord();
    LevelManager::StopLevel(true);
    LevelManager::StopLevel(false); // the character dies after reaching the finish
    EXPECT_EQ(order, (std::vector<std::string>{"stopped:success"}));
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Success}));
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Complete), (std::vector<std::string>{"Level-1"}));
    EXPECT_TRUE(ProgressionNames(ProgressionStatus::Fail).empty());
    EXPECT_FALSE(GameManager::IsPlaying());

    Levels().LoadLevel(false); // restart after a failure
    LevelManager::StopLevel(false);
    EXPECT_EQ(scene.Haptics(), (std::vector<HapticKind>{HapticKind::Success, HapticKind::Failure}));
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Fail), (std::vector<std::string>{"Level-1"}));
}

TEST_F(LevelFlow, NextLevelAdvancesTheIndexAndReplacesTheInstanceByFrameEnd) {
    Build(2);
    scene.Step();
    Engine::Ref<Level> first = *LevelManager::CurrentLevel;
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    EXPECT_EQ(scene.Prefs().GetInt("com.brackwater.levelindex", 0), 1);
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-2");
    EXPECT_TRUE(first) << "destroyed at the end of the frame, not at once";
    scene.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(Thrash().ChildCount(), 1);
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Start), (std::vector<std::string>{"Level-1", "Level-2"}));
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    scene.Step();
    EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-1")
        << "play goes on past the last";
    EXPECT_EQ(ProgressionNames(ProgressionStatus::Start).back(), "Level-3");
}

namespace {

// The data folder's files as a kill at this moment leaves them: what the store has committed (its file
// and its log; the shared-memory index is rebuilt from them) and the analytics log.
void KeepAsAKillLeavesIt(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const char* name : {"prefs.db", "prefs.db-wal", "analytics.jsonl"})
        if (std::filesystem::exists(from / name))
            std::filesystem::copy_file(from / name, to / name,
                                       std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> LoggedProgressions(const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    std::ifstream in(folder / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto event = nlohmann::json::parse(line);
        lines.push_back(event["status"].get<std::string>() + " " + event["name"].get<std::string>());
    }
    return lines;
}

// The scene's events go to the analytics log in its data folder while this lives.
class FileAnalytics {
public:
    explicit FileAnalytics(const std::filesystem::path& folder)
        : _client(folder), _previous(Engine::Analytics::Install(&_client)) {}
    ~FileAnalytics() { Engine::Analytics::Install(_previous); }

private:
    Engine::AnalyticsClient _client;
    Engine::AnalyticsClient* _previous;
};

} // namespace

// A finished level stays finished: the win is stored, with every coin earned up to it, before "complete" is
// logged, so a game killed at any moment of the run-out (before the fade's midpoint builds the next level)
// starts again at the next level, with those coins counted once and the win logged once.
TEST(LevelFlowKill, AKillDuringTheRunOutResumesAtTheNextLevelWithTheCoinsCountedOnce) {
    constexpr const char* CoinKey = "com.brackwater.coinCount";
    struct Case {
        const char* when;
        float secondsAfterTheWin;
    };
    const Case cases[] = {{"in the frame of the win", 0.0f}, {"1.9 s into the run-out", 1.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Testing::TempFolder killed;
        {
            Testing::SpineFixture first;
            FileAnalytics analytics(first.scene.DataFolder());
            first.Build(3);
            first.scene.Step();
            first.scene.Prefs().SetInt(CoinKey, 30);
            first.scene.Step();
            first.scene.Prefs().SetInt(CoinKey, 31); // the last coin, picked up in the frame of the win
            LevelManager::StopLevel(true);
            if (c.secondsAfterTheWin > 0) first.scene.Run(c.secondsAfterTheWin);
            ASSERT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-1")
                << "the won level stays on screen through the run-out";
            EXPECT_EQ(Brackwater::Manager::PrefsManager::Instance()->GetLevelIndex(), 0)
                << "what the game shows and reports is still the won level";
            KeepAsAKillLeavesIt(first.scene.DataFolder(), killed.Path());
        }

        Testing::SpineFixture again;
        again.scene.Prefs().Close();
        KeepAsAKillLeavesIt(killed.Path(), again.scene.DataFolder());
        again.scene.Prefs().Open(again.scene.DataFolder());
        FileAnalytics analytics(again.scene.DataFolder());
        again.Build(3);
        again.scene.Step();
        EXPECT_EQ((*LevelManager::CurrentLevel)->GetSceneObject().Name(), "Level-2");
        EXPECT_EQ(again.scene.Prefs().GetInt("com.brackwater.levelindex", -1), 1);
        EXPECT_EQ(again.scene.Prefs().GetInt(CoinKey, -1), 31);
        EXPECT_EQ(LoggedProgressions(again.scene.DataFolder()),
                  (std::vector<std::string>{"start Level-1", "complete Level-1", "start Level-2"}));
    }
}

TEST_F(LevelFlow, LoadingALevelMovesTheStoresLogIntoItsFile) {
    Build(2);
    scene.Step();
    for (int frame = 0; frame < 20; ++frame) {
        scene.Prefs().SetInt("coins", frame + 1);
        scene.Step();
    }
    const std::filesystem::path database = scene.DataFolder() / "prefs.db";
    Testing::WalProgress before = Testing::WalProgress::Of(database);
    EXPECT_GE(before.pages, 20u);
    EXPECT_LT(before.copied, before.pages) << "frames leave the log as it is";
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    // The store's checkpoint thread copies it while the frames go on.
    Testing::WalProgress after = Testing::WalProgress::Of(database);
    for (int wait = 0; wait < 3000 && after.copied < after.pages; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = Testing::WalProgress::Of(database);
    }
    EXPECT_GE(after.pages, before.pages);
    EXPECT_EQ(after.copied, after.pages);
}

TEST_F(LevelFlow, NoTemplatesMeansNothingHappensAndTheIndexStays) {
    Build(0);
    Listen();
    scene.Step();
    Levels().LoadLevel(true);
    EXPECT_EQ(scene.Prefs().GetInt("com.brackwater.levelindex", 0), 0);
    EXPECT_FALSE(*LevelManager::CurrentLevel);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(scene.Analytics().Events().empty());
}

// A blank entry in the level list builds nothing; the level it replaces is on its way out, so nothing may
// still reach it through CurrentLevel.
TEST_F(LevelFlow, AnEmptyTemplateEntryLeavesNoCurrentLevel) {
    Build({Testing::LevelTemplate("Level-1"), Engine::TemplateRef<Level>()});
    Listen();
    scene.Step();
    Engine::Ref<Level> first = *LevelManager::CurrentLevel;
    ASSERT_TRUE(first);
    LevelManager::StopLevel(true);
    order.clear();
    Levels().LoadLevel(true);
    EXPECT_TRUE(first) << "the old level lives to the end of the frame";
    EXPECT_FALSE(*LevelManager::CurrentLevel);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "The level template at index 1 is empty"))
        << scene.Dump(LogLevel::Error);
    EXPECT_TRUE(order.empty()) << "no level, no events";
    scene.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(Thrash().ChildCount(), 0);
}

namespace {
struct FakeFinish : Engine::Component, Brackwater::ILevelFinish {
    bool active = false;
    bool IsActive() const override { return active; }
    void Activate() override { active = true; }
    void Deactivate() override { active = false; }
};
struct FakeEnemy : Engine::Component, Brackwater::ILevelEnemy {
    Engine::Event<> died;
    Engine::Event<>& OnDied() override { return died; }
};

std::shared_ptr<Engine::Template> LevelWith(int enemies, bool finish) {
    auto t = std::make_shared<Engine::Template>("L");
    t->root.Add<Level>();
    for (int i = 0; i < enemies; ++i)
        t->root.AddChild("Enemy" + std::to_string(i)).Add<FakeEnemy>();
    if (finish) t->root.AddChild("Finish").Add<FakeFinish>();
    return t;
}
} // namespace

TEST_F(LevelFlow, LastEnemyDeathOpensTheFinishArea) {
    Engine::SceneObject& level = scene.Instantiate(*LevelWith(2, true));
    EXPECT_EQ(level.GetComponent<Level>()->EnemyCount(), 2);
    auto enemies = level.GetComponentsInChildren<FakeEnemy>();
    auto finish = level.GetComponentInChildren<FakeFinish>();
    enemies[0]->died.Raise();
    EXPECT_FALSE(finish->active);
    enemies[1]->died.Raise();
    EXPECT_TRUE(finish->active);
}

TEST_F(LevelFlow, NoFinishAreaLogsInsteadOfCrashing) {
    Engine::SceneObject& level = scene.Instantiate(*LevelWith(1, false));
    level.GetComponentInChildren<FakeEnemy>()->died.Raise();
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "no finish area")) << scene.Dump(LogLevel::Error);
}

TEST_F(LevelFlow, LevelWithoutEnemiesNeverOpensThroughTheCount) {
    Engine::SceneObject& level = scene.Instantiate(*LevelWith(0, true));
    scene.Run(1.0f);
    EXPECT_FALSE(level.GetComponentInChildren<FakeFinish>()->active);
}

TEST_F(LevelFlow, DisabledLevelStopsCounting) {
    Engine::SceneObject& level = scene.Instantiate(*LevelWith(2, true));
    level.GetComponent<Level>()->SetEnabled(false);
    for (auto& e : level.GetComponentsInChildren<FakeEnemy>())
        e->died.Raise();
    EXPECT_EQ(level.GetComponent<Level>()->EnemyCount(), 2);
}
