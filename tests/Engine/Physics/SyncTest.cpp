#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"

using namespace Engine;
using Testing::PhysicsScene;

namespace {

// A crate under a holder (with or without a kinematic body), and a dock elsewhere to re-parent it to.
struct Rig {
    // The pointers below name objects and components in this scene and are filled in by the
    // constructor.
    PhysicsScene scene;
    SceneObject* holder = nullptr;
    SceneObject* dock = nullptr;
    BoxCollider* crate = nullptr;

    explicit Rig(bool body) {
        holder = &scene.CreateObject("Holder");
        // A kinematic body is not pulled down by gravity, so the holder stays exactly where the
        // code puts it and the probed points remain valid across steps.
        if (body) holder->AddComponent<Rigidbody>().isKinematic = true;
        dock = &scene.CreateObject("Dock");
        dock->GetTransform().SetPosition(Vector3(10, 0, 0));
        SceneObject& o = scene.CreateObject("Crate");
        // The crate keeps its local position under the new parent, so it ends up at the holder's
        // place.
        o.GetTransform().SetParent(&holder->GetTransform(), false);
        crate = &o.AddComponent<BoxCollider>();
        // Stepping first means the crate is already built when a phase changes it, so the cases
        // test updates and not first creation.
        scene.Steps(2);
    }
    Transform& Crate() const { return crate->GetTransform(); }
};

// Adds a kinematic body to the holder, or switches the one it has on or off.
void ToggleBody(Rig& r) {
    // A rig that starts with a body goes off, on, off over three calls, while a static one gets
    // its body on the first call and goes on, off, on.
    if (Rigidbody* body = r.holder->GetComponent<Rigidbody>().Get())
        body->SetEnabled(!body->Enabled());
    else
        r.holder->AddComponent<Rigidbody>().isKinematic = true;
}

// What a ray straight down at `at` hits, by a lone ray or by a fan of one; "none" for a miss.
RaycastHit HitBelow(const Vector3& at, bool fan) {
    // The ray starts 10 above the point and is 20 long, so it covers heights from 10 down to -10
    // and only x and z decide whether it hits.
    const Vector3 origin = at + Vector3(0, 10, 0);
    RaycastHit hit;
    if (fan) {
        const Vector3 directions[] = {-Math::Up};
        // The span covers the single local hit, so the fan writes its one result where the lone
        // ray would.
        Physics::RaycastFan(origin, directions, std::span<RaycastHit>(&hit, 1), 20.0f);
    } else {
        Physics::Raycast(origin, -Math::Up, hit, 20.0f);
    }
    return hit;
}

// A miss leaves the collider empty, and that must be tested before following it to the object.
std::string Name(const RaycastHit& hit) {
    return hit.collider ? hit.collider->GetSceneObject().Name() : "none";
}

// One change by code, a point the crate covers after it (if any) and points it no longer covers.
struct Phase {
    std::function<void(Rig&)> change;
    std::optional<Vector3> hitAt;
    std::vector<Vector3> missAt;
};

struct SyncCase {
    const char* name;
    std::vector<Phase> phases;
};

// Every way code moves, reshapes or switches a collider reaches the very next query with no step between,
// whether the crate is static or part of a body, and still holds after the next step. The hit names the
// body the hierarchy gives the crate at that moment.
TEST(Sync, EveryChangeByCodeReachesTheNextQuery) {
    const Vector3 home(0.0f), dock(10, 0, 0), far(20, 0, 0), ahead(0, 0, 3);
    const SyncCase cases[] = {
        {"moved parent",
         {{[](Rig& r) { r.holder->GetTransform().SetPosition(Vector3(10, 0, 0)); }, dock, {home}}}},
        {"static moved by code", {{[](Rig& r) { r.Crate().SetPosition(Vector3(10, 0, 0)); }, dock, {home}}}},
        {"moved twice with a query between",
         {{[](Rig& r) { r.Crate().SetPosition(Vector3(10, 0, 0)); }, dock, {home}},
          {[](Rig& r) { r.Crate().SetPosition(Vector3(20, 0, 0)); }, far, {dock}}}},
        {"child moved, then its parent",
         {{[](Rig& r) {
               // The local offset (0, 0, 3) and the holder's move to x = 10 add up to (10, 0, 3).
               // Both changes come before the first query, so neither may hide the other.
               r.Crate().SetLocalPosition(Vector3(0, 0, 3));
               r.holder->GetTransform().SetPosition(Vector3(10, 0, 0));
           },
           Vector3(10, 0, 3),
           {ahead, home}}}},
        {"child moved, a query, then its parent",
         {{[](Rig& r) { r.Crate().SetLocalPosition(Vector3(0, 0, 3)); }, ahead, {home}},
          {[](Rig& r) { r.holder->GetTransform().SetPosition(Vector3(10, 0, 0)); },
           Vector3(10, 0, 3),
           {ahead}}}},
        {"turned parent",
         {{[](Rig& r) { r.Crate().SetLocalPosition(Vector3(0, 0, 3)); }, ahead, {home}},
          {[](Rig& r) { r.holder->GetTransform().SetEulerAngles(Vector3(0, 90, 0)); },
           Vector3(3, 0, 0),
           {ahead}}}},
        {"re-parented",
         {{[](Rig& r) { r.Crate().SetParent(&r.dock->GetTransform(), false); }, dock, {home}},
          {[](Rig& r) { r.dock->GetTransform().SetPosition(Vector3(20, 0, 0)); }, far, {dock}},
          {[](Rig& r) { r.Crate().SetParent(&r.holder->GetTransform(), false); }, home, {far}}}},
        {"scaled parent",
         {{[](Rig& r) { r.holder->GetTransform().SetLocalScale(Vector3(5.0f)); }, Vector3(2, 0, 0), {}},
          {[](Rig& r) { r.holder->GetTransform().SetLocalScale(Vector3(1.0f)); }, home, {Vector3(2, 0, 0)}}}},
        {"body above switched on and off",
         {{ToggleBody, home, {}}, {ToggleBody, home, {}}, {ToggleBody, home, {}}}},
        {"collider switched off and on",
         {{[](Rig& r) { r.crate->SetEnabled(false); }, std::nullopt, {home}},
          {[](Rig& r) { r.crate->SetEnabled(true); }, home, {}}}},
        {"object switched off, moved and on",
         {{[](Rig& r) {
               // The move happens while the object is inactive: the crate must not show up at the
               // old or the new place until it is switched on, and then only at the new one.
               r.crate->GetSceneObject().SetActive(false);
               r.Crate().SetPosition(Vector3(10, 0, 0));
           },
           std::nullopt,
           {home, dock}},
          {[](Rig& r) { r.crate->GetSceneObject().SetActive(true); }, dock, {home}}}},
        // A switched-off collider keeps what it had built: what changed meanwhile applies when it returns.
        {"collider switched off, resized and on",
         {{[](Rig& r) {
               // A width of 5 reaches 2.5 each way, so the point at x = 2 is covered once the
               // collider returns; the old unit box ended at 0.5. Here the field counts on return,
               // with no step needed.
               r.crate->SetEnabled(false);
               r.crate->size = Vector3(5, 1, 1);
           },
           std::nullopt,
           {home, Vector3(2, 0, 0)}},
          {[](Rig& r) { r.crate->SetEnabled(true); }, Vector3(2, 0, 0), {}}}},
        {"collider switched off, re-parented, scaled and on",
         {{[](Rig& r) {
               // Under the dock at x = 10 and scaled by 5, the crate spans 7.5 to 12.5, so a hit
               // at 12 needs both the new parent and the new scale.
               r.crate->SetEnabled(false);
               r.Crate().SetParent(&r.dock->GetTransform(), false);
               r.Crate().SetLocalScale(Vector3(5.0f));
           },
           std::nullopt,
           {home, dock}},
          {[](Rig& r) { r.crate->SetEnabled(true); }, Vector3(12, 0, 0), {home}}}},
        {"collider switched off and on with no step between, twice",
         {{[](Rig& r) {
               // The move sits between two off and on pairs, so a stale copy left by either pair
               // would still be hit at the starting place.
               r.crate->SetEnabled(false);
               r.crate->SetEnabled(true);
               r.Crate().SetPosition(Vector3(10, 0, 0));
               r.crate->SetEnabled(false);
               r.crate->SetEnabled(true);
           },
           dock,
           {home}}}},
        {"collider switched off while the body above goes and comes",
         {{[](Rig& r) { r.crate->SetEnabled(false); }, std::nullopt, {home}},
          {ToggleBody, std::nullopt, {home}},
          {ToggleBody, std::nullopt, {home}},
          {[](Rig& r) { r.crate->SetEnabled(true); }, home, {}}}},
    };
    for (const SyncCase& c : cases)
        for (bool body : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (body ? ", under a body" : ", static"));
            // Every variant gets its own rig, so changes carry over between phases but not between
            // cases.
            Rig rig(body);
            // Without a hit at the start, the later misses there would prove nothing.
            ASSERT_EQ(Name(HitBelow(home, false)), "Crate");
            for (size_t i = 0; i < c.phases.size(); ++i) {
                SCOPED_TRACE("phase " + std::to_string(i));
                const Phase& p = c.phases[i];
                p.change(rig);
                // The first pass queries straight after the change. The step at the end of the
                // loop body leads to the second pass and runs once more after it, so the next
                // phase starts from a stepped scene.
                for (const char* when : {"before a step", "after a step"}) {
                    SCOPED_TRACE(when);
                    for (bool fan : {false, true}) {
                        if (p.hitAt) {
                            const RaycastHit hit = HitBelow(*p.hitAt, fan);
                            EXPECT_EQ(Name(hit), "Crate") << "at " << p.hitAt->x << ", " << p.hitAt->z;
                            // Compared with what the crate reports now, not with a fixed answer,
                            // as phases add, switch and leave bodies; where there is none, both
                            // sides are null.
                            EXPECT_EQ(hit.rigidbody.Get(), rig.crate->AttachedRigidbody().Get());
                        }
                        for (const Vector3& miss : p.missAt)
                            EXPECT_EQ(Name(HitBelow(miss, fan)), "none") << "at " << miss.x << ", " << miss.z;
                    }
                    rig.scene.Steps(1);
                }
            }
        }
}

// A field changed by code reaches Bullet at the next step, for every field of every kind of collider.
TEST(Sync, EveryColliderFieldChangedByCodeAppliesAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<Collider&(SceneObject&)> make;
        std::function<void(Collider&)> change;
        // A point outside the default shape and inside the changed one. A box of size 4 reaches 2
        // and takes in 1.8, a capsule of height 6 reaches 3 up and takes in 2.8, and a capsule
        // laid along x takes in 0.9, which its radius of 0.5 did not.
        Vector3 newlyInside;
    };
    // The return type is spelled out so that the component itself comes back; a deduced type would
    // return a copy, and changing that would not touch the scene.
    auto box = [](SceneObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); };
    auto sphere = [](SceneObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); };
    auto capsule = [](SceneObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(); };
    const Case cases[] = {
        {"box size",
         box,
         [](Collider& c) { static_cast<BoxCollider&>(c).size = Vector3(4.0f); },
         {1.8f, 0, 0}},
        {"box center",
         box,
         [](Collider& c) { static_cast<BoxCollider&>(c).center = Vector3(3, 0, 0); },
         {3, 0, 0}},
        {"sphere radius",
         sphere,
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; },
         {1.8f, 0, 0}},
        {"sphere center",
         sphere,
         [](Collider& c) { static_cast<SphereCollider&>(c).center = Vector3(3, 0, 0); },
         {3, 0, 0}},
        {"capsule radius",
         capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 2; },
         {1.8f, 0, 0}},
        {"capsule height",
         capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 6; },
         {0, 2.8f, 0}},
        {"capsule direction",
         capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; },
         {0.9f, 0, 0}},
        {"capsule center",
         capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).center = Vector3(3, 0, 0); },
         {3, 0, 0}},
    };
    for (const Case& c : cases)
        for (bool body : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (body ? ", on a body" : ", static"));
            PhysicsScene scene;
            SceneObject& o = scene.CreateObject("Shape");
            Collider& collider = c.make(o);
            // Kinematic and without gravity, so the shape stays at the origin and the point keeps
            // its meaning over both steps.
            if (body) PhysicsScene::Body(collider, true, false);
            // Builds the shape with its default fields, so the change has to reach a shape that
            // already exists.
            scene.Steps(1);
            // A radius of 0.01 makes the sphere nearly a point, and an empty result here shows
            // that the later hit comes from the change.
            EXPECT_TRUE(Physics::OverlapSphere(c.newlyInside, 0.01f).empty());
            c.change(collider);
            scene.Steps(1);
            EXPECT_EQ(Physics::OverlapSphere(c.newlyInside, 0.01f).size(), 1u);
        }
}

} // namespace

// A body the simulation drives moves and turns its transform; a child read every step (so its world pose
// is kept between reads) sits where the body's pose puts it, not where it was.
TEST(Sync, ChildOfASimulatedBodyFollowsItsPose) {
    PhysicsScene scene;
    SphereCollider& ball = scene.Sphere("Ball", Vector3(0, 10, 0));
    Rigidbody& body = PhysicsScene::Body(ball);
    Transform& lamp = scene.CreateObject("Lamp", &ball.GetTransform()).GetTransform();
    lamp.SetLocalPosition(Vector3(0, 1, 0));
    scene.Steps(1);
    body.SetAngularVelocity(Vector3(0, 0, 3));
    for (int i = 0; i < 20; ++i) {
        const Vector3 before = lamp.Position();
        scene.Steps(1);
        const Transform& t = ball.GetTransform();
        const Vector3 expected = t.Position() + t.Rotation() * Vector3(0, 1, 0);
        const Vector3 now = lamp.Position();
        ASSERT_NEAR(now.x, expected.x, 1e-4f) << "step " << i;
        ASSERT_NEAR(now.y, expected.y, 1e-4f) << "step " << i;
        ASSERT_NEAR(now.z, expected.z, 1e-4f) << "step " << i;
        ASSERT_NE(now, before) << "step " << i;
    }
    EXPECT_GT(std::abs(lamp.Position().x - ball.GetTransform().Position().x), 0.1f); // it has turned
}
