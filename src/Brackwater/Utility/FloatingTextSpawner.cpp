#include "Brackwater/Utility/FloatingTextSpawner.h"

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Utility/FloatingText.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

namespace Brackwater::Utility {

void FloatingTextSpawner::RegisterFields(Engine::Fields<FloatingTextSpawner>& fields) {
    fields.Field("dontDestroyOnLoad", &FloatingTextSpawner::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
}

Engine::Ref<FloatingText> FloatingTextSpawner::Spawn(std::string_view poolTag,
                                                     const Engine::Vector3& worldPoint,
                                                     std::string_view label, const Engine::Color& color) {
    if (poolTag.empty()) return {};
    auto pooler = Manager::ObjectPooler::InstanceIfPresent();
    if (!pooler) return {};
    auto pooled = pooler->SpawnFromPool(poolTag, Engine::Vector3(0.0f));
    if (!pooled) return {}; // the pooler has said why
    Engine::Ref<FloatingText> floating = pooled->GetSceneObject().GetComponent<FloatingText>();
    if (!floating) {
        Engine::Log::Error("A \"" + std::string(poolTag) +
                               "\" pooled object has no FloatingText; it is returned",
                           pooled.Get());
        pooled->Deactivate();
        return {};
    }
    floating->GetTransform().SetParent(&GetTransform(), false);
    floating->Begin(worldPoint, label, color);
    return floating;
}

Engine::Ref<FloatingText> FloatingTextSpawner::Show(std::string_view poolTag,
                                                    const Engine::Vector3& worldPoint, std::string_view label,
                                                    const Engine::Color& color) {
    if (poolTag.empty()) return {};
    auto spawner = InstanceIfPresent();
    return spawner ? spawner->Spawn(poolTag, worldPoint, label, color) : Engine::Ref<FloatingText>();
}

} // namespace Brackwater::Utility
