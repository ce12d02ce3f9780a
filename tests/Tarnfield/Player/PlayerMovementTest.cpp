#include <cmath>

#include "PlayerFixture.h"

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ShopMode.h"
#include "Engine/Math/Math.h"
#include "Engine/Tween/Tweens.h"

using Brackwater::Manager::GameManager;
using Brackwater::Manager::LevelManager;
using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;
using Testing::ExpectNear;

namespace {

// Degrees between the character's facing and `direction` on the ground.
float FacingError(const Engine::Transform& transform, Vector3 direction) {
    return Engine::Math::Angle(transform.Forward(), direction);
}

struct SteerCase {
    const char* what;
    Vector2 joystick;
    float walkingSpeed; // with the default maxSpeed of 3
};

class PlayerMovement : public Testing::PlayerFixture {};

class PlayerSteering : public Testing::PlayerFixture, public ::testing::WithParamInterface<SteerCase> {};

} // namespace

TEST_P(PlayerSteering, TheJoystickMovesAndTurnsTheCharacter) {
    const SteerCase& c = GetParam();
    BuildGame();
    scene.Step(Step); // the level loads and starts
    ASSERT_TRUE(GameManager::IsPlaying());

    Hold(c.joystick); // the joystick takes the finger; steering starts from the next step
    const Vector3 expectedVelocity(c.joystick.x * 3.0f, 0.0f, c.joystick.y * 3.0f);
    const Vector3 start = PlayerTransform().Position();
    const int steps = 25;
    for (int i = 0; i < steps; ++i)
        Hold(c.joystick);
    ExpectNear(body->Velocity(), expectedVelocity, 1e-4f, c.what);
    ExpectNear(PlayerTransform().Position() - start, expectedVelocity * (steps * Step), 2e-3f, c.what);
    EXPECT_TRUE(IsWalking()) << c.what;
    EXPECT_NEAR(WalkingSpeed(), c.walkingSpeed, 1e-5f) << c.what;
    EXPECT_TRUE(animator->IsInState("Run")) << c.what;

    // The turns started while walking finish 0.2 s after the last one, facing the direction of travel.
    Lift();
    Wait(0.3f);
    EXPECT_LT(FacingError(PlayerTransform(), Engine::Math::Normalized(expectedVelocity)), 0.1f) << c.what;
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "Animator"), 0) << scene.Dump(LogLevel::Warning);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, PlayerSteering,
    ::testing::Values(SteerCase{"full right", {1, 0}, 0.6f}, SteerCase{"full forward", {0, 1}, 0.6f},
                      SteerCase{"full diagonal", {0.6f, 0.8f}, 0.6f},
                      SteerCase{"part way back: deflection x maxSpeed / 5", {0, -0.8f}, 0.48f},
                      SteerCase{"half left: both rules give 0.3", {-0.5f, 0}, 0.3f},
                      SteerCase{"just past the dead zone: at least maxSpeed / 10", {0.2f, 0}, 0.3f}));

TEST_F(PlayerMovement, TheJoystickHasNoEffectWhileNoLevelIsPlayed) {
    BuildGame(/*startLevelAuto=*/false);
    scene.Step(Step);
    ASSERT_FALSE(GameManager::IsPlaying());

    // A velocity of the body's own (a push) shows that nothing writes it.
    auto expectUntouched = [&](const char* what) {
        Wait(0.3f); // turns started while playing are done
        const Vector3 facing = PlayerTransform().Forward();
        body->SetVelocity({0, 0, 1});
        const Vector3 start = PlayerTransform().Position();
        HoldFor({-1, 0}, 0.2f);
        ExpectNear(body->Velocity(), {0, 0, 1}, 1e-4f, what);
        ExpectNear(PlayerTransform().Position() - start, {0, 0, 0.2f}, 2e-3f, what);
        EXPECT_LT(FacingError(PlayerTransform(), facing), 0.01f) << what << ": no turn";
        EXPECT_FALSE(Engine::Tweens::IsTweening(PlayerTransform())) << what;
        Lift();
    };
    expectUntouched("before the level starts");
    EXPECT_FALSE(IsWalking());

    LevelManager::StartLevel();
    HoldFor({1, 0}, 0.1f);
    ExpectNear(body->Velocity(), {3, 0, 0}, 1e-4f, "once started");

    LevelManager::StopLevel(false);
    Lift(); // the stop released the joystick; the finger has to come down again
    expectUntouched("after the level stopped");
}

TEST_F(PlayerMovement, AnIdleJoystickStopsTheCharacterWithinOneStep) {
    struct Case {
        const char* what;
        bool lift; // lift the finger, or keep it inside the dead zone
        Vector2 idleDirection;
    };
    const Case cases[] = {
        {"finger lifted", true, {0, 0}},
        {"finger inside the dead zone", false, {0.05f, 0}},
    };
    BuildGame();
    scene.Step(Step);
    for (const Case& c : cases) {
        HoldFor({0, 1}, 0.3f);
        ASSERT_TRUE(IsWalking()) << c.what;
        ASSERT_NEAR(WalkingSpeed(), 0.6f, 1e-5f) << c.what;
        Wait(0.3f); // no new step since the last Hold: the turns toward +Z are done
        if (c.lift)
            Lift();
        else
            Hold(c.idleDirection); // the knob moves, the direction stays zero
        Hold(c.idleDirection);
        if (c.lift) Lift();
        ExpectNear(body->Velocity(), {0, 0, 0}, 1e-6f, c.what);
        EXPECT_FALSE(IsWalking()) << c.what;
        EXPECT_FLOAT_EQ(WalkingSpeed(), 0.6f) << c.what << ": keeps its last value";
        const Vector3 stopped = PlayerTransform().Position();
        for (int i = 0; i < 10; ++i)
            c.lift ? Lift() : Hold(c.idleDirection);
        ExpectNear(PlayerTransform().Position(), stopped, 1e-6f, c.what);
        EXPECT_LT(FacingError(PlayerTransform(), {0, 0, 1}), 0.01f) << c.what << ": no turn while idle";
        Lift();
        scene.Step(Step);
        EXPECT_TRUE(animator->IsInState("Idle")) << c.what;
    }
}

TEST_F(PlayerMovement, ALevelLoadPutsTheCharacterAtTheOriginFacingForward) {
    BuildGame();
    scene.Step(Step);
    HoldFor({1, 0}, 0.5f);
    Hold({-1, 0}); // a turn toward -X is under way
    // The finish run-out's move toward the finish, also under way.
    Engine::Tweens::Move(PlayerTransform(), {0, 0, 20}, 2.0f);
    ASSERT_GT(PlayerTransform().Position().x, 1.0f);

    LevelManager::StopLevel(true);
    Levels().LoadLevel(true);
    ExpectNear(PlayerTransform().Position(), {0, 0, 0}, 1e-6f, "at the origin");
    EXPECT_LT(FacingError(PlayerTransform(), {0, 0, 1}), 1e-3f);
    EXPECT_FALSE(Engine::Tweens::IsTweening(PlayerTransform())) << "the turn and the move are stopped";

    Lift();
    Wait(0.5f);
    ExpectNear(PlayerTransform().Position(), {0, 0, 0}, 1e-5f, "still at the origin");
    ExpectNear(body->Position(), {0, 0, 0}, 1e-5f, "the body went with the transform");
    EXPECT_LT(FacingError(PlayerTransform(), {0, 0, 1}), 1e-3f);
    EXPECT_TRUE(GameManager::IsPlaying()) << "the next level started";
}

namespace {
class PlayerLevelStop : public Testing::PlayerFixture, public ::testing::WithParamInterface<bool> {};
} // namespace

TEST_P(PlayerLevelStop, ReleasesTheJoystickAndHaltsTheCharacter) {
    const bool isSuccess = GetParam();
    BuildGame();
    scene.Step(Step);
    int releases = 0;
    joystick->OnRelease.Subscribe(joystick, [&releases] { ++releases; });
    HoldFor({0, 1}, 0.2f);

    LevelManager::StopLevel(isSuccess);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(joystick->Touched());
    ExpectNear(body->Velocity(), {0, 0, 0}, 1e-6f, "halted");
    EXPECT_EQ(IsWalking(), isSuccess) << "the walk plays into the finish only after a success";

    const Vector3 stopped = PlayerTransform().Position();
    HoldFor({0, 1}, 0.2f);
    EXPECT_EQ(IsWalking(), isSuccess) << "nothing writes it until the next level";
    ExpectNear(PlayerTransform().Position(), stopped, 1e-6f, "stays");
    Lift();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PlayerLevelStop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Completed" : "Failed";
                         });

// Play starts at the origin whatever the character did in the shop; other modes leave it where it is.
TEST_F(PlayerMovement, OnlyTheSwitchToTheActionModePutsTheCharacterBackAtTheOrigin) {
    using Brackwater::Manager::GameModeManager;
    using Brackwater::Manager::GameModeType;
    BuildGame();
    scene.Step(Step);
    HoldFor({1, 0}, 0.5f);
    Hold({0, 1}); // a turn toward +Z is under way
    const Vector3 walked = PlayerTransform().Position();
    ASSERT_GT(walked.x, 1.0f);

    GameModeManager::OnGameModeChanged->Raise(GameModeType::Of<Brackwater::Manager::ShopMode>());
    ExpectNear(PlayerTransform().Position(), walked, 1e-6f, "the shop mode leaves it");
    EXPECT_TRUE(Engine::Tweens::IsTweening(PlayerTransform()));

    GameModeManager::OnGameModeChanged->Raise(GameModeType::Of<Brackwater::Manager::ActionMode>());
    ExpectNear(PlayerTransform().Position(), {0, 0, 0}, 1e-6f, "the action mode puts it at the origin");
    EXPECT_EQ(PlayerTransform().Rotation(), Engine::Quaternion(1, 0, 0, 0));
    EXPECT_FALSE(Engine::Tweens::IsTweening(PlayerTransform())) << "the turn is stopped";
}
