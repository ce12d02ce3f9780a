/*
 * These tests drive sequences of tweens frame by frame and compare positions, values and callback
 * order with figures worked out by hand. They build a sequence, step the scene clock in tenths of
 * a second, and then look at the animated values and at the handles, which turn inactive once
 * their tween or sequence ends. The earlier tests cover where items land on the timeline, nesting,
 * easing and looping. The later ones cover what ends a sequence early: a kill, a dead or hidden
 * target, or the loss of its owner. A sequence has to be filled before its first frame, since a
 * started one refuses additions.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Render/MeshRenderer.h"
#include "TweenFixture.h"

using namespace Engine;
using Testing::ExpectNear;

namespace {

// Adds one animated float to the shared scene, so a test can follow a tween without a transform.
// The fade's lambdas capture the fixture, which outlives the frames that call them.
class Sequences : public Testing::TweenTest {
protected:
    // A linear tween of `value` on the box, like an image's alpha.
    Tween Fade(float to, float duration, Ease ease) {
        // The getter is called when the tween's turn comes and not here, so a chained fade starts
        // from whatever the previous one left. The box is the target, which ties the fade's life
        // and its name in the log to that object.
        return Tweens::To(
                   box, [this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(ease);
    }
    float value = 0.0f;
};

// The screen-transition shape: fade in 0.5 s, act, wait 0.1 s, fade out 0.5 s. The wait may be an interval
// or the second fade's own delay; both must give the same timeline.
TEST_F(Sequences, FadeActWaitFadeRunsOnTime) {
    // Both forms go through the same checks, so a difference between a delay and an interval shows
    // up under its trace name.
    for (bool delayed : {false, true}) {
        SCOPED_TRACE(delayed ? "delay" : "interval");
        // The fixture lives through both passes, so the value is put back to 0 for the second one.
        value = 0.0f;
        std::vector<std::string> events;
        Sequence s = Tweens::NewSequence();
        // This callback belongs to the fade and not to the sequence. It shares the 0.5 s mark with
        // the action appended next, and must run first.
        s.Append(Fade(1.0f, 0.5f, Ease::OutQuad).OnComplete([&] { events.push_back("covered"); }));
        s.AppendCallback([&] { events.push_back("action"); });
        if (delayed)
            s.Append(Fade(0.0f, 0.5f, Ease::InQuad).SetDelay(0.1f));
        else
            s.AppendInterval(0.1f).Append(Fade(0.0f, 0.5f, Ease::InQuad));
        s.OnComplete([&] { events.push_back("done"); });
        // 0.5 + 0.1 + 0.5: a tween's own delay counts towards the length of the sequence just as
        // an interval does.
        EXPECT_FLOAT_EQ(s.Duration(), 1.1f);

        // At 0.4 s the first fade is at 0.8 of its time, and out-quad gives 1 - (1 - 0.8)² = 0.96.
        Tenths(4);
        EXPECT_TRUE(events.empty());
        EXPECT_NEAR(value, 1 - 0.2f * 0.2f, 1e-4f);
        Tenths(1);
        // Both fall due in the frame that reaches 0.5 s, the fade's completion ahead of the
        // callback placed after it.
        EXPECT_EQ(events, (std::vector<std::string>{"covered", "action"}));
        EXPECT_FLOAT_EQ(value, 1.0f);
        Tenths(1);
        EXPECT_FLOAT_EQ(value, 1.0f) << "still covered during the wait";
        // At 0.7 s the second fade is 0.1 s in, a fifth of its time. In-quad gives 0.2² = 0.04 of
        // the way from 1 down to 0, so the value is again 0.96.
        Tenths(1);
        EXPECT_NEAR(value, 1 - 0.2f * 0.2f, 1e-4f);
        // At 1.0 s a tenth is still to go, so neither the handle nor the event list may show the
        // end yet.
        Tenths(3);
        EXPECT_EQ(events.size(), 2u);
        EXPECT_TRUE(s.IsActive());
        Tenths(1);
        EXPECT_EQ(events.back(), "done");
        EXPECT_FLOAT_EQ(value, 0.0f);
        EXPECT_FALSE(s.IsActive());
    }
}

// The second fade runs from 0.6 s to 1.1 s and reads its start at 0.6 s. At 0.7 s it has covered a
// fifth of the way from 0.5 to 0, which leaves 0.4. Had it read the value when it was built, it
// would have gone from 0 to 0.
TEST_F(Sequences, EachTweenReadsItsStartWhenItsTurnComes) {
    Sequence s = Tweens::NewSequence();
    s.Append(Fade(1.0f, 0.5f, Ease::Linear)).AppendInterval(0.1f).Append(Fade(0.0f, 0.5f, Ease::Linear));
    Tenths(5);
    value = 0.5f; // someone else changes the value during the wait
    Tenths(2);
    EXPECT_NEAR(value, 0.4f, 1e-4f);
}

// Join starts a tween together with the last appended one, Insert takes a time on the timeline,
// and PrependInterval pushes back what is already there. A first gets 0 to 0.4 s, B 0 to 0.2 s and
// C 0.1 to 0.3 s; the prepended 0.2 s then moves them to 0.2 to 0.6, 0.2 to 0.4 and 0.3 to 0.5 s.
TEST_F(Sequences, JoinInsertAndPrependPlaceTweensOnTheTimeline) {
    Transform& a = scene.CreateObject("A").GetTransform();
    Transform& b = scene.CreateObject("B").GetTransform();
    Transform& c = scene.CreateObject("C").GetTransform();
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(a, 1.0f, 0.4f).SetEase(Ease::Linear))
        .Join(Tweens::MoveX(b, 1.0f, 0.2f).SetEase(Ease::Linear))
        .Insert(0.1f, Tweens::MoveX(c, 1.0f, 0.2f).SetEase(Ease::Linear))
        .PrependInterval(0.2f);
    // The latest end counts, not the sum of the parts: A ends at 0.2 + 0.4 = 0.6 s, after B and C.
    EXPECT_FLOAT_EQ(s.Duration(), 0.6f);
    Tenths(2);
    EXPECT_FLOAT_EQ(a.Position().x, 0.0f);
    // At 0.3 s A has run 0.1 of its 0.4 s and B 0.1 of its 0.2 s, while C is just at its start.
    Tenths(1);
    EXPECT_NEAR(a.Position().x, 0.25f, 1e-4f);
    EXPECT_NEAR(b.Position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(c.Position().x, 0.0f, 1e-4f);
    Tenths(1);
    EXPECT_NEAR(c.Position().x, 0.5f, 1e-4f);
    Tenths(2);
    EXPECT_FLOAT_EQ(a.Position().x, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

// A burst of icons that scatter together, then a nested sequence that flies them all to one point.
TEST_F(Sequences, ANestedSequenceStartsWhenTheOuterReachesIt) {
    // The outer sequence holds the scatter from 0 to 0.1 s and the flight from 0.1 to 0.7 s.
    Transform& a = scene.CreateObject("A").GetTransform();
    Transform& b = scene.CreateObject("B").GetTransform();
    Sequence burst = Tweens::NewSequence().SetEase(Ease::InOutSine);
    Sequence flight = Tweens::NewSequence().SetEase(Ease::InOutSine);
    // Nothing has been appended yet, so both joins land at time 0 and the two icons move together.
    burst.Join(Tweens::Move(a, Vector3(1, 0, 0), 0.1f).SetRelative().SetEase(Ease::Linear));
    burst.Join(Tweens::Move(b, Vector3(0, 1, 0), 0.1f).SetRelative().SetEase(Ease::Linear));
    flight.Join(Tweens::Move(a, Vector3(5, 5, 0), 0.6f).SetEase(Ease::Linear));
    flight.Join(Tweens::Move(b, Vector3(5, 5, 0), 0.6f).SetEase(Ease::Linear));
    bool done = false;
    // Append takes the flight as a single item, and from here on its time comes from the outer
    // sequence.
    burst.Append(flight).OnComplete([&] { done = true; });
    EXPECT_FLOAT_EQ(burst.Duration(), 0.7f);
    flight.Kill(); // refused: a nested sequence goes with its outer one
    EXPECT_TRUE(flight.IsActive());
    EXPECT_TRUE(scene.Logged(LogLevel::Warning, "killed with its sequence"));

    scene.Step(0.1f);
    // The outer ease shapes the whole timeline, the scatter included.
    const float scattered = Easing::Evaluate(Ease::InOutSine, 0.1f / 0.7f) * 0.7f / 0.1f;
    // At 0.1 of 0.7 s the in-out sine gives about 0.0495, which is 0.035 s on the inner timeline.
    // The linear scatter of 0.1 s is then about 0.35 of the way, not finished as it would be
    // without the outer ease.
    ExpectNear(a.Position(), Vector3(scattered, 0, 0));
    ExpectNear(b.Position(), Vector3(0, scattered, 0));
    // Together these steps reach 0.7 s, where the eased and the plain time meet again and the
    // whole flight is over.
    scene.Step(0.3f);
    scene.Step(0.3f);
    ExpectNear(a.Position(), Vector3(5, 5, 0), 1e-4f);
    ExpectNear(b.Position(), Vector3(5, 5, 0), 1e-4f);
    EXPECT_TRUE(done);
}

// Neither the outer sequence nor the empty one inside it has any length, so a single frame has to
// carry it to its end and call OnComplete.
TEST_F(Sequences, AnEmptySequenceCompletesAtOnce) {
    bool done = false;
    Sequence burst = Tweens::NewSequence();
    burst.Append(Tweens::NewSequence()).OnComplete([&] { done = true; });
    scene.Step();
    EXPECT_TRUE(done);
}

// The fade is linear and fills the whole second, so the value equals the eased time of the
// sequence: about 0.206 at 0.3 s instead of 0.3.
TEST_F(Sequences, TheSequenceEaseShapesItsTimeline) {
    Sequence s = Tweens::NewSequence().SetEase(Ease::InOutSine);
    s.Append(Fade(1.0f, 1.0f, Ease::Linear));
    Tenths(3);
    EXPECT_NEAR(value, Easing::Evaluate(Ease::InOutSine, 0.3f), 1e-4f);
}

// One run lasts 1 s: x goes from 0 to 1, the callback fires, then x goes from 1 to 2. At 1.2 s
// Restart is 0.2 s into a new run, so x is 0.2 / 0.5 = 0.4. Yoyo is 0.2 s back from the end, at
// 0.8 s of the timeline, so x is 1 + 0.3 / 0.5 = 1.6.
TEST_F(Sequences, LoopsRestartOrYoyoTheWholeTimeline) {
    struct Case {
        LoopType type;
        float at12; // x after 1.2 s
        // Restart passes the callback forwards twice. Yoyo passes it forwards once, and the way
        // back does not call it again.
        int calls;  // middle callback runs
    };
    for (Case c : {Case{LoopType::Restart, 0.4f, 2}, Case{LoopType::Yoyo, 1.6f, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A scene per case keeps x, the clock and the tweens of one loop type away from the next.
        Testing::TestScene loopScene;
        Transform& target = loopScene.CreateObject("Loop").GetTransform();
        int calls = 0;
        bool done = false;
        Sequence s = Tweens::NewSequence();
        s.Append(Tweens::MoveX(target, 1.0f, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++calls; })
            .Append(Tweens::MoveX(target, 2.0f, 0.5f).SetEase(Ease::Linear))
            .SetLoops(2, c.type)
            .OnComplete([&] { done = true; });
        for (int i = 0; i < 12; ++i)
            loopScene.Step(0.1f);
        EXPECT_NEAR(target.Position().x, c.at12, 1e-3f);
        // Eight more tenths make 2.0 s, the end of both loops. Restart finishes at the far end,
        // Yoyo back where it began.
        for (int i = 0; i < 8; ++i)
            loopScene.Step(0.1f);
        EXPECT_TRUE(done);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NEAR(target.Position().x, c.type == LoopType::Restart ? 2.0f : 0.0f, 1e-4f);
    }
}

// Losing one child must not shorten or stop the sequence. The joined fade still takes its full
// second, the sequence completes, and nothing is logged about the missing target.
TEST_F(Sequences, ATweenWhoseTargetDiesLeavesTheRestOfTheSequenceRunning) {
    Transform& doomed = scene.CreateObject("Doomed").GetTransform();
    bool done = false;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(doomed, 1.0f, 1.0f)).Join(Fade(1.0f, 1.0f, Ease::Linear)).OnComplete([&] {
        done = true;
    });
    Tenths(2);
    scene.Destroy(doomed.GetSceneObject());
    Tenths(8);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);
}

// A kill reaches the children as well: the fade stays at 0.3, its own OnComplete is skipped, and
// its handle goes inactive. The count of 0 shows that neither the sequence nor the child stays
// behind.
TEST_F(Sequences, KillingASequenceStopsItsTweensWhereTheyAre) {
    bool childDone = false;
    Tween fade = Fade(1.0f, 1.0f, Ease::Linear).OnComplete([&] { childDone = true; });
    Sequence s = Tweens::NewSequence();
    s.Append(fade);
    Tenths(3);
    s.Kill();
    Tenths(10);
    EXPECT_NEAR(value, 0.3f, 1e-4f);
    EXPECT_FALSE(childDone);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

// The callback sits at time 0 and throws in the first frame. The exception is caught and logged
// once, and the fade behind it keeps its place on the timeline, so the end still comes at 0.3 s.
TEST_F(Sequences, AThrowingCallbackIsLoggedAndTheSequenceGoesOn) {
    bool done = false;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([] { throw std::runtime_error("callback failed"); })
        .Append(Fade(1.0f, 0.3f, Ease::Linear))
        .OnComplete([&] { done = true; });
    Tenths(3);
    EXPECT_TRUE(done);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "callback failed"), 1);
}

// The kill happens while the sequence is being advanced, at 0.5 s. The second fade must then never
// start, so the value is still 1 at 0.8 s. The lambda holds the handle by reference, so the handle
// has to outlive the frames below.
TEST_F(Sequences, ACallbackMayKillItsOwnSequence) {
    Sequence s = Tweens::NewSequence();
    s.Append(Fade(1.0f, 0.5f, Ease::Linear))
        .AppendCallback([&] { s.Kill(); })
        .Append(Fade(0.0f, 0.5f, Ease::Linear));
    Tenths(8);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(Sequences, AStartedSequenceRefusesChanges) {
    Sequence s = Tweens::NewSequence();
    s.Append(Fade(1.0f, 0.5f, Ease::Linear));
    // One frame is enough to count as started; after it the timeline is fixed.
    Tenths(1);
    Tween late = Fade(0.0f, 0.5f, Ease::Linear);
    s.Append(late);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "cannot be changed"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    EXPECT_TRUE(late.IsActive()) << "the refused tween runs on its own";
}

// Killing by target reaches into sequences: any sequence holding a tween on the target stops where it is,
// without completing, however deep the tween sits. IsTweening says so while it is alive.
TEST_F(Sequences, KillingATargetStopsTheSequencesThatMoveIt) {
    struct Case {
        const char* what;
        bool nested;   // the target's tween sits in a sequence inside the sequence
        bool byObject; // killed through the scene object rather than its transform
    };
    for (Case c : {Case{"by its transform", false, false}, Case{"by its object", false, true},
                   Case{"nested, by its transform", true, false}}) {
        SCOPED_TRACE(c.what);
        Testing::TestScene killScene;
        Transform& mover = killScene.CreateObject("Mover").GetTransform();
        Transform& other = killScene.CreateObject("Other").GetTransform();
        std::vector<std::string> events;
        Sequence s = Tweens::NewSequence();
        // The target's tween waits for its turn: the sequence holds it before it moves it.
        s.Append(Tweens::MoveX(other, 1.0f, 0.5f).SetEase(Ease::Linear));
        // The handle is kept so that the test can see the child end together with the sequence
        // that holds it.
        Tween move = Tweens::MoveX(mover, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            events.push_back("move done");
        });
        if (c.nested) {
            Sequence inner = Tweens::NewSequence();
            inner.Append(move);
            s.Append(inner);
        } else {
            s.Append(move);
        }
        s.AppendCallback([&] { events.push_back("callback"); }).OnComplete([&] { events.push_back("done"); });
        // The cast gives both branches the same type; a scene object and a transform have only
        // their base in common here.
        const Object& target = c.byObject ? static_cast<const Object&>(mover.GetSceneObject()) : mover;

        EXPECT_TRUE(Tweens::IsTweening(target)) << "held, not yet moving";
        // At 0.7 s the other object's move ended 0.2 s ago and this one is 0.2 / 0.5 = 0.4 of the
        // way.
        for (int i = 0; i < 7; ++i)
            killScene.Step(0.1f);
        EXPECT_NEAR(mover.Position().x, 0.4f, 1e-4f);
        EXPECT_TRUE(Tweens::IsTweening(target)) << "moving";
        EXPECT_TRUE(Tweens::IsTweening(other)) << "its tween is over, but the sequence still holds it";

        // The result is 1 in the nested case too: the outer sequence counts once, not the tween
        // and its holders separately.
        EXPECT_EQ(Tweens::Kill(target), 1);
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(move.IsActive());
        EXPECT_FALSE(Tweens::IsTweening(target));
        EXPECT_FALSE(Tweens::IsTweening(other));
        // Another second goes past the time at which the move, the callback and the completion
        // were due.
        for (int i = 0; i < 10; ++i)
            killScene.Step(0.1f);
        EXPECT_NEAR(mover.Position().x, 0.4f, 1e-4f) << "stopped where it was";
        EXPECT_TRUE(events.empty()) << "nothing completed";
        EXPECT_EQ(killScene.GetSystem<TweenSystem>().ActiveCount(), 0u);
    }
}

// Switching an object off stops, without completing, every tween on it or below it, and the sequences that
// hold one; tweens of other objects go on.
TEST_F(Sequences, SwitchingAnObjectOffStopsItsTweensAndTheirSequences) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // objects they need as arguments.
        void (*hide)(SceneObject& box, SceneObject& hidden);
    };
    // The first case changes the box's own switch. The second leaves that switch on and makes the
    // box inactive through its new parent.
    const Case cases[] = {
        {"switched off", [](SceneObject& box, SceneObject&) { box.SetActive(false); }},
        {"moved under an inactive object",
         [](SceneObject& box, SceneObject& hidden) { box.GetTransform().SetParent(&hidden.GetTransform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestScene hideScene;
        SceneObject& shown = hideScene.CreateObject("Shown");
        SceneObject& hidden = hideScene.CreateObject("Hidden");
        hidden.SetActive(false);
        SceneObject& box = hideScene.CreateObject("Box");
        SceneObject& child = hideScene.CreateObject("Child", &box.GetTransform());
        // The material belongs to a renderer on the child, so its fade must stop with the
        // hierarchy although a material is no scene object.
        Material& material = child.AddComponent<MeshRenderer>().OwnMaterial();
        float value = 0.0f;
        int completed = 0;
        auto done = [&] { ++completed; };

        Tween own = Tweens::MoveX(box.GetTransform(), 1.0f, 1.0f).OnComplete(done);
        Tween custom = Tweens::To(
            box, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
        Tween childScale = Tweens::Scale(child.GetTransform(), 2.0f, 1.0f).OnComplete(done);
        Tween fade = Tweens::MaterialFade(material, 0.0f, 1.0f).OnComplete(done);
        // One of its two tweens moves an object that stays visible. The other moves the hidden
        // child, and that alone must stop the whole sequence.
        Sequence holding = Tweens::NewSequence();
        holding.Append(Tweens::MoveY(shown.GetTransform(), 1.0f, 1.0f))
            .Join(Tweens::MoveY(child.GetTransform(), 1.0f, 1.0f));
        holding.OnComplete(done);
        // It moves along Z while the sequence moves the same object along Y, so the two do not
        // write the same axis.
        Tween elsewhere = Tweens::MoveZ(shown.GetTransform(), 1.0f, 1.0f).OnComplete(done);

        for (int i = 0; i < 3; ++i)
            hideScene.Step(0.1f);
        c.hide(box, hidden);
        for (Tween t : {own, custom, childScale, fade, Tween(holding)})
            EXPECT_FALSE(t.IsActive());
        EXPECT_TRUE(elsewhere.IsActive());
        // Taken right after the switch, these are compared exactly later on: a single further
        // write to either would show.
        const float x = box.GetTransform().Position().x;
        const float alpha = material.color.a;
        EXPECT_GT(x, 0.0f);
        EXPECT_LT(alpha, 1.0f);
        // With the 0.3 s before, this passes the 1 s at which each tween would have completed had
        // it gone on.
        for (int i = 0; i < 10; ++i)
            hideScene.Step(0.1f);
        EXPECT_EQ(box.GetTransform().Position().x, x);
        EXPECT_EQ(material.color.a, alpha);
        EXPECT_EQ(completed, 1) << "only the other object's tween completed";
    }
}

// A sequence may have an owner, which names it when a callback fails and bounds its life as a target does.
TEST_F(Sequences, AnOwnedSequenceNamesItsOwnerAndLivesNoLongerThanIt) {
    auto& owner = box.AddComponent<MeshRenderer>();
    Sequence s = Tweens::NewSequence(owner);
    // It has no owner of its own, so its failure has to be reported under the outer sequence's
    // owner.
    Sequence inner = Tweens::NewSequence();
    inner.AppendCallback([] { throw std::runtime_error("inner failed"); });
    s.AppendCallback([] { throw std::runtime_error("callback failed"); })
        .Append(inner)
        .Append(Fade(1.0f, 0.1f, Ease::Linear).OnComplete([] { throw std::runtime_error("fade failed"); }))
        .AppendInterval(1.0f);
    // Both callbacks sit at time 0, because the nested sequence has no length, so the first frame
    // reports the two failures.
    Tenths(1);
    EXPECT_EQ(
        scene.CountLogged(LogLevel::Error,
                          "Exception in Engine.MeshRenderer.sequence callback on \"Box\": callback failed"),
        1)
        << scene.Dump(LogLevel::Error);
    EXPECT_EQ(
        scene.CountLogged(LogLevel::Error,
                          "Exception in Engine.MeshRenderer.sequence callback on \"Box\": inner failed"),
        1)
        << "a nested sequence without an owner goes by the outer one's";
    Tenths(1);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error,
                                "Exception in Engine.MeshRenderer.tween OnComplete on \"Box\": fade failed"),
              1)
        << "so does a tween whose target is no component";
    // No tween moves the renderer. It counts as a target only because it owns the sequence, which
    // the closing interval of 1 s keeps alive here.
    EXPECT_TRUE(Tweens::IsTweening(owner));
    EXPECT_EQ(Tweens::Kill(owner), 1);
    EXPECT_FALSE(s.IsActive());

    Transform& elsewhere = scene.CreateObject("Elsewhere").GetTransform();
    Sequence hidden = Tweens::NewSequence(owner);
    // The tween's target is a different object that stays active, so the owner is the one thing
    // that can stop this sequence.
    hidden.Append(Tweens::MoveX(elsewhere, 1.0f, 1.0f));
    Tenths(1);
    box.SetActive(false);
    EXPECT_FALSE(hidden.IsActive()) << "switching the owner's object off stops it";
    // Back on, so that the next sequence is ended by the owner's destruction and not by the
    // switch.
    box.SetActive(true);

    Sequence orphan = Tweens::NewSequence(owner);
    orphan.Append(Tweens::MoveX(elsewhere, 2.0f, 1.0f)).AppendCallback([&] {
        ADD_FAILURE() << "outlived its owner";
    });
    Tenths(2);
    // This removes the component, while its object and the tween's target stay. The orphan needs 1
    // s and has had 0.2 s, so the ten frames below would reach its callback if it lived on.
    scene.Destroy(owner);
    Tenths(10);
    EXPECT_FALSE(orphan.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

} // namespace
