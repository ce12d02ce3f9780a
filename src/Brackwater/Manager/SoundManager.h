// The game's sounds: gameplay names the cue, and the cue table (Settings::SoundCues, an asset) names the
// sound it plays, beside the vibration cue table (HapticManager). It also keeps the two switches of the
// settings panel, sound and vibration, stored in the preference store and read when the scene starts.
// Without a sound manager in the scene (a test's small scene) every cue is silent.
#pragma once

#include <cstdint>
#include <string_view>

#include "Brackwater/Settings/SoundCues.h"
#include "Engine/Audio/Mixer.h"
#include "Engine/Content/AssetRef.h"
#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Math/Types.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class SoundManager : public Engine::Component {
public:
    static constexpr std::string_view SoundKey = "com.brackwater.sound";
    static constexpr std::string_view VibrationKey = "com.brackwater.vibration";
    static constexpr std::string_view MusicKey = "com.brackwater.music";

    Engine::AssetRef<Settings::SoundCues> cues;

    static void RegisterFields(Engine::Fields<SoundManager>& fields);

    // An interface cue: the same from anywhere, at the pitch it was made.
    static void Play(Settings::SoundCue cue);
    // A cue of the world, heard from the main camera: farther is quieter, and off to a side pans.
    static void Play(Settings::SoundCue cue, const Engine::Vector3& at);
    // A weapon's shot or strike, by the weapon's key; a key the table does not list is silent.
    static void Weapon(std::string_view weaponKey, const Engine::Vector3& at);
    // A coin picked up: each coin of a quick run plays a step higher.
    static void CoinPickedUp(const Engine::Vector3& at);

    // The switches of the settings panel, both on by default. Each change is stored at once.
    static bool SoundOn() { return SwitchOn(&SoundManager::_soundOn, SoundKey); }
    static void SetSoundOn(bool on) { SetSwitch(&SoundManager::_soundOn, SoundKey, on); }
    static bool VibrationOn() { return SwitchOn(&SoundManager::_vibrationOn, VibrationKey); }
    static void SetVibrationOn(bool on) { SetSwitch(&SoundManager::_vibrationOn, VibrationKey, on); }
    // The music under the game; heard only while the sound is on too.
    static bool MusicOn() { return SwitchOn(&SoundManager::_musicOn, MusicKey); }
    static void SetMusicOn(bool on) { SetSwitch(&SoundManager::_musicOn, MusicKey, on); }
    // A switch changed (the panel's labels follow it).
    static inline Engine::ClassWide<Engine::Event<>> OnSwitchesChanged;

    // Operations for the panel's buttons.
    void ToggleSound() { SetSoundOn(!SoundOn()); }
    void ToggleVibration() { SetVibrationOn(!VibrationOn()); }
    void ToggleMusic() { SetMusicOn(!MusicOn()); }
    // Whether the music loop is playing now.
    static bool MusicPlaying();

    // Cues played since the scene started, heard or not (a test's count of what the game asked for).
    static uint64_t CuesPlayed();
    // The pitch the last coin pickup played at (1 for the first of a run).
    static float LastCoinPitch();
    // Each cue as it plays, heard or not: its table field ("coinPickup"; a weapon's key for its sound) and
    // the stream frame its sound starts at (Mixer::FramesMixed), for tools that line the file up with the
    // game (--sound-log).
    static inline Engine::ClassWide<Engine::Event<std::string_view, uint64_t>> OnCuePlayed;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void Start(std::string_view cue, const Engine::SoundAsset* sound, float pitch, const Engine::Vector3* at);
    void ApplySwitches();
    // Starts the loop when both switches are on and it is not playing, stops it otherwise.
    void FollowMusicSwitch();
    // A switch as the running scene holds it, else as stored; and a change of one, stored at once and
    // applied to the mix, the music and the haptics.
    static bool SwitchOn(bool SoundManager::*flag, std::string_view key);
    static void SetSwitch(bool SoundManager::*flag, std::string_view key, bool on);

    Engine::Audio::Mixer* _mixer = nullptr; // the scene's, from creation on
    bool _soundOn = true;
    bool _vibrationOn = true;
    bool _musicOn = true;
    Engine::Audio::VoiceHandle _music;
    uint64_t _played = 0;
    double _lastCoinTime = -1.0e9;
    int32_t _coinStreak = 0;
    float _lastCoinPitch = 1.0f;
    static inline Engine::ClassWide<SoundManager*> _current;
};

} // namespace Brackwater::Manager
