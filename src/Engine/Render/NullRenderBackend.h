// The backend of headless runs and tests: draws nothing, counts frames and remembers what the last frame
// held, so tests can see that renderers reach the backend.
#pragma once

#include <cstddef>

#include "Engine/Render/RenderBackend.h"

namespace Engine {

class NullRenderBackend : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override;
    const char* Name() const override { return "null"; }

    unsigned long FrameCount() const { return _frames; }
    size_t LastCameraCount() const { return _cameras; }
    size_t LastMeshCount() const { return _meshes; }
    size_t LastLineCount() const { return _lines; }
    size_t LastParticleSystemCount() const { return _particleSystems; }
    size_t LastScreenPieceCount() const { return _screenPieces; }

private:
    unsigned long _frames = 0;
    size_t _cameras = 0;
    size_t _meshes = 0;
    size_t _lines = 0;
    size_t _particleSystems = 0;
    size_t _screenPieces = 0;
};

} // namespace Engine
