// The framework's managers with the four screens, the screen manager and the fade built in code, laid out
// as the shipped scene does: each screen on its own object, the level label inside a container.
#pragma once

#include "Brackwater/Manager/TransitionManager.h"
#include "Brackwater/Manager/UIManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "SpineFixture.h"

namespace Testing {

class ScreensFixture : public SpineFixture {
public:
    Brackwater::UI::HomeUI* home = nullptr;
    Brackwater::UI::GameUI* game = nullptr;
    Brackwater::UI::LevelCompletedUI* completed = nullptr;
    Brackwater::UI::LevelFailedUI* failed = nullptr;
    Engine::Text* levelLabel = nullptr;
    Engine::Text* coinLabel = nullptr;
    Engine::RectTransform* settingsPanel = nullptr;
    Engine::Image* cover = nullptr;
    Brackwater::Manager::TransitionManager* transitions = nullptr;

    // The screens as authored: every screen on, the cover's component off and clear.
    void BuildScreens() {
        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        Engine::Transform* parent = &canvas.GetTransform();
        home = &scene.CreateObject("HomeUI", parent).AddComponent<Brackwater::UI::HomeUI>();
        Engine::SceneObject& gameUi = scene.CreateObject("GameUI", parent);
        Engine::SceneObject& container = scene.CreateObject("LevelText", &gameUi.GetTransform());
        levelLabel = &scene.CreateObject("Label", &container.GetTransform()).AddComponent<Engine::Text>();
        coinLabel = &scene.CreateObject("Coins", &gameUi.GetTransform()).AddComponent<Engine::Text>();
        settingsPanel =
            &scene.CreateObject("Settings", &gameUi.GetTransform()).AddComponent<Engine::RectTransform>();
        settingsPanel->sizeDelta = {240.0f, 600.0f};
        game = &gameUi.AddComponent<Brackwater::UI::GameUI>();
        game->levelCountText = levelLabel;
        game->coinCountText = coinLabel;
        game->settingsHolder = settingsPanel;
        completed =
            &scene.CreateObject("LevelCompletedUI", parent).AddComponent<Brackwater::UI::LevelCompletedUI>();
        failed = &scene.CreateObject("LevelFailedUI", parent).AddComponent<Brackwater::UI::LevelFailedUI>();

        auto& screens = scene.CreateObject("UIManager").AddComponent<Brackwater::Manager::UIManager>();
        screens.homeUI = home;
        screens.gameUI = game;
        screens.levelCompletedUI = completed;
        screens.levelFailedUI = failed;

        cover = &scene.CreateObject("Transition", parent).AddComponent<Engine::Image>();
        cover->color = Engine::Color(0, 0, 0, 0);
        cover->SetEnabled(false);
        transitions =
            &scene.CreateObject("TransitionManager").AddComponent<Brackwater::Manager::TransitionManager>();
        transitions->transitionImage = cover;
    }

    // Which screens are up, in the order home, game, completed, failed.
    std::vector<bool> Shown() const {
        return {home->GetSceneObject().ActiveSelf(), game->GetSceneObject().ActiveSelf(),
                completed->GetSceneObject().ActiveSelf(), failed->GetSceneObject().ActiveSelf()};
    }
};

} // namespace Testing
