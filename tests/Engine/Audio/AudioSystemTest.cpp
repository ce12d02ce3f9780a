// The scene's sound: a block a frame to every sink, heard from the main camera, at the game's time scale.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Harness/TestScene.h"

namespace {

using namespace Engine;
using namespace Engine::Audio;

struct KeepingSink : AudioSink {
    std::vector<float> stream;
    void Write(std::span<const float> stereo) override {
        stream.insert(stream.end(), stereo.begin(), stereo.end());
    }
};

TEST(AudioSystem, HearsFromTheMainCameraWhereverItMoves) {
    Testing::TestScene scene;
    SceneObject& eyes = scene.CreateObject("Main Camera");
    eyes.SetTag(Camera::MainCameraTag);
    eyes.AddComponent<Camera>();
    auto& audio = scene.GetSystem<AudioSystem>();
    Sound sound;
    sound.buffer = MakeBuffer(std::vector<float>(100, 0.1f));
    sound.minDistance = 1;
    const Vector3 beside(20, 0, 0);
    audio.EndFrame(1.0 / 60);
    EXPECT_NEAR(audio.Mixer().Place(sound, beside).gain, 1.0f / 20.0f, 1e-4f);
    eyes.GetTransform().SetPosition(Vector3(19, 0, 0));
    audio.EndFrame(1.0 / 60);
    const Mixer::Placement near = audio.Mixer().Place(sound, beside);
    EXPECT_NEAR(near.gain, 1.0f, 1e-4f);
    EXPECT_NEAR(near.pan, 1.0f, 1e-4f) << "+X is the camera's right";
    // Turned to face +X, the sound is straight ahead.
    eyes.GetTransform().SetForward(Vector3(1, 0, 0));
    audio.EndFrame(1.0 / 60);
    EXPECT_NEAR(audio.Mixer().Place(sound, beside).pan, 0.0f, 1e-4f);
}

TEST(AudioSystem, WritesEachBlockToEverySinkAtTheGamesTimeScale) {
    Testing::TestScene scene;
    auto& audio = scene.GetSystem<AudioSystem>();
    auto first = std::make_shared<KeepingSink>(), second = std::make_shared<KeepingSink>();
    audio.AddSink(first);
    audio.AddSink(second);
    Sound sound;
    sound.buffer = MakeBuffer(std::vector<float>(1200, 0.2f));
    audio.Mixer().Play(sound);
    scene.GetClock().timeScale = 0.5f;
    for (int i = 0; i < 4; ++i)
        audio.EndFrame(1.0 / 60);
    EXPECT_EQ(first->stream, second->stream);
    ASSERT_EQ(first->stream.size(), 4u * 800u * 2u);
    EXPECT_EQ(audio.LastBlock().size(), 800u * 2u);
    // At half speed the 1200 samples last 2400 frames, three blocks: the fourth is silent.
    EXPECT_NE(first->stream[2 * 2399], 0.0f);
    for (size_t i = 2 * 2400; i < first->stream.size(); ++i)
        ASSERT_EQ(first->stream[i], 0.0f) << i;
}

// The pitch spread draws from a stream of its own: whether sounds play (or are switched off) never changes
// what the game draws next, and the same seed gives the same spread.
TEST(AudioSystem, PlaysNeverMoveTheGamesRandomNumbersAndFollowTheSeed) {
    Sound sound;
    sound.buffer = MakeBuffer(std::vector<float>(4800, 0.5f));
    sound.pitchSpreadSemitones = 3;
    sound.limit = 24;
    std::vector<std::vector<float>> mixes;
    for (int run = 0; run < 2; ++run) {
        Testing::TestScene scene;
        Random::Seed(5);
        auto& audio = scene.GetSystem<AudioSystem>();
        for (int i = 0; i < 10; ++i)
            audio.Mixer().Play(sound);
        const float next = Random::Value();
        Random::Seed(5);
        EXPECT_EQ(next, Random::Value());
        audio.EndFrame(0.05);
        mixes.push_back(audio.LastBlock());
    }
    EXPECT_EQ(mixes[0], mixes[1]);
}

} // namespace
