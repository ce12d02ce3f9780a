#include "Engine/Audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// SplitMix64: small, fast, and the same sequence everywhere.
class NoiseSource {
public:
    explicit NoiseSource(uint64_t seed) : _state(seed) {}
    // A value in -1..1.
    double Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    uint64_t _state;
};

// The correction that rounds off a step at phase 0 of a cycle advancing `step` a sample (polyBLEP), so
// that square and saw waves do not fold their harmonics back below the Nyquist frequency as hiss.
double Blep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) {
    return phase - std::floor(phase);
}

// The envelope's level `t` seconds into a layer of `length` seconds.
double Envelope(const SoundLayer& layer, double t, double length) {
    auto held = [&](double at) {
        if (at < layer.attack) return at / layer.attack;
        const double d = (at - layer.attack) / layer.decay;
        if (d < 1.0) return layer.sustain + (1.0 - layer.sustain) * (1.0 - d) * (1.0 - d);
        return static_cast<double>(layer.sustain);
    };
    const double releaseStart = length - layer.release;
    if (t < releaseStart) return held(t);
    const double r = std::min(1.0, (t - releaseStart) / layer.release);
    return held(std::max(0.0, releaseStart)) * (1.0 - r) * (1.0 - r);
}

void RenderLayer(const SoundLayer& layer, size_t index, std::vector<float>& out, int sampleRate,
                 uint64_t seed) {
    const double rate = sampleRate;
    const size_t total = out.size();
    const size_t first = std::min(total, static_cast<size_t>(std::lround(layer.delay * rate)));
    size_t count = total - first;
    if (layer.length > 0.0f) count = std::min(count, static_cast<size_t>(std::lround(layer.length * rate)));
    if (count == 0) return;
    const double length = static_cast<double>(count) / rate;
    const double span = count > 1 ? static_cast<double>(count - 1) : 1.0;
    const double pitchSlide = std::log(static_cast<double>(layer.endPitch) / layer.startPitch);
    const double cutoffSlide = std::log(static_cast<double>(layer.filterEnd) / layer.filterStart);
    const double nyquist = rate * 0.5;

    NoiseSource noise(seed ^ (0xD1B54A32D192ED03ull * (index + 1)));
    double phase = 0.0;
    double noisePhase = 0.0;
    double noiseValue = noise.Next();
    double lowPassed = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / rate;
        const double u = static_cast<double>(k) / span;
        double pitch = layer.startPitch * std::exp(pitchSlide * u);
        if (layer.arpeggioTime > 0.0f && t >= layer.arpeggioTime) pitch *= layer.arpeggioMultiplier;
        if (layer.vibratoDepth > 0.0f)
            pitch *= 1.0 + layer.vibratoDepth * std::sin(TwoPi * layer.vibratoRate * t);
        pitch = std::clamp(pitch, 1.0, nyquist);
        const double step = pitch / rate;

        double x = 0.0;
        switch (layer.waveform) {
        case SoundWaveform::Sine:
            x = std::sin(TwoPi * phase);
            break;
        case SoundWaveform::Square: {
            x = phase < layer.duty ? 1.0 : -1.0;
            x += Blep(phase, step) - Blep(Wrap(phase + 1.0 - layer.duty), step);
            break;
        }
        case SoundWaveform::Saw:
            x = 2.0 * phase - 1.0 - Blep(phase, step);
            break;
        case SoundWaveform::Triangle:
            x = 1.0 - 4.0 * std::abs(phase - 0.5);
            break;
        case SoundWaveform::Noise:
            // A new value twice a cycle: the pitch is the noise's bandwidth.
            noisePhase += 2.0 * step;
            if (noisePhase >= 1.0) {
                noisePhase -= std::floor(noisePhase);
                noiseValue = noise.Next();
            }
            x = noiseValue;
            break;
        }
        phase = Wrap(phase + step);

        if (layer.filter != SoundFilter::None) {
            const double cutoff = std::min(nyquist, layer.filterStart * std::exp(cutoffSlide * u));
            const double a = 1.0 - std::exp(-TwoPi * cutoff / rate);
            lowPassed += a * (x - lowPassed);
            x = layer.filter == SoundFilter::LowPass ? lowPassed : x - lowPassed;
        }
        out[first + k] += static_cast<float>(x * Envelope(layer, t, length) * layer.volume);
    }
}

} // namespace

std::vector<float> SynthesizeSound(const std::vector<SoundLayer>& layers, float durationSeconds, float volume,
                                   int sampleRate, uint64_t seed) {
    const double samples = std::max(0.0, std::round(static_cast<double>(durationSeconds) * sampleRate));
    std::vector<float> out(static_cast<size_t>(samples), 0.0f);
    for (size_t i = 0; i < layers.size(); ++i)
        RenderLayer(layers[i], i, out, sampleRate, seed);
    for (float& s : out)
        s *= volume;
    return out;
}

uint64_t SoundSeed(std::string_view name) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace Engine
