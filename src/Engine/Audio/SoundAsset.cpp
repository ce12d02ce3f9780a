#include "Engine/Audio/SoundAsset.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string_view>

#include "Engine/Audio/SoundSynth.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Content/Fields.h"

namespace Engine {

SoundAsset::SoundAsset(std::string name) {
    SetName(std::move(name));
    _sound.buffer = Audio::MakeBuffer({});
}

void SoundLayer::RegisterFields(Fields<SoundLayer>& fields) {
    fields
        .Enum("waveform", &SoundLayer::waveform,
              {{"Sine", SoundWaveform::Sine},
               {"Square", SoundWaveform::Square},
               {"Saw", SoundWaveform::Saw},
               {"Triangle", SoundWaveform::Triangle},
               {"Noise", SoundWaveform::Noise}})
        .Help("the tone's wave shape");
    fields.Field("duty", &SoundLayer::duty)
        .Range(0.05, 0.95)
        .Help("square only: the part of each cycle spent high (0.5 hollow, 0.1..0.25 thin)");
    fields.Field("delay", &SoundLayer::delay)
        .Range(0, 10)
        .Help("seconds from the sound's start to this layer's");
    fields.Field("length", &SoundLayer::length)
        .Range(0, 10)
        .Help("seconds the layer lasts; 0: to the sound's end");
    fields.Field("attack", &SoundLayer::attack)
        .Range(SoundAsset::MinimumEdge, 10)
        .Help("seconds to full level (at least 2 ms)");
    fields.Field("decay", &SoundLayer::decay)
        .Range(0.001, 10)
        .Help("seconds from full level down to the sustain level");
    fields.Field("sustain", &SoundLayer::sustain)
        .Range(0, 1)
        .Help("the level held between decay and release, 0..1");
    fields.Field("release", &SoundLayer::release)
        .Range(SoundAsset::MinimumEdge, 10)
        .Help("seconds of fade at the end of the layer's length (at least 2 ms)");
    fields.Field("startPitch", &SoundLayer::startPitch)
        .Range(20, 24000)
        .Help("pitch in Hz at the layer's start (for noise its bandwidth; 24000 is white)");
    fields.Field("endPitch", &SoundLayer::endPitch)
        .Range(20, 24000)
        .Help("pitch in Hz at the layer's end, slid to exponentially");
    fields.Field("arpeggioTime", &SoundLayer::arpeggioTime)
        .Range(0, 10)
        .Help("seconds into the layer the pitch steps by arpeggioMultiplier; 0: no step");
    fields.Field("arpeggioMultiplier", &SoundLayer::arpeggioMultiplier)
        .Range(0.25, 4)
        .Help("what the pitch is multiplied by at arpeggioTime");
    fields.Field("vibratoRate", &SoundLayer::vibratoRate).Range(0, 50).Help("the pitch wobble's rate, in Hz");
    fields.Field("vibratoDepth", &SoundLayer::vibratoDepth)
        .Range(0, 0.5)
        .Help("the pitch wobble's depth, a fraction of the pitch (0.03 is 3 %)");
    fields
        .Enum("filter", &SoundLayer::filter,
              {{"None", SoundFilter::None},
               {"LowPass", SoundFilter::LowPass},
               {"HighPass", SoundFilter::HighPass}})
        .Help("a one-pole filter whose cutoff slides from filterStart to filterEnd");
    fields.Field("filterStart", &SoundLayer::filterStart)
        .Range(20, 24000)
        .Help("the filter's cutoff at the layer's start, in Hz");
    fields.Field("filterEnd", &SoundLayer::filterEnd)
        .Range(20, 24000)
        .Help("the filter's cutoff at the layer's end, in Hz");
    fields.Field("volume", &SoundLayer::volume).Range(0, 1).Help("the layer's gain in the mix of the sound");
}

void SoundAsset::RegisterFields(Fields<SoundAsset>& fields) {
    fields.Field("layers", &SoundAsset::layers).Help("the layers mixed into the sound");
    fields.Field("duration", &SoundAsset::duration).Range(0.01, 10).Help("seconds of the rendered sound");
    fields.Field("volume", &SoundAsset::volume).Range(0, 1).Help("the sound's gain over its layers' own");
    fields.Field("priority", &SoundAsset::priority)
        .Range(0, 100)
        .Help("a sound of higher priority takes a voice from a lower one when all play");
    fields.Field("voiceLimit", &SoundAsset::voiceLimit)
        .Range(1, Audio::Mixer::VoiceCount)
        .Help("copies of this sound that play at once; the oldest gives way");
    fields.Field("pitchSpread", &SoundAsset::pitchSpread)
        .Range(0, 12)
        .Help("semitones each play's pitch moves at random either way");
    fields.Field("followsTimeScale", &SoundAsset::followsTimeScale)
        .Help("slow down with the game's time scale (world sounds); off for interface sounds");
    fields.Field("minDistance", &SoundAsset::minDistance)
        .Range(0.1, 100)
        .Help("metres from the listener within which a placed sound plays at full gain");
    fields.Field("rollOff", &SoundAsset::rollOff)
        .Range(0, 10)
        .Help("how fast a placed sound falls off beyond minDistance");
}

namespace {

// Refuses at the key of the element when the file has it, else at the element.
[[noreturn]] void FailAt(const FieldReader& element, std::string_view key, const std::string& reason) {
    if (element.Has(key)) element.Member(key).Fail(reason);
    element.Fail(reason);
}

} // namespace

void SoundAsset::OnLoaded(const FieldReader& fields) {
    if (layers.empty()) FailAt(fields, "layers", "a sound needs at least one layer");
    const FieldReader list = fields.Member("layers");
    if (layers.size() > MaximumLayers)
        list.Element(MaximumLayers)
            .Fail(fmt::format("a sound mixes at most {} layers, this one has {}", MaximumLayers,
                              layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
        const SoundLayer& layer = layers[i];
        const FieldReader element = list.Element(i);
        if (layer.delay >= duration)
            FailAt(element, "delay",
                   fmt::format("the layer starts at {} s, not before the sound ends at {} s", layer.delay,
                               duration));
        const float length = layer.length > 0.0f ? layer.length : duration - layer.delay;
        // A float sum of two authored values may land a hair past the sound's end.
        if (layer.delay + length > duration * (1.0f + 1e-5f))
            FailAt(element, "length",
                   fmt::format("the layer runs to {} s, past the sound's end at {} s", layer.delay + length,
                               duration));
        if (layer.attack + layer.release > length * (1.0f + 1e-5f))
            FailAt(element, layer.length > 0.0f || !element.Has("release") ? "length" : "release",
                   fmt::format("the layer's attack and release take {} s, longer than the layer's {} s",
                               layer.attack + layer.release, length));
    }
    Render();
    if (_peak >= 1.0f)
        FailAt(
            fields, "volume",
            fmt::format("the layers mixed peak at {:.3f}, at or over full scale: lower the volumes", _peak));
}

void SoundAsset::Render() {
    std::vector<float> samples = SynthesizeSound(layers, duration, volume, SampleRate, SoundSeed(Name()));
    _peak = 0.0f;
    for (const float s : samples)
        _peak = std::max(_peak, std::abs(s));
    _sound.buffer = Audio::MakeBuffer(std::move(samples));
    _sound.priority = priority;
    _sound.limit = voiceLimit;
    _sound.pitchSpreadSemitones = pitchSpread;
    _sound.followsTimeScale = followsTimeScale;
    _sound.minDistance = minDistance;
    _sound.rollOff = rollOff;
}

} // namespace Engine
