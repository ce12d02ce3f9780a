/*
 * Counts frames and overwrites the other totals each time; 3 quads and 2 texts give 5 screen
 * pieces.
 */
#include "Engine/Render/NullRenderBackend.h"

namespace Engine {

void NullRenderBackend::Render(const RenderFrame& frame) {
    ++_frames;
    _cameras = frame.cameras.size();
    _meshes = frame.meshes.size();
    _lines = frame.lines.size();
    _particleSystems = frame.particles.size();
    _screenPieces = frame.quads.size() + frame.texts.size();
}

} // namespace Engine
