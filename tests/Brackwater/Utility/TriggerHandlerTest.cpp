#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Brackwater/Utility/TriggerHandler.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::TriggerHandler;

namespace {

constexpr float PhysicsStep = 0.02f;

// Code on another object that hears the relay: it records each event with the other collider's object and
// checks that the collider is the one the test expects.
class Listener : public Engine::Component {
public:
    void TriggerEnter(Engine::Collider& c) { Record("TriggerEnter", c); }
    void TriggerStay(Engine::Collider& c) { Record("TriggerStay", c); }
    void TriggerExit(Engine::Collider& c) { Record("TriggerExit", c); }
    void CollisionEnter(const Engine::Collision& c) { Record("CollisionEnter", *c.collider); }
    void CollisionStay(const Engine::Collision& c) { Record("CollisionStay", *c.collider); }
    void CollisionExit(const Engine::Collision& c) { Record("CollisionExit", *c.collider); }

    void SubscribeAll(TriggerHandler& h) {
        h.TriggerEnter.Subscribe(this, &Listener::TriggerEnter);
        h.TriggerStay.Subscribe(this, &Listener::TriggerStay);
        h.TriggerExit.Subscribe(this, &Listener::TriggerExit);
        h.CollisionEnter.Subscribe(this, &Listener::CollisionEnter);
        h.CollisionStay.Subscribe(this, &Listener::CollisionStay);
        h.CollisionExit.Subscribe(this, &Listener::CollisionExit);
    }
    void UnsubscribeAll(TriggerHandler& h) {
        h.TriggerEnter.Unsubscribe(this, &Listener::TriggerEnter);
        h.TriggerStay.Unsubscribe(this, &Listener::TriggerStay);
        h.TriggerExit.Unsubscribe(this, &Listener::TriggerExit);
        h.CollisionEnter.Unsubscribe(this, &Listener::CollisionEnter);
        h.CollisionStay.Unsubscribe(this, &Listener::CollisionStay);
        h.CollisionExit.Unsubscribe(this, &Listener::CollisionExit);
    }

    const Engine::Collider* expected = nullptr;
    std::vector<std::string> calls;

private:
    void Record(const char* what, Engine::Collider& c) {
        calls.push_back(std::string(what) + " " + c.GetSceneObject().Name());
        EXPECT_EQ(&c, expected) << what << " passed another collider than the engine reported";
    }
};

// A ball carrying the relay, a volume or a floor for it to touch, and a listener elsewhere in the scene.
class TriggerHandlerTest : public ::testing::Test {
protected:
    TriggerHandlerTest() {
        ball = &scene.CreateObject("Ball");
        ball->AddComponent<Engine::SphereCollider>().radius = 0.5f;
        body = &ball->AddComponent<Engine::Rigidbody>();
        handler = &ball->AddComponent<TriggerHandler>();
        listener = &scene.CreateObject("Listener").AddComponent<Listener>();
    }
    Engine::BoxCollider& Place(const char* name, const Engine::Vector3& at, bool trigger) {
        Engine::SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& box = o.AddComponent<Engine::BoxCollider>();
        box.size = Engine::Vector3(4.0f, 1.0f, 4.0f);
        box.isTrigger = trigger;
        listener->expected = &box;
        return box;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            scene.Step(PhysicsStep);
    }
    void MoveBallAway() { ball->GetTransform().SetPosition(Engine::Vector3(50.0f, 0.0f, 0.0f)); }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(listener->calls.begin(), listener->calls.end(), call));
    }

    Testing::TestScene scene;
    Engine::SceneObject* ball = nullptr;
    Engine::Rigidbody* body = nullptr;
    TriggerHandler* handler = nullptr;
    Listener* listener = nullptr;
};

TEST_F(TriggerHandlerTest, TriggerContactsReachTheSubscriberWithTheReportedCollider) {
    body->isKinematic = true;
    Place("Volume", Engine::Vector3(0.0f), true);
    listener->SubscribeAll(*handler);

    Steps(4);
    MoveBallAway();
    Steps(3);

    const std::vector<std::string> expected = {"TriggerEnter Volume", "TriggerStay Volume",
                                               "TriggerStay Volume", "TriggerStay Volume",
                                               "TriggerExit Volume"};
    EXPECT_EQ(listener->calls, expected);
}

TEST_F(TriggerHandlerTest, CollisionsReachTheSubscriberWithTheEngineRecord) {
    Place("Floor", Engine::Vector3(0.0f, -0.5f, 0.0f), false);
    ball->GetTransform().SetPosition(Engine::Vector3(0.0f, 0.6f, 0.0f));
    listener->SubscribeAll(*handler);
    // The record's contact points are the engine's own, valid during the handler.
    size_t points = 0;
    handler->CollisionEnter.Subscribe(listener,
                                      [&](const Engine::Collision& c) { points = c.ContactCount(); });

    ASSERT_TRUE(scene.RunUntil([&] { return Count("CollisionEnter Floor") > 0; }, 2.0f, 1.0f / PhysicsStep));
    Steps(3);
    MoveBallAway();
    Steps(2);

    EXPECT_EQ(Count("CollisionEnter Floor"), 1);
    EXPECT_GE(Count("CollisionStay Floor"), 3);
    EXPECT_EQ(Count("CollisionExit Floor"), 1);
    EXPECT_EQ(listener->calls.back(), "CollisionExit Floor");
    EXPECT_GT(points, 0u);
}

// Without subscribers, and after every subscriber left, a contact is heard by nobody and logs nothing.
TEST_F(TriggerHandlerTest, WithoutSubscribersAContactDoesNothing) {
    Place("Volume", Engine::Vector3(0.0f), true);
    for (bool everSubscribed : {false, true}) {
        SCOPED_TRACE(everSubscribed ? "after unsubscribing" : "never subscribed");
        MoveBallAway();
        Steps(1);
        listener->calls.clear();
        if (everSubscribed) {
            listener->SubscribeAll(*handler);
            listener->UnsubscribeAll(*handler);
        }
        body->isKinematic = true;
        ball->GetTransform().SetPosition(Engine::Vector3(0.0f));
        Steps(3);
        MoveBallAway();
        Steps(1);
        EXPECT_TRUE(listener->calls.empty());
        EXPECT_FALSE(handler->TriggerEnter.HasSubscribers());
    }
    EXPECT_EQ(scene.Dump(Engine::LogLevel::Error), "");
    EXPECT_EQ(scene.Dump(Engine::LogLevel::Warning), "");
}

} // namespace
