// The game's sound cue table: each cue the game raises names the sound asset it plays, so what the game
// sounds like is tuned in one content file (assets/SoundCues.json) beside the vibration cue table. Every cue
// must name a sound; a table that leaves one out is refused at load, naming the field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Audio/MusicAsset.h"
#include "Engine/Audio/SoundAsset.h"
#include "Engine/Content/Asset.h"
#include "Engine/Content/AssetRef.h"

namespace Engine {
template <class T> class Fields;
class FieldReader;
} // namespace Engine

namespace Brackwater::Settings {

// The cues of the game other than a weapon's own, in the order of the table's fields.
enum class SoundCue {
    HitEnemy,
    HitBox,
    HitWall,
    EnemyDeath,
    BarrelBlast,
    CoinPickup,
    AmmoPickup,
    HealthPickup,
    Purchase,
    Refusal,
    WheelOpen,
    WeaponChosen,
    ButtonPress,
    FinishOpening,
    LevelCompleted,
    LevelFailed,
    PlayerHurt,
    Count
};

// The table field naming a cue's sound ("hitEnemy").
std::string_view SoundCueField(SoundCue cue);

// A weapon's own sound: the shot of a firearm, the strike of a knife, by the weapon's key.
struct WeaponSound {
    static void RegisterFields(Engine::Fields<WeaponSound>& fields);

    std::string weapon;
    Engine::AssetRef<Engine::SoundAsset> sound;
};

class SoundCues : public Engine::Asset {
public:
    static void RegisterFields(Engine::Fields<SoundCues>& fields);
    // Refuses a cue without a sound and a weapon named twice.
    void OnLoaded(const Engine::FieldReader& fields) override;

    const Engine::SoundAsset* Sound(SoundCue cue) const { return Entry(cue).Get(); }
    // The weapon's sound; null for a key the table does not list.
    const Engine::SoundAsset* WeaponSoundOf(std::string_view weaponKey) const;

    Engine::AssetRef<Engine::SoundAsset> hitEnemy;
    Engine::AssetRef<Engine::SoundAsset> hitBox;
    Engine::AssetRef<Engine::SoundAsset> hitWall;
    Engine::AssetRef<Engine::SoundAsset> enemyDeath;
    Engine::AssetRef<Engine::SoundAsset> barrelBlast;
    Engine::AssetRef<Engine::SoundAsset> coinPickup;
    Engine::AssetRef<Engine::SoundAsset> ammoPickup;
    Engine::AssetRef<Engine::SoundAsset> healthPickup;
    Engine::AssetRef<Engine::SoundAsset> purchase;
    Engine::AssetRef<Engine::SoundAsset> refusal;
    Engine::AssetRef<Engine::SoundAsset> wheelOpen;
    Engine::AssetRef<Engine::SoundAsset> weaponChosen;
    Engine::AssetRef<Engine::SoundAsset> buttonPress;
    Engine::AssetRef<Engine::SoundAsset> finishOpening;
    Engine::AssetRef<Engine::SoundAsset> levelCompleted;
    Engine::AssetRef<Engine::SoundAsset> levelFailed;
    Engine::AssetRef<Engine::SoundAsset> playerHurt;
    std::vector<WeaponSound> weapons;
    // The loop played under the game from the start, while the music switch is on; none: no music.
    Engine::AssetRef<Engine::MusicAsset> music;
    // Coins picked up within coinStreakSeconds of the one before play each a step higher, by
    // coinPitchStep semitones a coin up to coinPitchSteps steps; a pause starts the run over.
    float coinStreakSeconds = 0.6f;
    float coinPitchStep = 1.0f;
    int32_t coinPitchSteps = 12;
    // The gain of the world's and the interface's sounds over the sounds' own.
    float effectsVolume = 1.0f;

private:
    const Engine::AssetRef<Engine::SoundAsset>& Entry(SoundCue cue) const;
};

} // namespace Brackwater::Settings
