// The round count of the play screen: the rounds of the weapon in hand (a sign for one that needs none,
// the knife), red once the gun is dry, and then a hint naming a weapon the wheel holds that can still hurt.
// It follows the weapon in hand and its rounds as they change, whatever changed them: a shot, a switch on the
// wheel, an ammunition box, a purchase.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Text;
class Transform;
template <class T> class Fields;
} // namespace Engine

namespace Tarnfield {

class FirearmWeaponBase;
class WeaponBase;

namespace Player {
class FireController;
}

class AmmoDisplay : public Engine::Component {
public:
    // Whose weapon in hand is shown: the character's fire controller.
    Engine::Ref<Player::FireController> fireController;
    Engine::Ref<Engine::Text> countText;
    Engine::Color countColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color emptyColor{1.0f, 0.23f, 0.19f, 1.0f};
    // Shown in place of a count for a weapon without rounds to count.
    std::string unlimitedText = "-";
    // Switched on while the gun in hand is dry during play, off otherwise; the label inside it says why.
    Engine::Ref<Engine::Transform> emptyHint;
    Engine::Ref<Engine::Text> emptyHintLabel;
    // The label's texts: "{weapon}" is replaced by the weapon's wheel name in capitals, "{rounds}" by its
    // rounds. The first names a firearm with rounds, the second a weapon that needs none, the third is for
    // when the wheel holds neither.
    std::string switchHint = "OUT OF AMMO\nHOLD STILL FOR THE WHEEL: {weapon} HAS {rounds}";
    std::string meleeHint = "OUT OF AMMO\nHOLD STILL FOR THE WHEEL: TAKE THE {weapon}";
    std::string noWeaponHint = "OUT OF AMMO\nBUY ROUNDS IN THE SHOP";

    static void RegisterFields(Engine::Fields<AmmoDisplay>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    // Also late every frame, so that the dry hint follows the play state and the weapons owned.
    void OnLateFrame() override;

private:
    // A shot is fired in the fire controller's late step, which may come after this one's: the count of
    // the weapon in hand is written when it changes, not a frame later.
    void OnRoundsChanged(FirearmWeaponBase* weapon, int32_t count);
    void OnWeaponEquipped(WeaponBase* weapon);
    void Refresh();
    void ShowHint(bool dry);
    // The owned weapon other than the one in hand that the hint points to: the firearm with the most
    // rounds, else one that needs none; empty when there is neither.
    Engine::Ref<WeaponBase> Alternative() const;

    // What is on screen now, so the labels are written only when it changes.
    const WeaponBase* _shownWeapon = nullptr;
    int32_t _shownCount = -2;
    bool _hintShown = false;
    const WeaponBase* _hintWeapon = nullptr;
    int32_t _hintRounds = -2;
    bool _hintHasText = false;
};

} // namespace Tarnfield
