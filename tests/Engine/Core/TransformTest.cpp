#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Math/Math.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// The world point of `p` composed from the local poses alone, one parent at a time: what a world value
// must equal whatever was read (and kept) before.
Vector3 ComposedPoint(const Transform& t, Vector3 p) {
    for (const Transform* at = &t; at; at = at->Parent())
        p = at->LocalRotation() * (at->LocalScale() * p) + at->LocalPosition();
    return p;
}

Quaternion ComposedRotation(const Transform& t) {
    Quaternion q{1, 0, 0, 0};
    for (const Transform* at = &t; at; at = at->Parent())
        q = at->LocalRotation() * q;
    return q;
}

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Every world value of `t` against the composed one.
void ExpectWorldMatchesLocals(const Transform& t, const std::string& what) {
    const Vector3 probe(0.5f, -1.0f, 2.0f);
    ExpectNear(t.Position(), ComposedPoint(t, Vector3(0.0f)), what + ": position");
    ExpectNear(t.TransformPoint(probe), ComposedPoint(t, probe), what + ": point");
    ExpectNear(Vector3(t.LocalToWorld() * Vector4(probe, 1.0f)), ComposedPoint(t, probe), what + ": matrix");
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(probe)), probe, what + ": round trip");
    const Quaternion q = ComposedRotation(t);
    EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), glm::normalize(q))), 1.0f, 1e-4f) << what << ": rotation";
    ExpectNear(t.Forward(), glm::normalize(q) * Math::Forward, what + ": forward");
}

} // namespace

// World values are kept between reads: each change to an ancestor (or to the hierarchy) must reach the
// grandchild that was read just before it.
TEST(WorldPose, EveryChangeAboveReachesAGrandchildReadBefore) {
    struct Case {
        const char* what;
        std::function<void(Transform& root, Transform& middle, Transform& leaf, Transform& other)> change;
    };
    const std::vector<Case> cases = {
        {"root moved",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetPosition({3, 1, -2});
         }},
        {"root turned",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetEulerAngles({0, 90, 0});
         }},
        {"root scaled unevenly",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.SetLocalScale({2, 1, 0.5f});
         }},
        {"middle moved locally",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalPosition({0, 4, 0});
         }},
        {"middle turned in place",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.Rotate({30, 0, 45});
         }},
        {"middle re-parented keeping its world pose",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, true); }},
        {"middle re-parented keeping its local pose",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
        {"middle taken to the root",
         [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr, false); }},
        {"leaf moved under the other tree",
         [](Transform&, Transform&, Transform& l, Transform& o) { l.SetParent(&o, false); }},
        {"the other tree's root moved after the leaf joined it",
         [](Transform&, Transform&, Transform& l, Transform& o) {
             l.SetParent(&o, false);
             (void)l.Position();
             o.Translate({0, 0, 5}, true);
         }},
    };
    for (const Case& c : cases) {
        Testing::TestScene scene;
        Transform& root = scene.CreateObject("Root").GetTransform();
        Transform& middle = scene.CreateObject("Middle", &root).GetTransform();
        Transform& leaf = scene.CreateObject("Leaf", &middle).GetTransform();
        Transform& other = scene.CreateObject("Other").GetTransform();
        root.SetPosition({1, 0, 0});
        root.SetEulerAngles({0, 30, 0});
        middle.SetLocalPosition({0, 0, 2});
        middle.SetLocalScale({1, 2, 1});
        leaf.SetLocalPosition({1, 1, 1});
        leaf.SetLocalEulerAngles({10, 0, 0});
        other.SetPosition({-5, 2, 0});
        other.SetEulerAngles({0, -60, 20});
        ExpectWorldMatchesLocals(leaf, std::string(c.what) + " (before)");
        (void)middle.Position();
        c.change(root, middle, leaf, other);
        ExpectWorldMatchesLocals(leaf, c.what);
        ExpectWorldMatchesLocals(middle, std::string(c.what) + " (middle)");
    }
}

// A destroyed parent frees its children; a sibling's cached values are untouched and a new child placed at
// the same spot reads its own pose.
TEST(WorldPose, ReadsAfterAnAncestorWasDestroyed) {
    Testing::TestScene scene;
    Transform& root = scene.CreateObject("Root").GetTransform();
    Transform& keep = scene.CreateObject("Keep", &root).GetTransform();
    SceneObject& doomed = scene.CreateObject("Doomed", &root);
    Transform& under = scene.CreateObject("Under", &doomed.GetTransform()).GetTransform();
    root.SetPosition({2, 0, 0});
    keep.SetLocalPosition({0, 1, 0});
    under.SetLocalPosition({0, 0, 3});
    (void)under.Position();
    keep.SetParent(nullptr, true);
    scene.Destroy(doomed);
    scene.Advance(0.02f);
    ExpectNear(keep.Position(), {2, 1, 0}, "kept child");
    root.SetPosition({0, 0, 0});
    ExpectNear(keep.Position(), {2, 1, 0}, "kept child after the old parent moved");
    Transform& fresh = scene.CreateObject("Fresh", &root).GetTransform();
    ExpectWorldMatchesLocals(fresh, "new child");
}
