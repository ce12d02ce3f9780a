// The root of every weapon the character holds: a component on a child of the player paired with its
// WeaponData, which keeps the fire rate and shows on the weapon wheel whether it is the equipped one.
#pragma once

#include "Engine/Content/AssetRef.h"
#include "Engine/Core/Component.h"
#include "Engine/Math/Types.h"
#include "Tarnfield/WeaponData.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield {

class WeaponBase : public Engine::Component {
public:
    const Engine::AssetRef<WeaponData>& Data() const { return data; }

    // Called late every frame while the fire controller has a target; `targetPos` is at the character's
    // height. Fires when the fire rate allows and the weapon could shoot.
    void FireIfPossible(const Engine::Vector3& targetPos);

    // The equipped weapon's wheel button cannot be picked again; then the weapon's object goes on.
    virtual void Activate();
    // The wheel button is selectable again; then the weapon's object goes off.
    virtual void Deactivate();

    static void RegisterFields(Engine::Fields<WeaponBase>& fields);

    Engine::AssetRef<WeaponData> data;

protected:
    WeaponBase() = default;

    virtual void Initialize();
    // True when the shot happened; false leaves the fire rate's clock alone, so the next frame tries again.
    virtual bool Fire(const Engine::Vector3& targetPos) = 0;

private:
    bool CanFire() const;

    // Scaled game time of the last shot fired. Starting at 0 makes the first shot wait one period.
    double _lastFireTime = 0;
};

} // namespace Tarnfield
