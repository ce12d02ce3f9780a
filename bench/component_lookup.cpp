// Cost of a component look-up by class and by interface (a cross cast), on an object whose match is the
// last of seven components, and of copying a template whose root requires companions.
#include <benchmark/benchmark.h>

#include "Engine/Core/Scene.h"

namespace {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(int amount) = 0;
};
class IMissing {
public:
    virtual ~IMissing() = default;
};

template <int N> struct Filler : Engine::Component {};
struct Barrel : Engine::Component, IDamageable {
    int health = 100;
    void TakeDamage(int amount) override { health -= amount; }
};

Engine::SceneObject& Crowded(Engine::Scene& scene) {
    Engine::SceneObject& object = scene.CreateObject("Crate");
    object.AddComponent<Filler<0>>();
    object.AddComponent<Filler<1>>();
    object.AddComponent<Filler<2>>();
    object.AddComponent<Filler<3>>();
    object.AddComponent<Filler<4>>();
    object.AddComponent<Barrel>();
    return object;
}

void LookUpByClass(benchmark::State& state) {
    Engine::Scene scene;
    Engine::SceneObject& object = Crowded(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(object.GetComponent<Barrel>());
}
BENCHMARK(LookUpByClass);

void LookUpByInterface(benchmark::State& state) {
    Engine::Scene scene;
    Engine::SceneObject& object = Crowded(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(object.GetComponent<IDamageable>());
}
BENCHMARK(LookUpByInterface);

void LookUpByInterfaceMissing(benchmark::State& state) {
    Engine::Scene scene;
    Engine::SceneObject& object = Crowded(scene);
    for (auto _ : state)
        benchmark::DoNotOptimize(object.GetComponent<IMissing>());
}
BENCHMARK(LookUpByInterfaceMissing);

struct Body : Engine::Component {};
struct Pose : Engine::Component {
    using Requires = Engine::Requires<Body>;
};
struct Rider : Engine::Component {
    using Requires = Engine::Requires<Body, Pose>;
};

// Against CopyTemplate in scene_frame: the same nine objects, each root component adding two companions.
void CopyTemplateWithCompanions(benchmark::State& state) {
    Engine::Scene scene;
    Engine::Template t("Enemy");
    t.root.Add<Rider>();
    for (int i = 0; i < 8; ++i)
        t.root.AddChild("Part" + std::to_string(i)).Add<Rider>();
    for (auto _ : state) {
        Engine::SceneObject& copy = scene.Instantiate(t);
        copy.Destroy();
        scene.Advance(1.0f / 60.0f);
    }
}
BENCHMARK(CopyTemplateWithCompanions);

} // namespace

BENCHMARK_MAIN();
