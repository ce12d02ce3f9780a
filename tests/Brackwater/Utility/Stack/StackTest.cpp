#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "Brackwater/UI/CoinCountChannel.h"
#include "Brackwater/Utility/Stack/CoinStackDisplay.h"
#include "Brackwater/Utility/Stack/MyStack.h"
#include "Brackwater/Utility/Stack/Stackable.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Harness/TestScene.h"

using Brackwater::Utility::Stack::MyStack;
using Brackwater::Utility::Stack::Stackable;

namespace {

constexpr float Frame = 1.0f / 60.0f;

class StackTest : public ::testing::Test {
protected:
    StackTest() {
        Engine::SceneObject& o = scene.CreateObject("Stack");
        o.GetTransform().SetPosition(Engine::Vector3(3.0f, 2.0f, 1.0f));
        o.GetTransform().SetEulerAngles(Engine::Vector3(0.0f, 90.0f, 0.0f));
        stack = &o.AddComponent<MyStack>();
    }
    // Members at the scene root, as picked-up objects are, stacked in order.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::SceneObject& o = scene.CreateObject(fmt::format("M{}", i));
            o.GetTransform().SetPosition(Engine::Vector3(10.0f + i, 0.0f, -5.0f));
            members.push_back(&o.AddComponent<Stackable>());
            stack->AddStackElement(*members.back());
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : stack->StackElements())
            names.push_back(e->GetSceneObject().Name());
        return names;
    }
    // The list and the links describe one chain, and every member names this stack.
    void ExpectChain() const {
        const auto& list = stack->StackElements();
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE("member " + std::to_string(i));
            EXPECT_EQ(list[i]->ownerStack.Get(), stack);
            EXPECT_EQ(list[i]->prev.Get(), i == 0 ? nullptr : list[i - 1].Get());
            EXPECT_EQ(list[i]->next.Get(), i + 1 == list.size() ? nullptr : list[i + 1].Get());
        }
    }
    static void ExpectUnlinked(const Stackable& s) {
        EXPECT_FALSE(s.ownerStack);
        EXPECT_FALSE(s.next);
        EXPECT_FALSE(s.prev);
    }

    Testing::TestScene scene;
    MyStack* stack = nullptr;
    std::vector<Stackable*> members;
};

TEST_F(StackTest, TheFirstMemberSitsOnTheStackOriginAndTheOthersStayWhereTheyAre) {
    members.push_back(&scene.CreateObject("Bottom").AddComponent<Stackable>());
    Engine::Transform& bottom = members[0]->GetTransform();
    bottom.SetPosition(Engine::Vector3(-4.0f, 7.0f, 2.0f));
    bottom.SetEulerAngles(Engine::Vector3(30.0f, 10.0f, 0.0f));
    stack->AddStackElement(*members[0]);
    EXPECT_EQ(bottom.Parent(), &stack->GetTransform());
    EXPECT_EQ(bottom.LocalPosition(), Engine::Vector3(0.0f));
    EXPECT_NEAR(bottom.LocalRotation().w, 1.0f, 1e-6f);

    Fill(2);
    EXPECT_EQ(members[1]->GetTransform().Parent(), nullptr);
    EXPECT_EQ(members[2]->GetTransform().Position(), Engine::Vector3(11.0f, 0.0f, -5.0f));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bottom", "M0", "M1"}));
    ExpectChain();
}

// Stacking a member twice would loop the chain; a member of another stack moves over whole.
TEST_F(StackTest, AMemberIsInOneStackOnceAtMost) {
    Fill(3);
    stack->AddStackElement(*members[1]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"M0", "M1", "M2"}));
    ExpectChain();

    MyStack& other = scene.CreateObject("Other").AddComponent<MyStack>();
    other.AddStackElement(*members[1]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"M0", "M2"}));
    ExpectChain();
    ASSERT_EQ(other.StackElements().size(), 1u);
    EXPECT_EQ(members[1]->ownerStack.Get(), &other);
    EXPECT_FALSE(members[1]->prev);
}

TEST_F(StackTest, RemovingAMemberLinksItsNeighbours) {
    struct Case {
        int removed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {1, {"M0", "M2"}}, // the middle: bottom and top now link to each other
        {0, {"M1", "M2"}},
        {2, {"M0", "M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("removing M" + std::to_string(c.removed));
        stack = &scene.CreateObject("Stack").AddComponent<MyStack>();
        members.clear();
        Fill(3);
        Engine::Transform* parent = members[c.removed]->GetTransform().Parent();
        stack->RemoveStackElement(*members[c.removed]);
        EXPECT_EQ(Names(), c.left);
        ExpectChain();
        ExpectUnlinked(*members[c.removed]);
        EXPECT_EQ(members[c.removed]->GetTransform().Parent(), parent);
        stack->RemoveStackElement(*members[c.removed]); // no longer in the list: nothing happens
        EXPECT_EQ(Names(), c.left);
    }
}

TEST_F(StackTest, RemovingFromTheTopTakesMembersTopFirst) {
    struct Case {
        const char* name;
        int count;     // the count form, or
        int fromIndex; // the start-element form when not -1
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"two of five", 2, -1, {"M4", "M3"}}, {"all five", 5, -1, {"M4", "M3", "M2", "M1", "M0"}},
        {"six of five", 6, -1, {}},           {"none", 0, -1, {}},
        {"a negative count", -1, -1, {}},     {"from the middle", 0, 2, {"M4", "M3", "M2"}},
        {"from the top", 0, 4, {"M4"}},       {"from the bottom", 0, 0, {"M4", "M3", "M2", "M1", "M0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stack = &scene.CreateObject("Stack").AddComponent<MyStack>();
        members.clear();
        for (int i = 0; i < 5; ++i) {
            members.push_back(&scene.CreateObject(fmt::format("M{}", i)).AddComponent<Stackable>());
            stack->AddStackElement(*members.back());
        }
        std::vector<std::string> removed;
        auto onRemoved = [&](Stackable& s) {
            removed.push_back(s.GetSceneObject().Name());
            // Unlinked, but still in the list while the callback runs.
            ExpectUnlinked(s);
            EXPECT_EQ(stack->StackElements().back().Get(), &s);
            EXPECT_FALSE(stack->StackElements().size() > 1 && stack->StackElements().end()[-2]->next);
        };
        if (c.fromIndex >= 0)
            stack->RemoveStackElementsFront(*members[c.fromIndex], onRemoved);
        else
            stack->RemoveStackElementsFront(c.count, onRemoved);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(stack->StackElements().size(), 5u - c.removed.size());
        ExpectChain();
    }
}

TEST_F(StackTest, RemovingFromTheTopWithoutACallbackOrFromAStranger) {
    Fill(5);
    Stackable& stranger = scene.CreateObject("Stranger").AddComponent<Stackable>();
    stack->RemoveStackElementsFront(stranger);
    EXPECT_EQ(stack->StackElements().size(), 5u);
    stack->RemoveStackElementsFront(*members[3]);
    EXPECT_EQ(Names(), (std::vector<std::string>{"M0", "M1", "M2"}));
    ExpectChain();
    ExpectUnlinked(*members[3]);
    ExpectUnlinked(*members[4]);
}

// Sideways the members lag; height and depth sit on the member below every frame.
TEST_F(StackTest, MembersFollowTheOneBelowSidewaysByTheirShareOfTheGap) {
    struct Case {
        float smoothTime;
        float share; // of the sideways gap closed per frame
    };
    const Case cases[] = {{0.5f, 0.5f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("smoothTime " + std::to_string(c.smoothTime));
        stack = &scene.CreateObject("Stack").AddComponent<MyStack>();
        stack->followPosition = true;
        stack->smoothTime = c.smoothTime;
        stack->stackOffset = 0.5f;
        std::vector<Stackable*> chain;
        for (int i = 0; i < 3; ++i) {
            chain.push_back(&scene.CreateObject(fmt::format("M{}", i)).AddComponent<Stackable>());
            chain.back()->GetTransform().SetPosition(Engine::Vector3(0.0f, 9.0f, 9.0f));
            stack->AddStackElement(*chain.back());
        }
        chain[1]->offsetOverride = 0.25f;
        stack->GetTransform().SetPosition(Engine::Vector3(4.0f, 1.0f, 2.0f));

        scene.Step(Frame);
        // Bottom first: the middle closes its share towards 4, the top its share towards where the middle
        // has just gone.
        const float middle = 4.0f * c.share, top = middle * c.share;
        EXPECT_NEAR(chain[1]->GetTransform().Position().x, middle, 1e-4f);
        EXPECT_NEAR(chain[2]->GetTransform().Position().x, top, 1e-4f);
        EXPECT_EQ(chain[1]->GetTransform().Position().y, 1.5f);
        EXPECT_EQ(chain[2]->GetTransform().Position().y, 1.5f + 0.5f + 0.25f);
        EXPECT_EQ(chain[2]->GetTransform().Position().z, 2.0f);

        scene.Step(Frame);
        EXPECT_NEAR(chain[1]->GetTransform().Position().x, middle + (4.0f - middle) * c.share, 1e-4f);
    }
}

TEST_F(StackTest, ASpringStackLagsAndSettles) {
    stack->followPosition = true;
    Fill(2);
    stack->GetTransform().SetPosition(Engine::Vector3(0.0f));
    scene.Run(1.0f);
    stack->GetTransform().SetPosition(Engine::Vector3(2.0f, 0.0f, 0.0f));
    scene.Step(Frame);
    const float x = members[1]->GetTransform().Position().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 1.0f) << "the default smoothing lags";
    scene.Run(2.0f);
    EXPECT_NEAR(members[1]->GetTransform().Position().x, 2.0f, 1e-3f);
}

TEST_F(StackTest, ScaleTravelsDownOneMemberPerFrameAndTheTopKeepsItsOwn) {
    stack->followScale = true;
    stack->smoothTime = 0.01f;
    Fill(4);
    members[3]->GetTransform().SetLocalScale(Engine::Vector3(2.0f));
    auto grown = [&] {
        std::vector<bool> g;
        for (Stackable* m : members)
            g.push_back(m->GetTransform().LocalScale().x > 1.0f);
        return g;
    };
    scene.Step(Frame);
    EXPECT_EQ(grown(), (std::vector<bool>{false, false, true, true}));
    scene.Step(Frame);
    EXPECT_EQ(grown(), (std::vector<bool>{false, true, true, true}));
    scene.Step(Frame);
    EXPECT_EQ(grown(), (std::vector<bool>{true, true, true, true})) << "the bottom follows in scale";
    EXPECT_EQ(members[3]->GetTransform().LocalScale(), Engine::Vector3(2.0f));
}

TEST_F(StackTest, MembersTurnTowardsTheOneBelowOnlyWhenAsked) {
    Fill(2);
    stack->GetTransform().SetPosition(Engine::Vector3(0.0f));
    members[1]->GetTransform().SetPosition(Engine::Vector3(0.0f, 1.0f, -1.0f));
    const Engine::Quaternion before = members[1]->GetTransform().Rotation();
    scene.Step(Frame);
    EXPECT_EQ(members[1]->GetTransform().Rotation(), before) << "every follow is off by default";
    EXPECT_EQ(members[1]->GetTransform().Position(), Engine::Vector3(0.0f, 1.0f, -1.0f));

    stack->followRotation = true;
    scene.Step(Frame);
    const Engine::Vector3 toBelow = Engine::Math::Normalized(Engine::Vector3(0.0f, -1.0f, 1.0f));
    EXPECT_NEAR(Engine::Math::Dot(members[1]->GetTransform().Forward(), toBelow), 1.0f, 1e-4f);
}

// A member destroyed while stacked leaves the chain instead of leaving a dead link in it.
TEST_F(StackTest, ADestroyedMemberLeavesTheStack) {
    stack->followPosition = true;
    Fill(3);
    members[1]->GetSceneObject().Destroy();
    scene.Step(Frame);
    EXPECT_EQ(Names(), (std::vector<std::string>{"M0", "M2"}));
    ExpectChain();
    scene.Step(Frame);
    EXPECT_EQ(members[2]->GetTransform().Position().y, 2.0f + stack->stackOffset);
    EXPECT_EQ(scene.Dump(Engine::LogLevel::Error), "");
}

// Members authored under the stack's own object trail it in world space: carried by it they never could.
TEST_F(StackTest, StartMembersTrailTheStackAndLiveAndHideWithIt) {
    Engine::SceneObject& holder = scene.CreateObject("Holder");
    holder.SetActive(false);
    stack = &holder.AddComponent<MyStack>();
    stack->followPosition = true;
    stack->smoothTime = 0.5f;
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject& o = scene.CreateObject(fmt::format("S{}", i), &holder.GetTransform());
        o.GetTransform().SetLocalPosition(Engine::Vector3(0.0f, static_cast<float>(i), 0.0f));
        members.push_back(&o.AddComponent<Stackable>());
        stack->startElements.emplace_back(*members.back());
    }
    holder.SetActive(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"S0", "S1", "S2"}));
    ExpectChain();
    scene.Step(Frame);
    EXPECT_EQ(members[0]->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(members[1]->GetTransform().Parent(), nullptr);
    EXPECT_EQ(members[2]->GetTransform().Position(), Engine::Vector3(0.0f, 2.0f, 0.0f));
    for (Stackable* m : members)
        EXPECT_TRUE(m->IsActiveAndEnabled()) << m->GetSceneObject().Name() << " was never created";

    holder.GetTransform().SetPosition(Engine::Vector3(2.0f, 0.0f, 0.0f));
    scene.Step(Frame);
    EXPECT_NEAR(members[1]->GetTransform().Position().x, 1.0f, 1e-5f);

    holder.SetActive(false);
    EXPECT_FALSE(members[2]->GetSceneObject().ActiveInHierarchy());
    holder.SetActive(true);
    EXPECT_TRUE(members[2]->GetSceneObject().ActiveInHierarchy());

    Engine::Ref<Engine::SceneObject> detached(members[2]->GetSceneObject());
    holder.Destroy();
    scene.Step(Frame);
    EXPECT_FALSE(detached);
}

} // namespace

// The coins held show on the stack bottom first, one member per coinsPerElement coins rounded up; none
// before the wallet has told its count, and the pattern survives the stack switching its members on again.
TEST_F(StackTest, ACoinStackShowsTheCoinsHeldBottomFirst) {
    Fill(4);
    auto& display = stack->GetSceneObject().AddComponent<Brackwater::Utility::Stack::CoinStackDisplay>();
    display.coinsPerElement = 3;
    auto shown = [&] {
        std::string pattern;
        for (Stackable* m : members)
            pattern += m->GetSceneObject().ActiveSelf() ? '#' : '.';
        return pattern;
    };
    EXPECT_EQ(shown(), "....");
    struct Case {
        int32_t coins;
        const char* pattern;
    };
    for (const Case& c : {Case{1, "#..."}, Case{3, "#..."}, Case{4, "##.."}, Case{12, "####"},
                          Case{1000, "####"}, Case{0, "...."}, Case{-5, "...."}, Case{7, "###."}}) {
        Brackwater::UI::CoinCountChannel::OnCoinCountChanged->Raise(c.coins);
        EXPECT_EQ(shown(), c.pattern) << c.coins << " coins";
    }
    for (Stackable* m : members)
        m->GetSceneObject().SetActive(true);
    scene.Step(Frame);
    EXPECT_EQ(shown(), "###.") << "kept after the members were switched on from outside";
}
