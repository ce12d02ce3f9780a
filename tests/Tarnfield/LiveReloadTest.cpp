// Content edited under the running shipped game: a copy of content/ is edited while the scene plays, and
// what was edited reaches the game between two frames, or is refused leaving the game exactly as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/LiveReload.h"
#include "Engine/App/ContentWatcher.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/UI/Text.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/EconomyController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/WeaponBase.h"
#include "Tarnfield/WeaponData.h"

namespace fs = std::filesystem;
using Brackwater::Utility::LiveReload;
using Outcome = LiveReload::Outcome;

namespace {

constexpr const char* LevelFile = "templates/levels/Level-1.json";

class LiveReloadTest : public ::testing::Test {
protected:
    LiveReloadTest() {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        Engine::Screen::SetSize(1080, 1920);
        fs::copy(TARNFIELD_CONTENT_DIR, content.Path(), fs::copy_options::recursive);
        scene.emplace();
        scene->Prefs().SetInt(Tarnfield::EconomyController::CoinKey, 77);
        auto loader = std::make_unique<Engine::ContentLoader>(content.Path());
        auto sceneTemplate = loader->LoadScene("scene.json");
        scene->Load(*sceneTemplate);
        reload.emplace(std::move(loader), sceneTemplate);
        scene->Run(0.5f);
    }

    nlohmann::json Read(const std::string& file) {
        std::ifstream in(content.Path() / file);
        return nlohmann::json::parse(in);
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(content.Path() / file, std::ios::trunc) << text;
    }
    void Write(const std::string& file, const nlohmann::json& json) { Write(file, json.dump(2)); }

    Brackwater::Level& CurrentLevel() { return **Brackwater::Manager::LevelManager::CurrentLevel; }
    Engine::Vector3 FloorPosition() { return Child(CurrentLevel(), "Floor").GetTransform().Position(); }
    static Engine::SceneObject& Child(Brackwater::Level& level, const std::string& name) {
        Engine::Transform& root = level.GetSceneObject().GetTransform();
        for (int i = 0; i < root.ChildCount(); ++i)
            if (root.GetChild(i).GetSceneObject().Name() == name) return root.GetChild(i).GetSceneObject();
        throw std::runtime_error("no child " + name);
    }
    Engine::Ref<Tarnfield::WeaponBase> Pistol() {
        for (auto& weapon : scene->FindAll<Tarnfield::WeaponBase>())
            if (weapon->data && weapon->data->buttonInfo.key == "pistol") return weapon;
        return {};
    }
    std::string RefusalShown() {
        Engine::SceneObject* overlay = scene->Find(LiveReload::OverlayName);
        if (!overlay) return "";
        auto text = overlay->GetComponentInChildren<Engine::Text>();
        return text ? text->text : "";
    }
    int StoredCoins() { return scene->Prefs().GetInt(Tarnfield::EconomyController::CoinKey, -1); }

    Testing::TempFolder content{"tarnfield-reload"};
    std::optional<Testing::TestScene> scene;
    std::optional<LiveReload> reload;
};

// The level file edited under the running game, seen by the content watcher as the game's --watch run
// sees it: at the next frame boundary the level is the new file's, the player back at the origin with
// full health, the old level gone and the stored progress as it was.
TEST_F(LiveReloadTest, AnEditedLevelFileIsRebuiltAtTheNextFrame) {
    Engine::ContentWatcher watcher(content.Path());
    auto player = scene->FindFirst<Tarnfield::Player::PlayerHealthController>();
    ASSERT_TRUE(player);
    player->GetSceneObject().GetTransform().SetPosition({2.0f, 0.0f, 5.0f});
    const Engine::Ref<Brackwater::Level> before = *Brackwater::Manager::LevelManager::CurrentLevel;
    const size_t objects = scene->ObjectCount();
    const int levelIndex = scene->Prefs().GetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, -1);

    nlohmann::json level = Read(LevelFile);
    ASSERT_EQ(level["children"][0]["name"], "Floor");
    level["children"][0]["position"] = {0, -0.5, 20.0};
    Write(LevelFile, level);

    std::optional<LiveReload::Result> result;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!result && std::chrono::steady_clock::now() < giveUp) {
        if (auto changed = watcher.Settled(); !changed.empty()) {
            EXPECT_EQ(changed, std::vector<std::string>{LevelFile});
            result = reload->Apply(*scene, changed);
            break;
        }
        scene->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(result) << "the watcher never reported the edit";
    EXPECT_EQ(result->outcome, Outcome::LevelRebuilt) << result->message;
    // Before any further frame: the new level stands alone.
    EXPECT_FALSE(before);
    EXPECT_EQ(FloorPosition(), Engine::Vector3(0.0f, -0.5f, 20.0f));
    EXPECT_EQ((*Brackwater::Manager::LevelManager::Thrash)->ChildCount(), 1);
    EXPECT_EQ(scene->ObjectCount(), objects);
    scene->Step();
    EXPECT_EQ(player->Health(), player->InitialHealth());
    EXPECT_LT(glm::length(player->GetSceneObject().GetTransform().Position()), 1e-3f);
    EXPECT_EQ(StoredCoins(), 77);
    EXPECT_EQ(scene->Prefs().GetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, -1), levelIndex);
    EXPECT_EQ(RefusalShown(), "");
}

// Each broken edit is refused whole: the same level object, its objects untouched, the refusal naming the
// file, the place and the reason shown over the game and logged; the next good edit takes it away.
TEST_F(LiveReloadTest, ABrokenEditLeavesTheRunningLevelAsItWasAndShowsTheRefusal) {
    nlohmann::json outOfLimits = Read("templates/Enemy.json");
    outOfLimits["components"][2]["fields"]["walkSpeed"] = 250;
    nlohmann::json missingTemplate = Read(LevelFile);
    missingTemplate["children"][1] = {{"template", "NoSuchEnemy"}};
    const struct {
        const char* what;
        std::string file;
        std::string text;
        std::string shownFile; // the file the refusal names
        std::string shown;     // and a piece of its place or reason
    } edits[] = {
        {"truncated JSON", LevelFile, "{\n  \"name\": \"Level-1\",\n  \"compo", LevelFile, "not valid JSON"},
        {"a value out of its limits", "templates/Enemy.json", outOfLimits.dump(2), "templates/Enemy.json",
         "/components/2/fields/walkSpeed"},
        {"a missing template", LevelFile, missingTemplate.dump(2), LevelFile, "NoSuchEnemy"},
        {"bad JSON in the scene", "scene.json", "{\"objects\": [", "scene.json", "not valid JSON"},
    };
    const Engine::Ref<Brackwater::Level> level = *Brackwater::Manager::LevelManager::CurrentLevel;
    const Engine::Vector3 floor = FloorPosition();
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        Write(edit.file, edit.text);
        scene->ClearLog();
        const auto result = reload->Apply(*scene, {edit.file});
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_TRUE(level) << "the running level was replaced";
        EXPECT_EQ(*Brackwater::Manager::LevelManager::CurrentLevel, level);
        EXPECT_EQ(FloorPosition(), floor);
        const std::string shown = RefusalShown();
        EXPECT_NE(shown.find(edit.shownFile), std::string::npos) << shown;
        EXPECT_NE(shown.find(edit.shown), std::string::npos) << shown;
        EXPECT_TRUE(scene->Logged(Engine::LogLevel::Error, edit.shown))
            << scene->Dump(Engine::LogLevel::Error);
        scene->Run(0.2f); // the game plays on under the refusal
        EXPECT_EQ(*Brackwater::Manager::LevelManager::CurrentLevel, level);
        // Mended, the file is whole again; the refusal stays until a load is good.
        fs::copy_file(fs::path(TARNFIELD_CONTENT_DIR) / edit.file, content.Path() / edit.file,
                      fs::copy_options::overwrite_existing);
        EXPECT_NE(RefusalShown(), "");
    }
    // The good load: every refused file tried again with it (the scene file too), the refusal gone.
    nlohmann::json moved = Read(LevelFile);
    moved["children"][0]["position"] = {0, -0.5, 18.0};
    Write(LevelFile, moved);
    const auto result = reload->Apply(*scene, {LevelFile});
    // The scene file was among the edits: the scene restarts, its level built on its first frame.
    EXPECT_EQ(result.outcome, Outcome::SceneRestarted) << result.message;
    scene->Step();
    EXPECT_EQ(RefusalShown(), "");
    EXPECT_EQ(reload->Refusal(), "");
    EXPECT_EQ(FloorPosition(), Engine::Vector3(0.0f, -0.5f, 18.0f));
}

// A settings asset the player's weapons read restarts the scene in place: the weapon reads the new value,
// stored progress is untouched, and nothing of the old scene is left (objects, tweens, colliders).
TEST_F(LiveReloadTest, ASettingsAssetEditReachesTheObjectsThatReadIt) {
    auto& tweens = scene->GetSystem<Engine::TweenSystem>();
    auto& physics = scene->GetSystem<Engine::PhysicsWorld>();
    const size_t objects = scene->ObjectCount();
    const size_t colliders = physics.ColliderCount();
    const size_t active = tweens.ActiveCount();
    ASSERT_TRUE(Pistol());
    EXPECT_FLOAT_EQ(Pistol()->data->Range(), 8.0f);

    nlohmann::json pistol = Read("assets/PistolData.json");
    pistol["fields"]["range"] = 11.5;
    Write("assets/PistolData.json", pistol);
    scene->GetClock().timeScale = 0.2f; // the weapon wheel was open
    const auto result = reload->Apply(*scene, {"assets/PistolData.json"});
    ASSERT_EQ(result.outcome, Outcome::SceneRestarted) << result.message;
    EXPECT_EQ(scene->GetClock().timeScale, 1.0f);
    scene->Run(0.5f);
    ASSERT_TRUE(Pistol());
    EXPECT_FLOAT_EQ(Pistol()->data->Range(), 11.5f);
    EXPECT_EQ(StoredCoins(), 77);
    EXPECT_EQ(scene->ObjectCount(), objects);
    EXPECT_EQ(physics.ColliderCount(), colliders);
    EXPECT_EQ(tweens.ActiveCount(), active);
}

// An asset only the levels read (the enemies' material) rebuilds the level, not the scene: the new
// enemies are drawn in the new colour and the player's own objects are the same objects as before.
TEST_F(LiveReloadTest, AnAssetOnlyTheLevelsReadRebuildsTheLevel) {
    const auto pistol = Pistol();
    ASSERT_TRUE(pistol);
    Write("assets/EnemyMaterial.json",
          std::string(R"({"type": "Engine.Material", "fields": {"color": "#10E020"}})"));
    const auto result = reload->Apply(*scene, {"assets/EnemyMaterial.json"});
    ASSERT_EQ(result.outcome, Outcome::LevelRebuilt) << result.message;
    EXPECT_TRUE(pistol) << "the scene restarted";
    auto enemies =
        CurrentLevel().GetSceneObject().GetComponentsInChildren<Tarnfield::Damageable::Enemy::EnemyBase>(
            true);
    ASSERT_FALSE(enemies.empty());
    for (auto& enemy : enemies) {
        auto renderer = enemy->GetSceneObject().GetComponentInChildren<Engine::Renderer>(true);
        ASSERT_TRUE(renderer);
        EXPECT_NEAR(renderer->SharedMaterial()->color.g, 0xE0 / 255.0f, 1e-3f);
    }
    // A file the scene does not use changes nothing.
    Write("assets/Unused.json", std::string(R"({"type": "Engine.Material"})"));
    EXPECT_EQ(reload->Apply(*scene, {"assets/Unused.json"}).outcome, Outcome::Unused);
}

// A level other than the one in play is not built now, but its next load builds the edited file.
TEST_F(LiveReloadTest, AnEditedLevelNotInPlayIsTakenAtItsNextLoad) {
    const Engine::Ref<Brackwater::Level> playing = *Brackwater::Manager::LevelManager::CurrentLevel;
    nlohmann::json level = Read("templates/levels/Level-2.json");
    ASSERT_EQ(level["children"][0]["name"], "Floor");
    level["children"][0]["position"] = {0, -0.5, 21.0};
    Write("templates/levels/Level-2.json", level);
    const auto result = reload->Apply(*scene, {"templates/levels/Level-2.json"});
    EXPECT_EQ(result.outcome, Outcome::LevelsReplaced) << result.message;
    EXPECT_TRUE(playing);
    EXPECT_EQ(*Brackwater::Manager::LevelManager::CurrentLevel, playing);

    Brackwater::Manager::LevelManager::Instance()->LoadLevel(true); // as the first level's win does
    scene->Step();
    EXPECT_EQ(CurrentLevel().GetSceneObject().Name(), "Level-2");
    EXPECT_EQ(FloorPosition(), Engine::Vector3(0.0f, -0.5f, 21.0f));
}

} // namespace
