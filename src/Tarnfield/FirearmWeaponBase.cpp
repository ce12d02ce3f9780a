#include "Tarnfield/FirearmWeaponBase.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Services/Prefs.h"
#include "Tarnfield/Player/WeaponMenuController.h"

namespace Tarnfield {

void FirearmWeaponBase::RegisterFields(Engine::Fields<FirearmWeaponBase>& fields) {
    constexpr double Most = std::numeric_limits<int32_t>::max();
    fields.Base<WeaponBase>();
    fields.Field("ammo", &FirearmWeaponBase::ammo)
        .Range(0, Most)
        .Help("rounds at the first run, before any are stored");
    fields.Field("boughtAmmoCount", &FirearmWeaponBase::boughtAmmoCount)
        .Range(0, Most)
        .Help("rounds one ammunition purchase adds");
    fields.Field("bulletKey", &FirearmWeaponBase::bulletKey)
        .Help("the tag of the pool its bullets come from");
    fields.Field("muzzle", &FirearmWeaponBase::muzzle).Help("where its bullets leave");
    fields.Field("fireFx", &FirearmWeaponBase::fireFx).Help("the muzzle flash played at each shot");
}

void FirearmWeaponBase::OnCreate() {
    // Subscribed from creation to destruction, not while enabled, because the weapon is
    // deactivated right below and must still hear its registration.
    Player::WeaponMenuController::OnWeaponAdded->Subscribe(this, &FirearmWeaponBase::OnWeaponAdded);
    Shop::BuyAmmoButton::OnAmmoBought->Subscribe(this, &FirearmWeaponBase::OnAmmoBought);
    Deactivate();
}

void FirearmWeaponBase::OnDestroy() {
    Player::WeaponMenuController::OnWeaponAdded->Unsubscribe(this, &FirearmWeaponBase::OnWeaponAdded);
    Shop::BuyAmmoButton::OnAmmoBought->Unsubscribe(this, &FirearmWeaponBase::OnAmmoBought);
}

void FirearmWeaponBase::SetAmmo(int32_t value) {
    ammo = std::max(value, 0);
    OnAmmoChanged(ammo);
}

void FirearmWeaponBase::Initialize() {
    WeaponBase::Initialize();
    const int32_t stored = Engine::Prefs::GetInt(data->AmmoKey(), -1);
    // 0 is a real count (empty until refilled); only a negative or missing one leaves the editor's.
    if (stored >= 0) ammo = stored;
    OnAmmoChanged(ammo);
}

bool FirearmWeaponBase::Fire(const Engine::Vector3& targetPos) {
    if (ammo < 1) return false;
    // Only a registered weapon has a firer, and only a registered one is equipped.
    if (!firer) return false;
    // Taking the muzzle's height keeps the shot level: a muzzle at height 1.2 and a target at (4,
    // 0, 7) give the point (4, 1.2, 7).
    const Engine::Vector3 point(targetPos.x, muzzle->Position().y, targetPos.z);
    // The round is spent only after the firer reports a bullet. From a count of 1, success leaves
    // 0, and the next call stops at the first check.
    if (!firer->Fire(point)) return false;
    --ammo;
    OnAmmoChanged(ammo);
    return true;
}

void FirearmWeaponBase::OnAmmoChanged(int32_t newAmmoCount) {
    data->ButtonInfo().SetText(std::to_string(newAmmoCount));
    Engine::Prefs::SetInt(data->AmmoKey(), newAmmoCount);
    OnRoundsChanged->Raise(this, newAmmoCount);
}

void FirearmWeaponBase::OnWeaponAdded(const Engine::AssetRef<WeaponData>& weaponData) {
    // Every firearm hears every registration, so the asset comparison picks out its own; the null
    // test keeps a weapon without data from matching an empty reference.
    if (weaponData && weaponData == data) Initialize();
}

void FirearmWeaponBase::OnAmmoBought(Engine::Object*, const Shop::BuyAmmoButton::OnAmmoBoughtEventArgs&) {
    if (!data->IsUnlocked()) return;
    // Worked in 64 bits and held at the largest count, so that buying more never wraps it negative.
    const int64_t total = int64_t{ammo} + boughtAmmoCount;
    // With 2147483640 rounds, a purchase of 10 totals 2147483650 and is held at 2147483647.
    SetAmmo(static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
}

} // namespace Tarnfield
