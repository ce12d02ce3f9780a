// The hierarchy walkers: pose copies between hierarchies of the same shape (and the refusal of a branch
// whose shape differs), and the rigid-body walkers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brackwater/Utility/Helpers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::Helpers;
using Engine::LogLevel;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;

namespace {

constexpr float Tolerance = 1e-4f;

// A node of a hierarchy to build: how many children it has, recursively.
struct Shape {
    std::vector<Shape> children;
};

class HelpersTest : public ::testing::Test {
protected:
    // Builds `shape` under a new root; every node gets a pose of its own, derived from `seed` and its path,
    // so no two nodes (and no node of another seed) share one.
    Transform& Build(const std::string& name, const Shape& shape, float seed) {
        SceneObject& root = scene.CreateObject(name);
        root.GetTransform().SetPosition(Vector3(seed, 0, 0));
        Fill(root.GetTransform(), shape, seed, 1);
        return root.GetTransform();
    }
    void Fill(Transform& parent, const Shape& shape, float seed, int depth) {
        for (size_t i = 0; i < shape.children.size(); ++i) {
            SceneObject& child =
                scene.CreateObject(parent.GetSceneObject().Name() + "." + std::to_string(i), &parent);
            const float f = seed + static_cast<float>(depth) * 0.7f + static_cast<float>(i) * 0.3f;
            child.GetTransform().SetLocalPosition(Vector3(f, 2 * f, -f));
            child.GetTransform().SetLocalRotation(Engine::Math::Euler(10 * f, 20 * f, 5 * f));
            child.GetTransform().SetLocalScale(Vector3(1 + 0.1f * f));
            Fill(child.GetTransform(), shape.children[i], seed, depth + 1);
        }
    }
    struct Pose {
        Vector3 position, localPosition, localScale;
        Quaternion rotation, localRotation;
    };
    static Pose PoseOf(const Transform& t) {
        return {t.Position(), t.LocalPosition(), t.LocalScale(), t.Rotation(), t.LocalRotation()};
    }
    static bool SameRotation(const Quaternion& a, const Quaternion& b) {
        return Engine::Math::Angle(a, b) < 0.01f;
    }
    // Every node below the roots, paired in order.
    static void Pairs(Transform& a, Transform& b, std::vector<std::pair<Transform*, Transform*>>& out) {
        for (int i = 0; i < a.ChildCount() && i < b.ChildCount(); ++i) {
            out.emplace_back(&a.GetChild(i), &b.GetChild(i));
            Pairs(a.GetChild(i), b.GetChild(i), out);
        }
    }

    Testing::TestScene scene;
};

const Shape Skeleton{{Shape{{Shape{}, Shape{}}}, Shape{}, Shape{{Shape{{Shape{}}}}}}};

} // namespace

// Hierarchies of the same shape: each destination node takes its counterpart's world pose (copy) or local
// pose (local copy), the scale only when asked; the roots stay where they are; nothing is logged.
TEST_F(HelpersTest, SameShapedHierarchiesAreCopiedPoseForPose) {
    const struct {
        bool local, includeScale;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.local ? "local" : "world") + (c.includeScale ? " with scale" : ""));
        Transform& source = Build("Source", Skeleton, 1.0f);
        Transform& destination = Build("Destination", Skeleton, 5.0f);
        destination.SetRotation(Engine::Math::Euler(0, 45, 0)); // so world and local copies differ
        std::vector<std::pair<Transform*, Transform*>> pairs;
        Pairs(source, destination, pairs);
        std::vector<Pose> before;
        for (auto& [from, to] : pairs)
            before.push_back(PoseOf(*to));
        const Pose root = PoseOf(destination);

        if (c.local)
            Helpers::CopyLocalTransformData(source, destination, c.includeScale);
        else
            Helpers::CopyTransformData(source, destination, c.includeScale);

        ASSERT_EQ(pairs.size(), 7u);
        for (size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE(pairs[i].second->GetSceneObject().Name());
            const Transform& from = *pairs[i].first;
            const Transform& to = *pairs[i].second;
            if (c.local) {
                EXPECT_TRUE(Engine::Math::Approximately(to.LocalPosition(), from.LocalPosition(), Tolerance));
                EXPECT_TRUE(SameRotation(to.LocalRotation(), from.LocalRotation()));
            } else {
                EXPECT_TRUE(Engine::Math::Approximately(to.Position(), from.Position(), Tolerance));
                EXPECT_TRUE(SameRotation(to.Rotation(), from.Rotation()));
            }
            EXPECT_EQ(to.LocalScale(), c.includeScale ? from.LocalScale() : before[i].localScale);
        }
        EXPECT_EQ(destination.Position(), root.position);
        EXPECT_EQ(destination.LocalRotation(), root.localRotation);
        EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);
        source.GetSceneObject().Destroy();
        destination.GetSceneObject().Destroy();
        scene.Step();
    }
}

// A level whose child counts differ logs the exact line and stops there: at the roots nothing moves; two
// levels down the levels above are copied, that branch stays as it was and its sibling branches are copied.
TEST_F(HelpersTest, AChildCountMismatchLogsAndLeavesThatBranch) {
    const Shape three{{Shape{}, Shape{}, Shape{}}};
    const Shape two{{Shape{}, Shape{}}};
    // Child 0 has 2 children in the source and 1 in the destination, one level below the roots.
    const Shape deepSource{{Shape{{Shape{{Shape{}}}, Shape{}}}, Shape{{Shape{}}}}};
    const Shape deepDestination{{Shape{{Shape{{Shape{}}}}}, Shape{{Shape{}}}}};
    const struct {
        const char* what;
        Shape source, destination;
        std::string line;
        std::vector<std::string> copied, untouched; // destination nodes by name
    } cases[] = {
        {"at the roots",
         three,
         two,
         "Source and Destination do not have same child count! Source: 3 Destination:2",
         {},
         {"Destination.0", "Destination.1"}},
        {"two levels down",
         deepSource,
         deepDestination,
         "Source and Destination do not have same child count! Source: 2 Destination:1",
         {"Destination.0", "Destination.1", "Destination.1.0"},
         {"Destination.0.0", "Destination.0.0.0"}},
    };
    for (bool local : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (local ? " (local)" : ""));
            Transform& source = Build("Source", c.source, 1.0f);
            Transform& destination = Build("Destination", c.destination, 5.0f);
            // "Destination.0.1": the root, then child indices.
            auto node = [&](const std::string& name) -> Transform& {
                Transform* t = &scene.Find(name.substr(0, name.find('.')))->GetTransform();
                for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1))
                    t = &t->GetChild(name[dot + 1] - '0');
                return *t;
            };
            std::vector<Pose> before;
            for (const std::string& name : c.untouched)
                before.push_back(PoseOf(node(name)));

            if (local)
                Helpers::CopyLocalTransformData(source, destination);
            else
                Helpers::CopyTransformData(source, destination);

            ASSERT_EQ(scene.LogLines().size(), 1u);
            EXPECT_EQ(scene.LogLines()[0].level, LogLevel::Error);
            EXPECT_EQ(scene.LogLines()[0].message, c.line);
            for (const std::string& name : c.copied) {
                const std::string from = "Source" + name.substr(std::string("Destination").size());
                const Transform &to = node(name), &of = node(from);
                EXPECT_TRUE(
                    local ? Engine::Math::Approximately(to.LocalPosition(), of.LocalPosition(), Tolerance)
                          : Engine::Math::Approximately(to.Position(), of.Position(), Tolerance))
                    << name;
            }
            for (size_t i = 0; i < c.untouched.size(); ++i) {
                EXPECT_EQ(node(c.untouched[i]).LocalPosition(), before[i].localPosition) << c.untouched[i];
                EXPECT_EQ(node(c.untouched[i]).LocalRotation(), before[i].localRotation) << c.untouched[i];
            }
            scene.ClearLog();
            source.GetSceneObject().Destroy();
            destination.GetSceneObject().Destroy();
            scene.Step();
        }
}

// The body walkers reach every body below the root, through objects without one, and leave the root's own
// body alone; the speed limit scales only what is above it, keeping the direction.
TEST_F(HelpersTest, BodyWalkersActOnEveryBodyBelowTheRoot) {
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& plain = scene.CreateObject("Plain", &root.GetTransform());
    auto body = [&](SceneObject& object) -> Engine::Rigidbody& {
        object.AddComponent<Engine::SphereCollider>().radius = 0.1f;
        Engine::Rigidbody& b = object.AddComponent<Engine::Rigidbody>();
        b.useGravity = false;
        return b;
    };
    Engine::Rigidbody& rootBody = body(root);
    Engine::Rigidbody& near = body(scene.CreateObject("Near", &root.GetTransform()));
    Engine::Rigidbody& deep = body(scene.CreateObject("Deep", &plain.GetTransform()));
    near.GetTransform().SetLocalPosition(Vector3(5, 0, 0));
    deep.GetTransform().SetLocalPosition(Vector3(-5, 0, 0));
    auto setAll = [&](Vector3 v, Vector3 w) {
        for (Engine::Rigidbody* b : {&rootBody, &near, &deep}) {
            b->SetVelocity(v);
            b->SetAngularVelocity(w);
        }
    };
    auto near3 = [](Vector3 a, Vector3 b) { return Engine::Math::Approximately(a, b, Tolerance); };

    setAll(Vector3(10, 0, 0), Vector3(0, 8, 0));
    Helpers::SetRigidbodiesMaxSpeed(root.GetTransform(), 5.0f, 2.0f);
    for (Engine::Rigidbody* b : {&near, &deep}) {
        EXPECT_TRUE(near3(b->Velocity(), Vector3(5, 0, 0))) << b->GetSceneObject().Name();
        EXPECT_TRUE(near3(b->AngularVelocity(), Vector3(0, 2, 0)));
    }
    EXPECT_TRUE(near3(rootBody.Velocity(), Vector3(10, 0, 0)));

    setAll(Vector3(0, 3, 4), Vector3(1, 0, 0)); // speed 5 exactly: at the limit, left alone
    Helpers::SetRigidbodiesMaxSpeed(root.GetTransform(), 5.0f, 2.0f);
    EXPECT_TRUE(near3(deep.Velocity(), Vector3(0, 3, 4)));
    EXPECT_TRUE(near3(deep.AngularVelocity(), Vector3(1, 0, 0)));

    Helpers::SetRigidbodiesVelocity(root.GetTransform(), Vector3(1, 2, 3));
    for (Engine::Rigidbody* b : {&near, &deep})
        EXPECT_TRUE(near3(b->Velocity(), Vector3(1, 2, 3)));
    EXPECT_TRUE(near3(rootBody.Velocity(), Vector3(0, 3, 4)));

    for (bool angularToo : {false, true}) {
        setAll(Vector3(1, 0, 0), Vector3(0, 1, 0));
        Helpers::ResetRigidbodies(root.GetTransform(), angularToo);
        for (Engine::Rigidbody* b : {&near, &deep}) {
            EXPECT_EQ(b->Velocity(), Vector3(0));
            EXPECT_EQ(b->AngularVelocity(), angularToo ? Vector3(0) : Vector3(0, 1, 0));
        }
        EXPECT_EQ(rootBody.Velocity(), Vector3(1, 0, 0));
    }
}
