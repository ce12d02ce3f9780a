// The shop panel: a scene singleton on the panel's own object, which it shows and hides. The panel is
// placed active so its priced buttons follow the wallet from the start, and hides itself on its first frame.
// It covers the screens under it, so it shows the wallet's count itself.
#pragma once

#include <cstdint>

#include "Brackwater/Utility/IBrackwaterActivate.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Text;
template <class T> class Fields;
} // namespace Engine

namespace Tarnfield::Shop {

class ShopManager : public Brackwater::Utility::MonoSingleton<ShopManager>,
                    public Brackwater::Utility::IBrackwaterActivate {
public:
    static void RegisterFields(Engine::Fields<ShopManager>& fields);

    // The panel's own coin label, optional: the wallet's count in decimal.
    Engine::Ref<Engine::Text> coinCountText;

    // True while the panel is shown.
    bool IsActive() const final { return _isActive; }
    // Shows the panel and plays the shop cue, also when it is already open.
    void Activate() final;
    void Deactivate() final;

protected:
    // Follows the wallet from creation to destruction, also while the panel is hidden.
    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;

private:
    void OnCoinCountChanged(int32_t coinCount);

    bool _isActive = false;
};

} // namespace Tarnfield::Shop
