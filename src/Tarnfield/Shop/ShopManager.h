// The shop panel: a scene singleton on the panel's own object, which it shows and hides. The panel is
// placed active so its priced buttons follow the wallet from the start, and hides itself on its first frame.
#pragma once

#include "Brackwater/Utility/IBrackwaterActivate.h"
#include "Brackwater/Utility/MonoSingleton.h"

namespace Engine {
template <class T> class Fields;
}

namespace Tarnfield::Shop {

class ShopManager : public Brackwater::Utility::MonoSingleton<ShopManager>,
                    public Brackwater::Utility::IBrackwaterActivate {
public:
    static void RegisterFields(Engine::Fields<ShopManager>& fields);

    // True while the panel is shown.
    bool IsActive() const final { return _isActive; }
    // Shows the panel and plays the shop cue, also when it is already open.
    void Activate() final;
    void Deactivate() final;

protected:
    void OnFirstFrame() override;

private:
    bool _isActive = false;
};

} // namespace Tarnfield::Shop
