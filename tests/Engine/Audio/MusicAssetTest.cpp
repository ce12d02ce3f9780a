// Music assets: note names read as their pitches, a loop as long as its steps at its tempo with each note in
// its step, the shipped theme under the effects, and a malformed loop refused at its field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Audio/MusicAsset.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TempFolder.h"

using namespace Engine;

namespace {

TEST(MusicAsset, NoteNamesReadAsTheirPitches) {
    struct Case {
        const char* token;
        double hertz;
    };
    const Case cases[] = {{"A4", 440.0},  {"C4", 261.626}, {"F#3", 184.997}, {"Bb2", 116.541},
                          {"C0", 16.352}, {"B8", 7902.13}, {"H4", 0.0},      {"C9", 0.0},
                          {"Cx4", 0.0},   {"C", 0.0},      {"c4", 0.0},      {"-", 0.0},
                          {"A44", 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(MusicAsset::NoteFrequency(c.token), c.hertz, 0.01) << c.token;
}

class MusicLoad : public ::testing::Test {
protected:
    MusicLoad() { RegisterEngineTypes(); }
    // Loads assets/LoopMusic.json with the given fields.
    AssetRef<MusicAsset> Load(const std::string& fields) {
        std::filesystem::create_directories(content.Path() / "assets");
        std::ofstream(content.Path() / "assets" / "LoopMusic.json")
            << R"({"type": "Engine.MusicAsset", "fields": )" << fields << "}";
        ContentLoader loader(content.Path());
        return loader.LoadAsset<MusicAsset>("LoopMusic");
    }
    Testing::TempFolder content;
};

// Two beats at 120 a minute, two steps a beat: a loop of 1 s whose note sounds in its own quarter only.
TEST_F(MusicLoad, TheLoopLastsItsStepsAndEachNoteSoundsInItsStep) {
    const auto music = Load(R"({"tempo": 120, "stepsPerBeat": 2, "volume": 1,
        "tracks": [{"voice": {"waveform": "Sine", "sustain": 1, "volume": 0.5}, "notes": ". A4 . ."}]})");
    EXPECT_DOUBLE_EQ(music->Seconds(), 1.0);
    const std::vector<float>& s = music->Sound().buffer->Samples();
    auto loudest = [&](size_t from, size_t to) {
        float peak = 0;
        for (size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(s[i]));
        return peak;
    };
    const size_t quarter = s.size() / 4;
    EXPECT_EQ(loudest(0, quarter), 0.0f);
    EXPECT_GT(loudest(quarter, 2 * quarter), 0.4f);
    EXPECT_EQ(loudest(2 * quarter, s.size()), 0.0f);
    EXPECT_TRUE(music->Sound().loop);
    EXPECT_FALSE(music->Sound().followsTimeScale);
}

TEST_F(MusicLoad, AMalformedLoopIsRefusedAtItsField) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"tracks": []})", "/fields/tracks: a loop needs at least one track"},
        {R"({"tracks": [{"notes": "A4 - H4"}]})", "/fields/tracks/0/notes: step 3 is \"H4\""},
        {R"({"tracks": [{"notes": "A4 - ."}, {"notes": "A4 -"}]})",
         "/fields/tracks/1/notes: the track has 2 steps, the first has 3"},
        {R"({"tracks": [{"notes": "  "}]})", "/fields/tracks/0/notes: the track has no steps"},
        {R"({"tempo": 10, "tracks": [{"notes": "A4"}]})", "/fields/tempo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            Load(c.fields);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("LoopMusic.json: ") + c.expected),
                      std::string::npos)
                << e.what();
        }
    }
}

// The shipped theme loads, loops, and sits well under the effects (whose peaks reach about 0.5).
TEST(MusicAsset, TheShippedThemeLoadsAsAQuietLoop) {
    RegisterEngineTypes();
    ContentLoader loader(TARNFIELD_CONTENT_DIR);
    const auto theme = loader.LoadAsset<MusicAsset>("ThemeMusic");
    EXPECT_GT(theme->Seconds(), 4.0);
    EXPECT_GT(theme->Peak(), 0.02f);
    EXPECT_LT(theme->Peak(), 0.25f);
}

} // namespace
