// What loading a shipped level costs: a first load (reading its content files, copying it into a fresh
// scene and baking its navigation mesh) and a reload (copying the same template again, as a restart after
// a failure does, with its bake), for each level in turn.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "Brackwater/RegisterTypes.h"
#include "CountedAllocations.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Registry/EngineTypes.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using namespace Engine;

constexpr int ShippedLevels = 12;

const bool registered = [] {
    RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Log::SetEcho(false);
    return true;
}();

std::string LevelName(int64_t index) {
    return "levels/Level-" + std::to_string(index);
}

bool Baked(const Scene& scene) {
    const auto* navigation = scene.FindSystem<NavigationSystem>();
    return navigation && navigation->HasMesh();
}

void FirstLoad(benchmark::State& state) {
    (void)registered;
    const std::string name = LevelName(state.range(0));
    for (auto _ : state) {
        auto scene = std::make_unique<Scene>();
        ContentLoader loader(TARNFIELD_CONTENT_DIR);
        scene->Instantiate(*loader.LoadTemplate(name));
        if (!Baked(*scene)) {
            state.SkipWithError("the level has no navigation mesh after its copy");
            break;
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstLoad)->DenseRange(1, ShippedLevels)->Unit(benchmark::kMillisecond);

void Reload(benchmark::State& state) {
    (void)registered;
    ContentLoader loader(TARNFIELD_CONTENT_DIR);
    auto level = loader.LoadTemplate(LevelName(state.range(0)));
    Scene scene;
    SceneObject* copy = &scene.Instantiate(*level);
    scene.Advance(1.0f / 60.0f);
    for (auto _ : state) {
        state.PauseTiming();
        copy->Destroy();
        scene.Advance(1.0f / 60.0f);
        state.ResumeTiming();
        copy = &scene.Instantiate(*level);
        if (!Baked(scene)) {
            state.SkipWithError("the level has no navigation mesh after its copy");
            break;
        }
    }
}
BENCHMARK(Reload)->DenseRange(1, ShippedLevels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
