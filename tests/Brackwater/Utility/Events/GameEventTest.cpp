// Game event channels: who is told, in which order, while responses switch listeners on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Utility/Events/GameEvent.h"
#include "Brackwater/Utility/Events/GameEventListener.h"
#include "Brackwater/Utility/Events/LevelEventRaiser.h"
#include "Engine/Core/SceneObject.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::Events::GameEvent;
using Brackwater::Utility::Events::GameEventListener;

namespace {

class GameEvents : public ::testing::Test {
protected:
    // A listener on its own object whose response records its name, then runs `then`. Switched on unless
    // `active` is false.
    GameEventListener& Listener(const std::string& name, bool active = true) {
        Engine::SceneObject& object = scene.CreateObject(name);
        object.SetActive(false);
        auto& listener = object.AddComponent<GameEventListener>();
        listener.gameEvent = Engine::AssetRef<GameEvent>(channel);
        listener.response.Add(Engine::AuthoredCall(Engine::Ref<Engine::Object>(&listener), "Answer",
                                                   [this, name](Engine::Object&) {
                                                       told += name;
                                                       if (auto it = then.find(name); it != then.end())
                                                           it->second();
                                                   }));
        object.SetActive(active);
        return listener;
    }

    // The registered listeners' names in registration order.
    std::string Registered() const {
        std::string names;
        for (const auto& listener : channel->Listeners())
            names += listener ? listener->GetSceneObject().Name() : "?";
        return names;
    }

    std::string Raise() {
        told.clear();
        channel->Raise();
        return told;
    }

    Testing::TestScene scene;
    std::shared_ptr<GameEvent> channel = std::make_shared<GameEvent>();
    std::string told;
    std::map<std::string, std::function<void()>> then; // extra step of a listener's response
};

} // namespace

TEST_F(GameEvents, ListenersAreRegisteredOnceWhileEnabledAndToldLastFirst) {
    EXPECT_EQ(Raise(), "") << "no listener, nothing happens";
    GameEventListener& a = Listener("A");
    Listener("B");
    Listener("C");
    channel->RegisterListener(a);
    EXPECT_EQ(Registered(), "ABC") << "a second registration leaves one entry";
    EXPECT_EQ(Raise(), "CBA");

    a.SetEnabled(false);
    EXPECT_EQ(Registered(), "BC");
    channel->UnregisterListener(a); // not in the list: nothing to do
    a.SetEnabled(true);
    EXPECT_EQ(Registered(), "BCA") << "back at the end when enabled again";
    EXPECT_EQ(Raise(), "ACB");

    // Its channel swapped while enabled, a listener still leaves the channel it registered with.
    a.gameEvent = Engine::AssetRef<GameEvent>(std::make_shared<GameEvent>());
    a.SetEnabled(false);
    EXPECT_EQ(Registered(), "BC");
}

TEST_F(GameEvents, AListenerWithoutAChannelIsReportedAndNeverTold) {
    auto& orphan = scene.CreateObject("Orphan").AddComponent<GameEventListener>();
    EXPECT_TRUE(
        scene.Logged(Engine::LogLevel::Error, "The game event listener has no game event to listen to"));
    orphan.SetEnabled(false);
    Listener("A");
    EXPECT_EQ(Registered(), "A");
}

// A, B and C are registered in that order, D is made switched off. `actor`'s response does `action` to
// `subject` during a raise; the raise tells `told`, and afterwards (the frame ended) `after` are registered.
TEST_F(GameEvents, ResponsesThatChangeTheListDuringARaise) {
    enum class Action { DisableComponent, SwitchOff, Destroy, SwitchOn };
    struct Case {
        const char* what;
        const char* actor;
        Action action;
        const char* subject;
        const char* told;
        const char* after;
    };
    const Case cases[] = {
        {"the last disables itself", "C", Action::DisableComponent, "C", "CBA", "AB"},
        {"the middle one switches its object off", "B", Action::SwitchOff, "B", "CBA", "AC"},
        {"one removes another not yet told", "C", Action::SwitchOff, "A", "CB", "BC"},
        {"one removes another already told", "A", Action::SwitchOff, "C", "CBA", "AB"},
        {"one destroys another not yet told", "C", Action::Destroy, "B", "CA", "AC"},
        {"one adds a new listener", "B", Action::SwitchOn, "D", "CBA", "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channel = std::make_shared<GameEvent>(); // each case on a channel of its own
        then.clear();
        std::map<std::string, Engine::Ref<GameEventListener>> listeners;
        for (const char* name : {"A", "B", "C"})
            listeners[name] = &Listener(name);
        listeners["D"] = &Listener("D", false);
        GameEventListener& subject = *listeners[c.subject];
        then[c.actor] = [&, action = c.action] {
            switch (action) {
            case Action::DisableComponent:
                subject.SetEnabled(false);
                break;
            case Action::SwitchOff:
                subject.GetSceneObject().SetActive(false);
                break;
            case Action::Destroy:
                subject.GetSceneObject().Destroy();
                break;
            case Action::SwitchOn:
                subject.GetSceneObject().SetActive(true);
                break;
            }
        };
        EXPECT_EQ(Raise(), c.told);
        then.clear();
        scene.Step();
        EXPECT_EQ(Registered(), c.after);
        std::string reversed = c.after;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(Raise(), reversed) << "the next raise tells the list as it is now";
        for (auto& [name, listener] : listeners)
            if (listener) listener->GetSceneObject().Destroy();
        scene.Step();
    }
}

TEST_F(GameEvents, ANewSceneStartsWithAnEmptyList) {
    Listener("A");
    ASSERT_EQ(Registered(), "A");
    {
        // The asset outlives the scene its listeners belonged to: the next scene does not inherit them.
        Testing::TestScene next;
        EXPECT_EQ(Registered(), "");
        EXPECT_EQ(Raise(), "");
    }
}

TEST_F(GameEvents, AStoppedLevelRaisesTheChannelOfHowItStopped) {
    auto failed = std::make_shared<GameEvent>();
    auto& raiser =
        scene.CreateObject("LevelEvents").AddComponent<Brackwater::Utility::Events::LevelEventRaiser>();
    raiser.levelCompleted = Engine::AssetRef<GameEvent>(channel);
    raiser.levelFailed = Engine::AssetRef<GameEvent>(failed);
    Listener("Won");
    std::swap(channel, failed);
    Listener("Lost");
    std::swap(channel, failed);

    struct Case {
        bool isSuccess;
        bool withFailureChannel;
        const char* told;
    };
    for (const Case& c : {Case{true, true, "Won"}, Case{false, true, "Lost"}, Case{false, false, ""}}) {
        told.clear();
        if (!c.withFailureChannel) raiser.levelFailed = {};
        Brackwater::Manager::LevelManager::OnLevelStopped->Raise(c.isSuccess);
        EXPECT_EQ(told, c.told) << "success " << c.isSuccess;
    }
    raiser.SetEnabled(false);
    told.clear();
    Brackwater::Manager::LevelManager::OnLevelStopped->Raise(true);
    EXPECT_EQ(told, "") << "a switched-off raiser stops listening";
}
