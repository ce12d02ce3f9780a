/*
 * Turns each row of a table into its own test of the layer ignore rules. A test sets the row's
 * ignore rule, if it has one, then places two overlapping spheres, steps the scene and compares
 * three numbers with one expected count: the enter events on either probe and the pair count of
 * the whole world. The rule is set before the spheres exist, so no pair can form ahead of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Physics/PhysicsWorld.h"
#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::PhysicsScene;

namespace {

int Layer(const char* name) {
    return Layers::NameToLayer(name);
}

struct LayerCase {
    const char* name;
    const char* layerA;
    const char* layerB;
    bool triggerA, triggerB;
    // Both names are set or both are null, since the second is looked up whenever the first is
    // there.
    const char* ignored1; // a pair of layers set to ignore each other, or null
    const char* ignored2;
    bool touch;
};

// Two overlapping spheres, each on a dynamic body without gravity: they touch unless their layers ignore
// each other, and an ignored pair must not even reach Bullet's pair cache.
const LayerCase LayerCases[] = {
    {"SolidsOnAnIgnoredLayer", "Projectile", "Projectile", false, false, "Projectile", "Projectile", false},
    {"TriggersOnAnIgnoredLayer", "Projectile", "Projectile", true, true, "Projectile", "Projectile", false},
    {"TriggerAndSolidOnAnIgnoredLayer", "Projectile", "Projectile", true, false, "Projectile", "Projectile",
     false},
    {"IgnoredPairNamedTheOtherWayRound", "Ground", "Ragdoll", true, false, "Ragdoll", "Ground", false},
    {"TriggersOnOneLayerNothingIgnored", "Projectile", "Projectile", true, true, nullptr, nullptr, true},
    {"TriggerAgainstAnotherLayer", "Projectile", "Default", true, true, "Projectile", "Projectile", true},
    {"SolidAgainstAnotherLayer", "Projectile", "Default", false, false, "Projectile", "Projectile", true},
};

class IgnoredLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(IgnoredLayers, FormNoPairsAndNoContacts) {
    const LayerCase& c = GetParam();
    PhysicsScene scene;
    if (c.ignored1) Physics::IgnoreLayerCollision(Layer(c.ignored1), Layer(c.ignored2));
    // The centres are 0.6 apart and the radii add up to 1.0, so the spheres overlap by 0.4 from
    // the start.
    auto& a = scene.Sphere("A", Vector3(0.0f), 0.5f, c.triggerA, Layer(c.layerA));
    auto& b = scene.Sphere("B", Vector3(0.6f, 0.0f, 0.0f), 0.5f, c.triggerB, Layer(c.layerB));
    PhysicsScene::Body(a, false, false);
    PhysicsScene::Body(b, false, false);
    scene.Steps(2);
    const int expected = c.touch ? 1 : 0;
    EXPECT_EQ(PhysicsScene::Probe(a).Count("Enter B"), expected);
    EXPECT_EQ(PhysicsScene::Probe(b).Count("Enter A"), expected);
    // The count covers the whole world, so it equals the expected number only while these two
    // spheres are the sole colliders in the scene.
    EXPECT_EQ(scene.GetSystem<PhysicsWorld>().BroadphasePairCount(), static_cast<size_t>(expected));
}

// GoogleTest builds the test names from these strings, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, IgnoredLayers, ::testing::ValuesIn(LayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
