// The engine's own mixer: a fixed set of voices summed into one stereo stream, a block per game frame.
// Everything it does depends on its input alone (the plays, the frame deltas, the random source it is
// given), so the same input and seed always give the same samples, on any machine and with or without a
// device listening.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Engine/Audio/AudioBuffer.h"
#include "Engine/Math/Types.h"

namespace Engine::Audio {

// How one sound takes part in the mix, whatever plays it.
struct Sound {
    BufferRef buffer;
    // Who keeps a voice when all are taken: a higher priority steals from a lower one, never the reverse.
    int priority = 0;
    // At most this many voices of this sound at once; one more steals the oldest of them, so ten shots in
    // one frame are not ten times as loud.
    int limit = 4;
    // Each play's pitch is scaled by a random factor within this many semitones either way.
    float pitchSpreadSemitones = 0;
    // A positional play is at full gain within `minDistance` of the listener, then falls off as
    // minDistance / (minDistance + rollOff * (distance - minDistance)).
    float minDistance = 2;
    float rollOff = 1;
    // The game's time scale lowers its pitch (a slow motion slows it down); interface sounds set false.
    bool followsTimeScale = true;
    // Plays from its start again once it ends, until stopped (a music loop); the last sample runs into the
    // first, so the seam is not heard.
    bool loop = false;
};

// One play of a sound.
struct PlayParams {
    float gain = 1;
    float pitch = 1;
    float pan = 0; // -1 left, 0 centre, 1 right; added to the pan a position gives
    std::optional<Vector3> position = std::nullopt; // in the world: attenuated and panned from the listener
};

// A playing voice; a stale handle (its voice ended or was stolen) is ignored.
struct VoiceHandle {
    uint32_t id = 0;
    bool Valid() const { return id != 0; }
};

class Mixer {
public:
    static constexpr int VoiceCount = 24;
    // Pause all and resume all fade the whole mix over this long, so neither clicks.
    static constexpr float PauseRampSeconds = 0.005f;
    // A voice stopped or stolen fades out over this long beside the voices (it holds none), so a cut does not
    // click either.
    static constexpr float StopFadeSeconds = 0.002f;

    // `random` gives a uniform number in [0, 1]; the pitch spread draws one per play.
    explicit Mixer(std::function<float()> random);

    // Starts `sound` on a free voice, else on one it may steal. No handle when the buffer is empty or every
    // voice plays something of a higher priority.
    VoiceHandle Play(const Sound& sound, const PlayParams& params = {});
    void Stop(VoiceHandle voice);
    void StopAll();
    bool IsPlaying(VoiceHandle voice) const;
    int ActiveVoices() const;
    // Plays that started (took a voice) since the mixer was made; refused ones do not count.
    uint64_t Plays() const { return _plays; }

    // Fades the whole mix out (and holds every voice where it is) or back in.
    void PauseAll();
    void ResumeAll();
    bool Paused() const { return _paused; }

    void SetMasterGain(float gain) { _masterGain = gain < 0 ? 0 : gain; }
    float MasterGain() const { return _masterGain; }
    // The ears positional plays are heard from: the main camera (the AudioSystem follows it each frame). A
    // play is placed when it starts.
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up);
    // The game's time scale, applied to the pitch of the sounds that follow it.
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

    // Mixes the next `seconds` of the stream, appending interleaved stereo samples (left, right) to `out`:
    // seconds x SampleRate frames, the fraction carried to the next call so no sample is lost or doubled.
    // Returns the number of stereo frames appended.
    size_t Mix(double seconds, std::vector<float>& out);
    // Stereo frames mixed so far.
    uint64_t FramesMixed() const { return _framesMixed; }

    // The gain and pan a position gives against the current listener.
    struct Placement {
        float gain = 1;
        float pan = 0;
    };
    Placement Place(const Sound& sound, const Vector3& position) const;

    // The limiter's curve: the identity up to its knee, then bending smoothly towards full scale, which it
    // never reaches.
    static float Limit(float sample);
    static constexpr float LimiterKnee = 0.75f;

private:
    struct Voice {
        uint32_t id = 0; // 0: free
        BufferRef buffer;
        const void* sound = nullptr; // the sound's buffer identifies it for its limit
        int priority = 0;
        uint64_t started = 0; // play order, for stealing the oldest
        double position = 0;  // in the buffer's samples
        float rate = 1;       // buffer samples a stream sample, before the time scale
        bool followsTimeScale = true;
        bool loop = false;
        float left = 1, right = 1;
        float fade = 1; // a fading voice's gain, falling to 0
    };
    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    Voice* Choose(const Sound& sound);
    // Hands a playing voice's rest to a fading slot, and frees the voice.
    void FadeOut(Voice& voice);
    // Adds one stream frame of `voice` (times `gain`) to left and right; false once it has played its last.
    bool Sum(Voice& voice, float gain, float& left, float& right);

    std::function<float()> _random;
    std::array<Voice, VoiceCount> _voices{};
    std::array<Voice, VoiceCount> _fading{}; // in use while it holds a buffer
    uint32_t _nextId = 1;
    uint64_t _plays = 0;
    float _masterGain = 1;
    float _timeScale = 1;
    Vector3 _listener{0.0f};
    Vector3 _right{1, 0, 0};
    bool _paused = false;
    float _pauseGain = 1; // the ramp's current gain, 0 to 1
    double _carry = 0;    // the fraction of a stereo frame owed from earlier mixes
    uint64_t _framesMixed = 0;
    std::vector<float> _scratch;
};

} // namespace Engine::Audio
