// The shop's ammunition button: a press announces the purchase to every listener (the wallet pays, each
// owned firearm takes its rounds) through the class-wide OnAmmoBought.
#pragma once

#include <cstdint>

#include "Brackwater/UI/UpgradeButtonBase.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"

namespace Tarnfield::Shop {

class BuyAmmoButton : public Brackwater::UI::UpgradeButtonBase {
public:
    // Made fresh for every press; no subscriber keeps it.
    struct OnAmmoBoughtEventArgs {
        int32_t Price = 0;
    };

    // Raised with the pressed button as sender.
    static inline Engine::ClassWide<Engine::Event<Engine::Object*, const OnAmmoBoughtEventArgs&>>
        OnAmmoBought;

    void OnClick() override;
};

} // namespace Tarnfield::Shop
