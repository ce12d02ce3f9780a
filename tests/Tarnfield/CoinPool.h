// The "coin" pool the game's dead enemies and broken boxes drop from, built in the test scene from a coin
// template the test shapes (a stand-in pool object, or the real coin with its collider).
#pragma once

#include <functional>
#include <memory>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/PoolObject.h"
#include "Engine/Core/Template.h"
#include "Harness/TestScene.h"

namespace Testing {

inline void BuildCoinPool(TestScene& scene, int size,
                          const std::function<void(Engine::TemplateNode&)>& shapeCoin) {
    auto coin = std::make_shared<Engine::Template>("Coin");
    coin->root.name = "Coin";
    shapeCoin(coin->root);
    Engine::Template pooler("Pooler");
    pooler.root.name = "Pooler";
    pooler.root.Add<Brackwater::Manager::ObjectPooler>(
        [coin, size](Brackwater::Manager::ObjectPooler& p, Engine::CopyContext&) {
            p.pools = {{"coin", Engine::TemplateRef<Brackwater::PoolObject>(coin), size}};
        });
    scene.Instantiate(pooler);
}

} // namespace Testing
