// Cost of one frame of the scene loop with many objects whose components turn them, and of copying a
// small template. Call-in dispatch alone is measured in callin_dispatch.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "Engine/Core/Scene.h"

namespace {

struct Spinner : Engine::Component {
    float angle = 0;
    void OnFrame() override {
        angle += 1.0f;
        GetTransform().SetLocalRotation(Engine::Math::Euler(0, angle, 0));
    }
};

void FrameWithComponents(benchmark::State& state) {
    Engine::Scene scene;
    for (int i = 0; i < state.range(0); ++i)
        scene.CreateObject("O").AddComponent<Spinner>();
    scene.Advance(1.0f / 60.0f);
    for (auto _ : state)
        scene.Advance(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

void CopyTemplate(benchmark::State& state) {
    Engine::Scene scene;
    Engine::Template t("Enemy");
    t.root.Add<Spinner>();
    for (int i = 0; i < 8; ++i)
        t.root.AddChild("Part" + std::to_string(i)).Add<Spinner>();
    for (auto _ : state) {
        Engine::SceneObject& copy = scene.Instantiate(t);
        copy.Destroy();
        scene.Advance(1.0f / 60.0f);
    }
}
BENCHMARK(CopyTemplate);

} // namespace

BENCHMARK_MAIN();
