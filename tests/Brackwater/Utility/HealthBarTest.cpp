#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "Brackwater/RegisterTypes.h"
#include "Brackwater/Utility/HealthBar.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::HealthBar;
using Brackwater::Utility::IBrackwaterActivate;

namespace {

class HealthBarTest : public ::testing::Test {
protected:
    // A bar with its filled image and its label on children, as an enemy carries it.
    HealthBar& MakeBar(bool withFill = true, bool withText = true) {
        Engine::SceneObject& owner = scene.CreateObject("Enemy");
        Engine::SceneObject& object = scene.CreateObject("HealthBar", &owner.GetTransform());
        HealthBar& bar = object.AddComponent<HealthBar>();
        if (withFill) {
            image = &scene.CreateObject("Fill", &object.GetTransform()).AddComponent<Engine::Image>();
            image->type = Engine::ImageType::Filled;
            bar.fill = Engine::Ref<Engine::Image>(image);
        }
        if (withText) {
            label = &scene.CreateObject("Text", &object.GetTransform()).AddComponent<Engine::Text>();
            label->text = "untouched";
            bar.text = Engine::Ref<Engine::Text>(label);
        }
        return bar;
    }

    Testing::TestScene scene;
    Engine::Image* image = nullptr;
    Engine::Text* label = nullptr;
};

} // namespace

TEST_F(HealthBarTest, SetShowsTheRatioAndTheHealth) {
    constexpr int32_t Smallest = std::numeric_limits<int32_t>::min();
    constexpr int32_t Largest = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t current, max;
        float amount;
        const char* text;
    };
    const Case cases[] = {
        {5, 10, 0.5f, "5"},
        {3, 10, 0.3f, "3"}, // divided as floats, not as integers
        {10, 10, 1.0f, "10"},
        {0, 10, 0.0f, "0"},
        {-3, 10, 0.0f, "-3"}, // damage is not clamped
        {15, 10, 1.0f, "15"}, // nor is healing
        {Smallest, 10, 0.0f, "-2147483648"},
        {Largest, Largest, 1.0f, "2147483647"},
        {5, 0, 1.0f, "5"}, // no maximum: full while health is left
        {0, 0, 0.0f, "0"}, // and empty without
        {-1, 0, 0.0f, "-1"},
        {5, -10, 1.0f, "5"},
    };
    HealthBar& bar = MakeBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.max));
        bar.Set(c.current, c.max);
        EXPECT_FLOAT_EQ(image->FillAmount(), c.amount);
        EXPECT_EQ(label->text, c.text);
    }
}

// The owner's health write goes on whatever its bar lacks.
TEST_F(HealthBarTest, AMissingPartIsSkipped) {
    HealthBar& textOnly = MakeBar(false, true);
    EXPECT_NO_THROW(textOnly.Set(4, 10));
    EXPECT_EQ(label->text, "4");

    HealthBar& fillOnly = MakeBar(true, false);
    EXPECT_NO_THROW(fillOnly.Set(4, 10));
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.4f);

    HealthBar& both = MakeBar();
    image->GetSceneObject().Destroy();
    scene.Step();
    EXPECT_NO_THROW(both.Set(7, 10));
    EXPECT_EQ(label->text, "7");
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(Engine::LogLevel::Error);
}

TEST_F(HealthBarTest, ActivateAndDeactivateShowAndHideTheBar) {
    HealthBar& bar = MakeBar();
    IBrackwaterActivate& activate = bar;
    EXPECT_TRUE(activate.IsActive()) << "authored on, shown before anyone activates it";

    activate.Deactivate();
    EXPECT_FALSE(activate.IsActive());
    EXPECT_FALSE(bar.GetSceneObject().ActiveSelf());
    EXPECT_FALSE(image->IsActiveAndEnabled());
    activate.Deactivate();
    EXPECT_FALSE(activate.IsActive());

    bar.Set(2, 10); // a hidden bar still follows its owner's health
    activate.Activate();
    EXPECT_TRUE(activate.IsActive());
    EXPECT_TRUE(bar.GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.2f);
    EXPECT_EQ(label->text, "2");
}

TEST_F(HealthBarTest, ABarAuthoredOffIsNotActiveUntilActivated) {
    Engine::SceneObject& object = scene.CreateObject("HealthBar");
    object.SetActive(false);
    HealthBar& bar = object.AddComponent<HealthBar>();
    EXPECT_FALSE(bar.IsActive());
    bar.Activate();
    EXPECT_TRUE(bar.IsActive());
    EXPECT_TRUE(object.ActiveInHierarchy());
}

// The two authored fields name the bar's image and label by their path in the file.
TEST(HealthBarContent, FieldsResolveToTheImageAndTheLabel) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Testing::TempFolder content;
    std::ofstream(content.Path() / "scene.json") << R"({"objects": [{"name": "Bar", "components": [
        {"type": "Brackwater.Utility.HealthBar", "fields": {"fill": "Bar/Fill", "text": "Bar/Text"}}],
        "children": [{"name": "Fill", "components": [{"type": "Engine.Image"}]},
                     {"name": "Text", "components": [{"type": "Engine.Text"}]}]}]})";
    Engine::ContentLoader loader(content.Path());
    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    auto bar = scene.FindFirst<HealthBar>();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->fill);
    ASSERT_TRUE(bar->text);
    EXPECT_EQ(bar->fill->GetSceneObject().Name(), "Fill");
    EXPECT_EQ(bar->text->GetSceneObject().Name(), "Text");
    bar->Set(1, 4);
    EXPECT_FLOAT_EQ(bar->fill->FillAmount(), 0.25f);
    EXPECT_EQ(bar->text->text, "1");
}
