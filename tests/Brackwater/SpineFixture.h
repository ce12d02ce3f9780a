// A scene holding the framework's managers, with level templates built in code, for level and pool tests.
#pragma once

#include <string>
#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/PoolObject.h"
#include "Engine/Services/Prefs.h"
#include "Harness/TestScene.h"

namespace Testing {

// A pooled object that counts its activations.
class CountingPoolObject : public Brackwater::PoolObject {
public:
    // Goes up before the base activation runs, so code reached from that activation already sees
    // the new count.
    int activations = 0;
    void Activate() override {
        ++activations;
        PoolObject::Activate();
    }
};

inline std::shared_ptr<const Engine::Template> LevelTemplate(const std::string& name) {
    auto t = std::make_shared<Engine::Template>(name);
    t->root.name = name;
    t->root.Add<Brackwater::Level>();
    t->root.AddChild("Floor");
    return t;
}

inline std::shared_ptr<const Engine::Template> PooledTemplate(const std::string& name) {
    auto t = std::make_shared<Engine::Template>(name);
    t->root.name = name;
    t->root.Add<CountingPoolObject>();
    return t;
}

// A plain class rather than a gtest fixture, so that a test class can inherit it next to
// TestWithParam. Call Build before the accessors below.
class SpineFixture {
public:
    TestScene scene;

    // Managers with `levelCount` level templates named Level-1, Level-2, ... Nothing runs until Step.
    void Build(int levelCount, bool startLevelAuto = true,
               std::vector<Brackwater::Manager::ObjectPooler::Pool> pools = {}) {
        std::vector<Engine::TemplateRef<Brackwater::Level>> levels;
        // Names count from 1 while list indices count from 0: with a levelCount of 3, index 0 is
        // Level-1 and index 2 is Level-3.
        for (int i = 0; i < levelCount; ++i)
            levels.emplace_back(LevelTemplate("Level-" + std::to_string(i + 1)));
        Build(std::move(levels), startLevelAuto, std::move(pools));
    }

    // Managers with these level entries, which may be empty (an entry left blank in the editor).
    void Build(std::vector<Engine::TemplateRef<Brackwater::Level>> levels, bool startLevelAuto = true,
               std::vector<Brackwater::Manager::ObjectPooler::Pool> pools = {}) {
        // The managers share one template and come into the scene in a single Instantiate call.
        // Their fields are set by the callbacks passed to Add, which capture the lists by value
        // and so do not depend on the parameters staying alive.
        Engine::Template managers("Managers");
        managers.root.name = "Managers";
        managers.root.Add<Brackwater::Manager::GameManager>();
        managers.root.Add<Brackwater::Manager::PrefsManager>();
        managers.root.Add<Brackwater::Manager::LevelManager>(
            [levels, startLevelAuto](Brackwater::Manager::LevelManager& m, Engine::CopyContext&) {
                m.levelPrefabs = levels;
                m.startLevelAuto = startLevelAuto;
            });
        managers.root.AddChild("Pooler").Add<Brackwater::Manager::ObjectPooler>(
            [pools](Brackwater::Manager::ObjectPooler& p, Engine::CopyContext&) { p.pools = pools; });
        scene.Instantiate(managers);
    }

    // Dereferenced without a check, so a LevelManager must be in the scene; Build puts it there.
    Brackwater::Manager::LevelManager& Levels() { return *Brackwater::Manager::LevelManager::Instance(); }
    Brackwater::Manager::ObjectPooler& Pooler() { return *Brackwater::Manager::ObjectPooler::Instance(); }
    // Two dereferences are needed to get from the static member to the Transform, and neither
    // checks for an empty value.
    Engine::Transform& Thrash() { return **Brackwater::Manager::LevelManager::Thrash; }
};

} // namespace Testing
