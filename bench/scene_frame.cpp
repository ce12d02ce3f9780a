// Cost of one frame of the scene loop with many components, of the call-in dispatch per component, and
// of copying a small template.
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

// What a frame costs per component for call-in dispatch: components that override no call-in, and
// components whose frame call-in does next to nothing, against a plain loop of virtual calls over the same
// number of objects. The difference is what the scene adds per component per frame.
struct Idle : Engine::Component {};

struct Ticker : Engine::Component {
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

template <class C> void FrameDispatch(benchmark::State& state) {
    Engine::Scene scene;
    for (int i = 0; i < state.range(0); ++i)
        scene.CreateObject("O").AddComponent<C>();
    scene.Advance(1.0f / 60.0f);
    for (auto _ : state)
        scene.Advance(1.0f / 60.0f);
    state.counters["ns/component"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(FrameDispatch, Idle)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(FrameDispatch, Ticker)->Arg(1000)->Arg(10000);

struct Callable {
    virtual ~Callable() = default;
    virtual void OnFrame() = 0;
};
struct Counter final : Callable {
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

// The floor: one virtual call per object, objects allocated one by one as components are.
void PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Callable>> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back(std::make_unique<Counter>());
    for (auto _ : state) {
        for (auto& object : objects)
            object->OnFrame();
        benchmark::ClobberMemory();
    }
    state.counters["ns/component"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainVirtualLoop)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
