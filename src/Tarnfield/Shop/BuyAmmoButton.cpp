/*
 * Turns a press into an OnAmmoBought event carrying the price, after the base class's click
 * handling.
 */
#include "Tarnfield/Shop/BuyAmmoButton.h"

namespace Tarnfield::Shop {

void BuyAmmoButton::OnClick() {
    UpgradeButtonBase::OnClick();
    if (!OnAmmoBought->HasSubscribers()) return;
    const OnAmmoBoughtEventArgs args{price};
    OnAmmoBought->Raise(this, args);
}

} // namespace Tarnfield::Shop
