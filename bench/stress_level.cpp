// A busy level of the real game, built from the shipped content: enemies copied from the level's enemy
// template, spread over the first level, chase the player, each with its view cone scanning every physics
// step, while the player walks a loop round the level (so every chaser re-plans its path all the time) and
// its fire controller shoots them down; a dead enemy is cleared and a new one copied in at a spread spot, so
// the crowd keeps its size. 50 bullets from the game's bullet templates fly overhead, coins from the pool
// (and from each death) hop and fly to the wallet, and a preference changes every frame before the
// frame-end commit. Reports the mean, median and 99th-percentile frame time and the heap allocations per
// frame once the level has warmed up; the copies that replace the dead are made between frames, outside
// the timed frame and the frame's allocations, and reported on their own.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/FieldOfView.h"
#include "CountedAllocations.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "ScratchFolder.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Damageable/Enemy/BasicEnemy.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/Player/FireController.h"
#include "Tarnfield/Player/PlayerHealthController.h"
#include "Tarnfield/Player/PlayerMovement.h"
#include "Tarnfield/Player/PlayerWrapper.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using namespace Engine;
using Tarnfield::Damageable::Enemy::BasicEnemy;

constexpr float FrameDelta = 1.0f / 60.0f;
constexpr int WarmUpFrames = 120;
constexpr int BulletCount = 50;
// A bullet's life of 0.7 s, in frames.
constexpr size_t BulletLifeFrames = 42;
// Where the player starts: open floor of the first level between the second enemy group and the stream.
const Vector3 PlayerSpot(0.0f, 0.0f, 26.0f);
// The player's loop over the first level's open floor, clear of the cover, the barrels and the nook.
const Vector3 Loop[] = {
    {-2.5f, 0.0f, 26.0f}, {-8.0f, 0.0f, 26.0f}, {-8.0f, 0.0f, 2.0f}, {3.5f, 0.0f, 2.0f}, {3.5f, 0.0f, 26.0f}};
constexpr int LoopCorners = 5;
// The walking speed, the player's own (its movement's maxSpeed in the shipped template).
constexpr float WalkSpeed = 3.0f;
// How long a dead enemy lies before it is cleared away and a new one replaces it.
constexpr float BodyLies = 1.5f;

// The shipped scene with its first level, a store in a scratch folder and the log kept quiet; `enemies`
// extra enemies spread over the level, all chasing the player.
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
        _body = _player->GetSceneObject().GetComponent<Rigidbody>();
        _fire = _player->GetSceneObject().GetComponent<Tarnfield::Player::FireController>();
        // The harness walks the player (its movement would hold it still without a finger on the joystick),
        // and the player does not die of the crowd, so the chase never ends.
        _player->GetSceneObject().GetComponent<Tarnfield::Player::PlayerMovement>()->SetEnabled(false);
        _player->GetSceneObject().GetComponent<Tarnfield::Player::PlayerHealthController>()->SetEnabled(
            false);
        Brackwater::Manager::GameManager::SetIsPlaying(true);

        _enemy = _loader.LoadTemplate("Enemy");
        for (int i = 0; i < enemies; ++i)
            _enemies.push_back(Spawn());
        _diedAt.assign(_enemies.size(), -1.0f);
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

    // Between frames: each enemy dead for a while is cleared and replaced by a new copy at a spread spot,
    // chasing at once. Returns the allocations the copies made.
    long Respawn() {
        const long before = Bench::Allocations();
        for (size_t i = 0; i < _enemies.size(); ++i) {
            Ref<BasicEnemy>& e = _enemies[i];
            if (e && !e->IsDead()) continue;
            if (e && (_diedAt[i] < 0 || static_cast<float>(Time::Now()) - _diedAt[i] < BodyLies)) continue;
            if (e) e->GetSceneObject().Destroy();
            e = Spawn();
            _diedAt[i] = -1.0f;
            e->OnPlayerDetected(*_player);
            ++respawned;
        }
        return Bench::Allocations() - before;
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
        // The first frame builds the scene; the player is found after it.
        if (!_player) {
            _scene->Advance(FrameDelta);
            return;
        }
        KeepBulletsFlying(frame);
        Walk();
        NoteDeaths();
        KeepAmmo();
        const Vector3 at = _player->Position();
        if (frame % 6 == 0 && Brackwater::Manager::ObjectPooler::Instance())
            Brackwater::Manager::ObjectPooler::Instance()->SpawnFromPool(
                "coin", at + Vector3(std::sin(frame * 0.7f) * 2.0f, 0.0f, std::cos(frame * 0.7f) * 2.0f));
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
    long respawned = 0;
    long deaths = 0;
    float Travelled() const { return _travelled; }

private:
    // A new enemy from the level's template at a random spot of the open floor, its cone casting 101 rays.
    Ref<BasicEnemy> Spawn() {
        const Vector3 at(Random::Range(-8.5f, 8.5f), 0.0f, Random::Range(-6.0f, 30.0f));
        SceneObject& copy = _scene->Instantiate(*_enemy, at);
        copy.GetComponentInChildren<Brackwater::Utility::FieldOfView>()->rayCount = 100;
        return copy.GetComponent<BasicEnemy>();
    }

    // Towards the next corner of the loop at the player's walking speed; the physics step moves it.
    void Walk() {
        const Vector3 here = _player->Position();
        _travelled += Math::Length(Vector3(here.x - _last.x, 0.0f, here.z - _last.z));
        _last = here;
        Vector3 to = Loop[_corner] - here;
        to.y = 0.0f;
        if (Math::Length(to) < 0.5f) {
            _corner = (_corner + 1) % LoopCorners;
            to = Loop[_corner] - here;
            to.y = 0.0f;
        }
        const Vector3 velocity = Math::Normalized(to) * WalkSpeed;
        _body->SetVelocity(Vector3(velocity.x, _body->Velocity().y, velocity.z));
        _player->SetRotation(Math::LookRotation(Math::Normalized(to)));
    }

    void NoteDeaths() {
        for (size_t i = 0; i < _enemies.size(); ++i)
            if (_enemies[i] && _enemies[i]->IsDead() && _diedAt[i] < 0) {
                _diedAt[i] = static_cast<float>(Time::Now());
                ++deaths;
            } else if (_enemies[i] && !_enemies[i]->IsDead()) {
                _diedAt[i] = -1.0f;
            }
    }

    // The player picks up ammunition boxes in the game; here the weapon in hand is topped up.
    void KeepAmmo() {
        auto* weapon = dynamic_cast<Tarnfield::FirearmWeaponBase*>(_fire->EquippedWeapon().Get());
        if (weapon && weapon->Ammo() < 5) weapon->SetAmmo(50);
    }

    // A bullet whose life ended is fired again, high over the crowd, so that 50 stay in flight. Their first
    // shots are spread over one bullet life, as a weapon's fire rate spreads them, so that they do not all
    // end and start again on one frame.
    void KeepBulletsFlying(long frame) {
        for (size_t i = 0; i < _bullets.size(); ++i) {
            Tarnfield::Bullet* bullet = _bullets[i].Get();
            if (!bullet || bullet->GetSceneObject().ActiveSelf()) continue;
            if (frame < static_cast<long>(i * BulletLifeFrames / _bullets.size())) continue;
            const float angle = static_cast<float>(i) * 0.9f + static_cast<float>(frame) * 0.05f;
            bullet->GetTransform().SetPosition(_player->Position() + Vector3(0.0f, 3.0f, 0.0f));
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
    Ref<Rigidbody> _body;
    Ref<Tarnfield::Player::FireController> _fire;
    std::shared_ptr<const Template> _enemy;
    std::vector<Ref<BasicEnemy>> _enemies;
    std::vector<float> _diedAt; // scaled time of each enemy's death, -1 while it lives
    int _corner = 0;
    Vector3 _last = PlayerSpot;
    float _travelled = 0;
    std::vector<Ref<Tarnfield::Bullet>> _bullets;
    PreferenceStore* _previousPrefs = nullptr;
    AnalyticsClient* _previousAnalytics = nullptr;
    Log::Capture _previousCapture;
};

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The allocation counts of each source, to take the harness's own copies out of the frames' figures.
struct Sources {
    long cpp = 0, physics = 0, navigation = 0, store = 0, pools = 0, physicsRequests = 0;
    static Sources Now() {
        return {Bench::CppAllocations(),   Bench::PhysicsAllocations(), Bench::NavigationAllocations(),
                Bench::StoreAllocations(), Bench::PoolAllocations(),    Bench::PhysicsRequests()};
    }
    Sources operator-(const Sources& o) const {
        return {cpp - o.cpp,     physics - o.physics, navigation - o.navigation,
                store - o.store, pools - o.pools,     physicsRequests - o.physicsRequests};
    }
    Sources& operator+=(const Sources& o) {
        cpp += o.cpp;
        physics += o.physics;
        navigation += o.navigation;
        store += o.store;
        pools += o.pools;
        physicsRequests += o.physicsRequests;
        return *this;
    }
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
    for (; frame < WarmUpFrames; ++frame) {
        level.Respawn();
        level.Frame(frame);
    }
    const long respawnedBefore = level.respawned, deathsBefore = level.deaths;
    const float travelledBefore = level.Travelled();
    long respawnAllocations = 0;

    std::vector<double> micros, cpuMicros;
    micros.reserve(1 << 20);
    cpuMicros.reserve(1 << 20);
    long commitAllocations = 0;
    const Sources start = Sources::Now();
    Sources respawn;
    // What the second half of the frames allocates: first uses (each pooled coin's first landing builds its
    // collider's physics record; contact and particle lists grow to their peak) happen early and do not
    // recur.
    const long halfway = static_cast<long>(state.max_iterations / 2);
    long atHalfway = 0, lateRespawn = 0;
    long measured = 0;
    for (auto _ : state) {
        // Outside the frame's time and its allocations: the harness's own copies.
        const Sources before = Sources::Now();
        const long copies = level.Respawn();
        respawnAllocations += copies;
        if (measured > halfway) lateRespawn += copies;
        respawn += Sources::Now() - before;
        if (measured++ == halfway) atHalfway = Bench::Allocations();
        const double cpuStart = ThreadMicros();
        const auto start = std::chrono::steady_clock::now();
        level.Frame(frame++, &commitAllocations);
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = ThreadMicros();
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            cpuMicros.push_back(cpuEnd - cpuStart);
        }
    }
    const double frames = static_cast<double>(state.iterations());
    const Sources made = Sources::Now() - start - respawn;
    const double cppPerFrame = double(made.cpp) / frames;
    const double physicsPerFrame = double(made.physics) / frames;
    const double navigationPerFrame = double(made.navigation) / frames;
    const double storePerFrame = double(made.store) / frames;
    // The store's and Bullet's included.
    const double poolsPerFrame = double(made.pools) / frames;
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double us : micros)
        sum += us;
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    // The frame thread's own processor time: on a shared machine, what the frame cost without the time
    // other programs took from its core.
    std::sort(cpuMicros.begin(), cpuMicros.end());
    double cpuSum = 0;
    for (double us : cpuMicros)
        cpuSum += us;
    state.counters["cpu_mean_us"] = cpuSum / static_cast<double>(cpuMicros.size());
    state.counters["cpu_median_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["cpu_p99_us"] = cpuMicros[cpuMicros.size() * 99 / 100];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
    state.counters["allocs/frame"] = cppPerFrame + navigationPerFrame + poolsPerFrame;
    state.counters["late_allocs/frame"] = double(Bench::Allocations() - atHalfway - lateRespawn) /
                                          double(std::max<long>(1, measured - halfway));
    state.counters["cpp_allocs/frame"] = cppPerFrame;
    state.counters["bullet_allocs/frame"] = physicsPerFrame;
    state.counters["bullet_recycled/frame"] = double(made.physicsRequests) / frames - physicsPerFrame;
    state.counters["nav_allocs/frame"] = navigationPerFrame;
    state.counters["sqlite_allocs/frame"] = storePerFrame;
    state.counters["pool_allocs/frame"] = poolsPerFrame;
    state.counters["commit_allocs/frame"] = double(commitAllocations) / frames;
    state.counters["chasing"] = level.Chasing();
    const double seconds = frames * FrameDelta;
    state.counters["deaths/s"] = double(level.deaths - deathsBefore) / seconds;
    state.counters["respawns/s"] = double(level.respawned - respawnedBefore) / seconds;
    state.counters["respawn_allocs/copy"] =
        double(respawnAllocations) / double(std::max<long>(1, level.respawned - respawnedBefore));
    state.counters["walked_m/s"] = double(level.Travelled() - travelledBefore) / seconds;
    state.counters["errors"] = level.errors;
}
BENCHMARK(BusyLevel)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
