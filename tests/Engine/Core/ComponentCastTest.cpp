// Look-ups by class and by interface answer as a dynamic cast of each component would, however the
// interface sits in the component's class, and whatever was looked up before on other classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness/TestScene.h"

using namespace Engine;

namespace {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual std::string Label() const = 0;
};
class IFirer {
public:
    virtual ~IFirer() = default;
    virtual std::string Gun() const = 0;
};

struct Plain : Component {};
struct Barrel : Component, IDamageable {
    std::string label = "barrel";
    std::string Label() const override { return label; }
};
// The interface behind another one: a different offset from the Component part than in Barrel.
struct Turret : Component, IFirer, IDamageable {
    std::string Label() const override { return "turret"; }
    std::string Gun() const override { return "turret gun"; }
};
// The Component part is not at the start of the object: the cast to IFirer goes backwards.
struct Armoured : IFirer, Barrel {
    Armoured() { label = "armoured"; }
    std::string Gun() const override { return "armoured gun"; }
};
// The interface reached through two virtual paths.
struct IBreakable : virtual IDamageable {};
struct IBurnable : virtual IDamageable {};
struct Crate : Component, IBreakable, IBurnable {
    std::string Label() const override { return "crate"; }
};
// Two separate IDamageable parts: the cast is ambiguous, so it is no IDamageable at all.
struct Left : IDamageable {
    std::string Label() const override { return "left"; }
};
struct Right : IDamageable {
    std::string Label() const override { return "right"; }
};
struct Twin : Component, Left, Right {};

template <class T> std::string Describe(const Ref<T>& found, std::string (T::*what)() const) {
    return found ? (*found.*what)() : "none";
}
template <class T> std::string Describe(const std::vector<Ref<T>>& found, std::string (T::*what)() const) {
    std::string text;
    for (const Ref<T>& r : found)
        text += (text.empty() ? "" : ", ") + ((*r).*what)();
    return text.empty() ? "none" : text;
}

struct CastCase {
    const char* name;
    void (*build)(SceneObject& object);
    const char* damageable;  // GetComponent<IDamageable>
    const char* damageables; // GetComponents<IDamageable>
    const char* firer;       // GetComponent<IFirer>
    const char* barrel;      // GetComponent<Barrel>
};

const CastCase kCastCases[] = {
    {"class after a plain component",
     [](SceneObject& o) {
         o.AddComponent<Plain>();
         o.AddComponent<Barrel>();
     },
     "barrel", "barrel", "none", "barrel"},
    {"interface behind another one", [](SceneObject& o) { o.AddComponent<Turret>(); }, "turret", "turret",
     "turret gun", "none"},
    {"component part inside the object", [](SceneObject& o) { o.AddComponent<Armoured>(); }, "armoured",
     "armoured", "armoured gun", "armoured"},
    {"interface through virtual bases", [](SceneObject& o) { o.AddComponent<Crate>(); }, "crate", "crate",
     "none", "none"},
    {"ambiguous interface is skipped",
     [](SceneObject& o) {
         o.AddComponent<Twin>();
         o.AddComponent<Barrel>();
     },
     "barrel", "barrel", "none", "barrel"},
    {"destroying component is skipped",
     [](SceneObject& o) {
         o.GetScene().Destroy(o.AddComponent<Barrel>());
         o.AddComponent<Turret>();
         o.AddComponent<Crate>();
     },
     "turret", "turret, crate", "turret gun", "none"},
    {"every kind on one object",
     [](SceneObject& o) {
         o.AddComponent<Twin>();
         o.AddComponent<Crate>();
         o.AddComponent<Armoured>();
         o.AddComponent<Turret>();
     },
     "crate", "crate, armoured, turret", "armoured gun", "armoured"},
};

} // namespace

TEST(ComponentLookUp, AnswersAsADynamicCastOfEachComponent) {
    Testing::TestScene scene;
    std::vector<SceneObject*> objects;
    for (const CastCase& c : kCastCases) {
        objects.push_back(&scene.CreateObject(c.name));
        c.build(*objects.back());
    }
    // Twice, the second time in reverse: what an earlier case taught the look-up about a class must hold
    // for the later ones, and each class's answer must be right whichever object asked first.
    for (int round = 0; round < 2; ++round) {
        for (size_t n = 0; n < std::size(kCastCases); ++n) {
            const size_t i = round == 0 ? n : std::size(kCastCases) - 1 - n;
            const CastCase& c = kCastCases[i];
            SceneObject& o = *objects[i];
            SCOPED_TRACE(std::string(c.name) + (round ? " (again)" : ""));
            EXPECT_EQ(Describe(o.GetComponent<IDamageable>(), &IDamageable::Label), c.damageable);
            EXPECT_EQ(Describe(o.GetComponents<IDamageable>(), &IDamageable::Label), c.damageables);
            EXPECT_EQ(Describe(o.GetComponent<IFirer>(), &IFirer::Gun), c.firer);
            EXPECT_EQ(Describe(o.GetComponent<Barrel>(), &Barrel::Label), c.barrel);
            // The handle points at the very part a dynamic cast finds, and lives as long as that component.
            for (const auto& component : o.Components()) {
                if (component->IsDestroying()) continue;
                auto* expected = dynamic_cast<IDamageable*>(component.get());
                if (!expected) continue;
                EXPECT_EQ(o.GetComponent<IDamageable>().Get(), expected);
                break;
            }
        }
    }
    // Once freed, a destroyed component's handle is dead and the look-up no longer sees it.
    Ref<IDamageable> first = objects.back()->GetComponent<IDamageable>();
    scene.Destroy(*objects.back()->GetComponent<Crate>());
    scene.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(Describe(objects.back()->GetComponent<IDamageable>(), &IDamageable::Label), "armoured");
}
