#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/App/FrameStats.h"
#include "Engine/App/StopSignal.h"
#include "Engine/App/WindowedDriver.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Render/NullRenderBackend.h"
#include "Engine/Services/Prefs.h"
#include "Harness/TestScene.h"

using Engine::PlatformEvent;
using Kind = Engine::PlatformEvent::Kind;

namespace {

// A platform that plays a script: each poll hands out the next frame's events after moving its clock on by
// that frame's duration. When the script is done it either quits or keeps giving empty 60 Hz frames.
class ScriptedPlatform : public Engine::Platform {
public:
    struct Frame {
        Frame(std::vector<PlatformEvent> e = {}, double s = 1.0 / 60.0, std::function<void()> during = {})
            : events(std::move(e)), seconds(s), duringPoll(std::move(during)) {}
        std::vector<PlatformEvent> events;
        double seconds;
        std::function<void()> duringPoll;
    };
    std::vector<Frame> script;
    bool quitWhenDone = true;
    double now = 100.0;
    std::vector<double> sleeps;
    int swaps = 0;
    int width = 540, height = 960;
    Engine::ScreenInsets insets;

    bool Open(const Engine::WindowOptions&, std::string&) override { return true; }
    void Close() override {}
    void PollEvents(std::vector<PlatformEvent>& out) override {
        if (_next >= script.size()) {
            if (quitWhenDone) out.push_back({.kind = Kind::Quit});
            now += 1.0 / 60.0;
            return;
        }
        const Frame& frame = script[_next++];
        now += frame.seconds;
        if (frame.duringPoll) frame.duringPoll();
        out.insert(out.end(), frame.events.begin(), frame.events.end());
    }
    void SwapBuffers() override { ++swaps; }
    int DrawableWidth() const override { return width; }
    int DrawableHeight() const override { return height; }
    Engine::ScreenInsets SafeInsets() const override { return insets; }
    double Seconds() const override { return now; }
    void Sleep(double seconds) override {
        sleeps.push_back(seconds);
        now += seconds;
    }
    const char* Name() const override { return "scripted"; }
    size_t Polled() const { return _next; }

private:
    size_t _next = 0;
};

PlatformEvent Pointer(Kind kind, float x, float y) {
    PlatformEvent e{.kind = kind};
    e.x = x;
    e.y = y;
    return e;
}

PlatformEvent Resized(int width, int height) {
    PlatformEvent e{.kind = Kind::Resized};
    e.width = width;
    e.height = height;
    return e;
}

// What one frame of the game saw.
struct Seen {
    bool held, down, up;
    float x, y;
    float delta;
    int screenWidth, screenHeight;
    bool operator==(const Seen&) const = default;
};

class Probe : public Engine::Component {
public:
    std::vector<Seen> frames;
    void OnFrame() override {
        const Engine::Vector2 p = Engine::Pointer::Position();
        frames.push_back({Engine::Pointer::Held(), Engine::Pointer::Down(), Engine::Pointer::Up(), p.x, p.y,
                          Engine::Time::UnscaledDeltaTime(), Engine::Screen::Width(),
                          Engine::Screen::Height()});
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{held " << s.held << " down " << s.down << " up " << s.up << " at " << s.x << "," << s.y
               << " delta " << s.delta << " screen " << s.screenWidth << "x" << s.screenHeight << "}";
}

class WindowedDriverTest : public ::testing::Test {
protected:
    Engine::WindowedDriver::Result Run(double seconds = 0, std::function<void()> afterPointerFed = {}) {
        Engine::WindowedDriver driver(platform, scene, backend);
        driver.afterPointerFed = std::move(afterPointerFed);
        return driver.Run(seconds);
    }
    std::vector<float> Deltas() const {
        std::vector<float> deltas;
        for (const Seen& s : probe.frames)
            deltas.push_back(s.delta);
        return deltas;
    }

    Testing::TestScene scene;
    ScriptedPlatform platform;
    std::shared_ptr<Engine::NullRenderBackend> backend = std::make_shared<Engine::NullRenderBackend>();
    Probe& probe = scene.CreateObject("Probe").AddComponent<Probe>();
};

constexpr float Frame60 = 1.0f / 60.0f;

} // namespace

// Several pointer events in one poll become one feed; a press and a release that arrive together are fed
// in two frames, so a quick click is still a press and then a release.
TEST_F(WindowedDriverTest, PointerEventsReachThePointerInOrderOncePerFrame) {
    platform.script = {
        {{Pointer(Kind::PointerMove, 5, 6)}},
        {{Pointer(Kind::PointerDown, 10, 20)}},
        {{Pointer(Kind::PointerMove, 30, 40), Pointer(Kind::PointerMove, 50, 60)}},
        {{Pointer(Kind::PointerUp, 50, 60), Pointer(Kind::PointerDown, 70, 80),
          Pointer(Kind::PointerUp, 71, 81)}},
        {},
        {},
    };
    Run();
    const int w = 540, h = 960;
    const std::vector<Seen> expected = {
        {false, false, false, 5, 6, Frame60, w, h},  {true, true, false, 10, 20, Frame60, w, h},
        {true, false, false, 50, 60, Frame60, w, h}, {false, false, true, 50, 60, Frame60, w, h},
        {true, true, false, 70, 80, Frame60, w, h},  {false, false, true, 71, 81, Frame60, w, h},
    };
    ASSERT_EQ(probe.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        Seen seen = probe.frames[i];
        seen.delta = std::abs(seen.delta - Frame60) < 1e-5f ? Frame60 : seen.delta;
        EXPECT_EQ(seen, expected[i]) << "frame " << i;
    }
    EXPECT_EQ(platform.swaps, 6);
}

// A recorder hears each frame's pointer after the feed and before the frame: what the frame then sees.
TEST_F(WindowedDriverTest, TheFedPointerIsHeardBeforeEachFrame) {
    platform.script = {
        {{Pointer(Kind::PointerDown, 10, 20)}},
        {{Pointer(Kind::PointerUp, 10, 20), Pointer(Kind::PointerDown, 30, 40)}},
        {{Pointer(Kind::PointerMove, 50, 60)}},
        {},
    };
    std::vector<std::tuple<bool, float, float>> heard;
    Run(0, [&] {
        heard.emplace_back(Engine::Pointer::Held(), Engine::Pointer::Position().x,
                           Engine::Pointer::Position().y);
        EXPECT_EQ(probe.frames.size() + 1, heard.size()) << "heard before the frame runs";
    });
    std::vector<std::tuple<bool, float, float>> seen;
    for (const Seen& s : probe.frames)
        seen.emplace_back(s.held, s.x, s.y);
    EXPECT_EQ(heard, seen);
    EXPECT_EQ(heard.size(), platform.script.size());
}

TEST_F(WindowedDriverTest, TheScreenTakesTheDrawableSizeAtStartAndOnEveryResize) {
    platform.width = 1080;
    platform.height = 2160;
    platform.script = {{}, {{Resized(800, 600)}}, {{Resized(0, 0)}}, {}};
    Run();
    ASSERT_EQ(probe.frames.size(), 4u);
    const std::pair<int, int> expected[] = {{1080, 2160}, {800, 600}, {800, 600}, {800, 600}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::make_pair(probe.frames[i].screenWidth, probe.frames[i].screenHeight), expected[i])
            << "frame " << i;
}

// A portrait game in a landscape window: the view is the centred strip, the pointer reaches the game in the
// strip's pixels (a press on the border lies outside it), and the window's insets reach the screen at start
// and with each resize (a turned phone).
TEST_F(WindowedDriverTest, ALandscapeWindowFeedsThePointerInThePortraitStripAndTheInsetsFollowResizes) {
    Engine::Screen::SetWidestAspect(0.5625f);
    platform.width = 1280;
    platform.height = 720;
    platform.insets = {0, 20, 0, 0};
    const Engine::ScreenInsets turned{0, 60, 0, 130};
    platform.script = {
        {{Pointer(Kind::PointerDown, 640, 360)}},
        {{Pointer(Kind::PointerMove, 437, 10)}},
        {{Pointer(Kind::PointerMove, 100, 700)}},
        {{Resized(720, 1280)}, 1.0 / 60.0, [&] { platform.insets = turned; }},
        {{Pointer(Kind::PointerMove, 360, 640)}},
    };
    Run();
    ASSERT_EQ(probe.frames.size(), 5u);
    const Seen expected[] = {
        {true, true, false, 203, 360, Frame60, 405, 720},   {true, false, false, 0, 10, Frame60, 405, 720},
        {true, false, false, -337, 700, Frame60, 405, 720}, // on the border, left of the strip
        {true, false, false, 100, 700, Frame60, 720, 1280}, // turned upright: the whole window
        {true, false, false, 360, 640, Frame60, 720, 1280},
    };
    for (size_t i = 0; i < 5; ++i) {
        Seen seen = probe.frames[i];
        seen.delta = std::abs(seen.delta - Frame60) < 1e-5f ? Frame60 : seen.delta;
        EXPECT_EQ(seen, expected[i]) << "frame " << i;
    }
    EXPECT_EQ(Engine::Screen::SafeInsets(), turned);
    Engine::Screen::SetSafeInsets({});
    Engine::Screen::SetWidestAspect(0.0f);
}

// Half a minute in the background is no game time at all, and the first frame back is an ordinary one. A
// press held when the window went away is released, since its release goes to whoever has the focus.
TEST_F(WindowedDriverTest, LosingFocusStopsGameTimeAndRegainingItDoesNotJump) {
    platform.script = {
        {{Pointer(Kind::PointerDown, 10, 10)}}, {}, {{{.kind = Kind::FocusLost}}}, {{}, 30.0}, {{}, 5.0},
        {{{.kind = Kind::FocusGained}}},        {},
    };
    Run();
    ASSERT_EQ(probe.frames.size(), 4u);
    for (float delta : Deltas())
        EXPECT_NEAR(delta, Frame60, 1e-5f);
    EXPECT_NEAR(Engine::Time::UnscaledTime(), 4 * Frame60, 1e-4);
    EXPECT_TRUE(probe.frames[1].held);
    EXPECT_TRUE(probe.frames[2].up) << probe.frames[2];
    EXPECT_FALSE(probe.frames[3].held);
    EXPECT_EQ(platform.swaps, 4);
}

// A write made after the last frame (here, while the quit arrives) is committed at exit too.
TEST_F(WindowedDriverTest, AQuitEventEndsTheRunAndCommitsTheStore) {
    platform.script = {
        {},
        {{{.kind = Kind::Quit}}, 1.0 / 60.0, [] { Engine::Prefs::SetInt("lastWords", 7); }},
        {},
    };
    auto result = Run();
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(result.frames, 1);
    EXPECT_EQ(probe.frames.size(), 1u);
    EXPECT_EQ(platform.Polled(), 2u);
    EXPECT_EQ(scene.Prefs().PendingCount(), 0u);
    Engine::PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(scene.DataFolder()));
    EXPECT_EQ(reopened.GetInt("lastWords", 0), 7);
}

// A stop signal (SIGINT, SIGTERM) ends a windowed run as closing the window does: before the next frame,
// with what was written committed.
TEST_F(WindowedDriverTest, AStopSignalEndsTheRunAsAQuitEventDoes) {
    platform.quitWhenDone = false;
    platform.script = {
        {},
        {{},
         1.0 / 60.0,
         [] {
             Engine::Prefs::SetInt("lastWords", 8);
             Engine::StopSignal::Request();
         }},
        {},
    };
    auto result = Run(1.0);
    Engine::StopSignal::Clear();
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(result.frames, 1);
    EXPECT_EQ(scene.Prefs().PendingCount(), 0u);
    EXPECT_EQ(scene.Prefs().GetInt("lastWords", 0), 8);
}

// The frame clock drives game time: a limit stops on it exactly, and a stall (a breakpoint, a dragged
// window) advances the game by the clamp only.
TEST_F(WindowedDriverTest, GameTimeFollowsTheFrameClockClampedAndLimited) {
    platform.quitWhenDone = false;
    platform.script = {{}, {{}, 5.0}, {{}, 0.05}};
    auto result = Run(0.5);
    EXPECT_FALSE(result.closed);
    EXPECT_DOUBLE_EQ(result.gameSeconds, 0.5);
    const std::vector<float> deltas = Deltas();
    ASSERT_GE(deltas.size(), 4u);
    EXPECT_NEAR(deltas[0], Frame60, 1e-5f);
    EXPECT_FLOAT_EQ(deltas[1], Engine::WindowedDriver::MaximumFrameDelta);
    EXPECT_NEAR(deltas[2], 0.05f, 1e-5f);
    double total = 0;
    for (float d : deltas) {
        EXPECT_LE(d, Engine::WindowedDriver::MaximumFrameDelta);
        total += d;
    }
    EXPECT_NEAR(total, 0.5, 1e-5);
    EXPECT_NEAR(Engine::Time::UnscaledTime(), 0.5, 1e-5);
    EXPECT_EQ(result.frames, static_cast<long>(deltas.size()));
}

// A target frame rate sleeps off what is left of each frame; -1 leaves the pace to vsync.
TEST_F(WindowedDriverTest, TheTargetFrameRatePacesFramesWithSleeps) {
    struct Case {
        int target;
        size_t sleeps;
        double each;
    };
    const Case cases[] = {{30, 3, 1.0 / 30.0 - 0.01}, {-1, 0, 0}, {200, 0, 0}};
    for (const Case& c : cases) {
        ScriptedPlatform paced;
        paced.script = {{{}, 0.01}, {{}, 0.01}, {{}, 0.01}};
        Engine::Time::SetTargetFrameRate(c.target);
        Engine::WindowedDriver(paced, scene, backend).Run();
        ASSERT_EQ(paced.sleeps.size(), c.sleeps) << "target " << c.target;
        for (double s : paced.sleeps)
            EXPECT_NEAR(s, c.each, 1e-9) << "target " << c.target;
    }
}

// A browser runs the loop a frame per display callback. Stepping it with Begin, RunFrame and Finish ends
// every kind of run where Run ends it, with the same figures, and a step after the end runs nothing.
TEST(WindowedDriverStepping, EndsEachRunWhereRunEndsIt) {
    struct Case {
        const char* name;
        std::vector<ScriptedPlatform::Frame> script;
        bool quitWhenDone;
        double limit;
        int declineAt; // the frame whose beforeFrame returns false; -1: none set
        long frames;
        bool closed;
        int passes; // RunFrame calls that returned true (background polls count)
    };
    const Case cases[] = {
        {"quit", {{}, {}, {}}, true, 0, -1, 3, true, 3},
        {"time limit", {}, false, 0.04, -1, 3, false, 3},
        {"declined", {{}, {}, {}}, true, 0, 1, 1, false, 1},
        {"background",
         {{{{.kind = Kind::FocusLost}}}, {}, {{{.kind = Kind::FocusGained}}}, {}},
         true,
         0,
         -1,
         2,
         true,
         4},
    };
    for (const Case& c : cases) {
        for (const bool stepped : {false, true}) {
            const std::string label = std::string(c.name) + (stepped ? ", stepped" : ", Run");
            Testing::TestScene scene;
            ScriptedPlatform platform;
            platform.script = c.script;
            platform.quitWhenDone = c.quitWhenDone;
            Engine::WindowedDriver driver(platform, scene, std::make_shared<Engine::NullRenderBackend>());
            int frame = 0;
            if (c.declineAt >= 0) driver.beforeFrame = [&frame, &c](float) { return frame++ != c.declineAt; };
            Engine::WindowedDriver::Result result;
            if (stepped) {
                driver.Begin(c.limit);
                int passes = 0;
                while (driver.RunFrame())
                    ++passes;
                EXPECT_EQ(passes, c.passes) << label;
                const size_t polled = platform.Polled();
                const int swaps = platform.swaps;
                EXPECT_FALSE(driver.RunFrame()) << label;
                EXPECT_EQ(platform.Polled(), polled) << label << ": a step after the end polled";
                EXPECT_EQ(platform.swaps, swaps) << label;
                result = driver.Finish();
            } else {
                result = driver.Run(c.limit);
            }
            EXPECT_EQ(result.frames, c.frames) << label;
            EXPECT_EQ(result.closed, c.closed) << label;
            if (c.limit > 0) {
                EXPECT_DOUBLE_EQ(result.gameSeconds, c.limit) << label;
            }
        }
    }
}

TEST(FrameStats, ReportsMedianAndWorstFrameTimesAndDrawCalls) {
    Engine::FrameStats stats;
    EXPECT_EQ(stats.Line(), "frames 0");
    const std::pair<double, int> frames[] = {{0.0042, 87}, {0.0118, 80}, {0.0031, 93}, {0.0050, 88}};
    for (auto [seconds, calls] : frames)
        stats.Add(seconds, calls);
    EXPECT_EQ(stats.Line(), "frames 4: median 5.00 ms, worst 11.80 ms; draw calls median 88, worst 93");
}

namespace {
struct StreamSink : Engine::Audio::AudioSink {
    std::vector<float> stream;
    void Write(std::span<const float> stereo) override {
        stream.insert(stream.end(), stereo.begin(), stereo.end());
    }
};
} // namespace

// The window going to the background fades the mix out and holds it silent while no game time passes; the
// stream goes on in real time so the device ends on silence, and coming back fades the held tone back in.
// Nowhere does a sample jump.
TEST(WindowedDriverSound, FocusLossPausesTheMixWithoutAClick) {
    Testing::TestScene scene;
    ScriptedPlatform platform;
    platform.script = {{}, {}, {}, {{{.kind = Kind::FocusLost}}}, {}, {}, {{{.kind = Kind::FocusGained}}},
                       {}, {}, {}};
    auto& audio = scene.GetSystem<Engine::Audio::AudioSystem>();
    auto sink = std::make_shared<StreamSink>();
    audio.AddSink(sink);
    std::vector<float> tone(Engine::Audio::SampleRate);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            0.6f * std::sin(2.0f * 3.14159265f * 233.0f * static_cast<float>(i) / Engine::Audio::SampleRate);
    Engine::Audio::Sound sound;
    sound.buffer = Engine::Audio::MakeBuffer(tone);
    const auto voice = audio.Mixer().Play(sound);
    Engine::WindowedDriver driver(platform, scene, std::make_shared<Engine::NullRenderBackend>());
    size_t pausedFrom = 0, pausedTo = 0;
    int pass = 0;
    driver.Begin();
    while (driver.RunFrame()) {
        ++pass;
        if (pass == 4) pausedFrom = sink->stream.size() / 2;
        if (pass == 6) pausedTo = sink->stream.size() / 2;
    }
    driver.Finish();
    EXPECT_TRUE(audio.Mixer().IsPlaying(voice));
    EXPECT_FALSE(audio.Mixer().Paused());
    // From the ramp's end to the end of the background the stream is silent, and it is not empty there.
    const size_t ramp =
        static_cast<size_t>(Engine::Audio::Mixer::PauseRampSeconds * Engine::Audio::SampleRate);
    ASSERT_GT(pausedTo, pausedFrom + ramp + 1000);
    for (size_t i = (pausedFrom + ramp) * 2; i < pausedTo * 2; ++i)
        ASSERT_EQ(sink->stream[i], 0.0f) << i;
    float step = 0;
    for (size_t i = 2; i < sink->stream.size(); ++i)
        step = std::max(step, std::fabs(sink->stream[i] - sink->stream[i - 2]));
    EXPECT_LT(step, 0.6f * 2 * 3.14159265f * 233.0f / Engine::Audio::SampleRate * 1.5f);
    // The tone played on after the background: sound came back.
    float after = 0;
    for (size_t i = pausedTo * 2 + ramp * 2; i < sink->stream.size(); ++i)
        after = std::max(after, std::fabs(sink->stream[i]));
    EXPECT_GT(after, 0.3f);
}
