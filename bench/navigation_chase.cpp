// Cost of enemies chasing a moving player: every agent sets a new destination and walks each frame, on a
// level-sized mesh with obstacles. Also the cost of baking that level.
#include <benchmark/benchmark.h>

#include "../tests/Engine/Navigation/NavTestLevels.h"

namespace {

std::shared_ptr<Engine::Template> ArenaLevel() {
    std::vector<NavTest::Piece> pieces = {{"Floor", -20, 20, -20, 40}};
    // The walls sit 8 units apart along z, from -10 to 30, and alternate between x -8 to -2 and x
    // 2 to 8, so a chase up the floor meets them on both sides of the middle.
    for (int i = 0; i < 6; ++i) {
        float z = -10.0f + 8.0f * static_cast<float>(i);
        float x = (i % 2 == 0) ? -8.0f : 2.0f;
        pieces.push_back(
            {"Wall" + std::to_string(i), x, x + 6, z, z + 1, 2.0f, 2.0f, Engine::NavArea::Obstacle});
    }
    return NavTest::Level("Arena", pieces);
}

void Chase(benchmark::State& state) {
    Engine::Scene scene;
    auto level = ArenaLevel();
    scene.Instantiate(*level);
    std::vector<Engine::NavAgent*> agents;
    for (int i = 0; i < state.range(0); ++i)
        agents.push_back(&NavTest::SpawnAgent(scene, {-15.0f + static_cast<float>(i % 10) * 3.0f, 0.0f,
                                                      -15.0f + static_cast<float>(i / 10) * 3.0f}));
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // The player follows an ellipse round (0, 30) that stays on the floor and clear of the
        // last wall: at x = 8 its z is 27 or 33, while that wall covers 30 to 31.
        const Engine::Vector3 player(10.0f * std::sin(t), 0.0f, 30.0f + 5.0f * std::cos(t));
        for (auto* agent : agents)
            agent->SetDestination(player);
        scene.Advance(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Chase)->Arg(5)->Arg(20);

void BakeLevel(benchmark::State& state) {
    auto level = ArenaLevel();
    for (auto _ : state) {
        // A new scene each time makes every iteration bake from nothing; its construction and
        // destruction are timed too.
        Engine::Scene scene;
        scene.Instantiate(*level);
    }
}
BENCHMARK(BakeLevel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
