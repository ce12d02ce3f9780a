// Sound assets: the synthesizer makes the pitch, envelope and filter its fields describe, the same samples
// on every render, and every shipped sound loads audible, under full scale and as long as it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Engine/Audio/SoundAsset.h"
#include "Engine/Audio/SoundSynth.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"

using namespace Engine;

namespace {

constexpr int Rate = SoundAsset::SampleRate;

// Upward zero crossings of samples [from, to): cycles of a tone.
int Cycles(const std::vector<float>& s, size_t from, size_t to) {
    int count = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < s.size(); ++i)
        count += s[i - 1] < 0.0f && s[i] >= 0.0f;
    return count;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// A held tone: full level from a short attack to a short release.
SoundLayer Tone(SoundWaveform waveform, float startPitch, float endPitch) {
    SoundLayer layer;
    layer.waveform = waveform;
    layer.startPitch = startPitch;
    layer.endPitch = endPitch;
    layer.attack = 0.002f;
    layer.decay = 0.001f;
    layer.sustain = 1.0f;
    layer.release = 0.002f;
    layer.volume = 0.5f;
    return layer;
}

// A 16-bit mono WAV of the samples, to listen to or look at (sox FILE -n spectrogram).
void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put(36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(Rate, 4);
    put(Rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(data, 4);
    for (const float s : samples)
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))),
            2);
}

} // namespace

// Pitch read back from the zero crossings of a rendered second: a held tone of each pitched waveform, an
// exponential slide (its middle is the geometric mean of its ends, not the arithmetic one), an arpeggio
// step and a vibrato that averages out.
TEST(SoundSynth, RendersThePitchItsLayerDescribes) {
    struct Case {
        const char* what;
        SoundLayer layer;
        // Expected cycles in the first and in the last 0.1 s of the second.
        int first;
        int last;
        // Expected cycles in 0.45..0.55 s, or -1.
        int middle = -1;
    };
    SoundLayer step = Tone(SoundWaveform::Sine, 400, 400);
    step.arpeggioTime = 0.5f;
    step.arpeggioMultiplier = 1.5f;
    SoundLayer vibrato = Tone(SoundWaveform::Triangle, 500, 500);
    vibrato.vibratoRate = 10;
    vibrato.vibratoDepth = 0.05f;
    const Case cases[] = {
        {"sine", Tone(SoundWaveform::Sine, 440, 440), 44, 44},
        {"square", Tone(SoundWaveform::Square, 300, 300), 30, 30},
        {"saw", Tone(SoundWaveform::Saw, 250, 250), 25, 25},
        {"triangle", Tone(SoundWaveform::Triangle, 1000, 1000), 100, 100},
        {"slide down", Tone(SoundWaveform::Sine, 800, 200), 74, 21, 40},
        {"arpeggio", step, 40, 60},
        {"vibrato", vibrato, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> s = SynthesizeSound({c.layer}, 1.0f, 1.0f, Rate, 1);
        ASSERT_EQ(s.size(), static_cast<size_t>(Rate));
        EXPECT_NEAR(Cycles(s, 0, Rate / 10), c.first, 2);
        EXPECT_NEAR(Cycles(s, Rate - Rate / 10, Rate), c.last, 2);
        if (c.middle >= 0) {
            EXPECT_NEAR(Cycles(s, Rate * 45 / 100, Rate * 55 / 100), c.middle, 2);
        }
    }
}

// The envelope rises over the attack from silence, holds, falls to silence over the release; a delayed
// layer of its own length sounds only in its span.
TEST(SoundSynth, EnvelopeAndDelayShapeTheLevel) {
    SoundLayer layer = Tone(SoundWaveform::Square, 200, 200);
    layer.attack = 0.01f;
    layer.release = 0.02f;
    layer.delay = 0.1f;
    layer.length = 0.2f;
    const std::vector<float> s = SynthesizeSound({layer}, 0.5f, 1.0f, Rate, 1);
    const size_t start = Rate / 10;
    const size_t end = start + Rate / 5;
    EXPECT_EQ(Rms(s, 0, start), 0.0);
    EXPECT_EQ(Rms(s, end, s.size()), 0.0);
    EXPECT_LT(std::abs(s[start]), 0.01f);      // no click at the start
    EXPECT_LT(std::abs(s[end - 1]), 0.01f);    // nor at the end
    EXPECT_LT(Rms(s, start, start + 48), 0.1); // the first millisecond is still rising
    EXPECT_NEAR(Rms(s, start + Rate / 20, start + Rate / 10), 0.5, 0.02);
    EXPECT_LT(Rms(s, end - 96, end), 0.05); // the last 2 ms have nearly faded
}

// A low-pass keeps the low part of white noise and a high-pass the high part; a sweep of the low-pass
// darkens the sound from start to end.
TEST(SoundSynth, FiltersShapeNoise) {
    SoundLayer noise = Tone(SoundWaveform::Noise, 24000, 24000);
    auto render = [&](SoundFilter filter, float from, float to) {
        SoundLayer l = noise;
        l.filter = filter;
        l.filterStart = from;
        l.filterEnd = to;
        return SynthesizeSound({l}, 1.0f, 1.0f, Rate, 7);
    };
    // The change from one sample to the next measures how much high content is left.
    auto roughness = [](const std::vector<float>& s, size_t from, size_t to) {
        double sum = 0.0;
        for (size_t i = from + 1; i < to; ++i)
            sum += std::abs(s[i] - s[i - 1]);
        return sum / static_cast<double>(to - from);
    };
    const std::vector<float> white = render(SoundFilter::None, 20000, 20000);
    const std::vector<float> low = render(SoundFilter::LowPass, 500, 500);
    const std::vector<float> high = render(SoundFilter::HighPass, 10000, 10000);
    const std::vector<float> sweep = render(SoundFilter::LowPass, 12000, 200);
    const size_t tenth = Rate / 10;
    EXPECT_LT(roughness(low, tenth, Rate - tenth), 0.2 * roughness(white, tenth, Rate - tenth));
    EXPECT_LT(Rms(low, tenth, Rate - tenth), 0.5 * Rms(white, tenth, Rate - tenth));
    // What the high-pass leaves is quieter, and rougher for its level.
    const size_t end = Rate - tenth;
    EXPECT_LT(Rms(high, tenth, end), Rms(white, tenth, end));
    EXPECT_GT(roughness(high, tenth, end) / Rms(high, tenth, end),
              1.1 * roughness(white, tenth, end) / Rms(white, tenth, end));
    EXPECT_GT(roughness(sweep, tenth, 2 * tenth), 4.0 * roughness(sweep, Rate - 2 * tenth, Rate - tenth));
}

// Noise comes from the seed alone: the same seed gives the same samples, another seed others.
TEST(SoundSynth, NoiseFollowsTheSeed) {
    const std::vector<SoundLayer> layers = {Tone(SoundWaveform::Noise, 24000, 24000)};
    EXPECT_EQ(SynthesizeSound(layers, 0.1f, 1.0f, Rate, SoundSeed("HitSound")),
              SynthesizeSound(layers, 0.1f, 1.0f, Rate, SoundSeed("HitSound")));
    EXPECT_NE(SynthesizeSound(layers, 0.1f, 1.0f, Rate, SoundSeed("HitSound")),
              SynthesizeSound(layers, 0.1f, 1.0f, Rate, SoundSeed("HitSound2")));
    EXPECT_NE(SoundSeed("A"), SoundSeed("B"));
}

// Every shipped sound asset, one for each cue the game plays, loads and renders audible, under full scale,
// as long as its duration, without a click at either end, and the same on a second load. Set
// TARNFIELD_SOUND_WAV_DIR to a folder to get each render there as a WAV file.
TEST(SoundAsset, EveryShippedSoundRendersAudibleUnderFullScaleAtItsLength) {
    RegisterEngineTypes();
    const std::set<std::string> cues = {
        "PistolShotSound",     "RifleShotSound",    "MachineGunShotSound", "ShotgunShotSound",
        "SniperShotSound",     "KnifeSwingSound",   "HitEnemySound",       "HitBoxSound",
        "HitWallSound",        "EnemyDeathSound",   "BarrelBlastSound",    "CoinPickupSound",
        "AmmoPickupSound",     "HealthPickupSound", "PurchaseSound",       "RefusalSound",
        "WheelOpenSound",      "WeaponChosenSound", "ButtonPressSound",    "FinishOpeningSound",
        "LevelCompletedSound", "LevelFailedSound",  "PlayerHurtSound"};
    std::set<std::string> shipped;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TARNFIELD_CONTENT_DIR) / "assets")) {
        const std::string stem = entry.path().stem().string();
        if (stem.size() > 5 && stem.ends_with("Sound")) shipped.insert(stem);
    }
    for (const std::string& cue : cues)
        EXPECT_TRUE(shipped.count(cue)) << cue << " is not shipped";

    const char* wavFolder = std::getenv("TARNFIELD_SOUND_WAV_DIR");
    ContentLoader first(TARNFIELD_CONTENT_DIR);
    ContentLoader second(TARNFIELD_CONTENT_DIR);
    double loadMs = 0.0;
    size_t samples = 0;
    for (const std::string& name : shipped) {
        SCOPED_TRACE(name);
        AssetRef<SoundAsset> sound;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_NO_THROW(sound = first.LoadAsset<SoundAsset>(name));
        loadMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const std::vector<float>& s = sound->Samples();
        samples += s.size();
        EXPECT_NEAR(static_cast<double>(s.size()), sound->duration * Rate, 2.0);
        EXPECT_LT(sound->Peak(), 1.0f);
        EXPECT_GT(sound->Peak(), 0.05f);
        EXPECT_GT(Rms(s, 0, s.size()), 0.01);
        ASSERT_FALSE(s.empty());
        EXPECT_LT(std::abs(s.front()), 0.02f);
        EXPECT_LT(std::abs(s.back()), 0.02f);
        EXPECT_GE(sound->voiceLimit, 1);
        EXPECT_EQ(first.LoadAsset<SoundAsset>(name)->Samples().data(), s.data()) << "rendered twice";
        EXPECT_EQ(second.LoadAsset<SoundAsset>(name)->Samples(), s);
        if (wavFolder) WriteWav(std::filesystem::path(wavFolder) / (name + ".wav"), s);
    }
    // For the record only (no timed assertion): what loading every shipped sound costs, its render included.
    std::printf("%zu shipped sounds, %.2f s of samples, loaded and rendered in %.1f ms\n", shipped.size(),
                static_cast<double>(samples) / Rate, loadMs);
}
