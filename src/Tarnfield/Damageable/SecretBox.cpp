#include "Tarnfield/Damageable/SecretBox.h"

#include "Brackwater/Manager/ObjectPooler.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Rigidbody.h"

namespace Tarnfield::Damageable {

void SecretBox::RegisterFields(Engine::Fields<SecretBox>& fields) {
    fields.Base<DamageableBase>();
    // The coins are dropped in one loop when the box breaks: no more than the largest pool holds.
    fields.Field("coinCount", &SecretBox::coinCount)
        .Range(0, Brackwater::Manager::ObjectPooler::Pool::MaximumSize)
        .Help("coins dropped when the box breaks");
    fields.Field("obstacle", &SecretBox::obstacle).Help("the blocking object removed when the box breaks");
}

void SecretBox::Die() {
    DamageableBase::Die();
    if (_isBroken) return;
    _isBroken = true;
    Break();
}

void SecretBox::Break() {
    if (obstacle) obstacle->SetActive(false);

    const Engine::Vector3 center = GetTransform().Position();
    for (const Engine::Ref<Engine::Rigidbody>& piece : GetComponentsInChildren<Engine::Rigidbody>()) {
        // Must come before the force, because a kinematic body does not respond to forces.
        piece->isKinematic = false;
        piece->AddExplosionForce(PieceForce, center, PieceForceRadius, PieceUpwardsModifier,
                                 Engine::ForceMode::Force);
    }

    // A count of zero or less leaves before the pooler is asked for, so a box without coins needs
    // none.
    if (coinCount <= 0) return;
    // The pooler logs its own absence; the box still breaks without it.
    Engine::Ref<Brackwater::Manager::ObjectPooler> pooler = Brackwater::Manager::ObjectPooler::Instance();
    for (int32_t i = 0; i < coinCount && pooler; ++i)
        pooler->SpawnFromPool("coin", center);
}

} // namespace Tarnfield::Damageable
