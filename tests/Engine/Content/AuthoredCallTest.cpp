// Calls authored in content: a button's click runs the operations its file names, on the objects of the copy
// that holds it, in order, with their arguments; a target that is gone is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Harness/TestScene.h"

using namespace Engine;
using namespace ContentTest;

namespace {

using Journal = std::vector<std::string>;

class AuthoredCallTest : public ::testing::Test {
protected:
    AuthoredCallTest() {
        RegisterTestTypes();
        Switchboard::Journal().clear();
    }

    // The Button on the object at `path`, clicked once; a code subscriber notes where the event comes.
    void Click(const std::string& path) {
        SceneObject* object = scene.Find(path);
        ASSERT_NE(object, nullptr) << path;
        Ref<Button> button = object->GetComponent<Button>();
        ASSERT_TRUE(button) << path;
        button->OnClick.Subscribe(button.Get(), [] { Switchboard::Journal().push_back("OnClick"); });
        Switchboard::Journal().clear();
        button->OnPointerClick(PointerEventData{});
    }

    ScratchContent content;
    Testing::TestScene scene;
};

// A canvas with a settings panel, a fail screen and a play button whose click does six things.
const char* const ClickScene = R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Settings", "components": [{"type": "ContentTest.Switchboard"}]},
    {"name": "FailScreen", "components": [{"type": "ContentTest.LoudSwitchboard"}]},
    {"name": "Play", "components": [{"type": "Engine.Button", "fields": {"onClick": [
        {"target": "Canvas/FailScreen", "component": "ContentTest.LoudSwitchboard", "operation": "Restart"},
        {"target": "Canvas/Settings", "operation": "SetActive", "argument": false},
        {"target": "Canvas/FailScreen", "component": "ContentTest.Switchboard", "operation": "SetCount",
         "argument": -3},
        {"target": "Canvas/FailScreen", "component": "ContentTest.LoudSwitchboard", "operation": "Shout"},
        {"target": "Canvas/Settings", "component": "ContentTest.Switchboard", "operation": "SetGain",
         "argument": 0.5},
        {"target": "Canvas/FailScreen", "component": "ContentTest.Switchboard", "operation": "SetLabel",
         "argument": "try again"},
        {"target": "Canvas/Settings", "operation": "SetActive", "argument": true},
        {"target": "Canvas/Settings", "component": "ContentTest.Switchboard", "operation": "SetArmed",
         "argument": true}
    ]}}]}
]}]})";

TEST_F(AuthoredCallTest, ClickRunsTheAuthoredCallsInOrderWithTheirArguments) {
    content.Write("scene.json", ClickScene);
    ContentLoader loader(content.Path());
    scene.Load(*loader.LoadScene());

    Click("Canvas/Play");

    // Inherited operations reach the subclass, through its own type or its base's; switching the panel off
    // and on runs its call-ins between the calls around it; the code subscribers come after the content.
    EXPECT_EQ(Switchboard::Journal(),
              (Journal{"FailScreen:Restart", "Settings:OnDisable", "FailScreen:SetCount -3",
                       "FailScreen:Shout", "Settings:SetGain 0.500000", "FailScreen:SetLabel try again",
                       "Settings:OnEnable", "Settings:SetArmed true", "OnClick"}));
    EXPECT_TRUE(scene.Find("Canvas/Settings")->ActiveSelf());
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);
}

// Paths in a template start at its root; each copy's button calls the objects of its own copy.
TEST_F(AuthoredCallTest, EachCopyCallsItsOwnObjects) {
    content.Write("templates/Dialog.json", R"({"name": "Dialog", "components": [
        {"type": "ContentTest.Switchboard"},
        {"type": "Engine.Button", "fields": {"onClick": [
            {"target": ".", "component": "ContentTest.Switchboard", "operation": "Restart"},
            {"target": "Panel", "operation": "SetActive", "argument": false}]}}],
        "children": [{"name": "Panel"}]})");
    ContentLoader loader(content.Path());
    std::shared_ptr<const Template> dialog = loader.LoadTemplate("Dialog");
    SceneObject& first = scene.Instantiate(*dialog);
    first.SetName("First");
    SceneObject& second = scene.Instantiate(*dialog);
    second.SetName("Second");

    Click("Second");

    EXPECT_EQ(Switchboard::Journal(), (Journal{"Second:Restart", "OnClick"}));
    EXPECT_TRUE(scene.Find("First/Panel")->ActiveSelf());
    EXPECT_FALSE(scene.Find("Second/Panel")->ActiveSelf());
}

// A call whose target was destroyed does nothing, whether the target is still waiting for the end of the
// frame or already freed; the calls around it still run. So does one whose operation throws, after it is
// logged with the target.
TEST_F(AuthoredCallTest, GoneOrFaultyTargetsAreSkipped) {
    content.Write("scene.json", R"({"objects": [
        {"name": "Kept", "components": [{"type": "ContentTest.Switchboard"}]},
        {"name": "Freed", "components": [{"type": "ContentTest.Switchboard"}]},
        {"name": "Pending", "components": [{"type": "ContentTest.Switchboard"}]},
        {"name": "Stripped", "components": [{"type": "ContentTest.Switchboard"}]},
        {"name": "Button", "components": [{"type": "Engine.Button", "fields": {"onClick": [
            {"target": "Freed", "component": "ContentTest.Switchboard", "operation": "Restart"},
            {"target": "Freed", "operation": "SetActive", "argument": false},
            {"target": "Kept", "component": "ContentTest.Switchboard", "operation": "Fail"},
            {"target": "Pending", "component": "ContentTest.Switchboard", "operation": "Restart"},
            {"target": "Stripped", "component": "ContentTest.Switchboard", "operation": "Restart"},
            {"target": "Kept", "component": "ContentTest.Switchboard", "operation": "Restart"}]}}]}]})");
    ContentLoader loader(content.Path());
    scene.Load(*loader.LoadScene());
    scene.Destroy(*scene.Find("Freed"));
    scene.Destroy(*scene.Find("Stripped")->GetComponent<Switchboard>());
    scene.Step();
    scene.Destroy(*scene.Find("Pending"));
    scene.ClearLog();

    Click("Button");

    EXPECT_EQ(Switchboard::Journal(), (Journal{"Kept:Restart", "OnClick"}));
    EXPECT_EQ(scene.CountLogged(LogLevel::Error,
                                "ContentTest.Switchboard.Fail on \"Kept\": the switchboard failed"),
              1)
        << scene.Dump(LogLevel::Error);
    EXPECT_EQ(scene.LogLines().size(), 1u);
}

} // namespace
