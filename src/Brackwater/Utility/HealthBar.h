// The small world-space bar above the player and each enemy: a filled image showing current against
// maximum health, and a label with the current health. Its owner pushes every change; it keeps no health.
#pragma once

#include <cstdint>

#include "Brackwater/Utility/IBrackwaterActivate.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Image;
class Text;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

class HealthBar : public Engine::Component, public IBrackwaterActivate {
public:
    // A filled image; its fill amount shows the ratio.
    Engine::Ref<Engine::Image> fill;
    // Shows the current health.
    Engine::Ref<Engine::Text> text;

    // A part left unset (or destroyed) is skipped: a health write of the owner must never fail on its bar.
    // With no maximum above zero the bar is full while any health is left and empty otherwise.
    void Set(int32_t currentHealth, int32_t maxHealth);

    bool IsActive() const override { return _isActive; }
    void Activate() override;
    void Deactivate() override;

    static void RegisterFields(Engine::Fields<HealthBar>& fields);

protected:
    // A bar authored switched on is shown before anyone activates it (an enemy's never is).
    void OnCreate() override;

private:
    bool _isActive = false;
};

} // namespace Brackwater::Utility
