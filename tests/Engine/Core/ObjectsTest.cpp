/*
 * Checks the object model piece by piece: Refs to destroyed targets, parenting and look-ups,
 * template copies, events, class-wide state, random numbers and layer names. Tests that need
 * objects make their own TestScene, act on it and read the result directly or through the scene's
 * log. Destroy only marks its target, so tests call Step before they expect a Ref to be empty or a
 * subscriber to be gone. Construction of a TestScene also resets class-wide values, which the last
 * scene may have left changed.
 */
#include <gtest/gtest.h>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Random.h"
#include "Harness/TestScene.h"
#include "Recorder.h"

using namespace Engine;
using Testing::Recorder;

namespace {
struct Marker : Component {
    int value = 0;
};
// A second type, so that a look-up can be shown to tell component types apart.
struct Other : Component {};
} // namespace

TEST(Liveness, RefTestsFalseWhenEmptyOrDestroyedAndThrowsOnUse) {
    Testing::TestScene scene;
    Ref<Marker> empty;
    EXPECT_FALSE(empty);
    // Using an empty Ref throws instead of writing through a null pointer.
    EXPECT_THROW(empty->value = 1, MissingReference);
    auto& m = scene.CreateObject("O").AddComponent<Marker>();
    Ref<Marker> ref(m);
    // A Ref to a derived type converts to one of its base, compares equal and loses its target at
    // the same moment.
    Ref<Component> base = ref;
    EXPECT_TRUE(ref);
    EXPECT_TRUE(base == ref);
    scene.Destroy(m);
    // Destruction takes effect at the end of the frame, so without this step the Refs would still
    // test true.
    scene.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(ref.Get(), nullptr);
    try {
        ref->value = 2;
        FAIL() << "no throw";
    } catch (const MissingReference& e) {
        // The message still names the expected type, although the target no longer exists.
        EXPECT_NE(std::string(e.what()).find("Marker"), std::string::npos);
    }
}

TEST(Hierarchy, ReparentingKeepsWorldPose) {
    Testing::TestScene scene;
    SceneObject& parent = scene.CreateObject("P");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Math::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = scene.CreateObject("C");
    child.GetTransform().SetPosition({10, 0, 5});
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_TRUE(Math::Approximately(child.GetTransform().Position(), {10, 0, 5}, 1e-4f));
    // +Z of the child's world (5 m ahead of the parent) is the parent's -X, halved by the scale.
    EXPECT_TRUE(Math::Approximately(child.GetTransform().LocalPosition(), {-2.5f, 0, 0}, 1e-4f));
    parent.GetTransform().SetPosition({0, 0, 0});
    // The local position stays (-2.5, 0, 0) when the parent moves: scaled by 2 it is (-5, 0, 0),
    // and the yaw of 90 turns that to (0, 0, 5).
    EXPECT_TRUE(Math::Approximately(child.GetTransform().Position(), {0, 0, 5}, 1e-4f));
    // Refused cycle.
    parent.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "child of itself"));
}

TEST(Hierarchy, LookUpsOnObjectChildrenAndParents) {
    Testing::TestScene scene;
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& a = scene.CreateObject("A", &root.GetTransform());
    SceneObject& a1 = scene.CreateObject("A1", &a.GetTransform());
    SceneObject& b = scene.CreateObject("B", &root.GetTransform());
    // Markers are added to A1, B and then Root, so the order 0, 1, 2 expected below can only come
    // from the hierarchy, not from the order of creation.
    a1.AddComponent<Marker>().value = 1;
    b.AddComponent<Marker>().value = 2;
    auto& rootMarker = root.AddComponent<Marker>();
    rootMarker.value = 0;
    auto all = root.GetComponentsInChildren<Marker>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->value, 0);
    EXPECT_EQ(all[1]->value, 1) << "depth first, in child order";
    EXPECT_EQ(all[2]->value, 2);
    a.SetActive(false);
    // A1's own switch is still on, but its inactive parent A takes it out of the default search,
    // leaving Root and B. Passing true brings it back.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 3u);
    // The search upward starts at the object itself, so it finds A1's own 1 before Root's 0. It
    // needs true here because A1 is inactive through A.
    EXPECT_EQ(a1.GetComponentInParent<Marker>(true)->value, 1);
    EXPECT_FALSE(b.GetComponent<Other>());
    EXPECT_EQ(b.GetComponentInParent<Marker>()->value, 2);
    // The slash path leads through A, which is switched off at this point.
    EXPECT_EQ(scene.Find("Root/A/A1"), &a1);
}

TEST(Hierarchy, SceneSearchFindsComponentsOnInactiveObjects) {
    Testing::TestScene scene;
    SceneObject& panel = scene.CreateObject("Panel");
    panel.SetActive(false);
    scene.CreateObject("Inner", &panel.GetTransform()).AddComponent<Other>();
    // The scene-wide search includes inactive objects unless told otherwise, the opposite default
    // to GetComponentsInChildren.
    EXPECT_TRUE(scene.FindFirst<Other>());
    EXPECT_FALSE(scene.FindFirst<Other>(false));
}

TEST(Templates, CopyResolvesInnerReferencesToTheNewCopy) {
    struct Holder : Component {
        Ref<Marker> target;
        Ref<Transform> self;
    };
    Testing::TestScene scene;
    Template t("T");
    t.root.name = "Root";
    // Runs once for each copy, with paths looked up inside that copy. Arm is added to the template
    // only after this callback, which works because nothing is resolved before Instantiate.
    t.root.Add<Holder>([](Holder& h, CopyContext& c) {
        h.target = c.Find<Marker>("Arm/Hand");
        h.self = c.Find<Transform>(".");
    });
    t.root.AddChild("Arm").AddChild("Hand").Add<Marker>();
    SceneObject& one = scene.Instantiate(t, {1, 0, 0});
    // The position is in world space even with a parent: the copy must stand at x = 2, where an
    // offset from the first copy would give 3.
    SceneObject& two = scene.Instantiate(t, {2, 0, 0}, Math::Euler(0, 90, 0), &one.GetTransform());
    auto h1 = one.GetComponent<Holder>();
    auto h2 = two.GetComponent<Holder>();
    EXPECT_EQ(h1->target.Get(),
              one.GetTransform().Find("Arm/Hand")->GetSceneObject().GetComponent<Marker>().Get());
    EXPECT_EQ(h2->target.Get(),
              two.GetTransform().Find("Arm/Hand")->GetSceneObject().GetComponent<Marker>().Get());
    EXPECT_NE(h1->target.Get(), h2->target.Get());
    EXPECT_EQ(h2->self.Get(), &two.GetTransform());
    EXPECT_TRUE(Math::Approximately(two.GetTransform().Position(), {2, 0, 0}, 1e-4f));
    EXPECT_EQ(two.GetTransform().Parent(), &one.GetTransform());
}

TEST(Events, RaiseUsesSnapshotAndDropsDeadSubscribers) {
    struct Listener : Component {
        std::vector<int>* out = nullptr;
        Event<int>* event = nullptr;
        int id = 0;
        bool subscribeAnother = false;
        Listener* another = nullptr;
        void Handle(int v) {
            // Encodes who was called with what: id 1 and value 5 give 105, while Other writes -5.
            out->push_back(id * 100 + v);
            if (subscribeAnother && another) {
                event->Subscribe(another, &Listener::Handle);
                // Cleared after one use, so that a later raise does not subscribe the other
                // listener again.
                subscribeAnother = false;
            }
        }
        void Other(int v) { out->push_back(-v); }
    };
    Testing::TestScene scene;
    std::vector<int> calls;
    Event<int> event;
    auto make = [&](int id) -> Listener& {
        auto& l = scene.CreateObject("L" + std::to_string(id)).AddComponent<Listener>();
        l.out = &calls;
        l.event = &event;
        l.id = id;
        return l;
    };
    Listener& a = make(1);
    Listener& b = make(2);
    Listener& c = make(3);
    a.subscribeAnother = true;
    a.another = &c;
    event.Subscribe(&a, &Listener::Handle);
    event.Subscribe(&a, &Listener::Other);
    event.Subscribe(&b, &Listener::Handle);
    event.Raise(5);
    // The first handler adds listener 3 while the raise is under way. The raise goes through the
    // subscribers it started with, so 305 is absent.
    EXPECT_EQ(calls, (std::vector<int>{105, -5, 205}))
        << "a subscriber added during a raise waits for the next";
    calls.clear();
    event.Unsubscribe(&a, &Listener::Other); // removes exactly that entry
    scene.Destroy(b.GetSceneObject());
    scene.Step();
    event.Raise(7);
    // Listener 2 was never unsubscribed; its entry goes because its object is destroyed. Listener
    // 3 now takes part and gives 307.
    EXPECT_EQ(calls, (std::vector<int>{107, 307}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Events, FaultyHandlerIsLoggedAndOthersRun) {
    Testing::TestScene scene;
    Event<> event;
    int ran = 0;
    auto& o = scene.CreateObject("Owner").AddComponent<Marker>();
    event.Subscribe(&o, std::function<void()>([] { throw std::runtime_error("bad handler"); }));
    // Subscribed after the throwing handler, so it runs only if the raise goes on past the
    // exception.
    event.Subscribe(&o, std::function<void()>([&] { ++ran; }));
    event.Raise();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "bad handler"));
}

namespace {
// These objects outlive each scene in the test, so a value set in one would leak into the next
// without the reset.
ClassWide<int> g_flag;
ClassWide<Event<>> g_event;
} // namespace

TEST(ClassWideState, EveryNewSceneResetsIt) {
    {
        Testing::TestScene scene;
        *g_flag = 5;
        // The plus sign turns the lambda into a plain function pointer. This subscription has no
        // owner whose end could remove it, so only the reset for a new scene does.
        g_event->Subscribe(+[] {});
    }
    Testing::TestScene scene;
    EXPECT_EQ(*g_flag, 0);
    EXPECT_EQ(g_event->Count(), 0u);
}

TEST(RandomSource, SeededAndInsideItsShapes) {
    Random::Seed(7);
    float first = Random::Value();
    // The same seed restarts the same sequence, so the two values must match exactly, without a
    // tolerance.
    Random::Seed(7);
    EXPECT_EQ(Random::Value(), first);
    bool sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
        EXPECT_LE(glm::length(Random::InsideUnitCircle()), 1.0f);
        int r = Random::Range(0, 3);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 3);
        // The integer range leaves out its upper bound, so 2 is the highest result of Range(0, 3).
        // Over 2000 draws it has to turn up at least once.
        sawMax |= r == 2;
    }
    EXPECT_TRUE(sawMax);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
}

TEST(LayerNames, BuiltInLayersAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 3);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    // The unknown name has index -1 and must simply be left out of the mask. Contains takes a
    // layer index, not a bit pattern.
    LayerMask m = LayerMask::GetMask({"Player", "Obstacle", "Nope"});
    EXPECT_TRUE(m.Contains(2));
    EXPECT_TRUE(m.Contains(1));
    EXPECT_FALSE(m.Contains(0));
}
