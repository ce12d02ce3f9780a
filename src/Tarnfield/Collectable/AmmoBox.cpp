#include "Tarnfield/Collectable/AmmoBox.h"

#include <limits>

#include "Engine/Content/Fields.h"

namespace Tarnfield::Collectable {

void AmmoBox::RegisterFields(Engine::Fields<AmmoBox>& fields) {
    fields.Base<CollectableBoxBase>();
    // A negative amount would turn the pick-up into a loss of rounds.
    fields.Field("ammoAmount", &AmmoBox::ammoAmount)
        .Range(0, std::numeric_limits<int32_t>::max())
        .Help("rounds added to the firearm in hand");
}

} // namespace Tarnfield::Collectable
