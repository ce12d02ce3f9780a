// The completion screen, up from a successful level stop until the next level is loaded. It sums up the
// level just won: the coins earned since the level was built and the enemies killed in it.
#pragma once

#include <cstdint>

#include "Brackwater/UI/UI.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Text;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::UI {

class LevelCompletedUI : public UI {
public:
    // The labels that show the two numbers, in decimal; their captions are authored beside them.
    Engine::Ref<Engine::Text> coinsText;
    Engine::Ref<Engine::Text> killsText;

    // Coins earned since the current level was built (also on a restart of the same level).
    int32_t CoinsEarned() const { return _coinsEarned; }

    static void RegisterFields(Engine::Fields<LevelCompletedUI>& fields);

protected:
    // Listens from creation to destruction: the screen is hidden while the level is played, and must still
    // hear every coin and every load.
    void OnCreate() override;
    void OnDestroy() override;
    // Shown at the stop: the labels read the level's numbers as they stand then.
    void OnEnable() override;

private:
    void OnLevelLoaded();
    void OnCoinsEarned(int32_t coins);
    void ShowNumbers();

    int32_t _coinsEarned = 0;
};

} // namespace Brackwater::UI
