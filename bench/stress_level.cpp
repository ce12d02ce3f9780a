// A busy level of the real game, built from the shipped content: enemies copied from the game's enemy
// template chase the player in the first level, each with its view cone scanning every physics step,
// 50 bullets from the game's bullet templates fly overhead, coins from the pool hop and fly to the wallet,
// and a preference changes every frame before the frame-end commit. Reports the mean and 99th-percentile
// frame time and the heap allocations per frame once the level has warmed up.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/FieldOfView.h"
#include "CountedAllocations.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "ScratchFolder.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/Player/PlayerWrapper.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using namespace Engine;
using Tarnfield::Damageable::Enemy::BasicEnemy;

constexpr float FrameDelta = 1.0f / 60.0f;
constexpr int WarmUpFrames = 120;
constexpr int BulletCount = 50;
// Where the player stands: open floor of the first level between the second enemy group and the stream.
const Vector3 PlayerSpot(0.0f, 0.0f, 26.0f);

// The shipped scene with its first level, a store in a scratch folder and the log kept quiet; `enemies`
// extra enemies around the player, all chasing it.
class StressLevel {
public:
    explicit StressLevel(int enemies) : _loader(TARNFIELD_CONTENT_DIR) {
        Log::SetEcho(false);
        _previousCapture = Log::SetCapture([this](const LogEntry& entry) {
            if (entry.level == LogLevel::Error) ++errors;
        });
        Random::Seed(12345);
        _store.Open(_folder.Path());
        _previousPrefs = Prefs::Install(&_store);
        _previousAnalytics = Analytics::Install(&_analytics);

        _scene = std::make_unique<Scene>();
        _scene->Load(*_loader.LoadScene());
        Frame(0);
        _player = _scene->FindFirst<Tarnfield::Player::PlayerWrapper>()->GetTransform();
        _player->SetPosition(PlayerSpot);
        // The player neither shoots the crowd down nor dies of it, so the crowd stays for every frame.
        _player->GetSceneObject().GetComponent<Tarnfield::Player::FireController>()->SetEnabled(false);
        _player->GetSceneObject().GetComponent<Tarnfield::Player::PlayerHealthController>()->SetEnabled(
            false);

        auto enemy = _loader.LoadTemplate("Enemy");
        for (int i = 0; i < enemies; ++i) {
            // Rings of 10 around the player, from 2.5 units out; the cone casts 101 rays.
            const float angle = 2.0f * 3.14159265f * static_cast<float>(i % 10) / 10.0f + 0.3f * (i / 10);
            const float radius = 2.5f + 1.2f * static_cast<float>(i / 10);
            SceneObject& copy = _scene->Instantiate(
                *enemy, PlayerSpot + Vector3(radius * std::sin(angle), 0.0f, radius * std::cos(angle)));
            copy.GetComponentInChildren<Brackwater::Utility::FieldOfView>()->rayCount = 100;
            _enemies.push_back(copy.GetComponent<BasicEnemy>());
        }
        const char* bullets[] = {"bullets/PistolBullet", "bullets/RifleBullet", "bullets/ShotgunBullet",
                                 "bullets/SniperBullet", "bullets/MachineGunBullet"};
        for (int i = 0; i < BulletCount; ++i) {
            SceneObject& copy = _scene->Instantiate(*_loader.LoadTemplate(bullets[i % 5]));
            copy.SetActive(false);
            _bullets.push_back(copy.GetComponent<Tarnfield::Bullet>());
        }
        Frame(1);
        for (const Ref<BasicEnemy>& e : _enemies)
            e->OnPlayerDetected(*_player);
    }
    ~StressLevel() {
        _scene.reset();
        Prefs::Install(_previousPrefs);
        Analytics::Install(_previousAnalytics);
        Log::SetCapture(_previousCapture);
    }

    // One frame of play, as the frame loop runs it: the scene advances, then the preference store commits.
    // `commitAllocations` receives the allocations made by the commit alone.
    void Frame(long frame, long* commitAllocations = nullptr) {
        KeepBulletsFlying(frame);
        if (frame % 6 == 0 && Brackwater::Manager::ObjectPooler::Instance())
            Brackwater::Manager::ObjectPooler::Instance()->SpawnFromPool(
                "coin",
                PlayerSpot + Vector3(std::sin(frame * 0.7f) * 2.0f, 0.0f, std::cos(frame * 0.7f) * 2.0f));
        Prefs::SetInt("stressFrame", static_cast<int32_t>(frame));
        _scene->Advance(FrameDelta);
        const long before = Bench::Allocations();
        Prefs::Commit();
        if (commitAllocations) *commitAllocations += Bench::Allocations() - before;
    }

    int Chasing() const {
        return static_cast<int>(std::count_if(_enemies.begin(), _enemies.end(),
                                              [](const Ref<BasicEnemy>& e) { return e && e->IsChasing(); }));
    }

    int errors = 0;

private:
    // A bullet whose life ended is fired again, high over the crowd, so that 50 stay in flight.
    void KeepBulletsFlying(long frame) {
        for (size_t i = 0; i < _bullets.size(); ++i) {
            Tarnfield::Bullet* bullet = _bullets[i].Get();
            if (!bullet || bullet->GetSceneObject().ActiveSelf()) continue;
            const float angle = static_cast<float>(i) * 0.9f + static_cast<float>(frame) * 0.05f;
            bullet->GetTransform().SetPosition(PlayerSpot + Vector3(0.0f, 3.0f, 0.0f));
            bullet->GetSceneObject().SetActive(true);
            bullet->Fire(Vector3(std::sin(angle), 0.0f, std::cos(angle)));
        }
    }

    ScratchFolder _folder;
    PreferenceStore _store;
    AnalyticsClient _analytics; // in memory only
    ContentLoader _loader;
    std::unique_ptr<Scene> _scene;
    Ref<Transform> _player;
    std::vector<Ref<BasicEnemy>> _enemies;
    std::vector<Ref<Tarnfield::Bullet>> _bullets;
    PreferenceStore* _previousPrefs = nullptr;
    AnalyticsClient* _previousAnalytics = nullptr;
    Log::Capture _previousCapture;
};

const bool registered = [] {
    RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    return true;
}();

// Each iteration is one frame; the frame times give the mean and the 99th percentile.
void BusyLevel(benchmark::State& state) {
    (void)registered;
    StressLevel level(static_cast<int>(state.range(0)));
    long frame = 2;
    for (; frame < WarmUpFrames; ++frame)
        level.Frame(frame);

    std::vector<double> micros;
    micros.reserve(1 << 20);
    long commitAllocations = 0;
    const long cpp = Bench::CppAllocations(), physics = Bench::PhysicsAllocations(),
               navigation = Bench::NavigationAllocations(), store = Bench::StoreAllocations(),
               pools = Bench::PoolAllocations(), physicsRequests = Bench::PhysicsRequests();
    // What the second half of the frames allocates: first uses (each pooled coin's first landing builds its
    // collider's physics record; contact and particle lists grow to their peak) happen early and do not
    // recur.
    const long halfway = static_cast<long>(state.max_iterations / 2);
    long atHalfway = 0;
    long measured = 0;
    for (auto _ : state) {
        if (measured++ == halfway) atHalfway = Bench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        level.Frame(frame++, &commitAllocations);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const double frames = static_cast<double>(state.iterations());
    const double cppPerFrame = double(Bench::CppAllocations() - cpp) / frames;
    const double physicsPerFrame = double(Bench::PhysicsAllocations() - physics) / frames;
    const double navigationPerFrame = double(Bench::NavigationAllocations() - navigation) / frames;
    const double storePerFrame = double(Bench::StoreAllocations() - store) / frames;
    // The store's and Bullet's included.
    const double poolsPerFrame = double(Bench::PoolAllocations() - pools) / frames;
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double us : micros)
        sum += us;
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
    state.counters["allocs/frame"] = cppPerFrame + navigationPerFrame + poolsPerFrame;
    state.counters["late_allocs/frame"] =
        double(Bench::Allocations() - atHalfway) / double(std::max<long>(1, measured - halfway));
    state.counters["cpp_allocs/frame"] = cppPerFrame;
    state.counters["bullet_allocs/frame"] = physicsPerFrame;
    state.counters["bullet_recycled/frame"] =
        double(Bench::PhysicsRequests() - physicsRequests) / frames - physicsPerFrame;
    state.counters["nav_allocs/frame"] = navigationPerFrame;
    state.counters["sqlite_allocs/frame"] = storePerFrame;
    state.counters["pool_allocs/frame"] = poolsPerFrame;
    state.counters["commit_allocs/frame"] = double(commitAllocations) / frames;
    state.counters["chasing"] = level.Chasing();
    state.counters["errors"] = level.errors;
}
BENCHMARK(BusyLevel)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
