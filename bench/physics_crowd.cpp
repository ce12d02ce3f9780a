// One physics step of a busy level: enemies crowd round the player walking its loop, each moving every step
// and scanning a 101-ray view cone that passes through the other enemies, in a room of static walls and
// crates. Reports the mean and the 99th percentile of a step and the steps' heap allocations; run with 15, 30
// and 60 enemies to see how the cost grows with the crowd.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Utility/FieldOfView.h"
#include "CountedAllocations.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Material.h"

namespace {

using namespace Engine;

// Circles the player at its own distance and keeps facing it, as a chasing enemy held off by the crowd.
struct Circler : Component {
    Transform* player = nullptr;
    float angle = 0, distance = 2, speed = 0.4f;
    void OnPhysicsStep() override {
        angle += speed * 0.02f;
        const Vector3 centre = player->Position();
        const Vector3 at = centre + Vector3(std::cos(angle), 0.0f, std::sin(angle)) * distance;
        GetTransform().SetPosition(at);
        GetTransform().LookAt(Vector3(centre.x, at.y, centre.z));
    }
};

// Walks the player round a loop in the clear arena at a walking pace, so the crowd's pairs keep changing.
struct Walker : Component {
    float angle = 0, radius = 5, speed = 0.6f; // 3 m/s
    void OnPhysicsStep() override {
        angle += speed * 0.02f;
        GetTransform().SetPosition(Vector3(std::cos(angle), 0.0f, std::sin(angle)) * radius);
    }
};

class Crowd {
public:
    explicit Crowd(int enemies) {
        Brackwater::Manager::GameManager::SetIsPlaying(true);
        const int enemy = Layers::NameToLayer("Enemy");
        const int obstacle = Layers::NameToLayer("Obstacle");
        const int ragdoll = Layers::NameToLayer("Ragdoll");
        // As the shipped scene's physics settings have it: enemies' trigger bodies do not pair with each other.
        Physics::IgnoreLayerCollision(enemy, enemy);
        // The room: a floor, four walls and a 10 × 10 grid of crates and pillars around the arena.
        auto box = [&](const Vector3& at, const Vector3& size) {
            SceneObject& o = _scene.CreateObject("Wall");
            o.SetLayer(obstacle);
            o.GetTransform().SetPosition(at);
            o.AddComponent<BoxCollider>().size = size;
        };
        box({0, -0.5f, 0}, {60, 1, 60});
        box({30, 1, 0}, {1, 2, 60});
        box({-30, 1, 0}, {1, 2, 60});
        box({0, 1, 30}, {60, 2, 1});
        box({0, 1, -30}, {60, 2, 1});
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                const Vector3 at(-27.0f + 6.0f * x, 0.5f, -27.0f + 6.0f * z);
                if (std::fabs(at.x) < 8 && std::fabs(at.z) < 8) continue; // the arena stays clear
                if ((x + z) % 2)
                    box(at, {1, 1, 1});
                else {
                    SceneObject& o = _scene.CreateObject("Pillar");
                    o.SetLayer(obstacle);
                    o.GetTransform().SetPosition(at);
                    o.AddComponent<SphereCollider>().radius = 0.7f;
                }
            }

        SceneObject& player = _scene.CreateObject("Player");
        player.SetTag("Player");
        player.GetTransform().SetPosition(Vector3(0, 0, 0));
        player.AddComponent<CapsuleCollider>().center = Vector3(0, 1, 0);
        player.AddComponent<Rigidbody>().isKinematic = true;
        player.AddComponent<Walker>();

        auto calm = std::make_shared<Material>("Calm");
        auto alarmed = std::make_shared<Material>("Alarmed");
        for (int i = 0; i < enemies; ++i) {
            SceneObject& e = _scene.CreateObject("Enemy");
            e.SetLayer(enemy);
            auto& body = e.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            auto& capsule = e.AddComponent<CapsuleCollider>();
            capsule.isTrigger = true;
            capsule.center = Vector3(0, 1, 0);
            auto& circler = e.AddComponent<Circler>();
            circler.player = &player.GetTransform();
            circler.angle = 6.2831853f * float(i) / float(enemies);
            circler.distance = 1.5f + 0.5f * float(i % 4);
            circler.speed = 0.3f + 0.05f * float(i % 5);
            // The ragdoll's limbs, switched off in play: only the solid hip takes part.
            SceneObject& hip = _scene.CreateObject("Hip");
            hip.GetTransform().SetParent(&e.GetTransform(), false);
            hip.GetTransform().SetLocalPosition(Vector3(0, 1, 0));
            hip.SetLayer(ragdoll);
            hip.AddComponent<SphereCollider>().radius = 0.3f;

            SceneObject& cone = _scene.CreateObject("ViewCone");
            cone.GetTransform().SetParent(&e.GetTransform(), false);
            cone.GetTransform().SetLocalPosition(Vector3(0, 0.25f, 0));
            auto& fov = cone.AddComponent<Brackwater::Utility::FieldOfView>();
            fov.rayCount = 100;
            fov.viewDistance = 5;
            fov.ignoreLayer = LayerMask::GetMask({"Enemy", "Trigger", "UI", "Ignore Raycast", "Ragdoll"});
            fov.defaultMaterial = calm;
            fov.detectedMaterial = alarmed;
        }
        for (int i = 0; i < 10; ++i)
            _scene.Advance(0.02f);
    }
    Scene& GetScene() { return _scene; }

private:
    Scene _scene;
};

void CrowdStep(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    Scene& scene = crowd.GetScene();
    std::vector<double> times;
    times.reserve(1 << 16);
    const long before = Bench::Allocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.Advance(0.02f);
        const auto end = std::chrono::steady_clock::now();
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const long allocations = Bench::Allocations() - before;
    std::sort(times.begin(), times.end());
    state.counters["p99_us"] = times.empty() ? 0.0 : times[times.size() * 99 / 100];
    state.counters["allocs/step"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(CrowdStep)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
