/*
 * Loads templates, assets and scenes through ContentLoader, builds them in a TestScene and
 * compares the live objects with what was authored. The fixture's tests read the shared data
 * folder, while the scratch tests write their own files and so can change them between loads. Many
 * checks compare pointers rather than values, because they ask whether two places share one object
 * or whether a reference stayed inside its own copy. Types are registered before the first load of
 * each test, so a test can run alone.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Math/Math.h"
#include "Engine/Physics/Physics.h"
#include "Harness/TestScene.h"

using namespace Engine;
using namespace ContentTest;

namespace {

// The loader is a member, so it is constructed before SetUp registers the types. That works only
// while ContentLoader looks types up during a load rather than in its constructor.
class ContentLoading : public testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(); }
    ContentLoader loader{DataFolder()};
};

// The path starts below `root` and leaves out its name, as in "Base/Barrel". A wrong path throws
// with its text, so the test fails with a reason instead of dereferencing null.
SceneObject& Child(SceneObject& root, std::string_view path) {
    Transform* found = root.GetTransform().Find(path);
    if (!found) throw std::runtime_error("no child " + std::string(path));
    return found->GetSceneObject();
}

} // namespace

TEST_F(ContentLoading, InnerReferencesOfACopyPointIntoThatCopy) {
    std::shared_ptr<const Template> turret = loader.LoadTemplate("Turret");
    Testing::TestScene scene;
    SceneObject& first = scene.Instantiate(*turret);
    SceneObject& second = scene.Instantiate(*turret, Vector3(5, 0, 0));
    // Both copies exist before either is checked, so a reference resolved against the shared
    // template, or against the copy made last, fails for at least one of them.
    for (SceneObject* copy : {&first, &second}) {
        Ref<Turret> t = copy->GetComponent<Turret>();
        ASSERT_TRUE(t);
        SceneObject& barrel = Child(*copy, "Base/Barrel");
        EXPECT_EQ(t->barrel.Get(), &barrel.GetTransform());
        EXPECT_EQ(t->head.Get(), copy);
        EXPECT_EQ(t->partner.Get(), Child(*copy, "Base").GetComponent<Weapon>().Get());
        ASSERT_EQ(t->waypoints.size(), 2u);
        EXPECT_EQ(t->waypoints[0].Get(), &Child(*copy, "Base").GetTransform());
        EXPECT_EQ(t->waypoints[1].Get(), &barrel.GetTransform());
        ASSERT_EQ(t->pools.size(), 2u);
        EXPECT_EQ(t->pools[0].anchor.Get(), &barrel.GetTransform());
        EXPECT_FALSE(t->pools[1].anchor);
    }
    EXPECT_NE(first.GetComponent<Turret>()->barrel.Get(), second.GetComponent<Turret>()->barrel.Get());
}

TEST_F(ContentLoading, FieldValuesOfEveryKindAndDefaultsForAbsentOnes) {
    std::shared_ptr<const Template> turret = loader.LoadTemplate("Turret");
    EXPECT_EQ(turret->root.tag, "Enemy");
    EXPECT_EQ(turret->root.layer, Layers::NameToLayer("Enemy"));
    const TemplateNode* barrelNode = turret->root.FindNode("Base/Barrel");
    ASSERT_NE(barrelNode, nullptr);
    EXPECT_EQ(barrelNode->scale, Vector3(1, 1, 2));
    // Rotations are compared by the angle between them, since conversion from Euler angles rounds
    // and a quaternion and its negation are the same rotation.
    EXPECT_LT(Math::Angle(barrelNode->rotation, Math::Euler(-10, 0, 0)), 0.01f);

    Testing::TestScene scene;
    Turret& t = *scene.Instantiate(*turret).GetComponent<Turret>();
    EXPECT_FLOAT_EQ(t.fireRate, 4.0f); // registered by the base class
    EXPECT_EQ(t.kind, Kind::Rifle);
    EXPECT_EQ(t.modes, (std::vector<Kind>{Kind::Shotgun, Kind::Pistol}));
    EXPECT_FALSE(t.armed);
    EXPECT_EQ(t.v2, Vector2(1, 2));
    EXPECT_EQ(t.offset, Vector3(0, 1.5f, -2));
    EXPECT_EQ(t.v4, Vector4(1, 2, 3, 4));
    EXPECT_LT(Math::Angle(t.aim, Math::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(t.tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(t.mask, LayerMask::GetMask({"Player", "Ground"}));
    EXPECT_EQ(t.steps, (std::vector<float>{-1, 0, 0.5f}));
    EXPECT_EQ(t.pools[0].tag, "shells");
    EXPECT_EQ(t.pools[0].size, 4);
    // Compares addresses: the reference in the field and a direct load have to yield the same
    // cached template, not two equal ones.
    EXPECT_EQ(t.pools[0].poolObject.Get(), loader.LoadTemplate("Bullet").get());
    // Absent: the class's own defaults.
    EXPECT_EQ(t.ammo, 30);
    EXPECT_EQ(t.label, "turret");
    EXPECT_EQ(t.pools[1].size, 0);
    EXPECT_FALSE(t.pools[1].poolObject);

    AssetRef<Settings> settings = loader.LoadAsset<Settings>("Settings");
    EXPECT_EQ(settings->Name(), "Settings");
    EXPECT_FLOAT_EQ(settings->speed, 2.5f);
    EXPECT_EQ(settings->title, "untitled");
    EXPECT_EQ(settings->muzzle.flash, Color(1, 128 / 255.0f, 0, 1));
    EXPECT_FLOAT_EQ(settings->muzzle.scale, 2);
    EXPECT_EQ(settings->bullet.Get(), loader.LoadTemplate("Bullet").get());
}

TEST_F(ContentLoading, EachFileIsReadOnceAndSharedByName) {
    std::shared_ptr<const Template> turret = loader.LoadTemplate("Turret");
    EXPECT_EQ(loader.LoadTemplate("Turret"), turret);
    // Equality of the returned pointers is identity, so a second parse with equal contents would
    // fail here.
    EXPECT_EQ(loader.LoadScene("scene.json"), loader.LoadScene("scene.json"));
    AssetRef<Settings> settings = loader.LoadAsset<Settings>("Settings");
    EXPECT_EQ(loader.LoadAsset("Settings"), settings.Shared());

    Testing::TestScene scene;
    SceneObject& a = scene.Instantiate(*turret);
    // Squad inlines turrets of its own, so the checks below show that an asset reached through an
    // inlined template is the one the direct load returned.
    SceneObject& b = scene.Instantiate(*loader.LoadTemplate("units/Squad"));
    EXPECT_EQ(a.GetComponent<Turret>()->settings.Get(), settings.Get());
    EXPECT_EQ(Child(b, "Left").GetComponent<Turret>()->settings.Get(), settings.Get());
    EXPECT_EQ(Child(b, "Right").GetComponent<Turret>()->bullet.Get(), loader.LoadTemplate("Bullet").get());

    EXPECT_EQ(loader.LoadTemplate<Bullet>("Bullet").Get(), loader.LoadTemplate("Bullet").get());
    // A template whose root carries a component derived from the asked-for type qualifies.
    EXPECT_TRUE(loader.LoadTemplate<Weapon>("Turret"));
}

TEST_F(ContentLoading, AnInlinedTemplateKeepsItsReferencesRelativeToItsOwnRoot) {
    std::shared_ptr<const Template> squad = loader.LoadTemplate("units/Squad");
    Testing::TestScene scene;
    SceneObject& copy = scene.Instantiate(*squad);
    SceneObject& left = Child(copy, "Left");
    SceneObject& right = Child(copy, "Right");
    EXPECT_EQ(left.GetTransform().LocalPosition(), Vector3(-2, 0, 0));
    EXPECT_FALSE(right.ActiveSelf());
    // One turret keeps the tag Enemy from its template's root and the other has Untagged, so a
    // copy's own keys win over the template's for that copy only.
    EXPECT_EQ(left.Tag(), "Enemy");
    EXPECT_EQ(right.Tag(), "Untagged");
    EXPECT_EQ(left.GetComponent<Turret>()->barrel.Get(), &Child(left, "Base/Barrel").GetTransform());
    EXPECT_EQ(right.GetComponent<Turret>()->barrel.Get(), &Child(right, "Base/Barrel").GetTransform());
    EXPECT_EQ(right.GetComponent<Turret>()->head.Get(), &right);

    Follower& leader = *Child(copy, "Leader").GetComponent<Follower>();
    EXPECT_EQ(leader.turret.Get(), left.GetComponent<Turret>().Get());
    EXPECT_EQ(leader.weapon.Get(), Child(right, "Base").GetComponent<Weapon>().Get());
    EXPECT_EQ(leader.target.Get(), &Child(left, "Base/Barrel").GetTransform());
    EXPECT_TRUE(leader.sawTurretOnCreate);
    // The inactive copy is not created.
    EXPECT_FALSE(right.GetComponent<Turret>()->Created());
}

TEST_F(ContentLoading, SceneReferencesCrossTopLevelObjects) {
    std::shared_ptr<const Template> sceneTemplate = loader.LoadScene();
    // The scene template's root is virtual: its children are the top-level objects, and paths in
    // the scene begin with one of their names, as in "Army/Left/Base".
    ASSERT_EQ(sceneTemplate->root.children.size(), 3u);
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    SceneObject* managers = scene.Find("Managers");
    SceneObject* gun = scene.Find("Gun");
    SceneObject* army = scene.Find("Army");
    // These pointers are dereferenced from here on, so a missing object has to end the test now.
    ASSERT_TRUE(managers && gun && army);
    EXPECT_EQ(gun->GetTransform().Position(), Vector3(0, 0, 10));
    Follower& follower = *managers->GetComponent<Follower>();
    EXPECT_EQ(follower.turret.Get(), gun->GetComponent<Turret>().Get());
    EXPECT_TRUE(follower.sawTurretOnCreate);
    EXPECT_EQ(follower.weapon.Get(), scene.Find("Army/Left/Base")->GetComponent<Weapon>().Get());
    EXPECT_EQ(follower.target.Get(), &scene.Find("Army/Right/Base/Barrel")->GetTransform());
    // Inside the inlined templates, references still start at each template's own root.
    EXPECT_EQ(gun->GetComponent<Turret>()->barrel.Get(), &scene.Find("Gun/Base/Barrel")->GetTransform());
    EXPECT_EQ(scene.Find("Army/Leader")->GetComponent<Follower>()->turret.Get(),
              scene.Find("Army/Left")->GetComponent<Turret>().Get());
    EXPECT_FALSE(scene.Logged(LogLevel::Error, ""));
}

// The scene file's project settings apply with each load of the scene, as every new scene starts from the
// defaults.
TEST(ContentLoadingScratch, SceneFilePhysicsSettingsApplyOnEachLoad) {
    RegisterTestTypes();
    ScratchContent content;
    content.Write("scene.json", R"({"objects": [{"name": "A"}], "physics": {"ignoreLayerCollisions":
        [["Projectile", "Projectile"], ["Ragdoll", "Ground"]]}})");
    ContentLoader loader(content.Path());
    std::shared_ptr<const Template> sceneTemplate = loader.LoadScene();
    const int projectile = Layers::NameToLayer("Projectile"), ragdoll = Layers::NameToLayer("Ragdoll"),
              ground = Layers::NameToLayer("Ground");
    // The second round tells settings applied with each load from settings applied only once when
    // the file was read: the new TestScene has cleared the flag, and the same sceneTemplate has to
    // set it again.
    for (int load = 0; load < 2; ++load) {
        Testing::TestScene scene;
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(projectile, projectile)) << "a new scene's defaults";
        scene.Load(*sceneTemplate);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(projectile, projectile));
        // The file lists Ragdoll before Ground and the question is asked the other way round, so a
        // pair has to count in both orders.
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ground, ragdoll));
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(projectile, ground));
        EXPECT_TRUE(scene.Find("A"));
    }
}

TEST(ContentLoadingScratch, AFailedLoadLeavesTheCacheAsItWas) {
    RegisterTestTypes();
    ScratchContent content;
    // Damage is 1 here and becomes 2 after the failed loads, so the value read at the end tells a
    // fresh read from a kept one.
    content.Write("templates/Good.json", R"({"name": "Good", "components": [{"type": "ContentTest.Bullet",
        "fields": {"damage": 1}}]})");
    content.Write("assets/Other.json", R"({"type": "ContentTest.OtherAsset", "fields": {"level": 1}})");
    // Good comes first among the children, so it has been read by the time the text in X's damage
    // fails the load.
    content.Write("templates/Bad.json", R"({"name": "Bad", "children": [{"template": "Good"},
        {"name": "X", "components": [{"type": "ContentTest.Bullet", "fields": {"damage": "lots"}}]}]})");
    // Other exists but is a ContentTest.OtherAsset, while Turret's settings takes a Settings, so
    // the scene fails on the type after reading the asset.
    content.Write("scene.json", R"({"objects": [{"template": "Good"},
        {"name": "A", "components": [{"type": "ContentTest.Turret", "fields": {"settings": "Other"}}]}]})");
    ContentLoader loader(content.Path());
    EXPECT_THROW(loader.LoadTemplate("Bad"), ContentError);
    // Good and Other were read on behalf of the failed loads; they must not have been kept.
    EXPECT_THROW(loader.LoadScene(), ContentError);
    content.Write("templates/Good.json", R"({"name": "Good", "components": [{"type": "ContentTest.Bullet",
        "fields": {"damage": 2}}]})");
    content.Write("assets/Other.json", R"({"type": "ContentTest.OtherAsset", "fields": {"level": 2}})");
    Testing::TestScene scene;
    EXPECT_FLOAT_EQ(scene.Instantiate(*loader.LoadTemplate("Good")).GetComponent<Bullet>()->damage, 2);
    EXPECT_EQ(loader.LoadAsset<OtherAsset>("Other")->level, 2);
    // Asked again, the refused file is read again and still refused.
    EXPECT_THROW(loader.LoadTemplate("Bad"), ContentError);
    // What succeeded stays shared.
    EXPECT_EQ(loader.LoadTemplate("Good"), loader.LoadTemplate("Good"));
}

TEST(ContentLoadingScratch, CodeBuiltAndLoadedTemplatesMix) {
    RegisterTestTypes();
    ScratchContent content;
    content.Write("templates/Shot.json", R"({"name": "Shot", "components": [{"type": "ContentTest.Bullet",
        "fields": {"damage": 7}}]})");
    ContentLoader loader(content.Path());
    TemplateRef<Bullet> shot = loader.LoadTemplate<Bullet>("Shot");
    // A template built in code with the setup lambdas of Template.h, holding a loaded template.
    Template gun("Gun");
    gun.root.name = "Gun";
    gun.root.AddChild("Muzzle");
    // The lambda runs when a copy is made and receives that copy's CopyContext, so Muzzle is
    // looked up in the copy rather than in the template. It captures shot by value, so the setup
    // keeps its own reference.
    gun.root.Add<Turret>([shot](Turret& t, CopyContext& copy) {
        t.bullet = shot;
        t.barrel = copy.Find<Transform>("Muzzle");
    });
    Testing::TestScene scene;
    SceneObject& copy = scene.Instantiate(gun);
    Turret& t = *copy.GetComponent<Turret>();
    EXPECT_EQ(t.barrel.Get(), &Child(copy, "Muzzle").GetTransform());
    EXPECT_FLOAT_EQ(scene.Instantiate(t.bullet)->damage, 7);
}

TEST(ContentLoadingScratch, ReferenceTypesIncludeEveryPublicBase) {
    RegisterTestTypes();
    ScratchContent content;
    content.Write("templates/Post.json", R"({"name": "Post", "children": [
        {"name": "Guard", "components": [{"type": "ContentTest.Sentinel", "fields": {"fireRate": 2}}]},
        {"name": "Empty"},
        {"name": "Eye", "components": [{"type": "ContentTest.Watcher", "fields": {
            "anyComponent": "Empty", "object": "Empty", "weapon": "Guard", "tint": "#00FF0080"}}]}]})");
    ContentLoader loader(content.Path());
    Testing::TestScene scene;
    SceneObject& post = scene.Instantiate(*loader.LoadTemplate("Post"));
    Watcher& eye = *Child(post, "Eye").GetComponent<Watcher>();
    // A Sentinel is a Weapon through the first of its two bases, and has its fields.
    EXPECT_EQ(eye.weapon.Get(), Child(post, "Guard").GetComponent<Sentinel>().Get());
    // Reads a field registered by Weapon through the Weapon reference, showing that the authored 2
    // reached the base part of the Sentinel rather than leaving the default of 1.
    EXPECT_FLOAT_EQ(eye.weapon->fireRate, 2);
    // Every object has its Transform, so a reference to any component finds at least that.
    EXPECT_EQ(eye.anyComponent.Get(), &Child(post, "Empty").GetTransform());
    EXPECT_EQ(eye.object.Get(), &Child(post, "Empty"));
    // The colour is four hexadecimal pairs, red, green, blue and alpha: 00, FF, 00, 80 give 0, 255
    // / 255, 0 and 128 / 255, about 0.502.
    EXPECT_EQ(eye.tint, Color(0, 1, 0, 128 / 255.0f));
}
