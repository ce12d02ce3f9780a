// A music loop described as notes instead of a recording: up to four tracks, each a voice (a sound layer's
// waveform, envelope, vibrato, filter and volume) playing a line of notes in steps of the tempo. A music
// asset is assets/<Name>Music.json of type "Engine.MusicAsset". It is rendered once, when it loads, into one
// mono buffer as long as the loop, its notes' tails wrapped round to the start, so it loops without a seam.
#pragma once

#include <string>
#include <vector>

#include "Engine/Audio/Mixer.h"
#include "Engine/Audio/SoundAsset.h"
#include "Engine/Content/Asset.h"

namespace Engine {

template <class T> class Fields;

struct MusicTrack {
    static void RegisterFields(Fields<MusicTrack>& fields);

    // How the track sounds. Its pitch, delay and length are each note's own, so those fields are not read.
    SoundLayer voice;
    // One token a step, separated by spaces: a note ("C4", "F#3", "Bb2"; octave 0..8, A4 is 440 Hz), "-"
    // to hold the note before it one more step, or "." for a rest. Every track of a loop has as many steps.
    std::string notes;
};

class MusicAsset : public Asset {
public:
    static constexpr size_t MaximumTracks = 4;

    MusicAsset() : MusicAsset("Music") {}
    explicit MusicAsset(std::string name);

    static void RegisterFields(Fields<MusicAsset>& fields);
    // Refuses a loop without tracks or with more than four, a token that is no note, hold or rest, tracks
    // of different lengths, and one whose mix reaches full scale; then renders it.
    void OnLoaded(const FieldReader& fields) override;

    // Beats a minute, and steps a beat: each token lasts 60 / tempo / stepsPerBeat seconds.
    float tempo = 120.0f;
    int32_t stepsPerBeat = 2;
    std::vector<MusicTrack> tracks;
    // Gain of the whole loop over the tracks' own: music sits under the effects.
    float volume = 0.3f;

    // The loop as the mixer plays it: once started it plays until stopped, at its own pitch whatever the
    // game's time scale, and no effect takes its voice.
    const Audio::Sound& Sound() const { return _sound; }
    // The loop's length in seconds, and the largest magnitude of its samples.
    double Seconds() const { return _sound.buffer->Seconds(); }
    float Peak() const { return _peak; }

    // The frequency of a note token in Hz; 0 when the token is no note.
    static double NoteFrequency(std::string_view token);

private:
    void Render(const std::vector<std::vector<std::string>>& steps);

    Audio::Sound _sound;
    float _peak = 0.0f;
};

} // namespace Engine
