// Sphere overlaps and ray casts in a level-sized scene of about 200 colliders (static boxes, spheres and
// capsules, a few bodies), as the auto-aim runs them every frame. Reports heap allocations per query: the
// non-allocating overlap, the ray cast and the step must show none once the scene is warm.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "CountedAllocations.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"

namespace {

using namespace Engine;

// A 14 × 14 grid of objects two units apart: walls, crates, barrels and enemies on their own layers.
class Level {
public:
    Level() {
        const int enemy = Layers::NameToLayer("Enemy");
        const int obstacle = Layers::NameToLayer("Obstacle");
        for (int x = 0; x < 14; ++x)
            for (int z = 0; z < 14; ++z) {
                SceneObject& o = _scene.CreateObject("Thing");
                o.GetTransform().SetPosition(Vector3(2.0f * x, 0.0f, 2.0f * z));
                switch ((x + z) % 4) {
                case 0:
                    o.AddComponent<BoxCollider>().size = Vector3(1.5f, 2.0f, 0.5f);
                    o.SetLayer(obstacle);
                    break;
                case 1:
                    o.AddComponent<SphereCollider>().radius = 0.6f;
                    break;
                case 2: {
                    o.AddComponent<CapsuleCollider>();
                    auto& body = o.AddComponent<Rigidbody>();
                    body.isKinematic = true;
                    o.SetLayer(enemy);
                    break;
                }
                default: {
                    o.AddComponent<BoxCollider>().isTrigger = true;
                    auto& body = o.AddComponent<Rigidbody>();
                    body.useGravity = false;
                    break;
                }
                }
            }
        _scene.Advance(0.02f);
    }
    Scene& GetScene() { return _scene; }

private:
    Scene _scene;
};

Vector3 Probe(int i) {
    return Vector3(float((i * 7) % 26), 0.0f, float((i * 11) % 26));
}

void OverlapSphereNonAlloc(benchmark::State& state) {
    Level level;
    std::array<Collider*, 10> buffer{};
    const LayerMask enemies = LayerMask::GetMask({"Enemy"});
    int i = 0, found = 0;
    Physics::OverlapSphereNonAlloc(Probe(0), 5.0f, buffer, enemies); // warm the scratch stacks
    const long before = Bench::Allocations();
    for (auto _ : state) {
        found += Physics::OverlapSphereNonAlloc(Probe(i++), 5.0f, buffer, enemies);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["allocs/query"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(OverlapSphereNonAlloc);

void OverlapSphereAllocating(benchmark::State& state) {
    Level level;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::OverlapSphere(Probe(i++), 5.0f));
}
BENCHMARK(OverlapSphereAllocating);

void Raycast(benchmark::State& state) {
    Level level;
    RaycastHit hit;
    int i = 0, hits = 0;
    Physics::Raycast(Vector3(-1.0f, 0.0f, 0.0f), Math::Right, hit, 30.0f); // warm
    const long before = Bench::Allocations();
    for (auto _ : state) {
        const Vector3 origin(-1.0f, 0.0f, float(i % 26));
        const Vector3 direction = Math::Normalized(Vector3(1.0f, 0.0f, float((i * 3) % 7 - 3) * 0.1f));
        hits += Physics::Raycast(origin, direction, hit, 30.0f) ? 1 : 0;
        ++i;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs/query"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(Raycast);

// A query right after code moved one collider: the sync in front of the query finds and moves it.
void OverlapAfterAMove(benchmark::State& state) {
    Level level;
    std::array<Collider*, 10> buffer{};
    Transform& moving = level.GetScene().Roots()[1]->GetTransform();
    int i = 0;
    for (auto _ : state) {
        moving.SetPosition(Vector3(2.0f, 0.0f, float(i++ % 20)));
        benchmark::DoNotOptimize(Physics::OverlapSphereNonAlloc(Probe(i), 5.0f, buffer));
    }
}
BENCHMARK(OverlapAfterAMove);

void PhysicsStep(benchmark::State& state) {
    Level level;
    PhysicsWorld& world = level.GetScene().GetSystem<PhysicsWorld>();
    world.PhysicsStep(0.02f);
    const long before = Bench::Allocations();
    for (auto _ : state)
        world.PhysicsStep(0.02f);
    state.counters["allocs/step"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
}
BENCHMARK(PhysicsStep);

} // namespace

BENCHMARK_MAIN();
