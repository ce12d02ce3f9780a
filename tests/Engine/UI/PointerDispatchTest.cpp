#include "UIFixture.h"

#include <functional>

#include "Engine/Core/Transform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UISystem.h"

using namespace Engine;
using Strings = std::vector<std::string>;

namespace {

class PointerDispatch : public Testing::UITest {
protected:
    PointerDispatch() : canvas(MakeCanvas()) {}
    Canvas& canvas;
    Strings journal;
};

} // namespace

TEST_F(PointerDispatch, TheTopmostCatchingElementIsHit) {
    // A and B overlap around x = 500; A's child A1 is drawn after A but before B.
    Image& a = MakeImage("A", canvas.GetTransform(), {400, 960}, {300, 300});
    Image& a1 = MakeImage("A1", a.GetTransform(), {0, 0}, {1000, 1000});
    a1.GetComponent<RectTransform>()->anchorMin = a1.GetComponent<RectTransform>()->anchorMax = Vector2(0.5f);
    Image& b = MakeImage("B", canvas.GetTransform(), {600, 960}, {300, 300});
    UISystem& ui = scene.GetSystem<UISystem>();

    struct Case {
        const char* what;
        std::function<void()> change;
        Vector2 point;
        SceneObject* expected;
    };
    const Case cases[] = {
        {"a later sibling covers an earlier sibling's child", [] {}, {500, 960}, &b.GetSceneObject()},
        {"a child covers its parent", [] {}, {300, 960}, &a1.GetSceneObject()},
        {"a non-catching image lets the pointer through",
         [&] { b.raycastTarget = false; },
         {500, 960},
         &a1.GetSceneObject()},
        {"so does a switched-off one", [&] { a1.SetEnabled(false); }, {500, 960}, &a.GetSceneObject()},
        {"and an inactive object", [&] { a.GetSceneObject().SetActive(false); }, {500, 960}, nullptr},
        {"a disabled canvas takes no input",
         [&] {
             a.GetSceneObject().SetActive(true);
             canvas.SetEnabled(false);
         },
         {500, 960},
         nullptr},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(ui.Raycast(c.point).Get(), c.expected) << c.what;
    }
}

TEST_F(PointerDispatch, AHigherSortingOrderCanvasIsHitFirst) {
    Canvas& overlay = MakeCanvas("Overlay");
    overlay.sortingOrder = 5;
    MakeImage("Under", overlay.GetTransform(), {540, 960}, {100, 100});
    MakeImage("Later", canvas.GetTransform(), {540, 960}, {100, 100});
    EXPECT_EQ(scene.GetSystem<UISystem>().Raycast({540, 960})->Name(), "Under");
}

TEST_F(PointerDispatch, EnterAndExitFollowTheHeldPointerWhileTheRestGoesToThePressedElement) {
    Image& a = MakeImage("A", canvas.GetTransform(), {300, 960}, {200, 200});
    Image& b = MakeImage("B", canvas.GetTransform(), {700, 960}, {200, 200});
    Testing::RecordPointerEvents(a.GetSceneObject(), "A", journal);
    Testing::RecordPointerEvents(b.GetSceneObject(), "B", journal);

    Press({300, 960});
    EXPECT_EQ(journal, (Strings{"A:Enter", "A:Down"}));
    journal.clear();
    Drag({700, 960});
    EXPECT_EQ(journal, (Strings{"A:Exit", "B:Enter", "A:Drag"}));
    journal.clear();
    Drag({540, 1500}); // onto nothing
    EXPECT_EQ(journal, (Strings{"B:Exit", "A:Drag"}));
    journal.clear();
    Drag({700, 960});
    Lift({700, 960});
    EXPECT_EQ(journal, (Strings{"B:Enter", "A:Drag", "A:Up", "B:Exit"}))
        << "no click: pressed on A, lifted on B";
    journal.clear();
    Lift({300, 960});
    EXPECT_TRUE(journal.empty()) << "a lifted pointer is over nothing";
}

// A full-screen cover without a handler (a fade) swallows a press while it catches the pointer. Each way
// it can stop catching hands the still-held press to what lies under the press's first point, as a down
// there and a drag to where the finger is now; a press that was lifted first, or one that a handler took,
// is not given again.
TEST_F(PointerDispatch, APressSwallowedByACoverLandsOnWhatLiesBelowOnceTheCoverStopsCatching) {
    Image& below = MakeImage("Below", canvas.GetTransform(), {540, 500}, {1080, 1000});
    Testing::RecordPointerEvents(below.GetSceneObject(), "Below", journal);
    Image& cover = MakeImage("Cover", canvas.GetTransform(), {540, 960}, {1080, 1920});
    struct Case {
        const char* what;
        std::function<void()> uncover;
    };
    const Case cases[] = {
        {"the cover's image switched off", [&] { cover.SetEnabled(false); }},
        {"its raycast flag cleared", [&] { cover.raycastTarget = false; }},
        {"its object switched off", [&] { cover.GetSceneObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        journal.clear();
        Press({300, 400});
        Drag({300, 600});
        EXPECT_TRUE(journal.empty()) << c.what << ": the cover swallows the press";
        c.uncover();
        Drag({300, 650});
        EXPECT_EQ(journal, (Strings{"Below:Enter", "Below:Down", "Below:Drag"})) << c.what;
        journal.clear();
        Lift({300, 650});
        EXPECT_EQ(journal, (Strings{"Below:Up", "Below:Click", "Below:Exit"})) << c.what;
        cover.SetEnabled(true);
        cover.raycastTarget = true;
        cover.GetSceneObject().SetActive(true);
    }

    journal.clear();
    Press({300, 400});
    Lift({300, 400});
    cover.SetEnabled(false);
    Drag({300, 400}); // a new press, on what is there now
    EXPECT_EQ(journal, (Strings{"Below:Enter", "Below:Down"})) << "a lifted press is not given again";
    Lift({300, 400});
    cover.SetEnabled(true);

    // A cover with a handler of its own took the press: it keeps it.
    Testing::RecordPointerEvents(cover.GetSceneObject(), "Cover", journal);
    journal.clear();
    Press({300, 400});
    cover.SetEnabled(false);
    Drag({300, 450});
    EXPECT_EQ(journal, (Strings{"Cover:Enter", "Cover:Down", "Cover:Exit", "Below:Enter", "Cover:Drag"}));
    Lift({300, 450});
}

TEST_F(PointerDispatch, ALabelPassesItsEventsToTheButtonAboveIt) {
    Image& face = MakeImage("Button", canvas.GetTransform(), {540, 960}, {300, 120});
    auto& button = face.GetSceneObject().AddComponent<Button>();
    auto& label = scene.CreateObject("Label", &face.GetTransform()).AddComponent<Text>();
    label.GetSceneObject().AddComponent<RectTransform>().sizeDelta = {280, 100};
    int clicks = 0;
    button.OnClick.Subscribe(&button, [&] { ++clicks; });
    ASSERT_EQ(scene.GetSystem<UISystem>().Raycast({540, 960}).Get(), &label.GetSceneObject());
    Press({540, 960});
    Lift({545, 965});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerDispatch, AClickIsADownAndAnUpOnTheSameButton) {
    Image& face = MakeImage("Button", canvas.GetTransform(), {540, 960}, {300, 120});
    auto& button = face.GetSceneObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Subscribe(&button, [&] { ++clicks; });

    Press({540, 960});
    EXPECT_EQ(clicks, 0) << "the press alone is no click";
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(face.Tint(), button.pressedColor);
    Lift({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face.Tint(), button.normalColor);

    Press({540, 960});
    Drag({100, 100});
    EXPECT_FALSE(button.Pressed()) << "shown unpressed while the finger is off it";
    Drag({550, 960});
    Lift({550, 960});
    EXPECT_EQ(clicks, 2) << "leaving and coming back before the lift still clicks";

    Press({100, 100});
    Drag({540, 960});
    Lift({540, 960});
    Press({540, 960});
    Lift({100, 100});
    EXPECT_EQ(clicks, 2) << "a press begun elsewhere, or lifted elsewhere, is no click";
}

TEST_F(PointerDispatch, ANonInteractableButtonNeitherClicksNorLetsThePointerThrough) {
    Image& behind = MakeImage("Behind", canvas.GetTransform(), {540, 960}, {600, 600});
    Testing::RecordPointerEvents(behind.GetSceneObject(), "Behind", journal);
    Image& face = MakeImage("Button", canvas.GetTransform(), {540, 960}, {300, 120});
    auto& button = face.GetSceneObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Subscribe(&button, [&] { ++clicks; });
    int calls = 0;
    button.onClick.Add(AuthoredCall(Ref<Object>(&button), "Count", [&](Object&) { ++calls; }));

    button.SetInteractable(false);
    EXPECT_EQ(face.Tint(), button.disabledColor);
    Press({540, 960});
    EXPECT_EQ(face.Tint(), button.disabledColor) << "no pressed look while disabled";
    Lift({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(calls, 0) << "nor runs its authored calls";
    EXPECT_TRUE(journal.empty());

    button.SetInteractable(true);
    Press({540, 960});
    Lift({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(PointerDispatch, EventsArriveBeforeTheFrameRuns) {
    Image& face = MakeImage("Button", canvas.GetTransform(), {540, 960}, {300, 120});
    auto& button = face.GetSceneObject().AddComponent<Button>();
    unsigned long clickedInFrame = 0;
    button.OnClick.Subscribe(&button, [&] { clickedInFrame = Time::FrameCount(); });
    Press({540, 960});
    const unsigned long framesRun = Time::FrameCount();
    Pointer::Feed(false, {540, 960});
    EXPECT_EQ(clickedInFrame, framesRun) << "delivered at the feed, before the next frame starts";
}

TEST_F(PointerDispatch, AFaultyHandlerIsLoggedAndTheOthersStillRun) {
    Image& face = MakeImage("Button", canvas.GetTransform(), {540, 960}, {300, 120});
    auto& trigger = face.GetSceneObject().AddComponent<PointerEventTrigger>();
    trigger.Add(PointerEventKind::PointerDown).Subscribe(&trigger, [] { throw std::runtime_error("boom"); });
    int downs = 0;
    trigger.Add(PointerEventKind::PointerDown).Subscribe(&trigger, [&] { ++downs; });
    Press({540, 960});
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(scene.Logged(LogLevel::Error, "boom"));
}

TEST_F(PointerDispatch, TheDrawListFollowsCanvasOrderThenHierarchy) {
    Canvas& front = MakeCanvas("Front");
    front.sortingOrder = 1;
    Image& top = MakeImage("Top", front.GetTransform(), {540, 960}, {100, 100});
    Image& first = MakeImage("First", canvas.GetTransform(), {200, 200}, {200, 40});
    first.type = ImageType::Filled;
    first.SetFillAmount(0.5f);
    auto& label = scene.CreateObject("Label", &first.GetTransform()).AddComponent<Text>();
    label.GetSceneObject().AddComponent<RectTransform>();
    Image& hidden = MakeImage("Hidden", canvas.GetTransform(), {0, 0}, {10, 10});
    hidden.SetEnabled(false);

    std::vector<UIDrawItem> items;
    scene.GetSystem<UISystem>().BuildDrawList(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, &first);
    EXPECT_EQ(items[1].graphic, &label);
    EXPECT_EQ(items[2].graphic, &top);
    // The filled bar is drawn over the left half of its rectangle only.
    EXPECT_FLOAT_EQ(items[0].corners[0].x, 100);
    EXPECT_FLOAT_EQ(items[0].corners[2].x, 200);
    EXPECT_FLOAT_EQ(items[0].corners[2].y, 220);
}
