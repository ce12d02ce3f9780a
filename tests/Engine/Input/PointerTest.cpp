/*
 * Feeds pointer states by hand and checks the down, held and up answers, the stored positions and
 * the calls to listeners. Pointer is static, so its state outlives a scene, and a new TestScene
 * has to reset it. A feed sets the edges by comparison with the feed before; they last through the
 * next Step and are gone after a further Step without a feed.
 */
#include <gtest/gtest.h>

#include "Engine/Input/Pointer.h"
#include "Engine/Input/PointerListener.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

struct Edges {
    bool down, held, up;
};

void ExpectEdges(const Edges& e, const char* when) {
    EXPECT_EQ(Pointer::Down(), e.down) << when;
    EXPECT_EQ(Pointer::Held(), e.held) << when;
    EXPECT_EQ(Pointer::Up(), e.up) << when;
}

struct CountingListener : PointerListener {
    int fed = 0;
    bool sawDown = false;
    void OnPointerFed() override {
        ++fed;
        // Remembers any press seen from inside the callback, which shows that the state is updated
        // before listeners are called.
        sawDown = sawDown || Pointer::Down();
    }
};

} // namespace

TEST(Pointer, EdgesAreComputedAgainstThePreviousFeed) {
    Testing::TestScene scene;
    struct Frame {
        bool pressed;
        Edges expected;
    };
    const Frame frames[] = {
        {false, {false, false, false}}, // idle
        {true, {true, true, false}},    // press
        {true, {false, true, false}},   // still held: no second down
        {false, {false, false, true}},  // lift
        {false, {false, false, false}}, // no second up
        {true, {true, true, false}},    // a new press is a new edge
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        // The position moves 10 to the right with each feed, so movement alone must not make an
        // edge.
        Pointer::Feed(frames[i].pressed, {10.0f * static_cast<float>(i), 20.0f});
        ExpectEdges(frames[i].expected, "before the frame");
        scene.Step();
        // The edge must still be there after the step, so code running within the frame can see
        // it.
        ExpectEdges(frames[i].expected, "after the frame");
    }
}

TEST(Pointer, AnEdgeDoesNotSurviveIntoAFrameWithoutAFeed) {
    Testing::TestScene scene;
    Pointer::Feed(true, {5, 6});
    scene.Step();
    EXPECT_TRUE(Pointer::Down());
    scene.Step(); // nobody fed this frame
    EXPECT_FALSE(Pointer::Down());
    // Without a feed only the edge ends; the button counts as held until a feed reports it lifted.
    EXPECT_TRUE(Pointer::Held());
    Pointer::Feed(false, {7, 8});
    scene.Step();
    scene.Step();
    EXPECT_FALSE(Pointer::Up());
}

TEST(Pointer, KeepsPressAndLiftPositions) {
    Testing::TestScene scene;
    Pointer::Feed(true, {100, 200});
    scene.Step();
    Pointer::Feed(true, {150, 260});
    scene.Step();
    Pointer::Feed(false, {180, 300});
    // The press position comes from the first pressed feed, and the drag through (150, 260) leaves
    // it alone.
    EXPECT_EQ(Pointer::PressPosition(), Vector2(100, 200));
    EXPECT_EQ(Pointer::Position(), Vector2(180, 300));
}

TEST(Pointer, ANewSceneStartsLifted) {
    {
        Testing::TestScene first;
        Pointer::Feed(true, {1, 1});
        first.Step();
    }
    Testing::TestScene second;
    EXPECT_FALSE(Pointer::Held());
    EXPECT_FALSE(Pointer::Down());
    Pointer::Feed(true, {1, 1});
    EXPECT_TRUE(Pointer::Down()) << "the stale press of the last scene must not swallow this edge";
}

TEST(Pointer, ListenersHearEachFeedWithTheNewState) {
    Testing::TestScene scene;
    CountingListener listener;
    Pointer::AddListener(listener);
    Pointer::AddListener(listener); // once only
    Pointer::Feed(true, {0, 0});
    Pointer::Feed(true, {0, 0});
    // The listener is a local, so it has to be removed before it goes out of scope.
    Pointer::RemoveListener(listener);
    Pointer::Feed(false, {0, 0});
    // Two feeds while registered. A double registration would give 4, a failed removal 3.
    EXPECT_EQ(listener.fed, 2);
    EXPECT_TRUE(listener.sawDown);
}
