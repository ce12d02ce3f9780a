// The scene's drawing step: at the end of every frame, after destruction, it collects the enabled cameras,
// renderers, particle systems and blob shadows into a RenderFrame and hands it to the installed backend (the
// null backend until a windowed driver installs another).
//
// Components register themselves while they are active and enabled, so collecting walks short lists
// instead of the scene and allocates nothing once the lists have grown to the scene's size.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderCollector.h"
#include "Engine/Render/RenderFrame.h"

namespace Engine {

class Camera;
class Renderer;
class ParticleSystem;
class BlobShadow;

class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    // Installs `backend`; null puts the null backend back.
    void SetBackend(std::shared_ptr<RenderBackend> backend);
    RenderBackend& Backend() const { return *_backend; }

    // A collector is asked for its draws every frame until removed. Scene systems may register when made
    // and never remove: the systems go with the scene, and nothing is collected while it is torn down.
    void AddCollector(RenderCollector& collector);
    void RemoveCollector(RenderCollector& collector);

    void EndOfFrame() override;

    // The frame handed to the backend last (its pointers are stale outside the backend call).
    const RenderFrame& LastFrame() const { return _frame; }
    unsigned long FramesRendered() const { return _framesRendered; }

    // Called by the components themselves from OnEnable / OnDisable.
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);
    void Register(BlobShadow& shadow);
    void Unregister(BlobShadow& shadow);

private:
    std::shared_ptr<RenderBackend> _backend;
    std::vector<Camera*> _cameras;
    std::vector<Renderer*> _renderers;
    std::vector<ParticleSystem*> _particleSystems;
    std::vector<BlobShadow*> _shadows;
    std::vector<RenderCollector*> _collectors;
    RenderFrame _frame;
    unsigned long _framesRendered = 0;
};

} // namespace Engine
