#include "Engine/Audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {
// Constant-power pan: the sum of both sides' power stays the same across the field.
void PanGains(float pan, float& left, float& right) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    left = std::cos(angle);
    right = std::sin(angle);
}
} // namespace

Mixer::Mixer(std::function<float()> random) : _random(std::move(random)) {}

Mixer::Voice* Mixer::Find(VoiceHandle voice) {
    if (!voice.Valid()) return nullptr;
    for (Voice& v : _voices)
        if (v.id == voice.id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const {
    return const_cast<Mixer*>(this)->Find(voice);
}

Mixer::Voice* Mixer::Choose(const Sound& sound) {
    // Over its limit: the oldest voice of the same sound makes way, whatever is free elsewhere.
    int same = 0;
    Voice* oldestSame = nullptr;
    for (Voice& v : _voices)
        if (v.id && v.sound == sound.buffer.get()) {
            ++same;
            if (!oldestSame || v.started < oldestSame->started) oldestSame = &v;
        }
    if (sound.limit > 0 && same >= sound.limit) return oldestSame;
    for (Voice& v : _voices)
        if (!v.id) return &v;
    // Every voice taken: the oldest of the lowest priority, if that is no higher than the new sound's.
    Voice* lowest = nullptr;
    for (Voice& v : _voices)
        if (!lowest || v.priority < lowest->priority ||
            (v.priority == lowest->priority && v.started < lowest->started))
            lowest = &v;
    return lowest->priority <= sound.priority ? lowest : nullptr;
}

VoiceHandle Mixer::Play(const Sound& sound, const PlayParams& params) {
    if (!sound.buffer || sound.buffer->Length() == 0 || sound.limit == 0) return {};
    Voice* voice = Choose(sound);
    if (!voice) return {};
    float pitch = std::max(params.pitch, 0.0f);
    // The spread draws from the random source on every play, even one at no spread, so how many numbers a
    // run draws does not hang on how its sounds are tuned.
    const float draw = _random ? _random() : 0.5f;
    if (sound.pitchSpreadSemitones > 0)
        pitch *= std::exp2((draw * 2.0f - 1.0f) * sound.pitchSpreadSemitones / 12.0f);
    float gain = std::max(params.gain, 0.0f);
    float pan = params.pan;
    if (params.position) {
        const Placement placed = Place(sound, *params.position);
        gain *= placed.gain;
        pan += placed.pan;
    }
    if (voice->id) FadeOut(*voice);
    voice->id = _nextId++;
    if (_nextId == 0) _nextId = 1;
    voice->buffer = sound.buffer;
    voice->sound = sound.buffer.get();
    voice->priority = sound.priority;
    voice->started = _plays++;
    voice->rate = pitch;
    voice->followsTimeScale = sound.followsTimeScale;
    voice->loop = sound.loop;
    PanGains(pan, voice->left, voice->right);
    voice->left *= gain;
    voice->right *= gain;
    return {voice->id};
}

void Mixer::FadeOut(Voice& voice) {
    // A free slot, else the one nearest its end.
    Voice* slot = &_fading[0];
    for (Voice& f : _fading) {
        if (!f.buffer) {
            slot = &f;
            break;
        }
        if (f.fade < slot->fade) slot = &f;
    }
    *slot = voice;
    slot->id = 0;
    slot->fade = 1;
    voice = Voice{};
}

void Mixer::Stop(VoiceHandle voice) {
    if (Voice* v = Find(voice)) FadeOut(*v);
}

void Mixer::StopAll() {
    for (Voice& v : _voices)
        if (v.id) FadeOut(v);
}

bool Mixer::IsPlaying(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.id; }));
}

void Mixer::PauseAll() {
    _paused = true;
}

void Mixer::ResumeAll() {
    _paused = false;
}

void Mixer::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    _listener = position;
    // The engine's axes are left-handed (+Z forward, +Y up, +X right), so the right hand is up x forward.
    const Vector3 right = glm::cross(up, forward);
    const float length = glm::length(right);
    if (length > 1e-6f) _right = right / length;
}

Mixer::Placement Mixer::Place(const Sound& sound, const Vector3& position) const {
    Placement placed;
    const Vector3 offset = position - _listener;
    const float distance = glm::length(offset);
    const float minDistance = std::max(sound.minDistance, 1e-3f);
    if (distance > minDistance)
        placed.gain = minDistance / (minDistance + std::max(sound.rollOff, 0.0f) * (distance - minDistance));
    // Straight ahead, behind or on the listener it is centred; to the side it leans that way.
    placed.pan = distance > 1e-6f ? glm::dot(offset / distance, _right) : 0.0f;
    return placed;
}

float Mixer::Limit(float sample) {
    const float magnitude = std::fabs(sample);
    if (magnitude <= LimiterKnee) return sample;
    // Above the knee the curve's slope starts at 1 (no corner) and falls towards 0 as it nears full scale.
    constexpr float room = 1.0f - LimiterKnee;
    const float bent = LimiterKnee + room * std::tanh((magnitude - LimiterKnee) / room);
    // Below float's step at 1 the curve would round up to full scale: it stops just short of it.
    const float held = std::min(bent, 0.99997f);
    return sample < 0 ? -held : held;
}

bool Mixer::Sum(Voice& v, float gain, float& left, float& right) {
    const std::vector<float>& samples = v.buffer->Samples();
    if (v.loop && v.position >= static_cast<double>(samples.size()))
        v.position = std::fmod(v.position, static_cast<double>(samples.size()));
    const size_t index = static_cast<size_t>(v.position);
    if (index >= samples.size()) return false;
    const float fraction = static_cast<float>(v.position - static_cast<double>(index));
    const float next = index + 1 < samples.size() ? samples[index + 1] : v.loop ? samples[0] : 0.0f;
    const float s = (samples[index] + (next - samples[index]) * fraction) * gain;
    left += s * v.left;
    right += s * v.right;
    v.position += static_cast<double>(v.rate * (v.followsTimeScale ? _timeScale : 1.0f));
    return true;
}

size_t Mixer::Mix(double seconds, std::vector<float>& out) {
    if (!(seconds > 0)) return 0;
    const double wanted = seconds * SampleRate + _carry;
    // A frame of exactly 1/60 s is 800 samples, though 1/60 in binary falls a hair short of it: a millionth
    // of a sample is forgiven, so such frames do not alternate 799 and 801.
    const size_t frames = static_cast<size_t>(std::floor(wanted + 1e-6));
    _carry = std::max(0.0, wanted - static_cast<double>(frames));
    _scratch.assign(frames * 2, 0.0f);
    const float rampStep = 1.0f / (PauseRampSeconds * SampleRate);
    const float fadeStep = 1.0f / (StopFadeSeconds * SampleRate);

    // Sample by sample, so the pause ramp and each voice's advance agree on every frame of the block.
    for (size_t i = 0; i < frames; ++i) {
        _pauseGain = _paused ? std::max(0.0f, _pauseGain - rampStep) : std::min(1.0f, _pauseGain + rampStep);
        if (_pauseGain <= 0) continue; // held: no voice moves while the mix is silent
        float left = 0, right = 0;
        for (Voice& v : _voices)
            if (v.id && !Sum(v, 1.0f, left, right)) v = Voice{};
        for (Voice& f : _fading) {
            if (!f.buffer) continue;
            f.fade -= fadeStep;
            if (f.fade <= 0 || !Sum(f, f.fade, left, right)) f = Voice{};
        }
        const float gain = _masterGain * _pauseGain;
        _scratch[i * 2] = Limit(left * gain);
        _scratch[i * 2 + 1] = Limit(right * gain);
    }
    // A voice that played its last sample frees at once, not only in the next block.
    for (Voice& v : _voices)
        if (v.id && !v.loop && static_cast<size_t>(v.position) >= v.buffer->Length()) v = Voice{};
    out.insert(out.end(), _scratch.begin(), _scratch.end());
    _framesMixed += frames;
    return frames;
}

} // namespace Engine::Audio
