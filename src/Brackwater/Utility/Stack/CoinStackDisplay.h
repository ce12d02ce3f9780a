// Shows the wallet on a stack: of the stack's members, bottom first, as many are shown as the coins held
// fill (one member per coinsPerElement coins, rounded up), the rest are hidden. A character carrying a
// column of coins on its back thus carries what it has earned.
#pragma once

#include <cstdint>

#include "Brackwater/Utility/Stack/MyStack.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility::Stack {

class CoinStackDisplay : public Engine::Component {
public:
    static void RegisterFields(Engine::Fields<CoinStackDisplay>& fields);

    // The stack shown; the one on this object when unset.
    Engine::Ref<MyStack> stack;
    int32_t coinsPerElement = 1;

    // Members shown for `coins` held, with a stack of `members`.
    static int32_t ShownFor(int32_t coins, int32_t coinsPerElement, int32_t members);

protected:
    // Nothing is shown before the wallet tells its count (on its first frame).
    void OnCreate() override;
    void OnDestroy() override;
    // Keeps the shown members as the count says after anything switched them (the stack switches its
    // members back on with itself).
    void OnLateFrame() override;

private:
    void OnCoinCountChanged(int32_t coins);
    void Show();

    int32_t _coins = 0;
};

} // namespace Brackwater::Utility::Stack
