// Renders a synthesized sound (SoundAsset.h) into mono float samples. Deterministic: the same layers,
// rate and seed give the same samples on every machine run, so a sound's noise is the same every load.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Engine/Audio/SoundAsset.h"

namespace Engine {

// The samples of `durationSeconds` (rounded to the nearest sample) at `sampleRate`: each layer rendered
// from its delay for its length, summed, times `volume`. Noise layers draw from a generator seeded with
// `seed` and the layer's index. Layers are taken as the loader checked them (a layer running past the
// end is cut there).
std::vector<float> SynthesizeSound(const std::vector<SoundLayer>& layers, float durationSeconds, float volume,
                                   int sampleRate, uint64_t seed);

// A seed from a name (64-bit FNV-1a), so that each sound asset has noise of its own that does not change
// between runs.
uint64_t SoundSeed(std::string_view name);

} // namespace Engine
