// The shop's ammunition button: a press announces the purchase to every listener (the wallet pays, each
// owned firearm takes its rounds) through the class-wide OnAmmoBought.
#pragma once

#include <cstdint>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"

namespace Tarnfield::Shop {

// The button's price, its label and its press join this class with the shop panel.
class BuyAmmoButton {
public:
    // Made fresh for every press; no subscriber keeps it.
    struct OnAmmoBoughtEventArgs {
        int32_t Price = 0;
    };

    // Raised with the pressed button as sender.
    static inline Engine::ClassWide<Engine::Event<Engine::Object*, const OnAmmoBoughtEventArgs&>>
        OnAmmoBought;
};

} // namespace Tarnfield::Shop
