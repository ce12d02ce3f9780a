// Engine components and assets authored in content: each loaded value arrives where the runtime reads it
// (the animator's parameters, what the renderers hand the backend, the radial menu's buttons, the body's
// constraints), and a component authored off is created but never enabled.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentTestTypes.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/RectTransform.h"
#include "Harness/TestScene.h"

using namespace Engine;
using namespace ContentTest;

namespace {

// What one frame handed the backend.
class RecordingBackend : public RenderBackend {
public:
    void Render(const RenderFrame& frame) override {
        meshes.assign(frame.meshes.begin(), frame.meshes.end());
        lines.assign(frame.lines.begin(), frame.lines.end());
        particles.assign(frame.particles.begin(), frame.particles.end());
    }
    const char* Name() const override { return "recording"; }
    std::vector<MeshDraw> meshes;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
};

class Authoring : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        scene.GetSystem<RenderSystem>().SetBackend(backend);
    }
    SceneObject& Hero() { return scene.Instantiate(*loader.LoadTemplate("authored/Hero")); }

    ContentLoader loader{DataFolder()};
    Testing::TestScene scene;
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

} // namespace

TEST_F(Authoring, AControllerAssetSuppliesTheParametersTheCharacterWrites) {
    SceneObject& hero = Hero();
    Animator& animator = *hero.GetComponent<Animator>();
    ASSERT_EQ(animator.Controller().get(), loader.LoadAsset("Hero").get());
    EXPECT_FLOAT_EQ(animator.speed, 2);
    // Defaults as authored, the default state current.
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator.GetInteger("Ammo"), 6);
    EXPECT_TRUE(animator.GetBool("Grounded"));
    EXPECT_TRUE(animator.IsInState("Idle"));

    animator.SetFloat("Speed", 3);
    animator.SetInteger("Ammo", 5);
    animator.SetBool("Grounded", false);
    scene.Step();
    EXPECT_TRUE(animator.IsInState("Run")) << "Idle -> Run on Speed > 1";
    animator.SetTrigger("Jump");
    scene.Step();
    EXPECT_TRUE(animator.IsInState("Jump")) << "from any state on the trigger";
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "the transition consumed it";
    animator.SetBool("Grounded", true);
    animator.SetFloat("Speed", 0);
    scene.Run(0.5f); // the clip is 0.5 s at speed 1, played at the animator's speed 2
    EXPECT_TRUE(animator.IsInState("Idle")) << "Jump -> Idle after its exit time, once grounded";
    EXPECT_EQ(scene.LogLines().size(), 0u) << scene.Dump(LogLevel::Warning);

    // What the controller does not declare is still the content fault it always was.
    animator.SetFloat("Sped", 1);
    EXPECT_TRUE(scene.Logged(LogLevel::Warning, "parameter 'Sped' does not exist"));
}

TEST_F(Authoring, AComponentAuthoredOffIsCreatedButNeverEnabled) {
    SceneObject& hero = Hero();
    Gimbal& gimbal = *hero.GetComponent<Gimbal>();
    EXPECT_TRUE(gimbal.Created());
    EXPECT_FALSE(gimbal.Enabled());
    EXPECT_EQ(gimbal.enables, 0);
    // Its fields are set all the same: the flags combined, the property through its setter.
    EXPECT_EQ(gimbal.locks, static_cast<Lock>(5));
    EXPECT_FLOAT_EQ(gimbal.Gain(), 1.5f);
    gimbal.SetEnabled(true);
    EXPECT_EQ(gimbal.enables, 1);

    // The same in a scene file, and "enabled": true is the default.
    ScratchContent content;
    content.Write("scene.json", R"({"objects": [{"name": "A", "components": [
        {"type": "ContentTest.Gimbal", "enabled": false}, {"type": "ContentTest.Gimbal", "enabled": true}]}]})");
    ContentLoader scratch(content.Path());
    scene.Load(*scratch.LoadScene());
    std::vector<Ref<Gimbal>> loaded = scene.Find("A")->GetComponents<Gimbal>();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->enables, 0);
    EXPECT_FALSE(loaded[0]->IsActiveAndEnabled());
    EXPECT_EQ(loaded[1]->enables, 1);
}

TEST_F(Authoring, FlagNamesCombineAsTextOrAsAList) {
    Rigidbody& body = *Hero().GetComponent<Rigidbody>();
    EXPECT_EQ(body.constraints,
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_FALSE(HasConstraint(body.constraints, RigidbodyConstraints::FreezeRotationY));

    ScratchContent content;
    content.Write("templates/T.json", R"({"name": "T", "components": [
        {"type": "Engine.Rigidbody", "fields": {"constraints": ["FreezePosition", "FreezeRotationY"]}},
        {"type": "ContentTest.Gimbal", "fields": {"locks": " Pitch|Yaw|Pitch "}}]})");
    ContentLoader scratch(content.Path());
    SceneObject& copy = scene.Instantiate(*scratch.LoadTemplate("T"));
    EXPECT_EQ(copy.GetComponent<Rigidbody>()->constraints,
              RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationY);
    EXPECT_EQ(copy.GetComponent<Gimbal>()->locks, static_cast<Lock>(3));
}
