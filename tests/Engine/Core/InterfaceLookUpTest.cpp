#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// Game-style interfaces: plain abstract classes, no engine objects.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual std::string Label() const = 0;
    virtual void TakeDamage(int amount) = 0;
};
class IFirer {
public:
    virtual ~IFirer() = default;
    virtual int Shots() const = 0;
};

struct Barrel : Component, IDamageable {
    std::string label;
    int health = 10;
    std::string Label() const override { return label; }
    // Lets a test prove that a call through the handle reaches the real component, by the health
    // it leaves.
    void TakeDamage(int amount) override { health -= amount; }
};
// The interface it is looked up by is its third base, so the handle must hold an adjusted pointer.
struct Turret : Component, IFirer, IDamageable {
    std::string label;
    int shots = 3;
    std::string Label() const override { return label; }
    void TakeDamage(int) override {}
    int Shots() const override { return shots; }
};
struct Plain : Component {};

template <class T> std::string Labels(const std::vector<Ref<T>>& found) {
    std::string text;
    for (const Ref<T>& r : found) {
        if (!text.empty()) text += ' ';
        text += r->Label();
    }
    return text;
}

// Root [Plain]
//   A (inactive) [Barrel a]
//     A1 [Turret a1]
//   B [Barrel b, Turret b2]
class InterfaceLookUp : public testing::Test {
protected:
    void SetUp() override {
        root.AddComponent<Plain>();
        a.AddComponent<Barrel>().label = "a";
        a1.AddComponent<Turret>().label = "a1";
        b.AddComponent<Barrel>().label = "b";
        b.AddComponent<Turret>().label = "b2";
        // Only A is switched off; A1 counts as inactive through its parent.
        a.SetActive(false);
    }
    // Members are initialised in the order they are declared, so the scene has to come first and
    // each parent before its children.
    Testing::TestScene scene;
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& a = scene.CreateObject("A", &root.GetTransform());
    SceneObject& a1 = scene.CreateObject("A1", &a.GetTransform());
    SceneObject& b = scene.CreateObject("B", &root.GetTransform());
};

} // namespace

TEST_F(InterfaceLookUp, EveryFormFindsImplementersInTheOrderOfItsClassCounterpart) {
    // Held as a plain Component, so the cases below also go through the look-ups that a component
    // offers for its own object.
    Component& fromComponent = *a1.GetComponent<Turret>();
    struct Case {
        const char* form;
        std::function<std::string()> found;
        const char* expected;
    };
    // Turns an empty handle into "none", so finding nothing can be compared like any other result.
    auto one = [](Ref<IDamageable> r) { return r ? r->Label() : std::string("none"); };
    // A search downwards goes depth first, giving a, a1, b, b2. Upwards from A1 without inactive
    // objects nothing is left, since A1 and A are both off and Root holds only a Plain. FindFirst
    // takes no such flag here and does return the inactive a.
    const Case cases[] = {
        {"self, none", [&] { return one(root.GetComponent<IDamageable>()); }, "none"},
        {"self, first in component order", [&] { return one(b.GetComponent<IDamageable>()); }, "b"},
        {"self, plural", [&] { return Labels(b.GetComponents<IDamageable>()); }, "b b2"},
        {"children skip inactive", [&] { return one(root.GetComponentInChildren<IDamageable>()); }, "b"},
        {"children with inactive", [&] { return one(root.GetComponentInChildren<IDamageable>(true)); }, "a"},
        {"children plural", [&] { return Labels(root.GetComponentsInChildren<IDamageable>()); }, "b b2"},
        {"children plural with inactive",
         [&] { return Labels(root.GetComponentsInChildren<IDamageable>(true)); }, "a a1 b b2"},
        {"parents skip inactive", [&] { return one(a1.GetComponentInParent<IDamageable>()); }, "none"},
        {"parents with inactive", [&] { return one(a1.GetComponentInParent<IDamageable>(true)); }, "a1"},
        {"from a component, self", [&] { return one(fromComponent.GetComponent<IDamageable>()); }, "a1"},
        {"from a component, plural", [&] { return Labels(fromComponent.GetComponents<IDamageable>()); },
         "a1"},
        {"from a component, parents", [&] { return one(fromComponent.GetComponentInParent<IDamageable>()); },
         "none"},
        {"scene, first", [&] { return one(scene.FindFirst<IDamageable>()); }, "a"},
        {"scene, all active", [&] { return Labels(scene.FindAll<IDamageable>(false)); }, "b b2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found(), c.expected) << c.form;

    // The handle points at the interface inside its component.
    Ref<IFirer> firer = b.GetComponentInChildren<IFirer>();
    ASSERT_TRUE(firer);
    // The static_cast shifts the Turret's address to its IFirer part, and the handle must hold
    // that same address.
    EXPECT_EQ(firer.Get(), static_cast<IFirer*>(b.GetComponent<Turret>().Get()));
    EXPECT_EQ(firer->Shots(), 3);
    EXPECT_EQ(firer.As<Turret>().Get(), b.GetComponent<Turret>().Get());
    // IFirer and IDamageable are unrelated classes, so this conversion has to go across through
    // the Turret that has both.
    EXPECT_EQ(firer.As<IDamageable>()->Label(), "b2");
}

TEST_F(InterfaceLookUp, AHandleOutlivingItsComponentTestsFalseAndThrowsNamingTheInterface) {
    Ref<IDamageable> looked = b.GetComponent<IDamageable>();
    // A reference handed over by other code (a contact call-in, an event) becomes a handle of its own.
    Ref<IDamageable> handed;
    // Only the interface is known inside the lambda, so the handle must find the component behind
    // it from the reference alone.
    auto receive = [&](IDamageable& damageable) { handed = Ref<IDamageable>(damageable); };
    receive(*b.GetComponent<Turret>());
    // Made from a handle to the class, it must die together with the Barrel just as the one from
    // the look-up does.
    Ref<IDamageable> converted = Ref<Barrel>(b.GetComponent<Barrel>());
    ASSERT_TRUE(looked && handed && converted);
    looked->TakeDamage(4);
    // The Barrel starts with 10 health, and the 4 taken through the handle leave 6.
    EXPECT_EQ(b.GetComponent<Barrel>()->health, 6);

    scene.Destroy(*b.GetComponent<Barrel>());
    EXPECT_TRUE(looked) << "usable until the end of the frame";
    EXPECT_EQ(b.GetComponent<IDamageable>()->Label(), "b2") << "a look-up skips what is being destroyed";
    scene.Step();
    EXPECT_FALSE(looked);
    EXPECT_FALSE(converted);
    EXPECT_EQ(looked.Get(), nullptr);
    EXPECT_TRUE(looked == nullptr);
    // Converting a dead handle gives an empty one and does not throw.
    EXPECT_FALSE(looked.As<Component>());
    // This one refers to the Turret, which the Barrel's end does not touch.
    EXPECT_TRUE(handed);

    // Destroying the whole object takes the Turret with it, so the remaining handle dies as well.
    b.Destroy();
    scene.Step();
    for (Ref<IDamageable>* dead : {&looked, &handed}) {
        EXPECT_FALSE(*dead);
        try {
            (*dead)->TakeDamage(1);
            // Reached only if the call went through on a dead handle, which must count as a
            // failure.
            ADD_FAILURE() << "no throw";
        } catch (const MissingReference& e) {
            // The message must name the interface, since that is the type the caller used.
            EXPECT_NE(std::string(e.what()).find("IDamageable"), std::string::npos) << e.what();
        }
        // Dereferencing with a star must be guarded in the same way as the arrow.
        EXPECT_THROW(**dead, MissingReference);
    }
}

TEST(InterfaceRef, RefusesAnImplementerThatIsNoEngineObject) {
    // Implements the interface but is no Component, so a handle would have nothing to tell it when
    // the object is gone.
    struct Loose : IDamageable {
        std::string Label() const override { return "loose"; }
        void TakeDamage(int) override {}
    } loose;
    EXPECT_THROW(Ref<IDamageable>{loose}, std::invalid_argument);
    // A null pointer is no error, unlike the loose object: it simply gives an empty handle.
    EXPECT_FALSE(Ref<IDamageable>(static_cast<IDamageable*>(nullptr)));
}
