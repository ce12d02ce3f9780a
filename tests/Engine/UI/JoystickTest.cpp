#include "UIFixture.h"

#include "Engine/Core/Transform.h"
#include "Engine/UI/Joystick.h"

using namespace Engine;
using Testing::RectLayout;

namespace {

// What the joystick's events counted. A base listed before the scene's fixture outlives the scene: tearing
// the scene down switches a held joystick off, which releases it, and that release must still find live
// counters.
struct JoystickEvents {
    int touchDowns = 0;
    int releases = 0;
};

// A joystick whose touch area is the lower half of the screen, with a 200-unit background and a knob.
class JoystickTest : protected JoystickEvents, public Testing::UITest {
protected:
    Joystick& MakeJoystick(JoystickMode mode) {
        Canvas& canvas = MakeCanvas();
        RectTransform& area =
            MakeRect("Joystick", canvas.GetTransform(), {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // Built switched off, so the fields are in place at creation as they are in a copied template.
        area.GetSceneObject().SetActive(false);
        RectTransform& background = MakeRect("Background", area.GetTransform(),
                                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});
        RectTransform& handle = MakeRect("Handle", background.GetTransform(),
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {0, 0}});
        auto& joystick = area.GetSceneObject().AddComponent<Joystick>();
        joystick.mode = mode;
        joystick.handleRange = 100;
        joystick.deadZone = 0.1f;
        joystick.background = background;
        joystick.handle = handle;
        JoystickEvents* events = this;
        joystick.OnTouchDown.Subscribe(&joystick, [events] { ++events->touchDowns; });
        joystick.OnRelease.Subscribe(&joystick, [events] { ++events->releases; });
        area.GetSceneObject().SetActive(true);
        return joystick;
    }
};

void ExpectVector(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

} // namespace

TEST_F(JoystickTest, DirectionFromTheFingersOffset) {
    Joystick& joystick = MakeJoystick(JoystickMode::Floating);
    struct Case {
        const char* what;
        Vector2 finger;
        Vector2 direction;
        Vector2 knob; // anchored position of the handle
    };
    const Case cases[] = {
        {"at the centre", {540, 500}, {0, 0}, {0, 0}},
        {"inside the dead zone: zero, but the knob follows", {545, 500}, {0, 0}, {5, 0}},
        {"just past the dead zone", {551, 500}, {0.11f, 0}, {11, 0}},
        {"part way up", {540, 560}, {0, 0.6f}, {0, 60}},
        {"beyond the range: clamped to length 1", {840, 900}, {0.6f, 0.8f}, {60, 80}},
        {"full left", {240, 500}, {-1, 0}, {-100, 0}},
    };
    Press({540, 500});
    for (const Case& c : cases) {
        Drag(c.finger);
        ExpectVector(joystick.Direction(), c.direction, c.what);
        ExpectVector(joystick.handle->AnchoredPosition(), c.knob, c.what);
        EXPECT_FLOAT_EQ(joystick.Horizontal(), joystick.Direction().x);
        EXPECT_FLOAT_EQ(joystick.Vertical(), joystick.Direction().y);
    }
}

TEST_F(JoystickTest, TheRangeIsInCanvasUnits) {
    Screen::SetSize(540, 960); // half a pixel per unit
    Joystick& joystick = MakeJoystick(JoystickMode::Floating);
    Press({270, 200});
    Drag({300, 200});
    ExpectVector(joystick.Direction(), {0.6f, 0}, "30 pixels are 60 units");
}

TEST_F(JoystickTest, AFloatingJoystickAppearsWhereTheFingerLands) {
    Joystick& joystick = MakeJoystick(JoystickMode::Floating);
    SceneObject& background = joystick.background->GetSceneObject();
    EXPECT_FALSE(background.ActiveSelf()) << "hidden until touched";
    Press({300, 700});
    EXPECT_EQ(touchDowns, 1);
    EXPECT_TRUE(background.ActiveSelf());
    Vector3 centre = joystick.background->WorldCenter();
    ExpectVector({centre.x, centre.y}, {300, 700}, "background under the finger");
    ExpectVector(joystick.Direction(), {0, 0}, "a floating touch starts at the centre");
    Lift({300, 700});
    EXPECT_FALSE(background.ActiveSelf());
}

TEST_F(JoystickTest, AFixedJoystickGivesADirectionAtOnce) {
    Joystick& joystick = MakeJoystick(JoystickMode::Fixed);
    EXPECT_TRUE(joystick.background->GetSceneObject().ActiveSelf());
    Press({640, 480}); // 100 units right of the background's centre
    ExpectVector(joystick.Direction(), {1, 0}, "touch away from the centre");
}

TEST_F(JoystickTest, LiftingReleasesOnce) {
    Joystick& joystick = MakeJoystick(JoystickMode::Floating);
    Press({540, 500});
    Drag({600, 500});
    Lift({600, 500});
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(joystick.Touched());
    ExpectVector(joystick.Direction(), {0, 0}, "after the lift");
    ExpectVector(joystick.handle->AnchoredPosition(), {0, 0}, "knob back at the centre");
    Lift({600, 500});
    EXPECT_EQ(releases, 1);
}

TEST_F(JoystickTest, ReleaseWhileHeldStopsSteeringUntilTheNextTouch) {
    Joystick& joystick = MakeJoystick(JoystickMode::Floating);
    Press({540, 500});
    Drag({600, 500});
    joystick.Release();
    EXPECT_EQ(releases, 1);
    ExpectVector(joystick.Direction(), {0, 0}, "released");
    ExpectVector(joystick.handle->AnchoredPosition(), {0, 0}, "knob back at the centre");
    Drag({640, 500});
    ExpectVector(joystick.Direction(), {0, 0}, "the same finger no longer steers");
    Lift({640, 500});
    EXPECT_EQ(releases, 1) << "the lift of a released finger is not a second release";
    Press({540, 500});
    Drag({600, 500});
    ExpectVector(joystick.Direction(), {0.6f, 0}, "a new touch steers again");
    EXPECT_EQ(touchDowns, 2);
}

TEST_F(JoystickTest, TouchesOutsideItsAreaAreNotItsOwn) {
    Joystick& joystick = MakeJoystick(JoystickMode::Floating);
    Press({540, 1500});
    Drag({640, 1500});
    EXPECT_EQ(touchDowns, 0);
    EXPECT_FALSE(joystick.Touched());
    ExpectVector(joystick.Direction(), {0, 0}, "untouched");
}
