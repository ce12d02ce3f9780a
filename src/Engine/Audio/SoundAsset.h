// A sound described by synthesis instead of a recording: up to four layers mixed together, each an
// oscillator with its envelope, pitch slide, arpeggio step, vibrato and filter. A sound asset is
// assets/<Name>Sound.json of type "Engine.SoundAsset" with the fields below. It is rendered once, when it
// loads, into a mono buffer at the mixer's sample rate (SoundSynth.h), so a play costs no synthesis: a play
// hands the mixer the asset's Sound(), the buffer with how it takes part in the mix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Audio/Mixer.h"
#include "Engine/Content/Asset.h"

namespace Engine {

template <class T> class Fields;

enum class SoundWaveform { Sine, Square, Saw, Triangle, Noise };
enum class SoundFilter { None, LowPass, HighPass };

struct SoundLayer {
    static void RegisterFields(Fields<SoundLayer>& fields);

    SoundWaveform waveform = SoundWaveform::Square;
    // Square only: the part of each cycle spent high (0.5 hollow, 0.1..0.25 thin, "blip").
    float duty = 0.5f;
    // Seconds from the sound's start to this layer's, and the layer's length (0: to the sound's end).
    float delay = 0.0f;
    float length = 0.0f;
    // Envelope in seconds, and the level held between decay and release (0..1). The release is the last
    // part of the layer's length; attack and release are at least 2 ms so the layer starts and ends
    // without a click.
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.02f;
    // Pitch in Hz at the layer's start and end, slid exponentially between them. For noise, the pitch is
    // its bandwidth: a new random value is drawn twice a cycle and held, so a low pitch is a darker,
    // crunchier noise and 24000 is white noise.
    float startPitch = 440.0f;
    float endPitch = 440.0f;
    // After arpeggioTime seconds into the layer the pitch is multiplied by arpeggioMultiplier, for a
    // pickup's "ding" (0: no step).
    float arpeggioTime = 0.0f;
    float arpeggioMultiplier = 1.0f;
    // A wobble of the pitch: rate in Hz, depth as a fraction of the pitch (0.03 is 3 %).
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    // A one-pole filter whose cutoff (Hz) slides exponentially from filterStart to filterEnd.
    SoundFilter filter = SoundFilter::None;
    float filterStart = 20000.0f;
    float filterEnd = 20000.0f;
    float volume = 1.0f;
};

class SoundAsset : public Asset {
public:
    // The mixer's rate: every sound is rendered at it.
    static constexpr int SampleRate = Audio::SampleRate;
    static constexpr size_t MaximumLayers = 4;
    // The shortest attack and release a layer may have, so that none starts or ends with a click.
    static constexpr float MinimumEdge = 0.002f;

    SoundAsset() : SoundAsset("Sound") {}
    explicit SoundAsset(std::string name);

    static void RegisterFields(Fields<SoundAsset>& fields);
    // Refuses a sound without layers or with more than four, a layer that starts after the sound ends or
    // runs past it, and one too short for its attack and release; then renders the sound, and refuses one
    // whose mix reaches full scale.
    void OnLoaded(const FieldReader& fields) override;

    // Renders the sound again from its fields (for a sound built in code, after changing them); the
    // loader calls it through OnLoaded.
    void Render();

    std::vector<SoundLayer> layers;
    // Seconds; the rendered buffer has this many seconds of samples (rounded to the nearest sample).
    float duration = 0.2f;
    // Gain of the whole sound, over the layers' own.
    float volume = 1.0f;
    // For the mixer: a sound of higher priority takes a voice from a lower one when every voice plays,
    // and no more than voiceLimit copies of this sound play at once (the oldest gives way).
    int32_t priority = 50;
    int32_t voiceLimit = 3;
    // Each play's pitch is moved at random by up to this many semitones either way, so that repeats do
    // not sound mechanical.
    float pitchSpread = 0.0f;
    // A sound of the world slows down with the game's time scale (the wheel's slow motion lowers it); an
    // interface sound keeps its pitch.
    bool followsTimeScale = true;
    // A sound played at a place is at full gain within minDistance metres of the listener, then falls
    // off with rollOff.
    float minDistance = 4.0f;
    float rollOff = 0.5f;

    // The rendered mono samples at SampleRate, in -1..1 (never reaching full scale for a loaded sound).
    const std::vector<float>& Samples() const { return _sound.buffer->Samples(); }
    // The largest magnitude of the samples.
    float Peak() const { return _peak; }
    // The rendered buffer with the asset's priority, limit, spread and distances, as the mixer plays it.
    const Audio::Sound& Sound() const { return _sound; }

private:
    Audio::Sound _sound;
    float _peak = 0.0f;
};

} // namespace Engine
