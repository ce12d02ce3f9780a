// A scene for the weapon tests: a bullet pool, a weapon wheel menu to register weapon buttons on, and
// weapons built in code on children of a player object, each with its muzzle and muzzle flash.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Brackwater/Manager/ObjectPooler.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Services/Haptics.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/RectTransform.h"
#include "Harness/TestScene.h"
#include "Tarnfield/Bullet.h"
#include "Tarnfield/Damageable/DamageableBase.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/WeaponData.h"

namespace Testing {

// A weapon class with the members that content sets and the wheel triggers opened up for the tests.
template <class W> class Exposed : public W {
public:
    using W::Initialize;
    using FirearmWeaponBase = Tarnfield::FirearmWeaponBase;
    using FirearmWeaponBase::ammo;
    using FirearmWeaponBase::bulletKey;
    using FirearmWeaponBase::fireFx;
    using FirearmWeaponBase::firer;
    using FirearmWeaponBase::muzzle;
};

// A plain damageable object that counts the damage it takes.
class Dummy : public Tarnfield::Damageable::DamageableBase {
public:
    using DamageableBase::initialHealth;
    std::vector<int32_t> hits;
    void TakeDamage(int32_t damage) override {
        hits.push_back(damage);
        DamageableBase::TakeDamage(damage);
    }
};

inline std::shared_ptr<const Engine::Template> BulletTemplate(int32_t damage = 1) {
    auto t = std::make_shared<Engine::Template>("Bullet");
    t->root.name = "Bullet";
    t->root.Add<Engine::Rigidbody>(
        [](Engine::Rigidbody& body, Engine::CopyContext&) { body.useGravity = false; });
    t->root.Add<Engine::SphereCollider>([](Engine::SphereCollider& c, Engine::CopyContext&) {
        c.radius = 0.1f;
        c.isTrigger = true;
    });
    t->root.Add<Tarnfield::Bullet>(
        [damage](Tarnfield::Bullet& b, Engine::CopyContext&) { b.damage = damage; });
    return t;
}

class WeaponFixture {
public:
    static constexpr int TargetLayer = 4;

    Testing::TestScene scene;
    Engine::RadialMenu* menu = nullptr;
    Engine::SceneObject* player = nullptr;

    // A pooler with `size` bullets under "bullet"; no pool at all when `size` is negative.
    void Build(int size = 6, int32_t damage = 1) {
        Engine::Template pooler("Pooler");
        pooler.root.name = "Pooler";
        std::vector<Brackwater::Manager::ObjectPooler::Pool> pools;
        if (size >= 0) pools.push_back({"bullet", BulletTemplate(damage), size});
        pooler.root.Add<Brackwater::Manager::ObjectPooler>(
            [pools](Brackwater::Manager::ObjectPooler& p, Engine::CopyContext&) { p.pools = pools; });
        scene.Instantiate(pooler);

        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::SceneObject& wheel = scene.CreateObject("WeaponMenu", &canvas.GetTransform());
        wheel.AddComponent<Engine::RectTransform>();
        menu = &wheel.AddComponent<Engine::RadialMenu>();
        player = &scene.CreateObject("Player");
    }

    static Engine::AssetRef<Tarnfield::WeaponData> Data(const std::string& key, float fireRate = 10,
                                                        bool isDefault = true) {
        auto data = std::make_shared<Tarnfield::WeaponData>();
        data->buttonInfo.key = key;
        data->buttonInfo.name = key;
        data->fireRate = fireRate;
        data->range = 20;
        data->isDefault = isDefault;
        data->targetLayer = Engine::LayerMask(1u << TargetLayer);
        return Engine::AssetRef<Tarnfield::WeaponData>(std::shared_ptr<const Tarnfield::WeaponData>(data));
    }

    // A firearm on a child of the player, its muzzle 1 unit up and 0.5 ahead, with a stopped flash.
    template <class W>
    Exposed<W>& Firearm(Engine::AssetRef<Tarnfield::WeaponData> data, int32_t startAmmo = 10,
                        std::string bulletKey = "bullet") {
        Engine::Template weapon("Weapon");
        weapon.root.name = data->WeaponKey();
        weapon.root.AddChild("Muzzle").position = Engine::Vector3(0, 1, 0.5f);
        weapon.root.AddChild("Flash").Add<Engine::ParticleSystem>(
            [](Engine::ParticleSystem& fx, Engine::CopyContext&) { fx.playOnAwake = false; });
        weapon.root.Add<Exposed<W>>([=](Exposed<W>& w, Engine::CopyContext& c) {
            w.data = data;
            w.ammo = startAmmo;
            w.bulletKey = bulletKey;
            w.muzzle = c.Find<Engine::Transform>("Muzzle");
            w.fireFx = c.Find<Engine::ParticleSystem>("Flash");
        });
        Engine::SceneObject& copy = scene.Instantiate(weapon, &player->GetTransform());
        return *copy.GetComponent<Exposed<W>>();
    }

    // What the wheel does when it registers an owned weapon: shows its button, then announces it.
    void Register(Tarnfield::FirearmWeaponBase& weapon) {
        menu->AddButton(weapon.Data()->ButtonInfo(), menu->SlotCount(), nullptr, {});
        weapon.OnWeaponAdded(weapon.Data());
    }

    std::string ButtonText(const std::string& key) const {
        for (int i = 0; i < menu->SlotCount(); ++i)
            if (menu->ButtonKey(i) == key) return menu->ButtonText(i);
        return "<no button>";
    }

    int Shots() const {
        const auto& played = Engine::Haptics::Played();
        return static_cast<int>(std::count(played.begin(), played.end(), Engine::HapticKind::LightImpact));
    }

    std::vector<Tarnfield::Bullet*> Flying() {
        std::vector<Tarnfield::Bullet*> out;
        for (auto& copy : Brackwater::Manager::ObjectPooler::Instance()->Copies("bullet"))
            if (copy->GetSceneObject().ActiveSelf())
                out.push_back(static_cast<Tarnfield::Bullet*>(copy.Get()));
        return out;
    }
};

} // namespace Testing
