/*
 * Checks that weapon settings and scene objects written as JSON reach the built components
 * unchanged, and that out-of-range numbers are turned down with a content error. Each test first
 * writes its files into a temporary folder owned by the fixture, then points a loader at that
 * folder. The first test follows one asset from its file through the loader into the components of
 * an instantiated scene. The second expects both the asset path and the scene path to throw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Knife.h"
#include "Tarnfield/Pistol.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/WeaponData.h"

namespace {

class WeaponContent : public ::testing::Test {
protected:
    // The JSON names its types by string, such as "Tarnfield.Pistol", so the types are registered
    // before any test body loads. The assets folder is created here because an ofstream does not
    // create directories and would silently write nothing.
    WeaponContent() {
        Engine::RegisterEngineTypes();
        Brackwater::RegisterTypes();
        Tarnfield::RegisterTypes();
        std::filesystem::create_directories(content.Path() / "assets");
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(content.Path() / file) << text;
    }
    // `fields` is spliced in as raw JSON, so callers pass a whole object with its braces; `name`
    // without the extension is what the loader is asked for.
    void WriteData(const std::string& name, const std::string& fields) {
        Write("assets/" + name + ".json", R"({"type": "Tarnfield.WeaponData", "fields": )" + fields + "}");
    }
    Testing::TempFolder content;
};

} // namespace

// The settings asset with its wheel entry, and the weapons and the bullet with their authored fields.
TEST_F(WeaponContent, WeaponsAndTheirDataLoadFromContent) {
    WriteData("PistolData", R"({"range": 8, "fireRate": 4, "targetLayer": ["Enemy", "Target"],
        "animationParameter": "Pistol", "isDefault": true,
        "buttonInfo": {"key": "pistol", "id": 1, "name": "Pistol", "description": "Sidearm", "icon": "pistol.png"}})");
    Write("scene.json", R"({"objects": [{"name": "Player", "children": [
        {"name": "Pistol", "components": [{"type": "Tarnfield.Pistol", "fields": {"data": "PistolData",
            "ammo": 12, "boughtAmmoCount": 6, "bulletKey": "pistolBullet", "muzzle": "Player/Pistol/Muzzle",
            "fireFx": "Player/Pistol/Flash"}}],
         "children": [{"name": "Muzzle"}, {"name": "Flash", "components": [{"type": "Engine.ParticleSystem"}]}]},
        {"name": "Knife", "components": [{"type": "Tarnfield.Knife", "fields": {"data": "PistolData",
            "damageRange": 2, "damage": 4, "damagePoint": "Player/Knife"}}]},
        {"name": "Bullet", "components": [{"type": "Tarnfield.Bullet", "fields": {"damage": 3}}]}]}]})");
    Engine::ContentLoader loader(content.Path());
    auto data = loader.LoadAsset<Tarnfield::WeaponData>("PistolData");
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->Range(), 8);
    EXPECT_FLOAT_EQ(data->FireRate(), 4);
    // The two layer names become one mask with bits 3 and 4 set, 8 + 16 = 24.
    EXPECT_EQ(data->TargetLayer(), Engine::LayerMask((1u << 3) | (1u << 4)));
    EXPECT_EQ(data->AnimationParameter(), "Pistol");
    EXPECT_TRUE(data->IsUnlocked());
    EXPECT_EQ(data->ButtonInfo().key, "pistol");
    EXPECT_EQ(data->ButtonInfo().description, "Sidearm");

    auto sceneTemplate = loader.LoadScene();
    Testing::TestScene scene;
    scene.Load(*sceneTemplate);
    // The pistol is expected to be inactive by now, so this search passes true; the knife and the
    // bullet are found without it.
    auto pistol = scene.FindFirst<Tarnfield::Pistol>(true);
    ASSERT_TRUE(pistol);
    // Compares addresses, so a second copy with equal values would fail.
    EXPECT_EQ(pistol->Data().Get(), data.Get()) << "the one shared asset";
    EXPECT_EQ(pistol->Ammo(), 12);
    EXPECT_EQ(pistol->boughtAmmoCount, 6);
    EXPECT_FALSE(pistol->GetSceneObject().ActiveSelf()) << "switched off on creation";
    auto knife = scene.FindFirst<Tarnfield::Knife>();
    ASSERT_TRUE(knife && knife->damagePoint);
    EXPECT_FLOAT_EQ(knife->damageRange, 2);
    EXPECT_EQ(knife->damage, 4);
    auto bullet = scene.FindFirst<Tarnfield::Bullet>();
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->damage, 3);
    EXPECT_TRUE(bullet->GetComponent<Engine::Rigidbody>()) << "its rigid body comes with it";
}

TEST_F(WeaponContent, ValuesOutsideTheEditorLimitsAreRefused) {
    struct Case {
        const char* fields;
        const char* field;
    };
    // Each case sets a single field just outside its range: fireRate above and below, range below.
    const Case cases[] = {{R"({"fireRate": 25})", "fireRate"},
                          {R"({"fireRate": 0.1})", "fireRate"},
                          {R"({"range": 0.05})", "range"}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Bad" + std::to_string(n++);
        WriteData(name, c.fields);
        Engine::ContentLoader loader(content.Path());
        try {
            loader.LoadAsset(name);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.fields << " was loaded";
        } catch (const Engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
    Write("scene.json", R"({"objects": [{"name": "Gun", "components": [{"type": "Tarnfield.Rifle",
        "fields": {"ammo": -1}}]}]})");
    Engine::ContentLoader loader(content.Path());
    EXPECT_THROW(loader.LoadScene(), Engine::ContentError);
}
