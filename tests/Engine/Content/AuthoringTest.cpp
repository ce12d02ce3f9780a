// Engine components and assets authored in content: each loaded value arrives where the runtime reads it
// (the animator's parameters, what the renderers hand the backend, the radial menu's buttons, the body's
// constraints), and a component authored off is created but never enabled.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentTestTypes.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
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
    // Replaces the lists of the previous frame, so a test sees only the latest one. The entries
    // are copied but still point at renderers, materials and systems, so they are good only while
    // those objects live.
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

// Loads the authored test data into a scene whose render system draws to the recording backend.
// The types are registered in SetUp, before a test loads anything that names them.
class Authoring : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        scene.GetSystem<RenderSystem>().SetBackend(backend);
    }
    // Each call makes another copy, so a test that needs the same hero twice must keep the
    // reference.
    SceneObject& Hero() { return scene.Instantiate(*loader.LoadTemplate("authored/Hero")); }
    SceneObject& Props() { return scene.Instantiate(*loader.LoadTemplate("authored/Props")); }

    // Members are destroyed in reverse order, so the scene and the copies in it go before the
    // loader their assets came from.
    ContentLoader loader{DataFolder()};
    Testing::TestScene scene;
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
};

} // namespace

TEST_F(Authoring, AControllerAssetSuppliesTheParametersTheCharacterWrites) {
    SceneObject& hero = Hero();
    Animator& animator = *hero.GetComponent<Animator>();
    // The same pointer, not an equal copy: loading an asset by name gives the one the template
    // already refers to.
    ASSERT_EQ(animator.Controller().get(), loader.LoadAsset("Hero").get());
    EXPECT_FLOAT_EQ(animator.speed, 2);
    // Defaults as authored, the default state current.
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator.GetInteger("Ammo"), 6);
    EXPECT_TRUE(animator.GetBool("Grounded"));
    EXPECT_TRUE(animator.IsInState("Idle"));

    // Speed 3 passes the threshold of 1. Grounded is cleared now so that the later jump cannot end
    // before the test allows it.
    animator.SetFloat("Speed", 3);
    animator.SetInteger("Ammo", 5);
    animator.SetBool("Grounded", false);
    scene.Step();
    EXPECT_TRUE(animator.IsInState("Run")) << "Idle -> Run on Speed > 1";
    animator.SetTrigger("Jump");
    scene.Step();
    EXPECT_TRUE(animator.IsInState("Jump")) << "from any state on the trigger";
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "the transition consumed it";
    // Both conditions are set before time passes: grounded lets Jump end, and speed 0 keeps Idle
    // from going straight on to Run.
    animator.SetBool("Grounded", true);
    animator.SetFloat("Speed", 0);
    // At speed 2 the clip lasts 0.25 s, so half a second leaves room for the exit and the
    // transition.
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
    // The count goes from 0 to exactly 1, which shows that no earlier enable was held back or
    // repeated.
    gimbal.SetEnabled(true);
    EXPECT_EQ(gimbal.enables, 1);

    // The same in a scene file, and "enabled": true is the default.
    ScratchContent content;
    content.Write("scene.json", R"({"objects": [{"name": "A", "components": [
        {"type": "ContentTest.Gimbal", "enabled": false}, {"type": "ContentTest.Gimbal", "enabled": true}]}]})");
    ContentLoader scratch(content.Path());
    scene.Load(*scratch.LoadScene());
    // Both components have the same type, so they are told apart by their listed order: the first
    // is authored off, the second on.
    std::vector<Ref<Gimbal>> loaded = scene.Find("A")->GetComponents<Gimbal>();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->enables, 0);
    EXPECT_FALSE(loaded[0]->IsActiveAndEnabled());
    EXPECT_EQ(loaded[1]->enables, 1);
}

TEST_F(Authoring, ARendererAuthoredOffDrawsNothingUntilSwitchedOn) {
    Props();
    scene.Step();
    MeshRenderer& shadow = *scene.Find("Props/Shadow")->GetComponent<MeshRenderer>();
    EXPECT_FALSE(shadow.Enabled());
    // Looks for the renderer by address in the latest recorded frame, so its answer changes only
    // after another step.
    auto drawn = [&](const Renderer& r) {
        return std::any_of(backend->meshes.begin(), backend->meshes.end(),
                           [&](const MeshDraw& d) { return d.renderer == &r; });
    };
    EXPECT_FALSE(drawn(shadow));
    shadow.SetEnabled(true);
    // Enabling alone draws nothing. A new frame has to be rendered before the backend's list can
    // contain the shadow.
    scene.Step();
    EXPECT_TRUE(drawn(shadow));
}

TEST_F(Authoring, FlagNamesCombineAsTextOrAsAList) {
    Rigidbody& body = *Hero().GetComponent<Rigidbody>();
    EXPECT_EQ(body.constraints,
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    // The flag between the two authored ones is checked as well, so a value that froze every
    // rotation would not pass.
    EXPECT_FALSE(HasConstraint(body.constraints, RigidbodyConstraints::FreezeRotationY));

    ScratchContent content;
    // One field is a list of names, the other a text split at the bars. Spaces around the text are
    // ignored, and since the bits are joined with or, naming Pitch twice changes nothing: the
    // result is 3.
    content.Write("templates/T.json", R"({"name": "T", "components": [
        {"type": "Engine.Rigidbody", "fields": {"constraints": ["FreezePosition", "FreezeRotationY"]}},
        {"type": "ContentTest.Gimbal", "fields": {"locks": " Pitch|Yaw|Pitch "}}]})");
    ContentLoader scratch(content.Path());
    SceneObject& copy = scene.Instantiate(*scratch.LoadTemplate("T"));
    EXPECT_EQ(copy.GetComponent<Rigidbody>()->constraints,
              RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationY);
    EXPECT_EQ(copy.GetComponent<Gimbal>()->locks, static_cast<Lock>(3));
}

TEST_F(Authoring, MeshesMaterialsLinesAndParticlesReachTheBackendAsAuthored) {
    SceneObject& props = Props();
    scene.Step();
    auto crate = loader.LoadAsset<Material>("Crate");
    EXPECT_EQ(crate->color, Color(192 / 255.0f, 128 / 255.0f, 64 / 255.0f, 1));
    EXPECT_EQ(crate->mainTexture, "crate");
    EXPECT_EQ(crate->mainTextureScale, Vector2(2, 2));
    EXPECT_EQ(crate->shader, "Unlit");

    ASSERT_EQ(backend->meshes.size(), 1u) << "the shadow is authored off";
    // Refers into the recorded list, which the next frame overwrites, so everything about the mesh
    // is read before the scene runs again.
    const MeshDraw& body = backend->meshes[0];
    EXPECT_EQ(body.mesh, loader.LoadAsset("CubeMesh").get());
    EXPECT_EQ(body.material, crate.Get());
    // A cube has 6 faces with 4 corners each, not shared between faces so that every face can have
    // its own normals: 24 vertices, and 2 triangles per face make 12.
    EXPECT_EQ(body.mesh->VertexCount(), 24);
    EXPECT_EQ(body.mesh->TriangleCount(), 12);
    // Extents are half the size, so 0.5 on each axis is a cube of side 1.
    EXPECT_EQ(body.mesh->GetBounds().extents, Vector3(0.5f));

    ASSERT_EQ(backend->lines.size(), 1u);
    const LineRenderer& trail = *backend->lines[0].line;
    EXPECT_EQ(backend->lines[0].material, crate.Get());
    EXPECT_FLOAT_EQ(trail.width, 0.25f);
    EXPECT_TRUE(trail.loop);
    EXPECT_FALSE(trail.useWorldSpace);
    EXPECT_EQ(trail.Positions(), (std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}));

    // The first burst at once; the second a quarter second in; then the system ends and destroys its
    // object, as authored.
    ASSERT_EQ(backend->particles.size(), 1u);
    EXPECT_EQ(backend->particles[0].material, crate.Get());
    // This is the component itself, not the recorded entry, so it stays readable over later
    // frames, but only until the system destroys its object below.
    const ParticleSystem& sparks = *backend->particles[0].system;
    EXPECT_EQ(sparks.ParticleCount(), 4);
    scene.Run(0.25f);
    // Only living particles are counted, so the number falls from 4 to 2 even though the second
    // burst has been added.
    EXPECT_EQ(sparks.ParticleCount(), 2);
    EXPECT_TRUE(scene.RunUntil([&] { return !scene.Find("Props/Sparks"); }, 2.0f));
    // Only the object of the particle system goes; its sibling under the same root is still there.
    EXPECT_TRUE(props.GetTransform().Find("Trail"));
}

TEST_F(Authoring, AListedMeshIsCheckedAndGetsItsNormals) {
    auto ramp = loader.LoadAsset<Mesh>("Ramp");
    ASSERT_EQ(ramp->TriangleCount(), 1);
    ASSERT_TRUE(ramp->HasNormals());
    // Clockwise from above-behind: the face looks up and back.
    EXPECT_LT(Math::Distance(ramp->Normals()[0], Math::Normalized(Vector3(0, 1, -1))), 1e-5f);
    EXPECT_EQ(ramp->GetBounds().Max(), Vector3(1, 1, 1));
}

TEST_F(Authoring, AFilledImageShowsItsAuthoredFillAmount) {
    Image& bar = *Props().GetTransform().Find("HealthBar")->GetSceneObject().GetComponent<Image>();
    EXPECT_EQ(bar.type, ImageType::Filled);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.25f);
    // A quarter of the 200 wide rectangle is 50.
    EXPECT_FLOAT_EQ(bar.VisiblePart(Rect{{0, 0}, {200, 20}}).size.x, 50);
}

TEST_F(Authoring, AWheelEntryInASettingsAssetBecomesItsButton) {
    auto pistol = loader.LoadAsset<WheelWeapon>("PistolData");
    EXPECT_EQ(pistol->wheel.id, 2);
    EXPECT_EQ(pistol->wheel.icon, "pistol.png");
    ASSERT_EQ(pistol->modes.size(), 2u);
    EXPECT_EQ(pistol->modes[1].name, "Burst");
    // The second mode does not give this field, so the default has to come from the record type
    // itself.
    EXPECT_TRUE(pistol->modes[1].selectable) << "absent: the record's default";

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& object = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
    object.AddComponent<RectTransform>();
    RadialMenu& menu = object.AddComponent<RadialMenu>();
    menu.AddButton(pistol->wheel, 0, nullptr, {});
    menu.AddButton(pistol->modes[1], 1, nullptr, {});
    EXPECT_EQ(menu.ButtonKey(0), "pistol");
    EXPECT_EQ(menu.ButtonText(0), "Pistol 12");
    // The wheel entry starts out unselectable while the mode beside it can be selected, so the two
    // buttons show that each takes the state of its own record.
    EXPECT_FALSE(menu.ButtonSelectable(0));
    EXPECT_EQ(menu.ButtonText(1), "Burst") << "no text: the name";
    EXPECT_TRUE(menu.ButtonSelectable(1));
    // Registration links the shared asset's record to its button.
    pistol->wheel.MakeSelectable();
    EXPECT_TRUE(menu.ButtonSelectable(0));
}

// An authored rectangle sits on its anchors, offset by its authored position: a button at 68% of the
// height stays there, not at the canvas centre.
TEST_F(Authoring, AnAuthoredRectangleSitsOnItsAnchorsOffsetByItsPosition) {
    // The size is set before the menu is created and laid out, since the expected centres are
    // worked out from 1080 by 1920.
    Screen::SetSize(1080, 1920);
    SceneObject& menu = scene.Instantiate(*loader.LoadTemplate("authored/Menu"));
    scene.Step();
    struct Case {
        const char* name;
        Vector2 centre; // screen pixels
    };
    // Play is centred across, at 540, and at 0.68 * 1920 = 1305.6 in height, well away from the
    // canvas centre at 960. Corner is anchored at (1080, 1920) and pulled in by 60 and 40, to
    // (1020, 1880).
    for (const Case& c : {Case{"Play", {540, 0.68f * 1920}}, Case{"Corner", {1080 - 60, 1920 - 40}}}) {
        const Vector3 at = menu.GetTransform().Find(c.name)->GetComponent<RectTransform>()->WorldCenter();
        EXPECT_NEAR(at.x, c.centre.x, 0.01f) << c.name;
        EXPECT_NEAR(at.y, c.centre.y, 0.01f) << c.name;
    }
}
