/*
 * These tests cover a single tween from its creation to its end: when it reads its start, how it
 * eases, loops and snaps, and what completes, kills or outlives it. Each test makes tweens through
 * the static functions, advances the scene by fixed steps, and checks the animated value together
 * with the handle and the callback counts. Start values are read at the first active frame, so the
 * order of creating a tween, moving its target and stepping the scene matters throughout.
 */
#include <memory>
#include <stdexcept>

#include "Engine/Render/Material.h"
#include "TweenFixture.h"

using namespace Engine;
using Testing::ExpectNear;

namespace {

class Tweening : public Testing::TweenTest {};

TEST_F(Tweening, MovesWithTheDefaultOutQuadAndCompletesOnce) {
    int completed = 0;
    Tween move = Tweens::Move(t, Vector3(10, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    Tenths(5);
    EXPECT_NEAR(t.Position().x, 7.5f, 1e-3f) << "out-quad at half time is three quarters of the way";
    EXPECT_TRUE(move.IsActive());
    Tenths(5);
    ExpectNear(t.Position(), Vector3(10, 0, 0), 1e-5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(move.IsActive());
    // Extra frames after the end show that the completion is not repeated and that the finished
    // tween is no longer counted.
    Tenths(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

// The first position is overwritten during the delay, so 6 is the start that counts. At 1.0 s the
// move is half done: 6 + (10 - 6) / 2 = 8. A start taken at creation would give 5.
TEST_F(Tweening, ReadsItsStartWhenItStartsNotWhenItIsMade) {
    Tween move = Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    t.SetPosition(Vector3(4, 0, 0)); // before the first frame
    Tenths(3);
    EXPECT_FLOAT_EQ(t.Position().x, 4.0f) << "nothing moves during the delay";
    t.SetPosition(Vector3(6, 0, 0)); // during the delay
    Tenths(7);                       // 0.5 s after the delay ended
    EXPECT_NEAR(t.Position().x, 8.0f, 1e-3f);
    EXPECT_TRUE(move.IsActive());
}

// The y and z set from outside at 0.2 s must survive three more frames, so the tween may write x
// alone and not a whole stored position.
TEST_F(Tweening, SingleAxisMovesLeaveTheOtherAxesToOthers) {
    Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear);
    Tenths(2);
    t.SetPosition(Vector3(t.Position().x, 7, -3));
    Tenths(3);
    ExpectNear(t.Position(), Vector3(5, 7, -3));
}

TEST_F(Tweening, RelativeMoveAddsToWhereItStarts) {
    t.SetLocalPosition(Vector3(1, 5, 2));
    // The goal is 5 - 2 = 3, fixed at the first start. The legs go 5 to 3 and back to 5, and the
    // last run stops halfway down the third leg, at 4.
    Tweens::LocalMoveY(t, -2.0f, 0.8f).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    scene.Run(0.8f);
    ExpectNear(t.LocalPosition(), Vector3(1, 3, 2));
    scene.Run(0.8f);
    ExpectNear(t.LocalPosition(), Vector3(1, 5, 2));
    scene.Run(0.4f);
    EXPECT_NEAR(t.LocalPosition().y, 4.0f, 1e-3f) << "in-out sine is half way at half time";
}

TEST_F(Tweening, SnappingRoundsToWholeUnits) {
    Tweens::Move(t, Vector3(10, -10, 3), 1.0f, true).SetEase(Ease::Linear);
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.07 s give values between whole units, such as 0.7 in the first frame, which
        // must show as 1. The ten steps end at 0.7 s, so the check never rests on the
        // whole-numbered goal.
        scene.Step(0.07f);
        const Vector3 p = t.Position();
        EXPECT_EQ(p, glm::round(p));
    }
}

// One row of the loop table. Sample times must rise, because the test only ever steps forwards
// from one to the next.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // (tenths of a second, expected x) for a linear 0 -> 1 move of 1 s
    std::vector<std::pair<int, float>> samples;
    float last; // after all loops
};

// Samples lie just before and after each turn. At 1.1 s Restart is back at 0.1, Yoyo is on its way
// back at 0.9, and Incremental has gone on to 1.1. The end differs too: an even number of Yoyo
// loops finishes at the start, and three Incremental loops add up to 3.
TEST(TweenLoops, TurnAtTheirTurningPoints) {
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, 3, {{9, 0.9f}, {11, 0.1f}, {19, 0.9f}, {21, 0.1f}, {25, 0.5f}}, 1.0f},
        {"yoyo odd", LoopType::Yoyo, 3, {{9, 0.9f}, {11, 0.9f}, {15, 0.5f}, {19, 0.1f}, {21, 0.1f}}, 1.0f},
        {"yoyo even", LoopType::Yoyo, 2, {{9, 0.9f}, {11, 0.9f}, {19, 0.1f}}, 0.0f},
        {"incremental", LoopType::Incremental, 3, {{9, 0.9f}, {11, 1.1f}, {25, 2.5f}}, 3.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TestScene loopScene;
        Transform& target = loopScene.CreateObject("Loop").GetTransform();
        int completed = 0;
        Tweens::MoveX(target, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completed;
        });
        int frame = 0;
        for (auto [tenth, expected] : c.samples) {
            for (; frame < tenth; ++frame)
                loopScene.Step(0.1f);
            EXPECT_NEAR(target.Position().x, expected, 1e-3f) << "at " << tenth / 10.0f << " s";
        }
        // Plays out what remains after the last sample: with 3 loops and a last sample at 25, five
        // more frames to reach 3 s.
        for (; frame < c.loops * 10; ++frame)
            loopScene.Step(0.1f);
        EXPECT_NEAR(target.Position().x, c.last, 1e-5f);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(Tweening, EndlessLoopsNeverComplete) {
    bool completed = false;
    Tween spin =
        Tweens::Scale(t, 1.25f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            completed = true;
        });
    // Twenty legs of 0.5 s take 10 s, leaving 0.25 s of the next one. That leg goes upwards, and
    // in-out sine is halfway at half time: 1 + 0.25 / 2 = 1.125.
    scene.Run(10.25f);
    EXPECT_TRUE(spin.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_NEAR(t.LocalScale().x, 1.125f, 1e-3f) << "half way up its twenty-first leg";
}

TEST_F(Tweening, KillWithoutCompleteLeavesTheValueAndSkipsOnComplete) {
    bool completed = false;
    Tween move = Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Tenths(4);
    // By default a kill does not complete. The ten frames after it pass the planned end, so a late
    // write or callback would show.
    move.Kill();
    EXPECT_FALSE(move.IsActive());
    Tenths(10);
    EXPECT_NEAR(t.Position().x, 4.0f, 1e-3f);
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, KillWithCompleteJumpsToTheEnd) {
    bool completed = false;
    Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Tenths(4);
    // The jump to the goal and the callback happen inside this call, since the checks follow
    // without another frame.
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_FLOAT_EQ(t.Position().x, 10.0f);
    EXPECT_TRUE(completed);
}

TEST_F(Tweening, KillByTargetStopsOnlyThatTargetsTweens) {
    Transform& other = scene.CreateObject("Other").GetTransform();
    Tween a = Tweens::MoveX(t, 10.0f, 1.0f);
    Tween b = Tweens::Rotate(t, Vector3(0, 90, 0), 1.0f);
    Tween c = Tweens::MoveX(other, 10.0f, 1.0f);
    Tenths(2);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // The result counts the tweens that were stopped, here the move and the rotation of the same
    // transform.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(t));
    // The scene object stands for its transform.
    EXPECT_EQ(Tweens::Kill(other.GetSceneObject()), 1);
    EXPECT_FALSE(c.IsActive());
}

TEST_F(Tweening, AStaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    // Short enough to be over after the next two frames, which frees its place for the second
    // tween.
    Tween first = Tweens::MoveX(t, 1.0f, 0.1f);
    Tenths(2); // finished and recycled
    Tween second = Tweens::MoveY(t, 1.0f, 1.0f);
    // Calls on a finished tween's handle do nothing. Had the endless loop setting reached the
    // second tween, it would still be active after its 1 s.
    first.Kill();
    first.SetLoops(-1);
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(first == second);
    Tenths(10);
    EXPECT_NEAR(t.Position().y, 1.0f, 1e-5f);
    EXPECT_FALSE(second.IsActive());
}

TEST_F(Tweening, ATweenWhoseTargetIsDestroyedDiesSilently) {
    bool called = false;
    int updates = 0;
    Tween move = Tweens::Move(t, Vector3(10, 0, 0), 1.0f).OnComplete([&] { called = true; }).OnUpdate([&] {
        ++updates;
    });
    Tenths(3);
    scene.Destroy(box); // freed at the end of this frame
    Tenths(10);
    // Three frames before the destruction, plus the frame in which the box is still there until
    // the end.
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(called);
    EXPECT_TRUE(scene.LogLines().empty()) << scene.Dump(LogLevel::Error);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(Tweening, MaterialColourAndFadeDieWithTheMaterial) {
    // The test holds the only shared pointer it makes, so it can end the material's life in the
    // middle of a tween.
    auto material = std::make_shared<Material>("Body");
    material->color = Color::White();
    Tweens::MaterialColor(*material, Color(1, 0, 0, 1), 0.5f).SetEase(Ease::Linear);
    Tenths(5);
    EXPECT_EQ(material->color, Color(1, 0, 0, 1));
    Tweens::MaterialFade(*material, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tenths(4);
    EXPECT_NEAR(material->color.a, 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(material->color.r, 1.0f) << "a fade touches alpha only";
    // The fade has 0.6 s left at this point. The frames after it must neither write to the freed
    // material nor log an error, and the tween must be dropped.
    material.reset();
    Tenths(10);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
    EXPECT_TRUE(scene.LogLines().empty());
}

TEST_F(Tweening, TimeScaleSlowsScaledTweensAndNotUnscaledOnes) {
    Transform& free = scene.CreateObject("Free").GetTransform();
    // Ten frames of 0.1 s are 1 s of unscaled time but only 0.2 s of scaled time. The unscaled
    // move is finished by then, the scaled one at a fifth. Forty more frames bring the scaled time
    // to 5 × 0.2 = 1 s.
    Time::SetTimeScale(0.2f);
    Tweens::MoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::MoveX(free, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Tenths(10);
    EXPECT_NEAR(t.Position().x, 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(free.Position().x, 1.0f);
    Tenths(40);
    EXPECT_FLOAT_EQ(t.Position().x, 1.0f);
}

TEST_F(Tweening, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
    Transform& other = scene.CreateObject("Other").GetTransform();
    // It throws in the frame that reaches 0.2 s. The other tween must lose no time over it, so at
    // 0.5 s it is exactly halfway.
    Tweens::MoveX(t, 1.0f, 0.2f).OnComplete([] { throw std::runtime_error("broken callback"); });
    Tween steady = Tweens::MoveX(other, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tenths(5);
    EXPECT_EQ(scene.CountLogged(LogLevel::Error, "broken callback"), 1) << scene.Dump(LogLevel::Error);
    EXPECT_NEAR(other.Position().x, 0.5f, 1e-3f);
    EXPECT_TRUE(steady.IsActive());
}

TEST_F(Tweening, ACustomValueGoesThroughItsAccessors) {
    float value = 2.0f;
    int updates = 0;
    // Getter and setter work on locals by reference, so these have to outlive the tween. Both
    // tweens here end at 0.5 s, within the test.
    Tweens::To(
        box, [&] { return value; }, [&](float v) { value = v; }, 4.0f, 0.5f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; });
    Vector2 size(10, 10);
    Tweens::To(
        box, [&] { return size; }, [&](Vector2 v) { size = v; }, Vector2(20, 30), 0.5f);
    Tenths(2);
    // Two fifths of the way from 2 to 4: 2 + 2 × 0.4 = 2.8.
    EXPECT_NEAR(value, 2.8f, 1e-4f);
    Tenths(3);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(size, Vector2(20, 30));
    // One update for each of the five frames, the completing one included.
    EXPECT_EQ(updates, 5);
}

TEST_F(Tweening, ATweenStartedDuringAFrameCountsFromThatFrame) {
    struct Starter : Component {
        void OnFrame() override {
            // The flag keeps later frames from starting the move again, which would begin anew
            // from wherever it had got to.
            if (!started) Tweens::MoveX(GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear);
            started = true;
        }
        bool started = false;
    };
    Transform& mover = scene.CreateObject("Mover").GetTransform();
    mover.GetSceneObject().AddComponent<Starter>();
    scene.Step(0.1f); // the tween is made in this frame's OnFrame
    EXPECT_FLOAT_EQ(mover.Position().x, 0.0f);
    // The frame that made the tween does not count towards its time, so after four more it is at
    // 0.4 / 0.5 = 0.8 and after five at its end.
    Tenths(4);
    EXPECT_NEAR(mover.Position().x, 0.8f, 1e-3f);
    Tenths(1);
    EXPECT_FLOAT_EQ(mover.Position().x, 1.0f);
}

TEST_F(Tweening, DefaultEaseCanChangeAndEveryNewSceneResetsIt) {
    // Set before the tween is made. Linear gives 0.5 at half time, where the usual out-quad would
    // give 0.75.
    Tweens::SetDefaultEase(Ease::Linear);
    Tweens::MoveX(t, 1.0f, 1.0f);
    Tenths(5);
    EXPECT_NEAR(t.Position().x, 0.5f, 1e-3f);
    // Making a scene is enough to bring the default back; it needs no frame.
    Testing::TestScene next;
    EXPECT_EQ(Tweens::DefaultEase(), Ease::OutQuad);
}

} // namespace
