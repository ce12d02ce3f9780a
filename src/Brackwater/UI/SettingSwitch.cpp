#include "Brackwater/UI/SettingSwitch.h"

#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/UI/Image.h"

namespace Brackwater::UI {

void SettingSwitch::RegisterFields(Engine::Fields<SettingSwitch>& fields) {
    fields
        .Enum("setting", &SettingSwitch::setting,
              {{"Sound", SettingKind::Sound},
               {"Vibration", SettingKind::Vibration},
               {"Music", SettingKind::Music}})
        .Help("which switch this shows: sound, music or vibration");
    fields.Field("image", &SettingSwitch::image)
        .Help("the image that shows the state; the one on the same object when empty");
    fields.Field("onSprite", &SettingSwitch::onSprite).Help("the sprite shown while the switch is on");
    fields.Field("offSprite", &SettingSwitch::offSprite).Help("the sprite shown while the switch is off");
}

bool SettingSwitch::On() const {
    switch (setting) {
    case SettingKind::Sound:
        return Manager::SoundManager::SoundOn();
    case SettingKind::Vibration:
        return Manager::SoundManager::VibrationOn();
    case SettingKind::Music:
        return Manager::SoundManager::MusicOn();
    }
    return true;
}

void SettingSwitch::OnCreate() {
    if (!image) image = GetComponent<Engine::Image>();
    // Kept while switched off: the panel folds the switches away, and a change made meanwhile must show
    // when they come back.
    Manager::SoundManager::OnSwitchesChanged->Subscribe(this, &SettingSwitch::Refresh);
}

void SettingSwitch::OnEnable() {
    Refresh();
}

void SettingSwitch::OnDestroy() {
    Manager::SoundManager::OnSwitchesChanged->Unsubscribe(this, &SettingSwitch::Refresh);
}

void SettingSwitch::Refresh() {
    if (image) image->sprite = On() ? onSprite : offSprite;
}

} // namespace Brackwater::UI
