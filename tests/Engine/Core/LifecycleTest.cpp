/*
 * Builds small scenes, steps them and compares the call-ins that Recorder components write to the
 * shared Journal with an exact expected order. Objects come either from a Template, whose setup
 * callbacks label each Recorder before its creation step, or from CreateObject, where the label is
 * set after AddComponent has returned. The Journal outlives a scene, so the fixture clears it
 * before each test, and tests clear it again when only later entries matter. Step drives frames,
 * and destruction asked for during a frame is checked after it.
 */
#include <gtest/gtest.h>

#include "Harness/TestScene.h"
#include "Recorder.h"

using namespace Engine;
using Testing::Journal;
using Testing::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Testing::TestScene scene;
};

// The callback runs later, when the template is copied, so it captures the label by value. Setting
// the label there, ahead of OnCreate, is what lets "root1.Create" carry a name. The node is
// returned so that a caller can go on to set it up.
TemplateNode& Labelled(TemplateNode& node, const std::string& label, bool switchOff = false) {
    node.Add<Recorder>([label, switchOff](Recorder& r, CopyContext&) {
        r.label = label;
        r.switchOffOnCreate = switchOff;
    });
    return node;
}

// Counts the active Recorders below the object in which it runs, at its own creation.
class ChildCounter : public Component {
public:
    size_t seen = 0;
    void OnCreate() override { seen = GetComponentsInChildren<Recorder>().size(); }
};

} // namespace

TEST_F(Lifecycle, CopyCreatesParentFirstAndEnablesEachComponentBeforeTheNext) {
    Template t("T");
    t.root.name = "Root";
    Labelled(t.root, "root1");
    Labelled(t.root, "root2");
    Labelled(t.root.AddChild("A"), "a");
    Labelled(t.root.children[0].AddChild("A1"), "a1");
    Labelled(t.root.AddChild("B"), "b");
    scene.Instantiate(t);
    // Depth first: an object's components finish Create and Enable one by one before its first
    // child starts, and A's whole subtree comes before B.
    std::vector<std::string> expected = {"root1.Create", "root1.Enable", "root2.Create", "root2.Enable",
                                         "a.Create",     "a.Enable",     "a1.Create",    "a1.Enable",
                                         "b.Create",     "b.Enable"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(Lifecycle, ParentSeesChildrenThatLaterSwitchThemselvesOff) {
    Template t("T");
    t.root.Add<ChildCounter>();
    Labelled(t.root.AddChild("Mode1"), "m1", true);
    Labelled(t.root.AddChild("Mode2"), "m2", true);
    SceneObject& copy = scene.Instantiate(t);
    // The root's OnCreate runs while both children are still active, since each switches itself
    // off only in its own later OnCreate. A count taken after the copy would be 0.
    EXPECT_EQ(copy.GetComponent<ChildCounter>()->seen, 2u);
    EXPECT_FALSE(copy.Child(0).ActiveSelf());
    EXPECT_FALSE(copy.Child(1).ActiveSelf());
    // Switched off in its own creation step: never enabled, and never gets a first frame.
    std::vector<std::string> expected = {"m1.Create", "m2.Create"};
    EXPECT_EQ(Journal(), expected);
    Journal().clear();
    scene.Step();
    EXPECT_TRUE(Journal().empty());
    // Creation is not repeated, so the Recorder does not switch itself off again and this
    // activation holds.
    copy.Child(0).SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"m1.Enable"})) << "created once only";
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAtFirstActivation) {
    Template t("T");
    // The inactive flag belongs to the template node, so the copy starts with this child off and
    // even OnCreate is put off.
    Labelled(t.root.AddChild("Off"), "off").active = false;
    SceneObject& copy = scene.Instantiate(t);
    EXPECT_TRUE(Journal().empty());
    scene.Step();
    EXPECT_TRUE(Journal().empty());
    copy.Child(0).SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"off.Create", "off.Enable"}));
    Journal().clear();
    copy.Child(0).SetActive(false);
    copy.Child(0).SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"off.Disable", "off.Enable"}));
}

TEST_F(Lifecycle, FramePhasesRunInOrder) {
    SceneObject& o = scene.CreateObject("O");
    o.AddComponent<Recorder>().label = "r";
    // Create and Enable already ran inside AddComponent, with the label still empty; clearing
    // drops those two entries.
    Journal().clear();
    scene.Step(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.FirstFrame", "r.Frame", "r.LateFrame"}))
        << "a newcomer's first physics step comes after its first frame";
    Journal().clear();
    scene.Step(0.04f);
    // A frame of 0.04 s holds two physics steps, and both come before OnFrame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Physics", "r.Physics", "r.Frame", "r.LateFrame"}));
}

TEST_F(Lifecycle, FirstFrameWaitsUntilEnabled) {
    SceneObject& o = scene.CreateObject("O");
    auto& r = o.AddComponent<Recorder>();
    r.label = "r";
    // Disabled before its first frame, the component must keep that first frame pending instead of
    // losing it.
    r.SetEnabled(false);
    Journal().clear();
    scene.Step();
    EXPECT_TRUE(Journal().empty());
    r.SetEnabled(true);
    scene.Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Enable", "r.FirstFrame", "r.Frame", "r.LateFrame"}));
}

TEST_F(Lifecycle, DestructionHappensAtFrameEnd) {
    SceneObject& parent = scene.CreateObject("P");
    parent.AddComponent<Recorder>().label = "p";
    SceneObject& child = scene.CreateObject("C", &parent.GetTransform());
    child.AddComponent<Recorder>().label = "c";
    // These Refs do not keep their targets alive; they turn false once the objects are gone.
    Ref<SceneObject> parentRef(parent), childRef(child);
    scene.Step();
    Journal().clear();

    struct Killer : Component {
        Ref<SceneObject> victim;
        void OnFrame() override {
            // The test matters after the victim is gone, because using a Ref to a destroyed object
            // throws.
            if (victim) victim->Destroy();
        }
    };
    auto& killer = scene.CreateObject("K").AddComponent<Killer>();
    killer.victim = parentRef;
    scene.Step(); // killer's first frame destroys the parent
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    auto& j = Journal();
    // Both still ran their frame; then disable and destroy, children's destroy before the parent's.
    ASSERT_GE(j.size(), 6u);
    // Disable goes from parent to child, Destroy from child to parent. The size check above must
    // be an ASSERT, as stepping back four entries needs a journal at least that long.
    EXPECT_EQ(std::vector<std::string>(j.end() - 4, j.end()),
              (std::vector<std::string>{"p.Disable", "c.Disable", "c.Destroy", "p.Destroy"}));
    EXPECT_EQ(scene.Find("P"), nullptr);
}

TEST_F(Lifecycle, ObjectDestroyedThisFrameIsStillUsableUntilFrameEnd) {
    SceneObject& o = scene.CreateObject("O");
    Ref<SceneObject> ref(o);
    o.Destroy();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(o.IsDestroying());
    // Look-up by name already skips an object marked for destruction, although Refs to it still
    // hold.
    EXPECT_EQ(scene.Find("O"), nullptr);
    scene.Step();
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ExceptionInCallInIsLoggedAndFrameGoesOn) {
    struct Faulty : Component {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    scene.CreateObject("Bad").AddComponent<Faulty>();
    auto& r = scene.CreateObject("Good").AddComponent<Recorder>();
    r.label = "good";
    Journal().clear();
    scene.Step();
    // The throw in one object's OnFrame must not cut the frame short for the other object.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "good.Frame"), Journal().end());
    // The logged text names the call-in, the object and the exception's message.
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "OnFrame on \"Bad\": boom")) << scene.Dump(LogLevel::Error);
}
