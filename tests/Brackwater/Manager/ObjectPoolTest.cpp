#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Brackwater/Manager/HapticManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Tween/Tweens.h"
#include "Harness/CountedAllocations.h"
#include "Harness/TempFolder.h"
#include "SpineFixture.h"

using Brackwater::PoolObject;
using Brackwater::Manager::ObjectPooler;
using Engine::LogLevel;
using Engine::Vector3;
using Testing::CountingPoolObject;

namespace {

class ObjectPool : public ::testing::Test, public Testing::SpineFixture {
protected:
    void BuildPools(std::vector<ObjectPooler::Pool> pools) {
        Build(1, true, std::move(pools));
        scene.Step();
    }
    static ObjectPooler::Pool MakePool(std::string tag, int size) {
        return {std::move(tag), Testing::PooledTemplate("Coin"), size};
    }
    int spawnedEvents = 0;
};

} // namespace

TEST_F(ObjectPool, CopiesStartInactiveUnderThePooler) {
    BuildPools({MakePool("coin", 3)});
    auto copies = Pooler().Copies("coin");
    ASSERT_EQ(copies.size(), 3u);
    for (auto& c : copies) {
        EXPECT_FALSE(c->GetSceneObject().ActiveSelf());
        EXPECT_EQ(c->GetTransform().Parent(), &Pooler().GetTransform());
    }
}

TEST_F(ObjectPool, SpawnsRotateAndTheOldestIsTakenAgain) {
    BuildPools({MakePool("coin", 3)});
    ObjectPooler::OnObjectSpawned->Subscribe(nullptr, std::function<void()>([this] { ++spawnedEvents; }));
    auto copies = Pooler().Copies("coin");
    std::vector<PoolObject*> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(Pooler().SpawnFromPool("coin", Vector3(float(i), 0, 0)).Get());
    EXPECT_EQ(got,
              (std::vector<PoolObject*>{copies[0].Get(), copies[1].Get(), copies[2].Get(), copies[0].Get()}));
    auto* first = static_cast<CountingPoolObject*>(got[0]);
    EXPECT_EQ(first->activations, 2) << "activated again while still in use";
    EXPECT_TRUE(Engine::Math::Approximately(first->GetTransform().Position(), Vector3(3, 0, 0)));
    EXPECT_EQ(spawnedEvents, 4);
    EXPECT_EQ(first->GetTransform().Parent(), nullptr) << "no parent puts it at the scene root";
}

// A tag longer than a string keeps in place (a bullet pool's "machineGunBullet", say) is looked up without
// building one: once every copy has been out, spawning allocates nothing, whatever the tag's length.
TEST_F(ObjectPool, SpawningAllocatesNothingWhateverTheTagsLength) {
    const std::string tags[] = {"coin", "machineGunBullet", "aPoolTagFarLongerThanAnySmallStringBuffer"};
    std::vector<ObjectPooler::Pool> pools;
    for (const std::string& tag : tags)
        pools.push_back(MakePool(tag, 2));
    BuildPools(std::move(pools));
    // Each copy goes out and comes back, as bullets and coins do in play.
    auto spawnAndReturn = [&](const std::string& tag, int times) {
        for (int i = 0; i < times; ++i)
            if (auto copy = Pooler().SpawnFromPool(tag.c_str(), Vector3(float(i), 0, 0))) copy->Deactivate();
    };
    for (const std::string& tag : tags)
        spawnAndReturn(tag, 2);
    for (const std::string& tag : tags) {
        const long before = Testing::Allocations();
        spawnAndReturn(tag, 4);
        EXPECT_EQ(Testing::Allocations() - before, 0) << tag;
    }
}

TEST_F(ObjectPool, UnknownTagLogsAndRaisesNothing) {
    BuildPools({MakePool("coin", 1)});
    ObjectPooler::OnObjectSpawned->Subscribe(nullptr, std::function<void()>([this] { ++spawnedEvents; }));
    EXPECT_FALSE(Pooler().SpawnFromPool("bullet", Vector3(0)));
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "Check the tag!: bullet"));
    EXPECT_EQ(spawnedEvents, 0);
}

TEST_F(ObjectPool, BadPoolsAreReportedAtCreation) {
    BuildPools({MakePool("coin", 2), MakePool("empty", 0), MakePool("coin", 5), MakePool("negative", -1)});
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "\"empty\" has size 0"));
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "\"negative\" has size -1"));
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "\"coin\" is used more than once"));
    EXPECT_EQ(Pooler().Copies("coin").size(), 2u) << "the first pool of a tag is kept";
    scene.ClearLog();
    EXPECT_FALSE(Pooler().SpawnFromPool("empty", Vector3(0)));
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "\"empty\" has no copies")) << scene.Dump(LogLevel::Error);
    EXPECT_FALSE(scene.Logged(LogLevel::Error, "Check the tag!"));
}

TEST_F(ObjectPool, DeactivateReturnsToThePoolerAtTheParentsPosition) {
    BuildPools({MakePool("coin", 2)});
    Engine::SceneObject& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetPosition({5, 1, 2});
    auto copy = Pooler().SpawnFromPool("coin", Vector3(6, 1, 2), Engine::Math::Euler(0, 45, 0),
                                       &holder.GetTransform());
    EXPECT_EQ(copy->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 45, 1e-3f);
    copy->Deactivate();
    EXPECT_FALSE(copy->GetSceneObject().ActiveSelf());
    EXPECT_EQ(copy->GetTransform().Parent(), &Pooler().GetTransform());
    EXPECT_TRUE(Engine::Math::Approximately(copy->GetTransform().Position(), Vector3(5, 1, 2), 1e-4f));
    EXPECT_NEAR(Engine::Math::Angle(copy->GetTransform().Rotation(), Engine::Quaternion(1, 0, 0, 0)), 0,
                1e-3f);
}

// A copy taken back mid-flight, a coin flying to the counter, stops its tweens and sequences where they
// are: they neither complete nor move it once it is spawned again.
TEST_F(ObjectPool, ReturningACopyStopsItsTweensWithoutCompleting) {
    BuildPools({MakePool("coin", 1)});
    auto copy = Pooler().SpawnFromPool("coin", Vector3(0));
    Engine::Transform& t = copy->GetTransform();
    Engine::Transform& counter = scene.CreateObject("Counter").GetTransform();
    int completed = 0;
    Engine::Tween spin =
        Engine::Tweens::Rotate(t, Vector3(0, 360, 0), 1.0f).SetRelative().OnComplete([&] { ++completed; });
    Engine::Sequence flight = Engine::Tweens::NewSequence();
    flight.Append(Engine::Tweens::Move(t, Vector3(10, 0, 0), 1.0f))
        .Join(Engine::Tweens::Scale(counter, 2.0f, 1.0f))
        .OnComplete([&] { ++completed; });
    scene.Run(0.3f);
    copy->Deactivate();
    EXPECT_FALSE(spin.IsActive());
    EXPECT_FALSE(flight.IsActive());
    EXPECT_FALSE(Engine::Tweens::IsTweening(t));
    Pooler().SpawnFromPool("coin", Vector3(0, 5, 0));
    scene.Run(1.0f);
    EXPECT_TRUE(Engine::Math::Approximately(t.Position(), Vector3(0, 5, 0), 1e-4f)) << "not moved again";
    EXPECT_EQ(completed, 0);
}

TEST_F(ObjectPool, FirstOverloadKeepsTheRotation) {
    BuildPools({MakePool("coin", 1)});
    auto copy = Pooler().SpawnFromPool("coin", Vector3(0), Engine::Math::Euler(0, 90, 0));
    auto again = Pooler().SpawnFromPool("coin", Vector3(1, 0, 0));
    EXPECT_EQ(copy.Get(), again.Get());
    EXPECT_NEAR(again->GetTransform().EulerAngles().y, 90, 1e-3f);
}

TEST_F(ObjectPool, ResetReturnsEveryCopyInQueueOrder) {
    BuildPools({MakePool("coin", 3), MakePool("moneyUI", 2)});
    auto before = Pooler().Copies("coin");
    Pooler().SpawnFromPool("coin", Vector3(1, 0, 0), &Thrash());
    Pooler().SpawnFromPool("moneyUI", Vector3(2, 0, 0));
    Pooler().ResetPools();
    Pooler().ResetPools(); // already inactive copies stay as they are
    auto after = Pooler().Copies("coin");
    EXPECT_EQ(after[0].Get(), before[1].Get()) << "queue order is kept, not restored";
    for (auto tag : {"coin", "moneyUI"})
        for (auto& c : Pooler().Copies(tag)) {
            EXPECT_FALSE(c->GetSceneObject().ActiveSelf());
            EXPECT_EQ(c->GetTransform().Parent(), &Pooler().GetTransform());
        }
}

TEST_F(ObjectPool, LevelLoadReturnsPooledCopiesBeforeDestroyingTheLevel) {
    BuildPools({MakePool("coin", 1)});
    auto& levelRoot = (*Brackwater::Manager::LevelManager::CurrentLevel)->GetTransform();
    auto copy = Pooler().SpawnFromPool("coin", Vector3(0), &levelRoot);
    Levels().LoadLevel(false);
    scene.Step();
    ASSERT_TRUE(copy) << "a pooled copy under the old level survives its destruction";
    EXPECT_EQ(copy->GetTransform().Parent(), &Pooler().GetTransform());
}

// A pool counts what is out: returns lower the count, a spawn that has to take back a copy still out is
// counted and logged as a warning once until the next reset, and a reset brings the count to zero.
TEST_F(ObjectPool, UsageCountsWhatIsOutAndWarnsOnceWhenACopyInUseIsTakenBack) {
    BuildPools({MakePool("coin", 3), MakePool("moneyUI", 2)});
    auto usage = [&](const char* tag) {
        auto u = Pooler().UsageOf(tag);
        return std::vector<int>{u.size, u.inUse, u.peakInUse, u.takenInUse};
    };
    EXPECT_EQ(usage("coin"), (std::vector<int>{3, 0, 0, 0}));
    EXPECT_EQ(usage("bullet"), (std::vector<int>{0, 0, 0, 0})) << "an unknown tag";

    auto a = Pooler().SpawnFromPool("coin", Vector3(0));
    Pooler().SpawnFromPool("coin", Vector3(0));
    a->Deactivate();
    a->Deactivate(); // a second return of a copy already back counts nothing
    EXPECT_EQ(usage("coin"), (std::vector<int>{3, 1, 2, 0}));
    Pooler().SpawnFromPool("coin", Vector3(0));
    Pooler().SpawnFromPool("coin", Vector3(0)); // a, free again
    EXPECT_EQ(usage("coin"), (std::vector<int>{3, 3, 3, 0}));
    EXPECT_FALSE(scene.Logged(LogLevel::Warning, "pool")) << "nothing in use was taken";

    Pooler().SpawnFromPool("coin", Vector3(0));
    Pooler().SpawnFromPool("coin", Vector3(0));
    EXPECT_EQ(usage("coin"), (std::vector<int>{3, 3, 3, 2}));
    EXPECT_EQ(
        scene.CountLogged(LogLevel::Warning,
                          "The pool \"coin\" has all 3 copies in use; the one handed out longest ago is "
                          "taken back while still in use"),
        1)
        << scene.Dump(LogLevel::Warning);
    EXPECT_EQ(usage("moneyUI"), (std::vector<int>{2, 0, 0, 0})) << "each tag counts its own";

    Pooler().ResetPools();
    EXPECT_EQ(usage("coin"), (std::vector<int>{3, 0, 3, 2})) << "the peak and the losses are kept";
    for (int i = 0; i < 4; ++i)
        Pooler().SpawnFromPool("coin", Vector3(0));
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "The pool \"coin\" has all 3 copies in use"), 2)
        << "warned again after the reset";
}

// The copies a pool makes on creation are objects of the load as much as those the files hold: a pool of a
// large template is refused at load, naming the pool's size, instead of building millions of objects.
TEST(PoolContent, TheCopiesOfEveryPoolCountAgainstTheObjectsOfALoad) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    // 101 objects: the root, its pooled object and 99 children.
    std::string children;
    for (int i = 0; i < 99; ++i)
        children += (i ? ", " : "") + std::string(R"({"name": "C)") + std::to_string(i) + R"("})";
    const std::string big =
        R"({"name": "Big", "components": [{"type": "Brackwater.MoneyUI"}], "children": [)" + children + "]}";
    struct Case {
        const char* what;
        const char* pools;
        std::string refusal; // empty: the scene loads
    };
    const std::string limit = "the load would build more than " +
                              std::to_string(Engine::ContentLoader::MaximumObjects) + " objects";
    const Case cases[] = {
        {"1000 copies", R"([{"tag": "big", "poolObject": "Big", "size": 1000}])",
         "scene.json: /objects/0/components/0/fields/pools/0/size: " + limit +
             ": 1000 copies of the template \"Big\", of 101 objects each, are made at run time"},
        {"two pools adding up", R"([{"tag": "a", "poolObject": "Big", "size": 500},
                                    {"tag": "b", "poolObject": "Big", "size": 500}])",
         "scene.json: /objects/0/components/0/fields/pools/1/size: " + limit + ": 500 copies"},
        {"within the limit", R"([{"tag": "big", "poolObject": "Big", "size": 980}])", ""},
        {"no template, no copies", R"([{"tag": "none", "size": 1000}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempFolder content;
        std::filesystem::create_directories(content.Path() / "templates");
        std::ofstream(content.Path() / "templates/Big.json") << big;
        std::ofstream(content.Path() / "scene.json")
            << R"({"objects": [{"name": "Pooler", "components": [{"type": "Brackwater.Manager.ObjectPooler",
                  "fields": {"pools": )"
            << c.pools << "}}]}]}";
        Engine::ContentLoader loader(content.Path());
        if (c.refusal.empty()) {
            EXPECT_NO_THROW(loader.LoadScene());
            continue;
        }
        try {
            loader.LoadScene();
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

TEST(HapticCues, EachCuePlaysItsKind) {
    Testing::TestScene scene;
    using H = Brackwater::Manager::HapticManager;
    using K = Engine::HapticKind;
    const std::pair<void (*)(), K> table[] = {{H::Selection, K::Selection},   {H::Shop, K::LightImpact},
                                              {H::Fire, K::LightImpact},      {H::Collect, K::MediumImpact},
                                              {H::Explosion, K::HeavyImpact}, {H::TakeDamage, K::HeavyImpact},
                                              {H::Detected, K::Warning},      {H::Finish, K::SoftImpact}};
    for (auto [cue, kind] : table) {
        Engine::Haptics::ClearRecord();
        cue();
        EXPECT_EQ(scene.Haptics(), (std::vector<K>{kind}));
    }
}
