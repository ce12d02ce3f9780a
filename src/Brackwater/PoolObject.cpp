#include "Brackwater/PoolObject.h"

#include "Brackwater/Manager/ObjectPooler.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

namespace Brackwater {

void PoolObject::Activate() {
    GetSceneObject().SetActive(true);
}

void PoolObject::Deactivate() {
    const bool wasOut = GetSceneObject().ActiveSelf();
    GetSceneObject().SetActive(false);
    Engine::Transform& t = GetTransform();
    t.SetLocalPosition(Engine::Vector3(0.0f));
    t.SetRotation(Engine::Quaternion(1, 0, 0, 0));
    if (auto pooler = Manager::ObjectPooler::Instance()) {
        t.SetParent(&pooler->GetTransform(), true);
        if (wasOut && !_poolTag.empty()) pooler->Returned(_poolTag);
    }
}

} // namespace Brackwater
