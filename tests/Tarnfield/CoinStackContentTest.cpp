// The shipped character's coin column: assembled on its back, every coin drawn for a full wallet, and
// trailing it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/Stack/MyStack.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/MeshRenderer.h"
#include "Harness/TestScene.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using Brackwater::Utility::Stack::MyStack;

TEST(ShippedCoinStack, SitsOnTheBackDrawnWholeAndSwaysBehindATurn) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::Screen::SetSize(1080, 1920);
    Testing::TestScene scene;
    // Enough coins held for the whole column (one coin of it per three held).
    scene.Prefs().SetInt("com.brackwater.coinCount", 24);
    Engine::ContentLoader loader{TARNFIELD_CONTENT_DIR};
    scene.Load(*loader.LoadScene("scene.json"));
    scene.Run(0.5f);

    Engine::SceneObject* holder = scene.Find("Player/CoinStack");
    ASSERT_NE(holder, nullptr);
    MyStack& stack = *holder->GetComponent<MyStack>();
    const auto& coins = stack.StackElements();
    ASSERT_EQ(coins.size(), 8u);
    const Engine::Vector3 base = holder->GetTransform().Position();
    for (size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE("coin " + std::to_string(i));
        const Engine::Vector3 p = coins[i]->GetTransform().Position();
        EXPECT_NEAR(p.y, base.y + stack.stackOffset * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(p.x, base.x, 1e-3f);
        EXPECT_NEAR(p.z, base.z, 1e-4f);
        auto renderer = coins[i]->GetComponentInChildren<Engine::MeshRenderer>();
        ASSERT_TRUE(renderer);
        EXPECT_TRUE(renderer->IsActiveAndEnabled());
    }

    // A quarter turn swings the back sideways: the top lags behind the bottom, then catches up.
    Engine::Transform& player = scene.Find("Player")->GetTransform();
    player.Rotate(Engine::Vector3(0.0f, 90.0f, 0.0f));
    scene.Step(1.0f / 60.0f);
    const float bottomX = coins.front()->GetTransform().Position().x;
    const float topX = coins.back()->GetTransform().Position().x;
    EXPECT_GT(std::abs(topX - bottomX), 0.05f);
    scene.Run(1.0f);
    EXPECT_NEAR(coins.back()->GetTransform().Position().x, coins.front()->GetTransform().Position().x, 1e-2f);
    EXPECT_EQ(scene.Dump(Engine::LogLevel::Error), "");
}

} // namespace
