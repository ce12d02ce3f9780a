// One scan of an enemy's view cone with the shipped ray count and with the default 100 steps, in a room
// of walls with the player standing in the fan half the time. Reports heap allocations per scan: once the
// cone has scanned, its vertex and triangle buffers are reused, so a warm scan must show none.
#include <benchmark/benchmark.h>

#include "Brackwater/Utility/FieldOfView.h"
#include "CountedAllocations.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Material.h"

namespace {

using namespace Engine;

void Scan(benchmark::State& state) {
    Scene scene;
    const int obstacle = Layers::NameToLayer("Obstacle");
    // Walls on three sides of the cone, inside its reach for part of the fan.
    const struct {
        Vector3 at, size;
    } walls[] = {{{4, 1, 0}, {0.4f, 2, 3}}, {{2, 1, 3}, {4, 2, 0.4f}}, {{2, 1, -4}, {4, 2, 0.4f}}};
    for (const auto& w : walls) {
        SceneObject& wall = scene.CreateObject("Wall");
        wall.SetLayer(obstacle);
        wall.GetTransform().SetPosition(w.at);
        wall.AddComponent<BoxCollider>().size = w.size;
    }
    SceneObject& player = scene.CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<CapsuleCollider>();
    player.AddComponent<Rigidbody>().isKinematic = true;

    SceneObject& object = scene.CreateObject("Cone");
    object.GetTransform().SetPosition(Vector3(0, 0.25f, 0));
    Brackwater::Utility::FieldOfView& cone = object.AddComponent<Brackwater::Utility::FieldOfView>();
    cone.rayCount = static_cast<int32_t>(state.range(0));
    cone.defaultMaterial = std::make_shared<Material>("Calm");
    cone.detectedMaterial = std::make_shared<Material>("Alarmed");
    scene.Advance(0.02f);
    cone.CheckHit(); // warm: the buffers and the mesh take their size

    const long before = Bench::Allocations();
    int i = 0;
    for (auto _ : state) {
        // The player steps in and out of the fan; moving it makes every scan's queries sync first.
        player.GetTransform().SetPosition(++i % 2 ? Vector3(2, 0, 0) : Vector3(-3, 0, 0));
        cone.CheckHit();
        benchmark::DoNotOptimize(cone.ConeMesh().Version());
    }
    state.counters["allocs/scan"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * double(state.range(0) + 1),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(Scan)->Arg(40)->Arg(100);

} // namespace

BENCHMARK_MAIN();
