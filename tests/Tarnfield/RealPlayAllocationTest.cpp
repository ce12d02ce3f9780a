// The shipped game played in process by its autoplay bot: once a level has warmed up, the frames of real
// play allocate nothing, the deaths in them included (the ragdoll shown, the body's colour fading, the coin
// burst, the hit and death events).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Engine/Core/Random.h"
#include "Harness/CountedAllocations.h"
#include "ShippedSceneFixture.h"
#include "Tarnfield/Autoplay/AutoplayBot.h"

namespace {

using Brackwater::Manager::LevelManager;

constexpr float Frame = 1.0f / 60.0f;
// The bot's seed: each build plays the same game.
constexpr uint32_t Seed = 4;
// A level's first second of play, from the mode switch that brings in its enemies, is its warm-up.
constexpr int WarmUpFrames = 60;
constexpr long MostFrames = 60L * 600;

bool g_modeChanged = false;
void NoteModeChange(Brackwater::Manager::GameModeType) {
    g_modeChanged = true;
}

class RealPlayAllocations : public Testing::ShippedSceneFixture {};

} // namespace

// The first level plays in full first: what a game builds once (the first copies of its lists, the first
// uses of its pools) is built there. The second and third levels are then measured: every frame in which an
// enemy dies, past the first second of play, allocates nothing.
TEST_F(RealPlayAllocations, DeathsInPlayAllocateNothing) {
    Start();
    Engine::Random::Seed(Seed);
    Brackwater::Manager::GameModeManager::OnGameModeChanged->Subscribe(&NoteModeChange);
    Tarnfield::Autoplay::AutoplayBot bot;

    struct DeathFrame {
        long frame;
        long allocations;
    };
    std::vector<DeathFrame> deaths;
    deaths.reserve(256);
    const Brackwater::Level* level = nullptr;
    long sincePlay = 0;
    int kills = 0;
    for (long frame = 0; frame < MostFrames && bot.LevelsCompleted() < 3; ++frame) {
        bot.BeforeFrame(scene, Frame);
        const long before = Testing::Allocations();
        scene.Step(Frame);
        const long made = Testing::Allocations() - before;

        const Brackwater::Level* now = LevelManager::CurrentLevel->Get();
        if (now != level) {
            level = now;
            kills = 0;
        }
        ++sincePlay;
        if (std::exchange(g_modeChanged, false)) sincePlay = 0;
        const int levelNumber = Brackwater::Manager::PrefsManager::Instance()->GetLevelIndex() + 1;
        const int nowKills = level ? level->KillCount() : 0;
        if (levelNumber >= 2 && sincePlay > WarmUpFrames && nowKills > kills) deaths.push_back({frame, made});
        kills = nowKills;
    }
    ASSERT_EQ(bot.LevelsCompleted(), 3) << bot.Whereabouts(scene);
    ASSERT_GE(deaths.size(), 10u) << "the enemies of the second and third levels died in play";
    std::string allocating;
    for (const DeathFrame& d : deaths)
        if (d.allocations > 0)
            allocating += " frame " + std::to_string(d.frame) + ": " + std::to_string(d.allocations) + ";";
    EXPECT_TRUE(allocating.empty()) << "deaths that allocated:" << allocating;
}
