#include "Tarnfield/MenuTutorial.h"

#include <string>

#include "Brackwater/Manager/LevelManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Transform.h"
#include "Engine/Services/Prefs.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/Text.h"
#include "Tarnfield/Player/WeaponMenuController.h"

namespace Tarnfield {

using Brackwater::Manager::LevelManager;

namespace {
constexpr float PulseScale = 1.25f;
constexpr float PulseDuration = 0.5f;
} // namespace

void MenuTutorial::RegisterFields(Engine::Fields<MenuTutorial>& fields) {
    fields.Field("tutorialText", &MenuTutorial::tutorialText)
        .Help("the label whose words the hint changes while the wheel is open");
}

void MenuTutorial::OnFirstFrame() {
    LevelManager::OnLevelLoaded->Subscribe(this, &MenuTutorial::OnLevelLoaded);
    LevelManager::OnLevelStopped->Subscribe(this, &MenuTutorial::OnLevelStopped);
    if (Engine::Ref<Engine::RadialMenu> menu = Player::WeaponMenuController::WeaponMenu()) {
        menu->OnOpened.Subscribe(this, &MenuTutorial::OnRadialMenuEnabled);
        menu->OnClosed.Subscribe(this, &MenuTutorial::OnRadialMenuDisabled);
    }
    Shop::BuyWeaponButton::OnWeaponBought->Subscribe(this, &MenuTutorial::OnWeaponBought);
}

void MenuTutorial::OnWeaponBought(Engine::Object*, const Shop::BuyWeaponButton::OnWeaponBoughtEventArgs&) {
    // Once only: the hint comes back after the first purchase, which put a second weapon on the wheel.
    if (Engine::Prefs::GetInt(PrefKeyShop, 0) != 0) return;
    Show();
    Engine::Prefs::SetInt(PrefKeyShop, 1);
}

void MenuTutorial::Show() {
    Tutorial::Show();
    SetText(Text1);
    Engine::Transform& transform = GetTransform();
    // A hint shown again while it pulses (the next level load) starts one pulse from rest; a second
    // endless pulse on top of the first would fight it from wherever the scale stood.
    Engine::Tweens::Kill(transform);
    transform.SetLocalScale(Engine::Vector3(1.0f));
    Engine::Tweens::LocalScale(transform, PulseScale, PulseDuration)
        .SetEase(Engine::Ease::InOutSine)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void MenuTutorial::Hide() {
    Tutorial::Hide();
    Engine::Tweens::Kill(GetTransform());
    GetTransform().SetLocalScale(Engine::Vector3(1.0f));
}

void MenuTutorial::OnLevelLoaded() {
    if (Engine::Prefs::GetInt(PrefKeyDefault, 0) != 0)
        Hide();
    else
        Show();
}

void MenuTutorial::OnLevelStopped(bool) {
    Hide();
}

void MenuTutorial::OnRadialMenuEnabled() {
    SetText(Text2);
}

void MenuTutorial::OnRadialMenuDisabled() {
    Hide();
    Engine::Prefs::SetInt(PrefKeyDefault, 1);
}

void MenuTutorial::SetText(std::string_view text) {
    if (tutorialText) tutorialText->text = std::string(text);
}

} // namespace Tarnfield
