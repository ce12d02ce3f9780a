// The weapon wheel hint: pulses "tap and hold" at every level load until the wheel has been used once,
// changes its words while the wheel is open, and remembers in the preference store that the wheel was used.
#pragma once

#include <string_view>

#include "Tarnfield/Shop/BuyWeaponButton.h"

#include "Brackwater/Tutorial.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
class Text;
} // namespace Engine

namespace Tarnfield {

class MenuTutorial : public Brackwater::Tutorial {
public:
    static constexpr std::string_view Text1 = "TAP & HOLD TO SELECT WEAPON";
    static constexpr std::string_view Text2 = "RELEASE ON DESIRED WEAPON";
    // Set once the wheel has been opened and closed.
    static constexpr std::string_view PrefKeyDefault = "com.brackwater.menututorial1";
    // Set once the hint has come back after the first weapon purchase.
    static constexpr std::string_view PrefKeyShop = "com.brackwater.menututorial2";

    Engine::Ref<Engine::Text> tutorialText;

    void Show() override;
    void Hide() override;

    static void RegisterFields(Engine::Fields<MenuTutorial>& fields);

protected:
    // Subscribes here, not when enabled, and never lets go: the hint switches its own object off and must
    // still hear the next level load.
    void OnFirstFrame() override;

private:
    void OnLevelLoaded();
    void OnWeaponBought(Engine::Object* sender, const Shop::BuyWeaponButton::OnWeaponBoughtEventArgs& args);
    void OnLevelStopped(bool isSuccess);
    void OnRadialMenuEnabled();
    void OnRadialMenuDisabled();
    void SetText(std::string_view text);
};

} // namespace Tarnfield
