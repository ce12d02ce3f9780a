// The mixer on its own: voices, their limits and stealing, pitch, placement, the limiter, the pause ramp
// and the time scale, each measured on the samples it mixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Engine/Audio/Mixer.h"

namespace {

using Engine::Vector3;
using namespace Engine::Audio;

// A seeded stream standing in for the game's random numbers.
std::function<float()> Seeded(uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine); };
}

Sound Constant(float value, size_t length, int priority = 0, int limit = 4) {
    Sound sound;
    sound.buffer = MakeBuffer(std::vector<float>(length, value));
    sound.priority = priority;
    sound.limit = limit;
    return sound;
}

Sound Sine(float amplitude, float hertz, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(2.0f * 3.14159265f * hertz * static_cast<float>(i) / SampleRate);
    Sound sound;
    sound.buffer = MakeBuffer(std::move(samples));
    return sound;
}

// Stereo frames the mixer makes until no voice plays (at most `limit`), mixed as 60 frames a second.
size_t FramesUntilSilent(Mixer& mixer, size_t limit = SampleRate * 10) {
    std::vector<float> out;
    size_t frames = 0;
    while (mixer.ActiveVoices() > 0 && frames < limit)
        frames += mixer.Mix(1.0 / 60, out);
    return frames;
}

// The largest change from one sample to the next on either side.
float LargestStep(const std::vector<float>& stereo) {
    float step = 0;
    for (size_t i = 2; i < stereo.size(); ++i)
        step = std::max(step, std::fabs(stereo[i] - stereo[i - 2]));
    return step;
}

TEST(Mixer, ASoundOverItsLimitStealsItsOwnOldestVoice) {
    Mixer mixer(Seeded(1));
    const Sound shot = Constant(0.1f, SampleRate, 0, 3);
    const Sound other = Constant(0.1f, SampleRate, 0, 3);
    const VoiceHandle elsewhere = mixer.Play(other);
    std::vector<VoiceHandle> shots;
    for (int i = 0; i < 10; ++i)
        shots.push_back(mixer.Play(shot));
    EXPECT_EQ(mixer.ActiveVoices(), 4) << "three shots at once, and the other sound";
    EXPECT_TRUE(mixer.IsPlaying(elsewhere)) << "a sound's limit steals only from itself";
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(mixer.IsPlaying(shots[i])) << "shot " << i;
    for (int i = 7; i < 10; ++i)
        EXPECT_TRUE(mixer.IsPlaying(shots[i])) << "shot " << i;
    // Ten shots in one frame are as loud as three.
    std::vector<float> block;
    Mixer three(Seeded(1));
    for (int i = 0; i < 3; ++i)
        three.Play(shot);
    three.Play(other);
    std::vector<float> expected;
    mixer.Mix(0.01, block);
    three.Mix(0.01, expected);
    // Once the stolen voices have faded out (they were cut as they began).
    const auto faded = static_cast<std::ptrdiff_t>(2 * Mixer::StopFadeSeconds * SampleRate);
    EXPECT_EQ(std::vector<float>(block.begin() + faded, block.end()),
              std::vector<float>(expected.begin() + faded, expected.end()));
}

TEST(Mixer, ALimitOfNoneRefusesAndAnEmptyBufferPlaysNothing) {
    Mixer mixer(Seeded(1));
    EXPECT_FALSE(mixer.Play(Constant(0.1f, 100, 0, 0)).Valid());
    EXPECT_FALSE(mixer.Play(Constant(0.1f, 0)).Valid());
    EXPECT_FALSE(mixer.Play(Sound{}).Valid());
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(mixer.Plays(), 0u) << "a refused play is not counted as played";
    EXPECT_TRUE(mixer.Play(Constant(0.1f, 100)).Valid());
    EXPECT_EQ(mixer.Plays(), 1u);
}

// Every voice is taken by sounds of the given priorities (played in this order, each its own sound); then
// one more sound plays.
struct StealCase {
    const char* name;
    std::vector<int> playing; // VoiceCount priorities
    int priority;
    int stolen; // the index of the voice that makes way; -1: the new sound is refused
};

std::vector<int> Priorities(int all, std::initializer_list<std::pair<int, int>> except = {}) {
    std::vector<int> p(Mixer::VoiceCount, all);
    for (auto [index, priority] : except)
        p[static_cast<size_t>(index)] = priority;
    return p;
}

class MixerStealing : public ::testing::TestWithParam<StealCase> {};

TEST_P(MixerStealing, TheLowestPriorityOldestVoiceMakesWay) {
    const StealCase& c = GetParam();
    Mixer mixer(Seeded(1));
    std::vector<Sound> sounds;
    std::vector<VoiceHandle> voices;
    for (int priority : c.playing) {
        sounds.push_back(Constant(0.01f, SampleRate, priority));
        voices.push_back(mixer.Play(sounds.back()));
        ASSERT_TRUE(voices.back().Valid());
    }
    const Sound late = Constant(0.01f, SampleRate, c.priority);
    const VoiceHandle played = mixer.Play(late);
    EXPECT_EQ(played.Valid(), c.stolen >= 0);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::VoiceCount);
    for (size_t i = 0; i < voices.size(); ++i)
        EXPECT_EQ(mixer.IsPlaying(voices[i]), static_cast<int>(i) != c.stolen) << "voice " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerStealing,
    ::testing::Values(StealCase{"SamePriorityStealsTheOldest", Priorities(1), 1, 0},
                      StealCase{"LowerPriorityIsRefused", Priorities(1), 0, -1},
                      StealCase{"HigherStealsTheLowestEvenIfNewer", Priorities(2, {{5, 1}, {9, 0}}), 2, 9},
                      StealCase{"AmongTheLowestTheOldest", Priorities(3, {{7, 1}, {3, 1}}), 2, 3},
                      StealCase{"EqualToTheLowestMayStealIt", Priorities(4, {{20, 2}}), 2, 20},
                      StealCase{"BelowEveryVoiceIsRefused", Priorities(4, {{20, 2}}), 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, PitchResamplesTheBuffer) {
    for (float pitch : {0.5f, 1.0f, 2.0f, 1.5f}) {
        Mixer mixer(Seeded(1));
        mixer.Play(Constant(0.2f, 4800), {.pitch = pitch});
        const double expected = 4800 / pitch;
        EXPECT_NEAR(static_cast<double>(FramesUntilSilent(mixer)), expected, 800 + 1) << "pitch " << pitch;
    }
    // Between two samples it reads the straight line joining them.
    Sound ramp;
    ramp.buffer = MakeBuffer({0.0f, 0.4f, 0.0f});
    Mixer mixer(Seeded(1));
    mixer.Play(ramp, {.pitch = 0.5f});
    std::vector<float> out;
    mixer.Mix(4.0 / SampleRate, out);
    const float centre = std::cos(3.14159265f / 4);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[2], 0.2f * centre, 1e-6f);
    EXPECT_NEAR(out[4], 0.4f * centre, 1e-6f);
    EXPECT_NEAR(out[6], 0.2f * centre, 1e-6f);
}

// The same seed spreads the same repeats the same way; another seed, differently; every spread pitch
// stays within the sound's semitones.
TEST(Mixer, PitchSpreadFollowsTheSeed) {
    Sound sound = Sine(0.1f, 440, 0.2f);
    sound.pitchSpreadSemitones = 2;
    sound.limit = 8;
    auto stream = [&](uint32_t seed) {
        Mixer mixer(Seeded(seed));
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) {
            mixer.Play(sound);
            mixer.Mix(1.0 / 60, out);
        }
        while (mixer.ActiveVoices())
            mixer.Mix(1.0 / 60, out);
        return out;
    };
    EXPECT_EQ(stream(7), stream(7));
    EXPECT_NE(stream(7), stream(8));

    const size_t length = sound.buffer->Length();
    const double widest = std::exp2(2.0 / 12);
    std::vector<size_t> lengths;
    for (uint32_t seed = 0; seed < 12; ++seed) {
        Mixer mixer(Seeded(seed));
        mixer.Play(sound);
        std::vector<float> out;
        size_t frames = 0;
        while (mixer.ActiveVoices())
            frames += mixer.Mix(1.0 / SampleRate, out);
        EXPECT_GE(static_cast<double>(frames), length / widest - 2) << "seed " << seed;
        EXPECT_LE(static_cast<double>(frames), length * widest + 2) << "seed " << seed;
        lengths.push_back(frames);
    }
    std::sort(lengths.begin(), lengths.end());
    EXPECT_GT(lengths.back() - lengths.front(), length / 20) << "repeats do not all sound the same";
}

// A constant buffer placed around a listener at the origin looking along +Z, up +Y: +X is its right.
struct PlaceCase {
    const char* name;
    Vector3 position;
    float minDistance, rollOff;
    float gain; // the placement's gain
    int side;   // -1 louder on the left, 0 even, 1 louder on the right
};

class MixerPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MixerPlacement, DistanceAttenuatesAndTheSideLeans) {
    const PlaceCase& c = GetParam();
    Mixer mixer(Seeded(1));
    mixer.SetListener(Vector3(0.0f), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Sound sound = Constant(0.5f, SampleRate);
    sound.minDistance = c.minDistance;
    sound.rollOff = c.rollOff;
    EXPECT_NEAR(mixer.Place(sound, c.position).gain, c.gain, 1e-4f);
    mixer.Play(sound, {.position = c.position});
    std::vector<float> out;
    mixer.Mix(0.001, out);
    const float left = out[10], right = out[11];
    // Constant power: the two sides' power is the gain's, wherever the pan.
    EXPECT_NEAR(left * left + right * right, 0.25f * c.gain * c.gain, 1e-4f);
    if (c.side == 0) {
        EXPECT_NEAR(left, right, 1e-4f);
    } else if (c.side < 0) {
        EXPECT_GT(left, right + 0.01f);
    } else {
        EXPECT_GT(right, left + 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerPlacement,
                         ::testing::Values(PlaceCase{"AheadWithinMinDistance", {0, 0, 1}, 2, 1, 1, 0},
                                           PlaceCase{"BehindFar", {0, 0, -6}, 2, 1, 2.0f / 6.0f, 0},
                                           PlaceCase{"Right", {3, 0, 0}, 3, 1, 1, 1},
                                           PlaceCase{"LeftTwiceMinDistance", {-4, 0, 0}, 2, 1, 0.5f, -1},
                                           PlaceCase{"SteepRollOff", {0, 0, -4}, 2, 3, 0.25f, 0},
                                           PlaceCase{"NoRollOff", {0, 0, -40}, 2, 0, 1, 0},
                                           PlaceCase{"OnTheListener", {0, 0, 0}, 1, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, TheListenerTurnsThePan) {
    // Facing +X, the world's +Z is on the left (the engine's axes are left-handed, as a Transform's Right).
    Mixer mixer(Seeded(1));
    mixer.SetListener(Vector3(10, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_LT(mixer.Place(Constant(1, 1), Vector3(10, 0, 5)).pan, -0.99f);
    EXPECT_GT(mixer.Place(Constant(1, 1), Vector3(10, 0, -5)).pan, 0.99f);
}

TEST(Mixer, TheLimiterBendsSmoothlyAndNeverReachesFullScale) {
    for (float x : {0.0f, 0.3f, -0.5f, Mixer::LimiterKnee})
        EXPECT_EQ(Mixer::Limit(x), x);
    float last = 0;
    for (float x = 0; x < 100; x += 0.001f) {
        const float y = Mixer::Limit(x);
        EXPECT_GE(y, last) << x;
        EXPECT_LT(y, 1.0f) << x;
        EXPECT_EQ(Mixer::Limit(-x), -y) << x;
        last = y;
    }
    EXPECT_LT(Mixer::Limit(1e30f), 1.0f);

    // Every voice at full scale, summed and turned up: loud, never clipped.
    Mixer mixer(Seeded(1));
    mixer.SetMasterGain(4);
    std::vector<Sound> sounds;
    for (int i = 0; i < Mixer::VoiceCount; ++i) {
        sounds.push_back(Sine(1.0f, 100.0f + 37.0f * static_cast<float>(i), 0.5f));
        mixer.Play(sounds.back(), {.pan = i % 2 ? 1.0f : -1.0f});
    }
    std::vector<float> out;
    mixer.Mix(0.5, out);
    float peak = 0;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.95f);
}

TEST(Mixer, MasterGainScalesTheMix) {
    Mixer mixer(Seeded(1));
    mixer.Play(Constant(0.4f, SampleRate));
    std::vector<float> out;
    mixer.Mix(0.001, out);
    mixer.SetMasterGain(0.5f);
    mixer.Mix(0.001, out);
    EXPECT_NEAR(out.back(), out[1] * 0.5f, 1e-6f);
    mixer.SetMasterGain(-3);
    EXPECT_EQ(mixer.MasterGain(), 0);
}

TEST(Mixer, PauseAndResumeRampWithoutAStepAndHoldTheVoices) {
    const Sound tone = Sine(0.8f, 440, 2);
    // A sine's own largest step between samples; a cut to silence would step by up to its amplitude.
    const float own = 0.8f * std::cos(3.14159265f / 4) * 2 * 3.14159265f * 440 / SampleRate;
    Mixer mixer(Seeded(1));
    const VoiceHandle voice = mixer.Play(tone);
    std::vector<float> out;
    mixer.Mix(0.1037, out);
    mixer.PauseAll();
    mixer.Mix(1.0 / 60, out);
    const size_t pausedAt = out.size();
    mixer.Mix(0.5, out);
    for (size_t i = pausedAt; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << "paused, sample " << i;
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.ResumeAll();
    mixer.Mix(0.2, out);
    EXPECT_LT(LargestStep(out), own * 1.2f);

    // While paused the voice did not move: it ends as late as the pause was long.
    Mixer straight(Seeded(1));
    straight.Play(tone);
    std::vector<float> unpaused;
    while (straight.ActiveVoices())
        straight.Mix(1.0 / 60, unpaused);
    // Held from the end of the fade out to the start of the fade in: the rest of the frame it paused in and
    // the half second after it.
    const double ramp = Mixer::PauseRampSeconds * SampleRate;
    const double held = SampleRate / 60.0 - ramp + 0.5 * SampleRate;
    while (mixer.ActiveVoices())
        mixer.Mix(1.0 / 60, out);
    EXPECT_NEAR(static_cast<double>(out.size() / 2), unpaused.size() / 2.0 + held, SampleRate / 60.0 + 2);
}

// Stopping a loud voice, or stealing it for another sound, fades it out instead of cutting it.
TEST(Mixer, AStopOrAStealDoesNotClick) {
    const float level = 0.7f;
    for (bool steal : {false, true}) {
        Mixer mixer(Seeded(1));
        const Sound loud = Constant(level, SampleRate, 0, 1);
        const VoiceHandle voice = mixer.Play(loud);
        std::vector<float> out;
        mixer.Mix(0.01, out);
        if (steal) {
            mixer.Play(Constant(0.0f, SampleRate, 0, 1)); // a silent sound on every voice
            for (int i = 1; i < Mixer::VoiceCount; ++i)
                mixer.Play(Constant(0.0f, SampleRate));
        } else {
            mixer.Stop(voice);
        }
        EXPECT_FALSE(mixer.IsPlaying(voice));
        mixer.Mix(0.01, out);
        const float centre = level * std::cos(3.14159265f / 4);
        EXPECT_LT(LargestStep(out), centre / (Mixer::StopFadeSeconds * SampleRate) * 1.5f)
            << "steal " << steal;
        EXPECT_EQ(out.back(), 0.0f) << "steal " << steal;
    }
}

TEST(Mixer, TheTimeScaleLowersThePitchOfTheSoundsThatFollowIt) {
    for (bool follows : {true, false}) {
        Mixer mixer(Seeded(1));
        mixer.SetTimeScale(0.5f);
        Sound sound = Constant(0.2f, 4800);
        sound.followsTimeScale = follows;
        mixer.Play(sound);
        const double expected = follows ? 9600 : 4800;
        EXPECT_NEAR(static_cast<double>(FramesUntilSilent(mixer)), expected, 800 + 1)
            << "follows " << follows;
    }
}

// A block a game frame: the stream is the frames' total length, whatever the frame rate, fraction carried.
TEST(Mixer, EachBlockIsItsFramesLengthWithTheFractionCarried) {
    for (double rate : {60.0, 144.0, 59.94, 30.0, 7.0}) {
        Mixer mixer(Seeded(1));
        std::vector<float> out;
        size_t frames = 0;
        const int count = static_cast<int>(rate * 3);
        for (int i = 0; i < count; ++i) {
            const size_t block = mixer.Mix(1.0 / rate, out);
            EXPECT_LE(std::fabs(static_cast<double>(block) - SampleRate / rate), 1.0);
            frames += block;
        }
        EXPECT_NEAR(static_cast<double>(frames), count / rate * SampleRate, 1.0) << rate;
        EXPECT_EQ(out.size(), frames * 2);
        EXPECT_EQ(mixer.FramesMixed(), frames);
    }
    // A frame of a whole number of samples is that many, every time.
    Mixer exact(Seeded(1));
    std::vector<float> blocks;
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(exact.Mix(1.0 / 60, blocks), 800u) << "frame " << i;
    Mixer mixer(Seeded(1));
    std::vector<float> out;
    EXPECT_EQ(mixer.Mix(0, out), 0u);
    EXPECT_EQ(mixer.Mix(-1, out), 0u);
    EXPECT_EQ(mixer.Mix(std::nan(""), out), 0u);
}

TEST(Mixer, AStoppedOrStolenHandleTouchesNoOtherVoice) {
    Mixer mixer(Seeded(1));
    const Sound once = Constant(0.1f, SampleRate, 0, 1);
    const VoiceHandle first = mixer.Play(once);
    const VoiceHandle second = mixer.Play(once);
    EXPECT_FALSE(mixer.IsPlaying(first));
    mixer.Stop(first);
    EXPECT_TRUE(mixer.IsPlaying(second));
    mixer.Stop(second);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    mixer.Play(once);
    mixer.Play(Constant(0.1f, 10));
    mixer.StopAll();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    std::vector<float> out;
    mixer.Mix(0.01, out);
    const auto faded = static_cast<std::ptrdiff_t>(2 * Mixer::StopFadeSeconds * SampleRate);
    EXPECT_TRUE(std::all_of(out.begin() + faded, out.end(), [](float s) { return s == 0; }));
}

TEST(Mixer, AVoiceFreesOnceItsLastSampleIsPlayed) {
    Mixer mixer(Seeded(1));
    mixer.Play(Constant(0.3f, 100));
    std::vector<float> out;
    mixer.Mix(100.0 / SampleRate, out);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_NE(out[198], 0.0f);
}

// A loop plays on past its end, its last sample running into its first, until it is stopped.
TEST(Mixer, ALoopPlaysOnAcrossItsSeamUntilStopped) {
    Mixer mixer(Seeded(1));
    Sound ramp;
    std::vector<float> samples(100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.001f * static_cast<float>(i);
    ramp.buffer = MakeBuffer(samples);
    ramp.loop = true;
    const VoiceHandle voice = mixer.Play(ramp);
    std::vector<float> out;
    mixer.Mix(250.0 / SampleRate, out);
    ASSERT_EQ(out.size(), 500u);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_GT(out[99 * 2], out[50 * 2]);
    for (size_t frame : {100u, 150u, 199u, 200u, 249u})
        EXPECT_FLOAT_EQ(out[frame * 2], out[(frame % 100) * 2]) << frame;
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    out.clear();
    mixer.Mix(400.0 / SampleRate, out); // past the 2 ms fade, nothing is left
    EXPECT_EQ(out.back(), 0.0f);
}

} // namespace
