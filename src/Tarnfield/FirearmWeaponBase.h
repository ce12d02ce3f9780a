// A weapon that shoots: counts its rounds, shows them on its wheel button and keeps them in the preference
// store across runs, and hands each shot to its firer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Tarnfield/IFirer.h"
#include "Tarnfield/Shop/BuyAmmoButton.h"
#include "Tarnfield/WeaponBase.h"

namespace Engine {
class ParticleSystem;
class Transform;
} // namespace Engine

namespace Tarnfield {

class FirearmWeaponBase : public WeaponBase {
public:
    // Rounds left; never negative, since a stored negative count reads as "none stored".
    int32_t Ammo() const { return ammo; }
    // Shows the count on the wheel button and stores it.
    void SetAmmo(int32_t value);

    // Pool tag of this weapon's bullets.
    const std::string& BulletKey() const { return bulletKey; }

    // Raised after every change of a firearm's rounds (a shot, a pick-up, a purchase, a stored count taken
    // over), with the weapon and its new count, so that what shows them follows within the same frame.
    static inline Engine::ClassWide<Engine::Event<FirearmWeaponBase*, int32_t>> OnRoundsChanged;

    // Rounds one ammunition purchase adds.
    int32_t boughtAmmoCount = 10;

    // The wheel raises this with every weapon it registers; the weapon's own asset sets it up.
    void OnWeaponAdded(const Engine::AssetRef<WeaponData>& weaponData);
    // Every owned firearm takes its own rounds from one purchase; the arguments are not read.
    void OnAmmoBought(Engine::Object* sender, const Shop::BuyAmmoButton::OnAmmoBoughtEventArgs& args);

    static void RegisterFields(Engine::Fields<FirearmWeaponBase>& fields);

protected:
    FirearmWeaponBase() = default;

    void OnCreate() override;
    void OnDestroy() override;

    // Takes the stored count over the editor's (when one is stored) and shows and stores it.
    void Initialize() override;
    // Horizontal, at the muzzle's height. A shot without ammunition, or one whose firer got no bullet, is
    // no shot: it costs nothing.
    bool Fire(const Engine::Vector3& targetPos) override;

    int32_t ammo = 10;
    // Pool tag of this weapon's bullets.
    std::string bulletKey;
    Engine::Ref<Engine::Transform> muzzle;
    Engine::Ref<Engine::ParticleSystem> fireFx;
    // Made by the concrete weapon's Initialize, once the wheel has registered it.
    std::unique_ptr<IFirer> firer;

private:
    void OnAmmoChanged(int32_t newAmmoCount);
};

} // namespace Tarnfield
