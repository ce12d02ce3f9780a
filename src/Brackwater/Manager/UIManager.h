// Holds the four screens, so the level flow and the game modes can reach them from anywhere.
#pragma once

#include "Brackwater/UI/GameUI.h"
#include "Brackwater/UI/HomeUI.h"
#include "Brackwater/UI/LevelCompletedUI.h"
#include "Brackwater/UI/LevelFailedUI.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class UIManager : public Utility::MonoSingleton<UIManager> {
public:
    Engine::Ref<Brackwater::UI::HomeUI> homeUI;
    Engine::Ref<Brackwater::UI::GameUI> gameUI;
    Engine::Ref<Brackwater::UI::LevelCompletedUI> levelCompletedUI;
    Engine::Ref<Brackwater::UI::LevelFailedUI> levelFailedUI;

    // The fields of the instance; empty when the scene has none (the look-up logs that).
    static Engine::Ref<Brackwater::UI::HomeUI> HomeUI();
    static Engine::Ref<Brackwater::UI::GameUI> GameUI();
    static Engine::Ref<Brackwater::UI::LevelCompletedUI> LevelCompletedUI();
    static Engine::Ref<Brackwater::UI::LevelFailedUI> LevelFailedUI();

    static void RegisterFields(Engine::Fields<UIManager>& fields);
};

} // namespace Brackwater::Manager
