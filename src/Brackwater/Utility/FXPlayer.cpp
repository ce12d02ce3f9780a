#include "Brackwater/Utility/FXPlayer.h"

#include "Brackwater/Manager/LevelManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"

namespace Brackwater::Utility {

void FXPlayer::RegisterFields(Engine::Fields<FXPlayer>& fields) {
    fields.Field("fx", &FXPlayer::fx).Help("the particle effect template played; empty plays nothing");
}

void FXPlayer::PlayFX(const Engine::Transform& target) const {
    PlayFX(target.Position(), target.Rotation());
}

void FXPlayer::PlayFX(const Engine::Vector3& position, const Engine::Quaternion& rotation) const {
    Engine::Scene* scene = Engine::Scene::Current();
    if (!fx || !scene) return;
    scene->Instantiate(*fx.Get(), position, rotation, Manager::LevelManager::Thrash->Get());
}

void FXPlayer::PlayFX(const Engine::Vector3& position) const {
    // Tested here as well as in the overload called below, because the template's root is read
    // before that call.
    if (!fx) return;
    PlayFX(position, fx->root.rotation);
}

} // namespace Brackwater::Utility
