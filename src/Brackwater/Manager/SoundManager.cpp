#include "Brackwater/Manager/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Services/Haptics.h"
#include "Engine/Services/Prefs.h"
#include "Engine/UI/Button.h"

namespace Brackwater::Manager {

using Settings::SoundCue;

void SoundManager::RegisterFields(Engine::Fields<SoundManager>& fields) {
    fields.Field("cues", &SoundManager::cues)
        .Help("the cue table: the sound of each of the game's cues and weapons");
    fields.Operation("ToggleSound", &SoundManager::ToggleSound);
    fields.Operation("ToggleVibration", &SoundManager::ToggleVibration);
    fields.Operation("ToggleMusic", &SoundManager::ToggleMusic);
}

void SoundManager::OnCreate() {
    *_current = this;
    _soundOn = Engine::Prefs::GetInt(SoundKey, 1) != 0;
    _vibrationOn = Engine::Prefs::GetInt(VibrationKey, 1) != 0;
    _musicOn = Engine::Prefs::GetInt(MusicKey, 1) != 0;
    // The scene mixes from the start, whether or not anything listens, so a run sounds the same with or
    // without a device or a file. The system lives as long as the scene, so every cue plays into it.
    _mixer = &GetScene().GetSystem<Engine::Audio::AudioSystem>().Mixer();
    ApplySwitches();
}

void SoundManager::OnFirstFrame() {
    // Every screen button clicks, and a press on one that cannot be pressed now (a price the wallet does not
    // cover) is refused aloud. The canvas is built with the scene, so its buttons are all here by now.
    for (const Engine::Ref<Engine::Button>& button : GetScene().FindAll<Engine::Button>(true)) {
        button->OnClick.Subscribe(this, std::function<void()>([] { Play(SoundCue::ButtonPress); }));
        button->OnRefused.Subscribe(this, std::function<void()>([] { Play(SoundCue::Refusal); }));
    }
    FollowMusicSwitch();
}

void SoundManager::OnDestroy() {
    if (*_current == this) *_current = nullptr;
    Engine::Haptics::SetDeviceEnabled(true);
}

void SoundManager::ApplySwitches() {
    _mixer->SetMasterGain(_soundOn ? (cues ? cues->effectsVolume : 1.0f) : 0.0f);
    Engine::Haptics::SetDeviceEnabled(_vibrationOn);
}

void SoundManager::FollowMusicSwitch() {
    const bool wanted = _soundOn && _musicOn && cues && cues->music;
    if (wanted && !_mixer->IsPlaying(_music))
        _music = _mixer->Play(cues->music->Sound());
    else if (!wanted && _mixer->IsPlaying(_music))
        _mixer->Stop(_music);
}

void SoundManager::Start(std::string_view cue, const Engine::SoundAsset* sound, float pitch,
                         const Engine::Vector3* at) {
    ++_played;
    if (OnCuePlayed->HasSubscribers()) OnCuePlayed->Raise(cue, _mixer->FramesMixed());
    // Switched off: nothing starts, so nothing is heard when the sound comes back on halfway through.
    if (!_soundOn || !sound) return;
    Engine::Audio::PlayParams params;
    params.pitch = pitch;
    if (at) params.position = *at;
    _mixer->Play(sound->Sound(), params);
}

void SoundManager::Play(SoundCue cue) {
    SoundManager* self = *_current;
    if (self && self->cues) self->Start(Settings::SoundCueField(cue), self->cues->Sound(cue), 1.0f, nullptr);
}

void SoundManager::Play(SoundCue cue, const Engine::Vector3& at) {
    SoundManager* self = *_current;
    if (self && self->cues) self->Start(Settings::SoundCueField(cue), self->cues->Sound(cue), 1.0f, &at);
}

void SoundManager::Weapon(std::string_view weaponKey, const Engine::Vector3& at) {
    SoundManager* self = *_current;
    if (self && self->cues) self->Start(weaponKey, self->cues->WeaponSoundOf(weaponKey), 1.0f, &at);
}

void SoundManager::CoinPickedUp(const Engine::Vector3& at) {
    SoundManager* self = *_current;
    if (!self || !self->cues) return;
    const Settings::SoundCues& table = *self->cues;
    const double now = Engine::Time::Now();
    self->_coinStreak = now - self->_lastCoinTime <= table.coinStreakSeconds
                            ? std::min(self->_coinStreak + 1, table.coinPitchSteps)
                            : 0;
    self->_lastCoinTime = now;
    const float pitch = std::exp2(static_cast<float>(self->_coinStreak) * table.coinPitchStep / 12.0f);
    self->_lastCoinPitch = pitch;
    self->Start(Settings::SoundCueField(SoundCue::CoinPickup), table.Sound(SoundCue::CoinPickup), pitch, &at);
}

bool SoundManager::SwitchOn(bool SoundManager::*flag, std::string_view key) {
    SoundManager* self = *_current;
    return self ? self->*flag : Engine::Prefs::GetInt(key, 1) != 0;
}

void SoundManager::SetSwitch(bool SoundManager::*flag, std::string_view key, bool on) {
    Engine::Prefs::SetInt(key, on ? 1 : 0);
    if (SoundManager* self = *_current) {
        self->*flag = on;
        // The sound switched off silences what is playing too.
        if (!self->_soundOn) self->_mixer->StopAll();
        self->ApplySwitches();
        self->FollowMusicSwitch();
    }
    OnSwitchesChanged->Raise();
}

float SoundManager::LastCoinPitch() {
    SoundManager* self = *_current;
    return self ? self->_lastCoinPitch : 1.0f;
}

bool SoundManager::MusicPlaying() {
    SoundManager* self = *_current;
    if (!self) return false;
    return self->_mixer->IsPlaying(self->_music);
}

uint64_t SoundManager::CuesPlayed() {
    SoundManager* self = *_current;
    return self ? self->_played : 0;
}

} // namespace Brackwater::Manager
