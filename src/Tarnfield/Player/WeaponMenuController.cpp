#include "Tarnfield/Player/WeaponMenuController.h"

#include <algorithm>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Math/Math.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/RadialMenu.h"

namespace Tarnfield::Player {

using Brackwater::Manager::GameManager;
using Brackwater::Manager::HapticManager;
using Brackwater::Manager::LevelManager;

namespace {
// While the wheel is open, one real second counts as 0.2 seconds of game time.
constexpr float OpenTimeScale = 0.2f;
} // namespace

void WeaponMenuController::RegisterFields(Engine::Fields<WeaponMenuController>& fields) {
    fields.Field("activateTime", &WeaponMenuController::activateTime)
        .Range(0.1, 1)
        .Help("seconds of game time the joystick must be held still before the wheel opens");
    fields.Field("weaponDataList", &WeaponMenuController::weaponDataList)
        .Help("every weapon of the game, in the order of its place on the wheel");
}

// Searched by name on each call and not cached here, so callers check for an empty result each
// time.
Engine::Ref<Engine::RadialMenu> WeaponMenuController::WeaponMenu() {
    return Engine::RadialMenu::Find("WeaponMenu");
}

void WeaponMenuController::OnCreate() {
    _joystick = GameManager::Joystick();
}

void WeaponMenuController::OnEnable() {
    // A joystick handed to the game manager after this was created is taken on the next enable.
    if (!_joystick) _joystick = GameManager::Joystick();
    LevelManager::OnLevelLoaded->Subscribe(this, &WeaponMenuController::OnLevelLoaded);
    Shop::BuyWeaponButton::OnWeaponBought->Subscribe(this, &WeaponMenuController::OnWeaponBought);
    if (_joystick) {
        _joystick->OnTouchDown.Subscribe(this, &WeaponMenuController::StartMenuTimer);
        _joystick->OnRelease.Subscribe(this, &WeaponMenuController::ResetMenuTimer);
    }
}

void WeaponMenuController::OnDisable() {
    LevelManager::OnLevelLoaded->Unsubscribe(this, &WeaponMenuController::OnLevelLoaded);
    Shop::BuyWeaponButton::OnWeaponBought->Unsubscribe(this, &WeaponMenuController::OnWeaponBought);
    // OnEnable replaces _joystick only while it is empty, so this is the same joystick that was
    // subscribed there.
    if (_joystick) {
        _joystick->OnTouchDown.Unsubscribe(this, &WeaponMenuController::StartMenuTimer);
        _joystick->OnRelease.Unsubscribe(this, &WeaponMenuController::ResetMenuTimer);
    }
}

void WeaponMenuController::OnFirstFrame() {
    for (const Engine::AssetRef<WeaponData>& weaponData : weaponDataList)
        AddNewWeapon(weaponData);

    // OnDisable does not remove these, so closing the wheel can still restore the time scale after
    // this component was switched off.
    if (Engine::Ref<Engine::RadialMenu> menu = WeaponMenu()) {
        menu->OnOpened.Subscribe(this, &WeaponMenuController::OnRadialMenuEnabled);
        menu->OnClosed.Subscribe(this, &WeaponMenuController::OnRadialMenuDisabled);
        menu->OnButtonEntered.Subscribe(this, &WeaponMenuController::OnRadialButtonEnter);
    }

    // Runs after the loop above because SelectWeapon needs the key in the dictionary. The first
    // unlocked weapon in list order wins; with none unlocked, nothing is selected here.
    auto firstOwned =
        std::find_if(weaponDataList.begin(), weaponDataList.end(),
                     [](const Engine::AssetRef<WeaponData>& w) { return w && w->IsUnlocked(); });
    if (firstOwned != weaponDataList.end()) SelectWeapon((*firstOwned)->WeaponKey());
}

void WeaponMenuController::OnFrame() {
    if (!_joystick) return;
    const Engine::Vector2 direction = _joystick->Direction();
    // A deflection ends the timer rather than pausing it: bringing the stick back to the centre
    // does not resume it, only the next touch does.
    if (direction.x * direction.x + direction.y * direction.y >= Engine::Math::ZeroSquaredLength) {
        ResetMenuTimer();
        return;
    }
    if (!_isTimerStarted) return;
    _time += Engine::Time::DeltaTime();
    if (_time < activateTime) return;

    // The joystick lets go before the wheel opens, so the touch that called up the wheel does not
    // go on steering the character.
    _joystick->Release();
    if (Engine::Ref<Engine::RadialMenu> menu = WeaponMenu()) {
        const Engine::Vector2 touch = Engine::Pointer::Position();
        menu->SetPosition(Engine::Vector3(touch.x, touch.y, 0.0f));
        menu->Open();
    }
    // Done even when no menu was found; otherwise the elapsed time would stay above the limit and
    // this branch could run again on the next frame.
    ResetMenuTimer();
}

void WeaponMenuController::AddNewWeapon(const Engine::AssetRef<WeaponData>& weaponData) {
    if (!weaponData || !weaponData->IsUnlocked()) return;
    const std::string& key = weaponData->WeaponKey();
    // A second registration would put a second button on the wheel for the same key and load the
    // firearm's rounds again; the first one stands.
    if (_weaponDictionary.contains(key)) {
        Engine::Log::Warning("Weapon is already on the wheel, not added again: " + key, this);
        return;
    }
    if (Engine::Ref<Engine::RadialMenu> menu = WeaponMenu())
        menu->AddButton(
            weaponData->ButtonInfo(), PositionOf(weaponData, *menu), this, [this](const std::string& chosen) {
                Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::WeaponChosen);
                SelectWeapon(chosen);
            });
    _weaponDictionary.emplace(key, weaponData);
    OnWeaponAdded->Raise(weaponData);
}

void WeaponMenuController::SelectWeapon(const std::string& key) {
    auto entry = _weaponDictionary.find(key);
    if (entry == _weaponDictionary.end()) {
        Engine::Log::Error("Key does not exist in the dictionary: " + key, this);
        return;
    }
    _selectedWeaponData = entry->second;
    // A copy: a handler may register or select another weapon, which would change the dictionary.
    const Engine::AssetRef<WeaponData> selected = _selectedWeaponData;
    // FireController listens to this and swaps the weapon in the character's hand.
    OnWeaponSelected->Raise(selected);
}

void WeaponMenuController::StartMenuTimer() {
    _isTimerStarted = true;
}

void WeaponMenuController::ResetMenuTimer() {
    _isTimerStarted = false;
    _time = 0;
}

// A hold begun before the load does not count toward opening the wheel in the new level.
void WeaponMenuController::OnLevelLoaded() {
    ResetMenuTimer();
}

// The weapon has to be unlocked by the time this runs: AddNewWeapon passes over a locked one, and
// SelectWeapon would then log its key as unknown. One already on the wheel is not added twice but
// is still selected.
void WeaponMenuController::OnWeaponBought(Engine::Object*,
                                          const Shop::BuyWeaponButton::OnWeaponBoughtEventArgs& args) {
    if (!args.WeaponData) return;
    AddNewWeapon(args.WeaponData);
    SelectWeapon(args.WeaponData->WeaponKey());
}

void WeaponMenuController::OnRadialMenuEnabled() {
    Engine::Time::SetTimeScale(OpenTimeScale);
    Brackwater::Manager::SoundManager::Play(Brackwater::Settings::SoundCue::WheelOpen);
}

// Sets normal speed outright instead of going back to whatever scale was in force before the wheel
// opened.
void WeaponMenuController::OnRadialMenuDisabled() {
    Engine::Time::SetTimeScale(1.0f);
}

void WeaponMenuController::OnRadialButtonEnter(int) {
    HapticManager::Selection();
}

// The place in weaponDataList decides the slot, so the wheel keeps the list's order whatever the
// order of purchase: the third entry asks for slot 2 even while the second is still locked. A
// weapon not in the list asks for the position equal to the current slot count.
int WeaponMenuController::PositionOf(const Engine::AssetRef<WeaponData>& weaponData,
                                     const Engine::RadialMenu& menu) const {
    auto it = std::find(weaponDataList.begin(), weaponDataList.end(), weaponData);
    if (it == weaponDataList.end()) return menu.SlotCount();
    return static_cast<int>(it - weaponDataList.begin());
}

} // namespace Tarnfield::Player
