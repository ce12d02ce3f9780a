// Game modes: the level's default mode comes up with each level load, SetGameMode switches to the first mode
// of exactly the asked class, and every switch is told through OnGameModeChanged and the log.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/ShopMode.h"
#include "SpineFixture.h"

using Brackwater::Level;
using Brackwater::Manager::ActionMode;
using Brackwater::Manager::GameModeBase;
using Brackwater::Manager::GameModeManager;
using Brackwater::Manager::GameModeType;
using Brackwater::Manager::LevelManager;
using Brackwater::Manager::ShopMode;
using Engine::LogLevel;

namespace Testing {
// A shop mode of the game's own: the same kind of mode to a player, another class to the manager.
class SeasonShopMode : public ShopMode {};
} // namespace Testing

namespace {

enum class Kind { Shop, Action, SeasonShop };

std::string NameOf(Kind kind, size_t index) {
    switch (kind) {
    case Kind::Shop:
        return "Shop" + std::to_string(index);
    case Kind::Action:
        return "Action" + std::to_string(index);
    case Kind::SeasonShop:
        return "SeasonShop" + std::to_string(index);
    }
    return {};
}

// Records what an object under a mode sees and what the manager tells.
struct Probe : Engine::Component {
    // Shared, because the scene outlives a test's locals and its probes still see the last disable.
    std::shared_ptr<std::vector<std::string>> out;
    void OnEnable() override {
        out->push_back("enable " + GetSceneObject().GetTransform().Parent()->GetSceneObject().Name());
    }
    void OnDisable() override {
        out->push_back("disable " + GetSceneObject().GetTransform().Parent()->GetSceneObject().Name());
    }
};

struct ModeListener : Engine::Component {
    std::vector<std::string> changes;
    void Changed(GameModeType type) { changes.push_back(type.FullName()); }
    void OnEnable() override { GameModeManager::OnGameModeChanged->Subscribe(this, &ModeListener::Changed); }
    void OnDisable() override {
        GameModeManager::OnGameModeChanged->Unsubscribe(this, &ModeListener::Changed);
    }
};

// A level whose root holds one child per mode, named after its kind and place, each with a probe below.
std::shared_ptr<const Engine::Template>
ModeLevel(const std::string& name, const std::vector<Kind>& kinds,
          std::shared_ptr<std::vector<std::string>> probeLog = nullptr) {
    auto t = std::make_shared<Engine::Template>(name);
    t->root.name = name;
    t->root.Add<Level>();
    for (size_t i = 0; i < kinds.size(); ++i) {
        Engine::TemplateNode& node = t->root.AddChild(NameOf(kinds[i], i));
        switch (kinds[i]) {
        case Kind::Shop:
            node.Add<ShopMode>();
            break;
        case Kind::Action:
            node.Add<ActionMode>();
            break;
        case Kind::SeasonShop:
            node.Add<Testing::SeasonShopMode>();
            break;
        }
        if (probeLog)
            node.AddChild("Probe").Add<Probe>(
                [probeLog](Probe& p, Engine::CopyContext&) { p.out = probeLog; });
    }
    return t;
}

class GameModes : public ::testing::Test, public Testing::SpineFixture {
protected:
    ModeListener* listener = nullptr;

    // Managers with these levels and the game-mode manager; nothing has run yet.
    void BuildWith(std::vector<Engine::TemplateRef<Level>> levels) {
        Build(std::move(levels));
        scene.CreateObject("GameModes").AddComponent<GameModeManager>();
        listener = &scene.CreateObject("Listener").AddComponent<ModeListener>();
    }
    GameModeManager& Manager() { return *GameModeManager::Instance(); }
    Level& Current() { return **LevelManager::CurrentLevel; }
    // Which of the current level's modes are live, by object name, checking each mode's flag against its
    // object.
    std::vector<std::string> Live() {
        std::vector<std::string> live;
        for (const auto& mode : Current().GetComponentsInChildren<GameModeBase>(true)) {
            EXPECT_EQ(mode->IsActive(), mode->GetSceneObject().ActiveSelf()) << mode->GetSceneObject().Name();
            if (mode->IsActive()) live.push_back(mode->GetSceneObject().Name());
        }
        return live;
    }
};

const std::string ShopName = "Brackwater.Manager.ShopMode";
const std::string ActionName = "Brackwater.Manager.ActionMode";

} // namespace

TEST_F(GameModes, ALevelOpensInTheShopAndTheActionButtonsSwitchGoesToPlay) {
    BuildWith({ModeLevel("Level-1", {Kind::Action, Kind::Shop})});
    scene.Step();
    EXPECT_EQ(Current().GameModes().size(), 2u) << "collected before the modes switched themselves off";
    EXPECT_EQ(Live(), (std::vector<std::string>{"Shop1"}));
    EXPECT_EQ(listener->changes, (std::vector<std::string>{ShopName}));

    // The found lines name each mode's object, in list order, with the mode as the entry's context.
    std::vector<Engine::LogEntry> found;
    for (const auto& e : scene.LogLines())
        if (e.message.rfind("Game Mode founded : ", 0) == 0) found.push_back(e);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "Game Mode founded : Action0");
    EXPECT_EQ(found[0].context, "Action0");
    EXPECT_EQ(found[1].message, "Game Mode founded : Shop1");
    EXPECT_EQ(
        scene.CountLogged(LogLevel::Info, "<color=green>New Game Mode: Brackwater.Manager.ShopMode</color>"),
        1);

    scene.ClearLog();
    Manager().SetGameMode(GameModeType::Of<ActionMode>());
    EXPECT_EQ(Live(), (std::vector<std::string>{"Action0"}));
    EXPECT_EQ(listener->changes, (std::vector<std::string>{ShopName, ActionName}));
    EXPECT_EQ(scene.CountLogged(LogLevel::Info,
                                "<color=green>New Game Mode: Brackwater.Manager.ActionMode</color>"),
              1);
    EXPECT_EQ(scene.LogLines().size(), 1u) << "nothing else is written";
}

namespace {
struct OpeningCase {
    const char* what;
    std::vector<Kind> kinds;
    std::vector<std::string> live; // empty: no mode comes up and the red line is written
    std::string told;              // the class OnGameModeChanged names
};
class GameModeOpening : public GameModes, public ::testing::WithParamInterface<OpeningCase> {};
} // namespace

TEST_P(GameModeOpening, TheDefaultModeComesUpOrTheLevelSaysItHasNone) {
    const OpeningCase& c = GetParam();
    BuildWith({ModeLevel("Level-1", c.kinds)});
    scene.Step();
    EXPECT_EQ(Live(), c.live) << c.what;
    const int red = scene.CountLogged(
        LogLevel::Info, "<color=red>There is not any default mode! Set one of them default!</color>");
    EXPECT_EQ(red, c.live.empty() ? 1 : 0) << c.what;
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 0) << c.what << ": the red line is a plain log line\n"
                                                         << scene.Dump(LogLevel::Error);
    EXPECT_EQ(listener->changes,
              c.live.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told})
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GameModeOpening,
    ::testing::Values(
        OpeningCase{"shop and action", {Kind::Shop, Kind::Action}, {"Shop0"}, ShopName},
        OpeningCase{"a lone action mode opens straight into play", {Kind::Action}, {"Action0"}, ActionName},
        OpeningCase{"a lone shop mode", {Kind::Shop}, {"Shop0"}, ShopName},
        OpeningCase{
            "two shops: the first in the list", {Kind::Action, Kind::Shop, Kind::Shop}, {"Shop1"}, ShopName},
        OpeningCase{"two modes, neither default", {Kind::Action, Kind::Action}, {}, ""},
        OpeningCase{"no modes", {}, {}, ""},
        OpeningCase{"a subclass of a default mode is default too",
                    {Kind::Action, Kind::SeasonShop},
                    {"SeasonShop1"},
                    "Testing.SeasonShopMode"}));

TEST_F(GameModes, OnlyTheExactClassMatchesAndAMissingOneChangesNothing) {
    BuildWith({ModeLevel("Level-1", {Kind::SeasonShop, Kind::Action})});
    scene.Step();
    ASSERT_EQ(Live(), (std::vector<std::string>{"SeasonShop0"}));

    Manager().SetGameMode(GameModeType::Of<ShopMode>());
    EXPECT_EQ(scene.CountLogged(LogLevel::Info,
                                "<color=red>Brackwater.Manager.ShopMode could not get found!</color>"),
              1)
        << scene.Dump(LogLevel::Info);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 0) << scene.Dump(LogLevel::Error);
    EXPECT_EQ(Live(), (std::vector<std::string>{"SeasonShop0"})) << "the subclass is not the class asked for";
    EXPECT_EQ(listener->changes, (std::vector<std::string>{"Testing.SeasonShopMode"}));

    Manager().SetGameMode(GameModeType::Of<ActionMode>());
    Manager().SetGameMode(GameModeType::Of<Testing::SeasonShopMode>());
    EXPECT_EQ(Live(), (std::vector<std::string>{"SeasonShop0"}));
    EXPECT_EQ(listener->changes,
              (std::vector<std::string>{"Testing.SeasonShopMode", ActionName, "Testing.SeasonShopMode"}));
}

TEST_F(GameModes, AClassThatIsNoGameModeIsRefusedWithItsName) {
    BuildWith({ModeLevel("Level-1", {Kind::Shop, Kind::Action})});
    scene.Step();
    struct Case {
        GameModeType type;
        std::string message;
    };
    const std::vector<Case> cases = {
        {GameModeType(), "Game Mode is null!"},
        {GameModeType::Of<Level>(), "Brackwater.Level not inherits from GameModeBase"},
        {GameModeType::Of<GameModeBase>(), "Brackwater.Manager.GameModeBase not inherits from GameModeBase"},
        {GameModeType::Of<int>(), "int not inherits from GameModeBase"},
    };
    for (const Case& c : cases) {
        try {
            Manager().SetGameMode(c.type);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(Live(), (std::vector<std::string>{"Shop0"})) << c.message;
    }
    EXPECT_EQ(listener->changes, (std::vector<std::string>{ShopName}));
}

TEST_F(GameModes, SwitchingToTheLiveModeRestartsItsObjectAndTellsAgain) {
    auto probes = std::make_shared<std::vector<std::string>>();
    BuildWith({ModeLevel("Level-1", {Kind::Shop, Kind::Action}, probes)});
    scene.Step();
    EXPECT_EQ(*probes, (std::vector<std::string>{"enable Shop0"}))
        << "every mode starts off; only the default comes on";
    probes->clear();
    Manager().SetGameMode(GameModeType::Of<ShopMode>());
    EXPECT_EQ(*probes, (std::vector<std::string>{"disable Shop0", "enable Shop0"}));
    EXPECT_EQ(listener->changes, (std::vector<std::string>{ShopName, ShopName}));
}

TEST_F(GameModes, ANewLevelSwitchesThePreviousLevelsModeOffAndBringsUpItsOwn) {
    auto probes = std::make_shared<std::vector<std::string>>();
    BuildWith({ModeLevel("Level-1", {Kind::Shop, Kind::Action}, probes),
               ModeLevel("Level-2", {Kind::Action, Kind::Shop}, probes)});
    scene.Step();
    Manager().SetGameMode(GameModeType::Of<ActionMode>());
    Engine::Ref<Level> first = *LevelManager::CurrentLevel;
    probes->clear();

    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    ASSERT_TRUE(first) << "the old level lives to the end of the frame";
    EXPECT_EQ(*probes, (std::vector<std::string>{"disable Action1", "enable Shop1"}));
    EXPECT_EQ(Live(), (std::vector<std::string>{"Shop1"}));
    scene.Step();
    EXPECT_FALSE(first);

    // The live mode's level is gone by now: the next load skips it.
    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    scene.Step();
    EXPECT_EQ(Current().GetSceneObject().Name(), "Level-1");
    EXPECT_EQ(Live(), (std::vector<std::string>{"Shop0"}));
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 0) << scene.Dump(LogLevel::Error);
}

TEST_F(GameModes, BeforeTheFirstLoadThereIsNothingToSwitchTo) {
    BuildWith({ModeLevel("Level-1", {Kind::Shop, Kind::Action})});
    Manager().SetGameMode(GameModeType::Of<ActionMode>());
    EXPECT_TRUE(scene.Logged(LogLevel::Info,
                             "<color=red>Brackwater.Manager.ActionMode could not get found!</color>"));
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, ""), 0) << scene.Dump(LogLevel::Error);
    EXPECT_TRUE(listener->changes.empty());
    scene.Step();
    EXPECT_EQ(Live(), (std::vector<std::string>{"Shop0"})) << "the first load brings up the default as usual";
}
