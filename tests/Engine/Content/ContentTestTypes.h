// Components, assets and records the content tests read from files, and a scratch content folder.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Content/AssetRef.h"
#include "Engine/Content/ContentRegistry.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/Transform.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/UI/RadialButtonInfo.h"
#include "Harness/TempFolder.h"

namespace ContentTest {

enum class Kind { Pistol, Rifle, Shotgun };

class Bullet : public Engine::Component {
public:
    float damage = 1;
    static void RegisterFields(Engine::Fields<Bullet>& f) { f.Field("damage", &Bullet::damage); }
};

// No authored fields: a class without RegisterFields.
class Marker : public Engine::Component {};

struct PoolEntry {
    std::string tag;
    Engine::TemplateRef<Bullet> poolObject;
    int32_t size = 0;
    Engine::Ref<Engine::Transform> anchor;
    static void RegisterFields(Engine::Fields<PoolEntry>& f) {
        f.Field("tag", &PoolEntry::tag);
        f.Field("poolObject", &PoolEntry::poolObject);
        f.Field("size", &PoolEntry::size).Range(0, 100).CopiesOf("poolObject");
        f.Field("anchor", &PoolEntry::anchor);
    }
};

struct Muzzle {
    Engine::Color flash = Engine::Color::White();
    float scale = 1;
    static void RegisterFields(Engine::Fields<Muzzle>& f) {
        f.Field("flash", &Muzzle::flash);
        f.Field("scale", &Muzzle::scale);
    }
};

class Settings : public Engine::Asset {
public:
    float speed = 1;
    std::string title = "untitled";
    Muzzle muzzle;
    Engine::TemplateRef<Bullet> bullet;
    PoolEntry pool; // its anchor cannot be authored in an asset
    static void RegisterFields(Engine::Fields<Settings>& f) {
        f.Field("speed", &Settings::speed).Range(0, 10);
        f.Field("title", &Settings::title);
        f.Field("muzzle", &Settings::muzzle);
        f.Field("bullet", &Settings::bullet);
        f.Field("pool", &Settings::pool);
    }
};

class OtherAsset : public Engine::Asset {
public:
    int32_t level = 0;
    static void RegisterFields(Engine::Fields<OtherAsset>& f) { f.Field("level", &OtherAsset::level); }
};

class Weapon : public Engine::Component {
public:
    float fireRate = 1;
    Kind kind = Kind::Pistol;
    std::vector<Kind> modes;
    static void RegisterFields(Engine::Fields<Weapon>& f) {
        f.Field("fireRate", &Weapon::fireRate).Range(0.2f, 20.0f);
        f.Enum("kind", &Weapon::kind,
               {{"Pistol", Kind::Pistol}, {"Rifle", Kind::Rifle}, {"Shotgun", Kind::Shotgun}});
        f.Enum("modes", &Weapon::modes,
               {{"Pistol", Kind::Pistol}, {"Rifle", Kind::Rifle}, {"Shotgun", Kind::Shotgun}});
    }
};

class Turret : public Weapon {
public:
    bool armed = true;
    int32_t ammo = 30;
    std::string label = "turret";
    Engine::Vector2 v2{0, 0};
    Engine::Vector3 offset{0, 0, 0};
    Engine::Vector4 v4{0, 0, 0, 0};
    Engine::Quaternion aim{1, 0, 0, 0};
    Engine::Color tint = Engine::Color::White();
    Engine::LayerMask mask;
    std::vector<float> steps;
    Engine::Ref<Engine::Transform> barrel;
    Engine::Ref<Engine::SceneObject> head;
    Engine::Ref<Weapon> partner;
    std::vector<Engine::Ref<Engine::Transform>> waypoints;
    Engine::AssetRef<Settings> settings;
    Engine::TemplateRef<Bullet> bullet;
    std::vector<PoolEntry> pools;
    static void RegisterFields(Engine::Fields<Turret>& f) {
        f.Base<Weapon>();
        f.Field("armed", &Turret::armed);
        f.Field("ammo", &Turret::ammo);
        f.Field("label", &Turret::label);
        f.Field("v2", &Turret::v2);
        f.Field("offset", &Turret::offset);
        f.Field("v4", &Turret::v4);
        f.Field("aim", &Turret::aim);
        f.Field("tint", &Turret::tint);
        f.Field("mask", &Turret::mask);
        f.Field("steps", &Turret::steps).Range(-1, 1);
        f.Field("barrel", &Turret::barrel);
        f.Field("head", &Turret::head);
        f.Field("partner", &Turret::partner);
        f.Field("waypoints", &Turret::waypoints);
        f.Field("settings", &Turret::settings);
        f.Field("bullet", &Turret::bullet);
        f.Field("pools", &Turret::pools);
    }
};

// A weapon that is also something else: a class with two bases.
class Noisy {
public:
    virtual ~Noisy() = default;
    virtual int Volume() const { return 3; }
};
// Declares no RegisterFields: it has the fields of Weapon, whose RegisterFields it inherits.
class Sentinel : public Weapon, public Noisy {};

// Refers to whatever is at a path, by the most general types.
class Watcher : public Engine::Component {
public:
    Engine::Ref<Engine::Component> anyComponent;
    Engine::Ref<Engine::SceneObject> object;
    Engine::Ref<Weapon> weapon;
    Engine::Color tint;
    static void RegisterFields(Engine::Fields<Watcher>& f) {
        f.Field("anyComponent", &Watcher::anyComponent);
        f.Field("object", &Watcher::object);
        f.Field("weapon", &Watcher::weapon);
        f.Field("tint", &Watcher::tint);
    }
};

// Notes in its creation step whether its references were already set: field values come first.
class Follower : public Engine::Component {
public:
    Engine::Ref<Turret> turret;
    Engine::Ref<Weapon> weapon;
    Engine::Ref<Engine::Transform> target;
    bool sawTurretOnCreate = false;
    void OnCreate() override { sawTurretOnCreate = static_cast<bool>(turret); }
    static void RegisterFields(Engine::Fields<Follower>& f) {
        f.Field("turret", &Follower::turret);
        f.Field("weapon", &Follower::weapon);
        f.Field("target", &Follower::target);
    }
};

enum class Lock : uint32_t { None = 0, Yaw = 1, Pitch = 2, Roll = 4, All = 7 };

// A flag field, a field written through a setter, and a count of its enable call-ins.
class Gimbal : public Engine::Component {
public:
    Lock locks = Lock::None;
    float Gain() const { return _gain; }
    // Halves what it is given, so a test tells a setter call from a plain store.
    void SetGain(float gain) { _gain = gain / 2; }
    int enables = 0;
    void OnEnable() override { ++enables; }
    static void RegisterFields(Engine::Fields<Gimbal>& f) {
        f.Flags("locks", &Gimbal::locks,
                {{"None", Lock::None},
                 {"Yaw", Lock::Yaw},
                 {"Pitch", Lock::Pitch},
                 {"Roll", Lock::Roll},
                 {"All", Lock::All}});
        f.Property("gain", &Gimbal::SetGain).Range(0, 10);
    }

private:
    float _gain = 0;
};

// Stands in for the game's weapon data: a weapon's entry on the weapon wheel, held by a settings asset.
class WheelWeapon : public Engine::Asset {
public:
    Engine::RadialButtonInfo wheel;
    std::vector<Engine::RadialButtonInfo> modes;
    static void RegisterFields(Engine::Fields<WheelWeapon>& f) {
        f.Field("wheel", &WheelWeapon::wheel);
        f.Field("modes", &WheelWeapon::modes);
    }
};

// Operations content may call, each writing what it was given into one journal shared by every
// switchboard, so a test reads the order of calls across objects; its enable call-ins write there too.
class Switchboard : public Engine::Component {
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    void Restart() { Note("Restart"); }
    void SetCount(int32_t count) { Note("SetCount " + std::to_string(count)); }
    void SetGain(float gain) { Note("SetGain " + std::to_string(gain)); }
    void SetLabel(const std::string& label) { Note("SetLabel " + label); }
    // A result is dropped.
    bool SetArmed(bool armed) {
        Note(armed ? "SetArmed true" : "SetArmed false");
        return armed;
    }
    void Fail() { throw std::runtime_error("the switchboard failed"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    static void RegisterFields(Engine::Fields<Switchboard>& f) {
        f.Operation("Restart", &Switchboard::Restart);
        f.Operation("SetCount", &Switchboard::SetCount);
        f.Operation("SetGain", &Switchboard::SetGain);
        f.Operation("SetLabel", &Switchboard::SetLabel);
        f.Operation("SetArmed", &Switchboard::SetArmed);
        f.Operation("Fail", &Switchboard::Fail);
    }

protected:
    void Note(const std::string& what) { Journal().push_back(Name() + ":" + what); }
};

// Has the operations of its base and one of its own.
class LoudSwitchboard : public Switchboard {
public:
    void Shout() { Note("Shout"); }
    static void RegisterFields(Engine::Fields<LoudSwitchboard>& f) {
        f.Base<Switchboard>();
        f.Operation("Shout", &LoudSwitchboard::Shout);
    }
};

// A field whose reading runs out of memory, as a huge value would on a small device.
struct Hungry {};

} // namespace ContentTest

template <> struct Engine::FieldCodec<ContentTest::Hungry> {
    static constexpr bool Supported = true, Plain = true;
    static ContentTest::Hungry Decode(const FieldReader&, const FieldInfo&) { throw std::bad_alloc(); }
};

namespace ContentTest {

class Glutton : public Engine::Component {
public:
    Hungry appetite;
    static void RegisterFields(Engine::Fields<Glutton>& f) { f.Field("appetite", &Glutton::appetite); }
};

inline void RegisterTestTypes() {
    using Engine::ContentRegistry;
    Engine::RegisterEngineTypes();
    ContentRegistry::Component<Gimbal>();
    ContentRegistry::Asset<WheelWeapon>();
    ContentRegistry::Record<PoolEntry>();
    ContentRegistry::Record<Muzzle>();
    ContentRegistry::Asset<Settings>();
    ContentRegistry::Asset<OtherAsset>();
    ContentRegistry::Component<Bullet>();
    ContentRegistry::Component<Marker>();
    ContentRegistry::Component<Weapon>();
    ContentRegistry::Component<Turret>();
    ContentRegistry::Component<Follower>();
    ContentRegistry::Component<Sentinel>();
    ContentRegistry::Component<Watcher>();
    ContentRegistry::Component<Glutton>();
    ContentRegistry::Component<Switchboard>();
    ContentRegistry::Component<LoudSwitchboard>();
}

// The fixture content beside this file.
inline std::filesystem::path DataFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "data";
}

// A content folder of its own, removed afterwards.
class ScratchContent {
public:
    void Write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories((Path() / file).parent_path());
        std::ofstream(Path() / file, std::ios::binary | std::ios::trunc) << text;
    }
    const std::filesystem::path& Path() const { return _folder.Path(); }

private:
    Testing::TempFolder _folder{"tarnfield-content"};
};

} // namespace ContentTest
