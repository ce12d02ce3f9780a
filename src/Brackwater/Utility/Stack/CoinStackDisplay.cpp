#include "Brackwater/Utility/Stack/CoinStackDisplay.h"

#include <algorithm>
#include <limits>

#include "Brackwater/UI/CoinCountChannel.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"

namespace Brackwater::Utility::Stack {

void CoinStackDisplay::RegisterFields(Engine::Fields<CoinStackDisplay>& fields) {
    fields.Field("stack", &CoinStackDisplay::stack)
        .Help("the stack that shows the coins; the one on this object when empty");
    fields.Field("coinsPerElement", &CoinStackDisplay::coinsPerElement)
        .Range(1, std::numeric_limits<int32_t>::max())
        .Help("coins each shown member stands for (shown members round up)");
}

int32_t CoinStackDisplay::ShownFor(int32_t coins, int32_t coinsPerElement, int32_t members) {
    // Non-positive counts leave early, so the rounding below only sees positive numbers.
    if (coins <= 0 || members <= 0) return 0;
    const int64_t per = std::max<int64_t>(coinsPerElement, 1);
    // Adding per - 1 rounds up: 7 coins at 3 each give 9 / 3 = 3, cut to 2 if the stack has only
    // two members. The sum is 64-bit because both values may be near the int32_t maximum.
    return static_cast<int32_t>(std::min<int64_t>((int64_t{coins} + per - 1) / per, members));
}

void CoinStackDisplay::OnCreate() {
    if (!stack) stack = GetComponent<MyStack>();
    UI::CoinCountChannel::OnCoinCountChanged->Subscribe(this, &CoinStackDisplay::OnCoinCountChanged);
    Show();
}

void CoinStackDisplay::OnDestroy() {
    UI::CoinCountChannel::OnCoinCountChanged->Unsubscribe(this, &CoinStackDisplay::OnCoinCountChanged);
}

void CoinStackDisplay::OnLateFrame() {
    Show();
}

void CoinStackDisplay::OnCoinCountChanged(int32_t coins) {
    _coins = coins;
    Show();
}

void CoinStackDisplay::Show() {
    if (!stack) return;
    const auto& members = stack->StackElements();
    const int32_t shown = ShownFor(_coins, coinsPerElement, static_cast<int32_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        // An empty entry still uses up its index, so it counts as one of the shown places.
        if (!members[i]) continue;
        Engine::SceneObject& member = members[i]->GetSceneObject();
        const bool wanted = static_cast<int32_t>(i) < shown;
        // This runs every late frame, so only members in the wrong state are switched.
        if (member.ActiveSelf() != wanted) member.SetActive(wanted);
    }
}

} // namespace Brackwater::Utility::Stack
