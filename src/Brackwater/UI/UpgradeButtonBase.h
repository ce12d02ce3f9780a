// Base of the priced buttons: shows the price and keeps the button pressable exactly while the wallet holds
// at least the price and the subclass's own condition holds, following every change of the coin count.
#pragma once

#include <cstdint>
#include <optional>

#include "Brackwater/UI/ButtonBase.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
class Text;
} // namespace Engine

namespace Brackwater::UI {

class UpgradeButtonBase : public ButtonBase {
public:
    static void RegisterFields(Engine::Fields<UpgradeButtonBase>& fields);

    // A purchase: the press's cue, and the purchase's sound.
    void OnClick() override;

protected:
    UpgradeButtonBase() = default;

    // Subscribes to the coin count first, and keeps following it while the object is off: the shop panel
    // starts hidden, and its buttons must still be right when it opens.
    void OnCreate() override;
    void OnDestroy() override;

    // Narrows when the button may be pressed; only asked when the wallet can pay.
    virtual bool AdditionalInteractableCondition() const { return true; }

    // For a subclass whose condition changes on something other than the coin count: re-runs the update
    // with the last count heard. Nothing happens before the first count, when the editor's state stands.
    void RefreshButtonInfo();

    // At least 1.
    int32_t price = 10;

private:
    void UpdateButtonInfo(int32_t coinCount);

    // The first label on the object or its active children; the price is written there.
    Engine::Ref<Engine::Text> _priceText;
    std::optional<int32_t> _coinCount;
};

} // namespace Brackwater::UI
