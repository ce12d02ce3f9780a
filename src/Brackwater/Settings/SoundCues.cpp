#include "Brackwater/Settings/SoundCues.h"

#include <fmt/format.h>

#include "Engine/Content/FieldReader.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Settings {

namespace {

struct CueField {
    std::string_view name;
    Engine::AssetRef<Engine::SoundAsset> SoundCues::*member;
};

// Indexed by SoundCue.
constexpr CueField CueFields[] = {
    {"hitEnemy", &SoundCues::hitEnemy},
    {"hitBox", &SoundCues::hitBox},
    {"hitWall", &SoundCues::hitWall},
    {"enemyDeath", &SoundCues::enemyDeath},
    {"barrelBlast", &SoundCues::barrelBlast},
    {"coinPickup", &SoundCues::coinPickup},
    {"ammoPickup", &SoundCues::ammoPickup},
    {"healthPickup", &SoundCues::healthPickup},
    {"purchase", &SoundCues::purchase},
    {"refusal", &SoundCues::refusal},
    {"wheelOpen", &SoundCues::wheelOpen},
    {"weaponChosen", &SoundCues::weaponChosen},
    {"buttonPress", &SoundCues::buttonPress},
    {"finishOpening", &SoundCues::finishOpening},
    {"levelCompleted", &SoundCues::levelCompleted},
    {"levelFailed", &SoundCues::levelFailed},
    {"playerHurt", &SoundCues::playerHurt},
};
static_assert(std::size(CueFields) == static_cast<size_t>(SoundCue::Count));

} // namespace

std::string_view SoundCueField(SoundCue cue) {
    return CueFields[static_cast<size_t>(cue)].name;
}

void WeaponSound::RegisterFields(Engine::Fields<WeaponSound>& fields) {
    fields.Field("weapon", &WeaponSound::weapon);
    fields.Field("sound", &WeaponSound::sound);
}

void SoundCues::RegisterFields(Engine::Fields<SoundCues>& fields) {
    for (const CueField& cue : CueFields)
        fields.Field(std::string(cue.name), cue.member);
    fields.Field("weapons", &SoundCues::weapons);
    fields.Field("music", &SoundCues::music);
    fields.Field("coinStreakSeconds", &SoundCues::coinStreakSeconds).Range(0, 10);
    fields.Field("coinPitchStep", &SoundCues::coinPitchStep).Range(0, 12);
    fields.Field("coinPitchSteps", &SoundCues::coinPitchSteps).Range(0, 24);
    fields.Field("effectsVolume", &SoundCues::effectsVolume).Range(0, 1);
}

void SoundCues::OnLoaded(const Engine::FieldReader& fields) {
    for (const CueField& cue : CueFields)
        if (!(this->*cue.member)) {
            if (fields.Has(cue.name)) fields.Member(cue.name).Fail("the cue names no sound");
            fields.Fail(fmt::format("the cue \"{}\" names no sound: every cue needs one", cue.name));
        }
    if (weapons.empty()) return;
    // An element's reader points at its list's, which must outlive it.
    const Engine::FieldReader list = fields.Member("weapons");
    for (size_t i = 0; i < weapons.size(); ++i) {
        const Engine::FieldReader entry = list.Element(i);
        if (!weapons[i].sound) entry.Fail("the weapon's sound is missing");
        for (size_t j = 0; j < i; ++j)
            if (weapons[j].weapon == weapons[i].weapon)
                entry.Member("weapon").Fail(
                    fmt::format("the weapon \"{}\" is listed twice", weapons[i].weapon));
    }
}

const Engine::SoundAsset* SoundCues::WeaponSoundOf(std::string_view weaponKey) const {
    for (const WeaponSound& entry : weapons)
        if (entry.weapon == weaponKey) return entry.sound.Get();
    return nullptr;
}

const Engine::AssetRef<Engine::SoundAsset>& SoundCues::Entry(SoundCue cue) const {
    return this->*CueFields[static_cast<size_t>(cue)].member;
}

} // namespace Brackwater::Settings
