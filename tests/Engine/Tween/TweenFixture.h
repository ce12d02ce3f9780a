// Shared set-up of the tween tests: a scene with one object to animate and helpers that step the manual
// clock in exact tenths and compare vectors.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/TweenSystem.h"
#include "Engine/Tween/Tweens.h"
#include "Harness/TestScene.h"

namespace Testing {

inline void ExpectNear(const Engine::Vector3& actual, const Engine::Vector3& expected,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

class TweenTest : public ::testing::Test {
protected:
    TweenTest() : box(scene.CreateObject("Box")), t(box.GetTransform()) {}

    // `count` frames of 0.1 s each.
    void Tenths(int count) {
        for (int i = 0; i < count; ++i)
            scene.Step(0.1f);
    }
    Engine::TweenSystem& Tweens() { return scene.GetSystem<Engine::TweenSystem>(); }

    TestScene scene;
    Engine::SceneObject& box;
    Engine::Transform& t;
};

} // namespace Testing
