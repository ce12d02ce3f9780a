// Cost of copying a shipped level into the scene, navigation bake included: the first copy of the largest
// level in a fresh scene, and a reload (the level destroyed and the same template copied again), as after
// a failed attempt.
#include <benchmark/benchmark.h>

#include <string>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Scene.h"
#include "Engine/Registry/EngineTypes.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

Engine::ContentLoader& Loader() {
    static Engine::ContentLoader* loader = [] {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        return new Engine::ContentLoader(TARNFIELD_CONTENT_DIR);
    }();
    return *loader;
}

std::string LevelName(const benchmark::State& state) {
    return "levels/Level-" + std::to_string(state.range(0));
}

void FirstLoad(benchmark::State& state) {
    auto level = Loader().LoadTemplate(LevelName(state));
    for (auto _ : state) {
        Engine::Scene scene;
        benchmark::DoNotOptimize(&scene.Instantiate(*level));
    }
}
BENCHMARK(FirstLoad)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

void Reload(benchmark::State& state) {
    auto level = Loader().LoadTemplate(LevelName(state));
    Engine::Scene scene;
    scene.Instantiate(*level).Destroy();
    scene.Advance(1.0f / 60.0f);
    for (auto _ : state) {
        Engine::SceneObject& copy = scene.Instantiate(*level);
        state.PauseTiming();
        copy.Destroy();
        scene.Advance(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(Reload)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
