// One switch of the settings panel, sound, music or vibration: its button's image shows the switch's state
// with one sprite for on and one for off, and follows every change, whoever made it. The button's click calls
// the sound manager's toggle (authored in the button's onClick).
#pragma once

#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Image;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::UI {

enum class SettingKind { Sound, Vibration, Music };

class SettingSwitch : public Engine::Component {
public:
    SettingKind setting = SettingKind::Sound;
    // The image on the same object when left empty.
    Engine::Ref<Engine::Image> image;
    std::string onSprite;
    std::string offSprite;

    // Whether the switch it shows is on now.
    bool On() const;

    static void RegisterFields(Engine::Fields<SettingSwitch>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Refresh();
};

} // namespace Brackwater::UI
