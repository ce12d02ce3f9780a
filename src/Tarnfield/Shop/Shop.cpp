#include "Tarnfield/Shop/Shop.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Tarnfield/Shop/ShopManager.h"

namespace Tarnfield::Shop {

void Shop::OnCreate() {
    _collider = GetComponent<Engine::Collider>();
}

void Shop::OnOverlapBegin(Engine::Collider& other) {
    if (!other.GetSceneObject().CompareTag("Player")) return;
    if (Engine::Ref<ShopManager> shop = ShopManager::Instance()) shop->Activate();
}

} // namespace Tarnfield::Shop
