#include "Engine/Audio/MusicAsset.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <sstream>

#include "Engine/Audio/SoundSynth.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Content/Fields.h"

namespace Engine {

void MusicTrack::RegisterFields(Fields<MusicTrack>& fields) {
    fields.Field("voice", &MusicTrack::voice)
        .Help("how the track sounds; pitch, delay and length come from each note");
    fields.Field("notes", &MusicTrack::notes)
        .Help("one token a step: a note (\"C4\", \"F#3\"), \"-\" holds the one before, \".\" rests");
}

MusicAsset::MusicAsset(std::string name) {
    SetName(std::move(name));
    _sound.buffer = Audio::MakeBuffer({});
    _sound.loop = true;
    _sound.followsTimeScale = false;
    _sound.priority = 1000;
    _sound.limit = 1;
}

void MusicAsset::RegisterFields(Fields<MusicAsset>& fields) {
    fields.Field("tempo", &MusicAsset::tempo).Range(30, 300).Help("beats a minute");
    fields.Field("stepsPerBeat", &MusicAsset::stepsPerBeat)
        .Range(1, 8)
        .Help("steps a beat: each token lasts 60 / tempo / stepsPerBeat seconds");
    fields.Field("tracks", &MusicAsset::tracks).Help("the tracks played together; each has as many steps");
    fields.Field("volume", &MusicAsset::volume)
        .Range(0, 1)
        .Help("gain of the whole loop over the tracks' own");
}

double MusicAsset::NoteFrequency(std::string_view token) {
    static constexpr int Semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (token.size() < 2 || token.size() > 3 || token[0] < 'A' || token[0] > 'G') return 0.0;
    int semitone = Semitones[token[0] - 'A'];
    size_t at = 1;
    if (token.size() == 3) {
        if (token[1] == '#')
            ++semitone;
        else if (token[1] == 'b')
            --semitone;
        else
            return 0.0;
        at = 2;
    }
    if (token[at] < '0' || token[at] > '8') return 0.0;
    const int midi = (token[at] - '0' + 1) * 12 + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

void MusicAsset::OnLoaded(const FieldReader& fields) {
    if (tracks.empty())
        fields.Has("tracks") ? fields.Member("tracks").Fail("a loop needs at least one track")
                             : fields.Fail("a loop needs at least one track");
    const FieldReader list = fields.Member("tracks");
    if (tracks.size() > MaximumTracks)
        list.Element(MaximumTracks)
            .Fail(
                fmt::format("a loop plays at most {} tracks, this one has {}", MaximumTracks, tracks.size()));
    std::vector<std::vector<std::string>> steps;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const FieldReader element = list.Element(i);
        std::istringstream words(tracks[i].notes);
        std::vector<std::string>& line = steps.emplace_back();
        for (std::string token; words >> token;) {
            if (token != "-" && token != "." && NoteFrequency(token) == 0.0)
                element.Member("notes").Fail(fmt::format(
                    "step {} is \"{}\": a note (\"C4\", \"F#3\", \"Bb2\"), \"-\" to hold or \".\" to rest",
                    line.size() + 1, token));
            line.push_back(token);
        }
        if (line.empty()) element.Member("notes").Fail("the track has no steps");
        if (line.size() != steps.front().size())
            element.Member("notes").Fail(
                fmt::format("the track has {} steps, the first has {}: a loop's tracks "
                            "are as long as each other",
                            line.size(), steps.front().size()));
    }
    Render(steps);
    if (_peak >= 1.0f)
        fields.Member("volume").Fail(
            fmt::format("the tracks mixed peak at {:.3f}, at or over full scale: lower the volumes", _peak));
}

void MusicAsset::Render(const std::vector<std::vector<std::string>>& steps) {
    const int rate = SoundAsset::SampleRate;
    const double step = 60.0 / tempo / stepsPerBeat;
    const size_t length = static_cast<size_t>(std::lround(steps.front().size() * step * rate));
    std::vector<float> loop(std::max<size_t>(length, 1), 0.0f);
    const uint64_t seed = SoundSeed(Name());
    for (size_t t = 0; t < tracks.size(); ++t) {
        const std::vector<std::string>& line = steps[t];
        for (size_t s = 0; s < line.size(); ++s) {
            const double frequency = NoteFrequency(line[s]);
            if (frequency == 0.0) continue;
            size_t held = 1;
            while (s + held < line.size() && line[s + held] == "-")
                ++held;
            const float seconds = static_cast<float>(held * step);
            SoundLayer note = tracks[t].voice;
            note.delay = 0.0f;
            note.length = 0.0f;
            // For a noise voice the note sets the noise's brightness, as a sound layer's pitch does.
            note.startPitch = note.endPitch = static_cast<float>(std::min(24000.0, frequency));
            // A note shorter than its voice's edges takes them in proportion, still without a click.
            const float edges = note.attack + note.release;
            if (edges > seconds) {
                note.attack = std::max(SoundAsset::MinimumEdge, note.attack * seconds / edges);
                note.release = std::max(SoundAsset::MinimumEdge, note.release * seconds / edges);
            }
            const std::vector<float> samples =
                SynthesizeSound({note}, seconds, 1.0f, rate, seed + t * 7919 + s);
            const size_t start = static_cast<size_t>(std::lround(s * step * rate));
            for (size_t i = 0; i < samples.size(); ++i)
                loop[(start + i) % loop.size()] += samples[i] * volume;
        }
    }
    _peak = 0.0f;
    for (const float v : loop)
        _peak = std::max(_peak, std::abs(v));
    _sound.buffer = Audio::MakeBuffer(std::move(loop));
}

} // namespace Engine
