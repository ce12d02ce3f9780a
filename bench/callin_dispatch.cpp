// Cost per component of the scene's per-frame call-in passes: components that override nothing, components
// that override only the frame call-in, and, as the floor, a plain loop of virtual calls over the same
// kind of objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Core/Scene.h"

namespace {

struct Idle : Engine::Component {};

struct Ticking : Engine::Component {
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

void Prime(Engine::Scene& scene) {
    // The first frame starts everyone; the passes measured are the steady ones after it.
    scene.GetClock().fixedDeltaTime = 1000.0f;
    scene.Advance(1.0f / 60.0f);
}

// One object carrying all components keeps the object count (and the destruction pass) out of the figure.
template <class C> void Frame(benchmark::State& state) {
    Engine::Scene scene;
    Engine::SceneObject& holder = scene.CreateObject("Holder");
    for (int i = 0; i < state.range(0); ++i)
        holder.AddComponent<C>();
    Prime(scene);
    for (auto _ : state)
        scene.Advance(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FrameIdleComponents(benchmark::State& state) {
    Frame<Idle>(state);
}
BENCHMARK(FrameIdleComponents)->Arg(1000)->Arg(10000);

void FrameTickingComponents(benchmark::State& state) {
    Frame<Ticking>(state);
}
BENCHMARK(FrameTickingComponents)->Arg(1000)->Arg(10000);

// An empty scene's frame, to subtract the fixed cost of a frame from the figures above.
void FrameEmptyScene(benchmark::State& state) {
    Engine::Scene scene;
    scene.CreateObject("Holder");
    Prime(scene);
    for (auto _ : state)
        scene.Advance(1.0f / 60.0f);
}
BENCHMARK(FrameEmptyScene);

struct Plain {
    virtual ~Plain() = default;
    virtual void OnFrame() {}
};
struct PlainTicking : Plain {
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back(std::make_unique<PlainTicking>());
    for (auto _ : state) {
        for (auto& o : objects)
            o->OnFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainVirtualLoop)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
