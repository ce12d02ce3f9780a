// A weapon's settings asset and its identity everywhere in the game: the wheel lists these assets, the shop
// sells them, and the key text of the wheel entry keys the weapon's stored ownership and ammunition.
#pragma once

#include <string>

#include "Engine/Content/Asset.h"
#include "Engine/Core/Layers.h"
#include "Engine/UI/RadialButtonInfo.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield {

class WeaponData : public Engine::Asset {
public:
    // Suffix of the weapon key under which a firearm stores its ammunition.
    static constexpr const char* AmmoKeySuffix = "ammo";

    // World units: the fire controller's search radius and the length of its line-of-sight ray.
    float range = 1.0f;
    // Shots per second.
    float fireRate = 1.0f;
    // Where targets are looked for; also what a melee strike hurts.
    Engine::LayerMask targetLayer;
    // The animator bool that is true while this weapon is equipped.
    std::string animationParameter;
    // Owned from the first run on, without buying it.
    bool isDefault = false;
    // The weapon's wheel entry; its key is the weapon key.
    Engine::RadialButtonInfo buttonInfo;

    float Range() const { return range; }
    float FireRate() const { return fireRate; }
    Engine::LayerMask TargetLayer() const { return targetLayer; }
    const std::string& AnimationParameter() const { return animationParameter; }
    const Engine::RadialButtonInfo& ButtonInfo() const { return buttonInfo; }

    const std::string& WeaponKey() const { return buttonInfo.key; }
    std::string AmmoKey() const { return buttonInfo.key + AmmoKeySuffix; }

    // A default weapon, or one whose key holds exactly 1 in the preference store.
    bool IsUnlocked() const;
    // Stores 1 under the weapon key. The asset itself stays read-only: ownership lives in the store.
    void Unlock() const;

    static void RegisterFields(Engine::Fields<WeaponData>& fields);
};

} // namespace Tarnfield
