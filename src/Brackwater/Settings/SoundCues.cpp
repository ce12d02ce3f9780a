#include "Brackwater/Settings/SoundCues.h"

#include <fmt/format.h>

#include "Engine/Content/FieldReader.h"
#include "Engine/Content/Fields.h"

namespace Brackwater::Settings {

namespace {

struct CueField {
    std::string_view name;
    Engine::AssetRef<Engine::SoundAsset> SoundCues::*member;
    const char* help; // what the cue is, for the content guide
};

// Indexed by SoundCue.
constexpr CueField CueFields[] = {
    {"hitEnemy", &SoundCues::hitEnemy, "the sound of a bullet hitting an enemy, where it hits"},
    {"hitBox", &SoundCues::hitBox, "the sound of a bullet hitting a box or a barrel, where it hits"},
    {"hitWall", &SoundCues::hitWall,
     "the sound of a bullet passing through a wall (the first of its flight)"},
    {"enemyDeath", &SoundCues::enemyDeath, "the sound of an enemy dying, where it falls"},
    {"barrelBlast", &SoundCues::barrelBlast, "the sound of a barrel exploding, where it stood"},
    {"coinPickup", &SoundCues::coinPickup,
     "the sound of a coin picked up; a quick run of coins climbs in pitch"},
    {"ammoPickup", &SoundCues::ammoPickup, "the sound of an ammunition box picked up"},
    {"healthPickup", &SoundCues::healthPickup, "the sound of a health box picked up"},
    {"purchase", &SoundCues::purchase, "the sound of a purchase in the shop"},
    {"refusal", &SoundCues::refusal,
     "the sound of a press on a button that cannot be pressed now (a price not covered)"},
    {"wheelOpen", &SoundCues::wheelOpen, "the sound of the weapon wheel opening"},
    {"weaponChosen", &SoundCues::weaponChosen, "the sound of a weapon chosen on the wheel"},
    {"buttonPress", &SoundCues::buttonPress, "the click of every screen button"},
    {"finishOpening", &SoundCues::finishOpening, "the sound of the finish area opening"},
    {"levelCompleted", &SoundCues::levelCompleted, "the sound of a level won"},
    {"levelFailed", &SoundCues::levelFailed, "the sound of a level lost"},
    {"playerHurt", &SoundCues::playerHurt, "the sound of the player taking damage"},
};
static_assert(std::size(CueFields) == static_cast<size_t>(SoundCue::Count));

} // namespace

std::string_view SoundCueField(SoundCue cue) {
    return CueFields[static_cast<size_t>(cue)].name;
}

void WeaponSound::RegisterFields(Engine::Fields<WeaponSound>& fields) {
    fields.Field("weapon", &WeaponSound::weapon)
        .Help("the weapon's key, as its data's button names it (\"pistol\")");
    fields.Field("sound", &WeaponSound::sound).Help("the weapon's shot, or a knife's strike");
}

void SoundCues::RegisterFields(Engine::Fields<SoundCues>& fields) {
    for (const CueField& cue : CueFields)
        fields.Field(std::string(cue.name), cue.member).Help(cue.help);
    fields.Field("weapons", &SoundCues::weapons)
        .Help("each weapon's own sound, by its key; a weapon not listed is silent");
    fields.Field("music", &SoundCues::music)
        .Help("the loop played under the game while the music switch is on; none: no music");
    fields.Field("coinStreakSeconds", &SoundCues::coinStreakSeconds)
        .Range(0, 10)
        .Help("seconds within which the next coin plays a step higher; a longer pause starts over");
    fields.Field("coinPitchStep", &SoundCues::coinPitchStep)
        .Range(0, 12)
        .Help("semitones a coin of a quick run climbs");
    fields.Field("coinPitchSteps", &SoundCues::coinPitchSteps)
        .Range(0, 24)
        .Help("the most steps a run of coins climbs");
    fields.Field("effectsVolume", &SoundCues::effectsVolume)
        .Range(0, 1)
        .Help("the gain of the whole mix over each sound's own");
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
