#include "Engine/Render/RenderSystem.h"

#include <algorithm>

#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/BlobShadow.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/NullRenderBackend.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

namespace {
// A second registration keeps the first position, so an item is never walked twice in a frame.
template <class T> void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
// Keeps the order of the remaining items and does nothing when the item is not listed.
template <class T> void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

RenderSystem::RenderSystem(Scene& scene)
    : SceneSystem(scene), _backend(std::make_shared<NullRenderBackend>()) {
    // Room for a busy level's drawn parts, so that a part switched on in play (a ragdoll, a coin's sparkle)
    // grows no list.
    _renderers.reserve(2048);
    _particleSystems.reserve(256);
    _shadows.reserve(256);
    _frame.meshes.reserve(2048);
    _frame.particles.reserve(256);
    _frame.shadows.reserve(256);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::shared_ptr<RenderBackend> backend) {
    // The backend is never null, which Backend() and EndOfFrame rely on when they dereference it
    // unchecked.
    _backend = backend ? std::move(backend) : std::make_shared<NullRenderBackend>();
}

void RenderSystem::AddCollector(RenderCollector& collector) {
    AddOnce(_collectors, &collector);
}
void RenderSystem::RemoveCollector(RenderCollector& collector) {
    Remove(_collectors, &collector);
}

void RenderSystem::Register(Camera& camera) {
    AddOnce(_cameras, &camera);
}
void RenderSystem::Unregister(Camera& camera) {
    Remove(_cameras, &camera);
}
void RenderSystem::Register(Renderer& renderer) {
    AddOnce(_renderers, &renderer);
}
void RenderSystem::Unregister(Renderer& renderer) {
    Remove(_renderers, &renderer);
}
void RenderSystem::Register(ParticleSystem& system) {
    AddOnce(_particleSystems, &system);
}
void RenderSystem::Unregister(ParticleSystem& system) {
    Remove(_particleSystems, &system);
}

void RenderSystem::Register(BlobShadow& shadow) {
    AddOnce(_shadows, &shadow);
}
void RenderSystem::Unregister(BlobShadow& shadow) {
    Remove(_shadows, &shadow);
}

void RenderSystem::EndOfFrame() {
    _frame.Clear();
    _frame.frameIndex = Time::FrameCount();
    const ScreenArea view = Screen::View();
    _frame.screenWidth = view.width;
    _frame.screenHeight = view.height;
    _frame.viewX = view.x;
    _frame.viewY = view.y;
    _frame.drawableWidth = Screen::DrawableWidth();
    _frame.drawableHeight = Screen::DrawableHeight();
    _frame.border = Screen::BorderColor();

    for (Camera* camera : _cameras) {
        if (!camera->IsActiveAndEnabled()) continue;
        CameraView view;
        view.camera = camera;
        view.view = camera->ViewMatrix();
        view.projection = camera->ProjectionMatrix();
        view.position = camera->GetTransform().Position();
        view.background = camera->backgroundColor;
        view.depth = camera->depth;
        // Insertion keeps equal depths in registration order and needs no scratch memory.
        auto at = std::upper_bound(_frame.cameras.begin(), _frame.cameras.end(), view.depth,
                                   [](float d, const CameraView& v) { return d < v.depth; });
        _frame.cameras.insert(at, view);
    }
    for (Renderer* renderer : _renderers)
        if (renderer->IsActiveAndEnabled()) renderer->Collect(_frame);
    for (ParticleSystem* system : _particleSystems) {
        if (!system->IsActiveAndEnabled() || system->ParticleCount() == 0) continue;
        ParticleDraw draw;
        draw.system = system;
        draw.material = system->material.get();
        draw.localToWorld =
            system->simulateInWorldSpace ? Matrix4(1.0f) : system->GetTransform().LocalToWorld();
        _frame.particles.push_back(draw);
    }
    for (BlobShadow* shadow : _shadows)
        if (shadow->IsActiveAndEnabled()) _frame.shadows.push_back(shadow->Draw());
    for (RenderCollector* collector : _collectors)
        collector->Collect(_frame);

    _backend->Render(_frame);
    ++_framesRendered;
}

} // namespace Engine
