#include "Tarnfield/Collectable/HealBox.h"

#include <limits>

#include "Engine/Content/Fields.h"

namespace Tarnfield::Collectable {

void HealBox::RegisterFields(Engine::Fields<HealBox>& fields) {
    fields.Base<CollectableBoxBase>();
    // A negative amount would turn the pick-up into harm.
    fields.Field("healAmount", &HealBox::healAmount)
        .Range(0, std::numeric_limits<int32_t>::max())
        .Help("health added to the player");
}

} // namespace Tarnfield::Collectable
