// Cost of the per-frame tween update with a level's worth of endless tweens (moves, spins, pulses, a path,
// a looping sequence), and of the create-and-replace pattern of a character that starts a short rotation
// tween every physics step, and of switching an object off among tweens. All must run without heap
// allocation once warm: every benchmark counts the allocations made inside its timed loop and fails when
// there are any.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/Tween/Tweens.h"

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// The counting operator new hands out malloc memory, so free is the matching release; GCC cannot see that
// pairing once both are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Engine;

constexpr float Frame = 1.0f / 60.0f;

void Report(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations > 0) state.SkipWithError("the tween update allocated in steady state");
}

void UpdateEndlessTweens(benchmark::State& state) {
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& t = scene.CreateObject("Tweened").GetTransform();
        switch (i % 5) {
        case 0:
            Tweens::LocalMoveY(t, -2.0f, 0.8f)
                .SetRelative()
                .SetEase(Ease::InOutSine)
                .SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tweens::Rotate(t, Vector3(0, 360, 0), 1.0f).SetRelative().SetLoops(-1).SetEase(Ease::Linear);
            break;
        case 2:
            Tweens::Scale(t, 1.25f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
            break;
        case 3:
            Tweens::LocalPath(t, {Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)}, 3.0f)
                .SetEase(Ease::Linear)
                .SetLoops(-1);
            break;
        default: {
            Sequence s = Tweens::NewSequence();
            s.Append(Tweens::MoveX(t, 1.0f, 0.3f)).AppendInterval(0.1f).Append(Tweens::MoveX(t, 0.0f, 0.3f));
            s.SetLoops(-1);
            break;
        }
        }
    }
    for (int i = 0; i < 120; ++i)
        scene.Advance(Frame);
    const long before = g_allocations.load();
    for (auto _ : state)
        scene.Advance(Frame);
    Report(state, g_allocations.load() - before);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(UpdateEndlessTweens)->Arg(100)->Arg(1000);

// A new 0.2 s rotation every frame, none stopped: about a dozen alive at once, slots recycled.
void StartRotationEveryFrame(benchmark::State& state) {
    Scene scene;
    Transform& t = scene.CreateObject("Character").GetTransform();
    float yaw = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Tweens::Rotate(t, Math::Euler(0, yaw += 7.0f, 0), 0.2f);
        scene.Advance(Frame);
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        Tweens::Rotate(t, Math::Euler(0, yaw += 7.0f, 0), 0.2f);
        scene.Advance(Frame);
    }
    Report(state, g_allocations.load() - before);
}
BENCHMARK(StartRotationEveryFrame);

// Switching an object off among `range` endless tweens of other objects: each switch-off walks the live
// tweens once to stop the object's own, so this is the price of a pool taking a copy back.
void HideAnObjectAmongTweens(benchmark::State& state) {
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& t = scene.CreateObject("Tweened").GetTransform();
        Tweens::Scale(t, 1.25f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    scene.Advance(Frame);
    SceneObject& coin = scene.CreateObject("Coin");
    coin.SetActive(false);
    coin.SetActive(true);
    const long before = g_allocations.load();
    for (auto _ : state) {
        coin.SetActive(false);
        coin.SetActive(true);
    }
    Report(state, g_allocations.load() - before);
}
BENCHMARK(HideAnObjectAmongTweens)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
