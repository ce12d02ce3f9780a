// The game's sound cues on the shipped content: every cue and weapon names a sound, the settings panel's two
// switches are stored and read back at start, vibration off keeps the record but not the device, and a
// quick run of coins climbs in pitch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Services/Haptics.h"
#include "Engine/Services/Prefs.h"
#include "Engine/UI/Image.h"
#include "Harness/TempFolder.h"
#include "ShippedSceneFixture.h"
#include "Tarnfield/WeaponData.h"

namespace {

using Brackwater::Manager::SoundManager;
using Brackwater::Settings::SoundCue;
using Brackwater::Settings::SoundCues;

class SoundCueTest : public Testing::ShippedSceneFixture {
protected:
    void TearDown() override {
        Engine::Haptics::SetBackend({});
        Engine::Haptics::StopRecord();
    }
    // Taps the settings button open, then one of its switches.
    void TapSwitch(const std::string& name) {
        Tap("Canvas/GameUI/Settings/SettingsButton");
        scene.Run(0.4f, 50); // the panel unfolds, then shows its switches
        Tap("Canvas/GameUI/Settings/Switches/" + name);
    }
};

TEST_F(SoundCueTest, EveryCueAndEveryShippedWeaponNamesASound) {
    const Engine::AssetRef<SoundCues> table = loader.LoadAsset<SoundCues>("SoundCues");
    for (int cue = 0; cue < static_cast<int>(SoundCue::Count); ++cue)
        EXPECT_TRUE(table->Sound(static_cast<SoundCue>(cue)))
            << Brackwater::Settings::SoundCueField(static_cast<SoundCue>(cue));
    int weapons = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(TARNFIELD_CONTENT_DIR) / "assets")) {
        const std::string stem = file.path().stem().string();
        if (!stem.ends_with("Data")) continue;
        const auto weapon = loader.LoadAsset<Tarnfield::WeaponData>(stem);
        ++weapons;
        EXPECT_TRUE(table->WeaponSoundOf(weapon->WeaponKey())) << weapon->WeaponKey() << " has no sound";
    }
    EXPECT_EQ(weapons, 6);
}

TEST_F(SoundCueTest, ATableThatLeavesACueOutOrNamesAWeaponTwiceIsRefusedAtTheField) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    std::string all;
    for (int cue = 0; cue < static_cast<int>(SoundCue::Count); ++cue)
        all += fmt::format("\"{}\": \"BeepSound\", ",
                           Brackwater::Settings::SoundCueField(static_cast<SoundCue>(cue)));
    const std::string twice =
        all +
        R"("weapons": [{"weapon": "pistol", "sound": "BeepSound"}, {"weapon": "pistol", "sound": "BeepSound"}])";
    const std::string noSound = all + R"("weapons": [{"weapon": "pistol"}])";
    const std::string noHit = R"("hitBox": "BeepSound")";
    const Case cases[] = {
        {noHit.c_str(), "the cue \"hitEnemy\" names no sound"},
        {twice.c_str(), "/fields/weapons/1/weapon: the weapon \"pistol\" is listed twice"},
        {noSound.c_str(), "/fields/weapons/0: the weapon's sound is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Testing::TempFolder content;
        std::filesystem::create_directories(content.Path() / "assets");
        std::ofstream(content.Path() / "assets" / "BeepSound.json")
            << R"({"type": "Engine.SoundAsset", "fields": {"duration": 0.1, "layers": [{"volume": 0.5}]}})";
        std::ofstream(content.Path() / "assets" / "Cues.json")
            << R"({"type": "Brackwater.Settings.SoundCues", "fields": {)" << c.fields << "}}";
        Engine::ContentLoader cues(content.Path());
        try {
            cues.LoadAsset<SoundCues>("Cues");
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Cues.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(SoundCueTest, TheSwitchesAreOnAtFirstStoredWhenPressedAndReadAtTheNextStart) {
    Start();
    EXPECT_TRUE(SoundManager::SoundOn());
    EXPECT_TRUE(SoundManager::VibrationOn());
    auto& mixer = scene.GetSystem<Engine::Audio::AudioSystem>().Mixer();
    EXPECT_GT(mixer.MasterGain(), 0.0f);

    TapSwitch("SoundButton");
    EXPECT_FALSE(SoundManager::SoundOn());
    EXPECT_EQ(Engine::Prefs::GetInt(SoundManager::SoundKey, 1), 0);
    EXPECT_EQ(mixer.MasterGain(), 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0) << "what played stops with the switch";
    Tap("Canvas/GameUI/Settings/Switches/VibrationButton");
    EXPECT_FALSE(SoundManager::VibrationOn());
    EXPECT_EQ(Engine::Prefs::GetInt(SoundManager::VibrationKey, 1), 0);
    EXPECT_EQ(
        scene.Find("Canvas/GameUI/Settings/Switches/SoundButton")->GetComponent<Engine::Image>()->sprite,
        "sound-off");

    // The next start reads both back from a store holding what this one stored.
    const int32_t sound = Engine::Prefs::GetInt(SoundManager::SoundKey, 1);
    const int32_t vibration = Engine::Prefs::GetInt(SoundManager::VibrationKey, 1);
    Testing::TestScene next;
    next.Prefs().SetInt(SoundManager::SoundKey, sound);
    next.Prefs().SetInt(SoundManager::VibrationKey, vibration);
    next.Load(*loader.LoadScene("scene.json"));
    next.Step(Step);
    EXPECT_FALSE(SoundManager::SoundOn());
    EXPECT_FALSE(SoundManager::VibrationOn());
    EXPECT_EQ(next.GetSystem<Engine::Audio::AudioSystem>().Mixer().MasterGain(), 0.0f);
    EXPECT_FALSE(Engine::Haptics::DeviceEnabled());
}

// The music loop plays from the start under its own switch, and only while the sound is on too.
TEST_F(SoundCueTest, TheMusicPlaysFromTheStartUnderItsSwitchAndTheSoundSwitch) {
    Start();
    EXPECT_TRUE(SoundManager::MusicPlaying());
    TapSwitch("MusicButton");
    EXPECT_FALSE(SoundManager::MusicPlaying());
    EXPECT_EQ(Engine::Prefs::GetInt(SoundManager::MusicKey, 1), 0);
    Tap("Canvas/GameUI/Settings/Switches/MusicButton");
    EXPECT_TRUE(SoundManager::MusicPlaying());
    Tap("Canvas/GameUI/Settings/Switches/SoundButton");
    EXPECT_FALSE(SoundManager::MusicPlaying()) << "the sound switch silences the music too";
    Tap("Canvas/GameUI/Settings/Switches/SoundButton");
    EXPECT_TRUE(SoundManager::MusicPlaying());
    // Longer than the loop, mixed as the frame loop mixes it: the loop plays on.
    for (int frame = 0; frame < 600; ++frame)
        scene.GetSystem<Engine::Audio::AudioSystem>().EndFrame(1.0 / 60);
    EXPECT_TRUE(SoundManager::MusicPlaying());

    Testing::TestScene next;
    next.Prefs().SetInt(SoundManager::MusicKey, 0);
    next.Load(*loader.LoadScene("scene.json"));
    next.Step(Step);
    EXPECT_FALSE(SoundManager::MusicOn());
    EXPECT_FALSE(SoundManager::MusicPlaying());
}

TEST_F(SoundCueTest, WithVibrationOffTheCuesAreRecordedButNoneReachesTheDevice) {
    Start();
    int felt = 0;
    Engine::Haptics::SetBackend([&](Engine::HapticKind) { ++felt; });
    Engine::Haptics::ClearRecord();
    Brackwater::Manager::HapticManager::Fire();
    ASSERT_EQ(felt, 1) << "a cue is felt while vibration is on";
    TapSwitch("VibrationButton");
    Brackwater::Manager::HapticManager::Fire();
    EXPECT_EQ(Engine::Haptics::Played().size(), 2u);
    EXPECT_EQ(felt, 1);
}

TEST_F(SoundCueTest, EveryPressIsHeardAndACoinRunClimbsInPitchUntilAPause) {
    Start();
    std::vector<std::string> heard;
    SoundManager::OnCuePlayed->Subscribe(scene.Find("Managers"),
                                         [&](std::string_view cue, uint64_t) { heard.emplace_back(cue); });
    Tap("Canvas/GameUI/Settings/SettingsButton");
    EXPECT_EQ(heard, std::vector<std::string>{"buttonPress"});

    std::vector<float> pitches;
    for (int i = 0; i < 3; ++i) {
        SoundManager::CoinPickedUp(Engine::Vector3(0.0f));
        pitches.push_back(SoundManager::LastCoinPitch());
        scene.Run(0.1f, 50);
    }
    scene.Run(1.0f, 50);
    SoundManager::CoinPickedUp(Engine::Vector3(0.0f));
    pitches.push_back(SoundManager::LastCoinPitch());
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_GT(pitches[1], pitches[0]);
    EXPECT_GT(pitches[2], pitches[1]);
    EXPECT_FLOAT_EQ(pitches[3], 1.0f) << "a pause starts the run over";
}

} // namespace
