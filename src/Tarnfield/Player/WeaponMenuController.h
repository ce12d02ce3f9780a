// The weapon wheel: fills the radial menu "WeaponMenu" with the owned weapons, opens it under the finger
// after the joystick has been held still, slows the game while it is open, and turns a choice on it (or a
// purchase) into the class-wide selection the fire controller equips.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Content/AssetRef.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/Shop/BuyWeaponButton.h"
#include "Tarnfield/WeaponData.h"

namespace Engine {
template <class T> class Fields;
class Joystick;
class RadialMenu;
} // namespace Engine

namespace Tarnfield::Player {

class WeaponMenuController : public Engine::Component {
public:
    using WeaponEvent = Engine::Event<const Engine::AssetRef<WeaponData>&>;

    // Raised once for each weapon registered on the wheel; firearms load their stored rounds on it.
    static inline Engine::ClassWide<WeaponEvent> OnWeaponAdded;
    // Raised for every selection, including a repeat of the current one.
    static inline Engine::ClassWide<WeaponEvent> OnWeaponSelected;

    // Looked up on every access, so a replaced menu is found; none (with the menu's warning) without one.
    static Engine::Ref<Engine::RadialMenu> WeaponMenu();

    // Seconds of game time the joystick must be held still before the wheel opens.
    float activateTime = 0.5f;
    // Every weapon of the game, in the order of its place on the wheel; the weapon keys are all different.
    std::vector<Engine::AssetRef<WeaponData>> weaponDataList;

    const Engine::AssetRef<WeaponData>& SelectedWeaponData() const { return _selectedWeaponData; }

    static void RegisterFields(Engine::Fields<WeaponMenuController>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void AddNewWeapon(const Engine::AssetRef<WeaponData>& weaponData);
    void SelectWeapon(const std::string& key);
    void StartMenuTimer();
    void ResetMenuTimer();

    void OnLevelLoaded();
    void OnWeaponBought(Engine::Object* sender, const Shop::BuyWeaponButton::OnWeaponBoughtEventArgs& args);
    void OnRadialMenuEnabled();
    void OnRadialMenuDisabled();
    void OnRadialButtonEnter(int buttonIndex);

    // The wheel slot of an asset: its place in weaponDataList, or after every slot for one not listed.
    int PositionOf(const Engine::AssetRef<WeaponData>& weaponData, const Engine::RadialMenu& menu) const;

    Engine::AssetRef<WeaponData> _selectedWeaponData;
    // By weapon key; an entry exists exactly when its weapon's button has been registered, once.
    std::unordered_map<std::string, Engine::AssetRef<WeaponData>> _weaponDictionary;
    float _time = 0;
    bool _isTimerStarted = false;
    Engine::Ref<Engine::Joystick> _joystick;
};

} // namespace Tarnfield::Player
