// What the player's weapons hurt: enemies, explosive barrels and secret boxes. Weapons reach it through the
// victim's collider, with GetComponent<IDamageable>(), so a dead object (collider off) is no target.
#pragma once

#include <cstdint>

namespace Tarnfield {

class IDamageable {
public:
    virtual ~IDamageable() = default;

    virtual int32_t Health() const = 0;
    // Lowers the health by `damage`; at zero or below the object dies.
    virtual void TakeDamage(int32_t damage) = 0;
    // Called by TakeDamage only.
    virtual void Die() = 0;
};

} // namespace Tarnfield
