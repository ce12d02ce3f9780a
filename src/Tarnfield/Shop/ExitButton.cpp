/*
 * Closes the shop panel after the base click handling; without a ShopManager nothing is closed.
 */
#include "Tarnfield/Shop/ExitButton.h"

#include "Tarnfield/Shop/ShopManager.h"

namespace Tarnfield::Shop {

void ExitButton::OnClick() {
    ButtonBase::OnClick();
    if (Engine::Ref<ShopManager> shop = ShopManager::Instance()) shop->Deactivate();
}

} // namespace Tarnfield::Shop
