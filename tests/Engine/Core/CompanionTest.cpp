/*
 * Checks that adding a component also brings the companions its class lists in Requires, from code
 * and from a template, and that a companion still needed cannot be destroyed alone. The small
 * component classes form nested, inherited and circular requirements. Each test compares two
 * records: the order of components on the object, and the order in which their OnCreate ran.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Requires.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// One list shared by all the classes below. It lives as long as the program, so a test has to
// clear it before the step it wants to observe.
std::vector<std::string>& CreationOrder() {
    static std::vector<std::string> created;
    return created;
}

// Notes its creation step, so the order of call-ins can be checked.
template <class Self> struct Noted : Component {
    // The name comes from the object itself, not from Self, so a Rider is noted as Rider although
    // it derives from Noted<Mover>.
    void OnCreate() override { CreationOrder().push_back(Short(*this)); }
    static std::string Short(const Component& c) {
        std::string name = c.FullTypeName();
        // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        return name.substr(name.rfind('.') + 1);
    }
};

struct Body : Noted<Body> {
    float mass = 1;
};
struct HeavyBody : Body {};
struct Animator : Noted<Animator> {
    using Requires = Engine::Requires<Body>;
};
struct Mover : Noted<Mover> {
    using Requires = Engine::Requires<Body, Animator>;
};
struct Input : Noted<Input> {
    using Requires = Engine::Requires<Body>;
};
struct Player : Noted<Player> {
    using Requires = Engine::Requires<Mover, Input>;
};
// Inherits what Mover requires.
struct Rider : Mover {};
struct Camera : Noted<Camera> {};
// Keeps what its base requires and adds its own.
struct FlyingMover : Mover {
    using Requires = Engine::Requires<Mover::Requires, Camera>;
};
// Declared ahead because Ping and Pong name each other; adding either one must not recurse without
// end.
struct Pong;
struct Ping : Noted<Ping> {
    using Requires = Engine::Requires<Pong>;
};
struct Pong : Noted<Pong> {
    using Requires = Engine::Requires<Ping>;
};

// Lists the components in their order on the object, leaving out the Transform, which no case is
// about.
std::string Kinds(const SceneObject& object) {
    std::string text;
    for (const auto& c : object.Components())
        if (!dynamic_cast<const Transform*>(c.get()))
            text += (text.empty() ? "" : " ") + Noted<Body>::Short(*c);
    return text;
}
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : " ") + n;
    return text;
}

} // namespace

TEST(Companions, AddedFromCodeFirstInDeclaredOrderWithoutDuplicates) {
    struct Case {
        const char* what;
        // May be empty, meaning the object starts without extra components; it is tested before
        // being called.
        std::function<void(SceneObject&)> before; // components the object has already
        std::function<void(SceneObject&)> add;
        const char* components;
    };
    // Take the first case: Player asks for Mover, which asks for Body and Animator. Animator finds
    // its Body present, so Mover follows, then Input, which finds the Body too, and Player comes
    // last.
    const Case cases[] = {
        {"nested companions, each before what needs it",
         {},
         [](SceneObject& o) { o.AddComponent<Player>(); },
         "Body Animator Mover Input Player"},
        {"present ones are kept", [](SceneObject& o) { o.AddComponent<Input>(); },
         [](SceneObject& o) { o.AddComponent<Player>(); }, "Body Input Animator Mover Player"},
        {"a derived class stands in", [](SceneObject& o) { o.AddComponent<HeavyBody>(); },
         [](SceneObject& o) { o.AddComponent<Animator>(); }, "HeavyBody Animator"},
        {"a second one needs nothing more", [](SceneObject& o) { o.AddComponent<Player>(); },
         [](SceneObject& o) { o.AddComponent<Player>(); }, "Body Animator Mover Input Player Player"},
        {"inherited list", {}, [](SceneObject& o) { o.AddComponent<Rider>(); }, "Body Animator Rider"},
        {"own list keeping the base's",
         {},
         [](SceneObject& o) { o.AddComponent<FlyingMover>(); },
         "Body Animator Camera FlyingMover"},
        {"companions that need each other", {}, [](SceneObject& o) { o.AddComponent<Ping>(); }, "Pong Ping"},
    };
    for (const Case& c : cases) {
        Testing::TestScene scene;
        SceneObject& object = scene.CreateObject("O");
        if (c.before) c.before(object);
        // Cleared after the preparation, so only what the tested call creates is noted.
        CreationOrder().clear();
        c.add(object);
        EXPECT_EQ(Kinds(object), c.components) << c.what;
        // On an active object each is created at once, so creation follows the same order.
        std::string added = Kinds(object);
        // New components are appended after those already there, so their creation order must
        // appear as one unbroken run in the component list.
        EXPECT_NE(added.find(Joined(CreationOrder())), std::string::npos)
            << c.what << ": " << Joined(CreationOrder());
    }
}

TEST(Companions, ATemplateCopyAddsThemAndConfiguresTheOneItLists) {
    // The template lists its Body either before or after the Player that requires one. Both orders
    // must give one Body, with the listed mass of 5 instead of the default 1.
    for (bool listedFirst : {false, true}) {
        Template t("T");
        t.root.name = "Root";
        auto heavy = [](Body& b, CopyContext&) { b.mass = 5; };
        if (listedFirst) t.root.Add<Body>(heavy);
        t.root.Add<Player>();
        if (!listedFirst) t.root.Add<Body>(heavy);
        // The child gets a Body and an Animator of its own; those on the root do not count for it.
        t.root.AddChild("Seat").Add<Rider>();
        Testing::TestScene scene;
        CreationOrder().clear();
        SceneObject& copy = scene.Instantiate(t);
        EXPECT_EQ(Kinds(copy), "Body Animator Mover Input Player") << listedFirst;
        EXPECT_FLOAT_EQ(copy.GetComponent<Body>()->mass, 5) << "the listed Body is the one kept";
        EXPECT_EQ(Kinds(copy.GetTransform().Find("Seat")->GetSceneObject()), "Body Animator Rider");
        EXPECT_EQ(Joined(CreationOrder()), "Body Animator Mover Input Player Body Animator Rider");
    }
}

TEST(Companions, OneThatIsNeededIsNotDestroyedOnItsOwn) {
    Testing::TestScene scene;
    SceneObject& object = scene.CreateObject("O");
    object.AddComponent<Animator>();
    Ref<Body> body = object.GetComponent<Body>();
    // This request must be refused, so the body survives the step and an error is logged.
    scene.Destroy(*body);
    scene.Step();
    EXPECT_TRUE(body) << "the Animator still needs it";
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "cannot be destroyed while its"));

    // Another Body can stand in, and what needed it can go first.
    object.AddComponent<Body>();
    // Accepted this time, because the second Body can serve the Animator.
    scene.Destroy(*body);
    // The look-up passes over the Body being destroyed and finds the other one.
    Ref<Body> second = object.GetComponent<Body>();
    ASSERT_TRUE(second && second != body);
    // The order matters: once the Animator is on its way out, nothing needs the last Body and it
    // may go in the same frame.
    scene.Destroy(*object.GetComponent<Animator>());
    scene.Destroy(*second);
    scene.Step();
    EXPECT_FALSE(body);
    EXPECT_FALSE(second);
    EXPECT_EQ(Kinds(object), "");
}
