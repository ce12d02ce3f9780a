// Runs the real game executable in a window on a private X server (Xvfb), and plays it through the X
// input the way a person at a mouse would.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <regex>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Harness/TempFolder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The display argument of a process that must find no display at all.
const std::string NoDisplay = "none";

// A child process that is ended (SIGKILL) when the test lets go of it, whatever the test's outcome.
class Process {
public:
    // Runs `args` with DISPLAY set to `display` (when given), stdout and stderr into the given files.
    Process(const std::vector<std::string>& args, const std::string& display, const fs::path& out,
            const fs::path& err, int keepFd = -1) {
        _pid = fork();
        if (_pid == 0) {
            setpgid(0, 0);
            if (display == NoDisplay) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("SDL_VIDEODRIVER");
            } else if (!display.empty()) {
                setenv("DISPLAY", display.c_str(), 1);
            }
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o >= 0) dup2(o, 1);
            if (e >= 0) dup2(e, 2);
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd) close(fd);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Process() {
        if (_pid > 0 && !_status) {
            kill(-_pid, SIGKILL);
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return _pid; }
    void Signal(int signal) const { kill(_pid, signal); }
    // The exit status once it ended by itself within `limit` (a safety net for a hung child, not a
    // measurement); nothing when it did not end or died of a signal.
    std::optional<int> Wait(std::chrono::seconds limit = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!_status) {
            int raw = 0;
            if (waitpid(_pid, &raw, WNOHANG) == _pid) {
                _status = raw;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return WIFEXITED(*_status) ? std::optional<int>(WEXITSTATUS(*_status)) : std::nullopt;
    }

private:
    pid_t _pid = -1;
    std::optional<int> _status;
};

// Waits for `condition` up to `limit`; true when it held.
template <class F> bool WaitFor(F&& condition, std::chrono::seconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class WindowGame : public ::testing::Test {
protected:
    // Every test gets an X server of its own on a display number the server picks itself, so tests can
    // run side by side.
    void SetUp() override {
        // The windowed game's leak report would be about what the GL driver and D-Bus keep until exit,
        // and unwinding those libraries' allocations well enough to tell them apart slows the driver's
        // shader compiler to a standstill. Memory errors still stop the game; its own leaks are checked by
        // the headless runs and the unit tests.
        std::string asan = "detect_leaks=0";
        if (const char* given = std::getenv("ASAN_OPTIONS"); given && *given) asan = given + (":" + asan);
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        _xvfb.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                               "1080x1920x24", "-nolisten", "tcp"},
                      "", data / "xvfb-out.txt", data / "xvfb-err.txt", fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(data / "xvfb-err.txt");
        display = ":" + number;
        const fs::path socket = "/tmp/.X11-unix/X" + number;
        ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); })) << socket;
    }

    // The game with a fresh data folder and the given options.
    std::unique_ptr<Process> StartGame(std::vector<std::string> options, const std::string& on = "") {
        options.insert(options.begin(), {TARNFIELD_GAME_BINARY, "--data-dir", data.string()});
        return std::make_unique<Process>(options, on.empty() ? display : on, data / "game-out.txt",
                                         data / "game-err.txt");
    }
    std::string GameOut() { return ReadFile(data / "game-out.txt"); }
    std::string GameErrors() { return ReadFile(data / "game-err.txt"); }

    // xdotool against this test's display; its output, trimmed.
    std::string Tool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        Process tool(args, display, data / "tool-out.txt", data / "tool-err.txt");
        EXPECT_EQ(tool.Wait(30s), 0) << "xdotool " << args[1] << ": " << ReadFile(data / "tool-err.txt");
        std::string out = ReadFile(data / "tool-out.txt");
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }

    // Waits until the game's log (on its standard error) has a line containing `text`.
    bool WaitForLog(const std::string& text) {
        return WaitFor([&] { return GameErrors().find(text) != std::string::npos; }, 60s);
    }

    // Taps PLAY on the home screen once the level is in, and waits until the level plays and the fade
    // that brings it in (whose cover takes every press) has cleared.
    void TapPlay(const std::string& window) {
        ASSERT_TRUE(WaitForLog("New Game Mode: Brackwater.Manager.ShopMode")) << GameErrors();
        std::this_thread::sleep_for(1500ms);
        // The window is 540 x 960, the canvas 1080 x 1920 units scaled by one half; X puts y at the top.
        // PLAY is authored at anchor (0.5, 0.68) from the bottom.
        Tool({"mousemove", "--window", window, "270", "307", "click", "1"});
        ASSERT_TRUE(WaitForLog("New Game Mode: Brackwater.Manager.ActionMode")) << GameErrors();
        std::this_thread::sleep_for(2500ms);
    }

    // The game's window once it is up and the first level has started (its first analytics line).
    std::string WaitForPlayingWindow() {
        std::string window = Tool({"search", "--sync", "--name", "^Tarnfield$"});
        window = window.substr(0, window.find('\n'));
        EXPECT_TRUE(WaitFor([&] { return !ReadFile(data / "analytics.jsonl").empty(); }));
        return window;
    }

    std::optional<int> Stored(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<int> value;
        if (sqlite3_open_v2((data / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }

    // The close button of a window manager: a WM_DELETE_WINDOW message to the window.
    void AskToClose(const std::string& window) {
        Display* x = XOpenDisplay(display.c_str());
        ASSERT_TRUE(x) << display;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(window);
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
        XFlush(x);
        XCloseDisplay(x);
    }

    Testing::TempFolder folder{"tarnfield-window"};
    const fs::path& data = folder.Path();
    std::string display;

private:
    std::optional<Process> _xvfb;
};

// Width and height from a PNG's header chunk; nothing when the file is not a PNG.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::make_pair(word(16), word(20));
}

// A screenshot's pixels, rows from the top as X and the file have them.
class Picture {
public:
    explicit Picture(const fs::path& file) {
        unsigned char* data = stbi_load(file.c_str(), &_width, &_height, nullptr, 3);
        if (data) _rgb.assign(data, data + static_cast<size_t>(_width) * _height * 3);
        stbi_image_free(data);
    }
    bool Loaded() const { return !_rgb.empty(); }
    std::array<int, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * _width + x) * 3;
        return {_rgb[i], _rgb[i + 1], _rgb[i + 2]};
    }
    // Pixels inside [x0, x1) x [y0, y1) for which `test` holds.
    template <class F> int Count(int x0, int y0, int x1, int y1, F&& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    int _width = 0, _height = 0;
    std::vector<unsigned char> _rgb;
};

bool Near(std::array<int, 3> pixel, std::array<int, 3> colour, int tolerance = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - colour[i]) > tolerance) return false;
    return true;
}
bool White(std::array<int, 3> p) {
    return p[0] > 215 && p[1] > 215 && p[2] > 215;
}
bool Dark(std::array<int, 3> p) {
    return p[0] < 90 && p[1] < 90 && p[2] < 90;
}
bool EnemyRed(std::array<int, 3> p) {
    return p[0] > 150 && p[1] < 90 && p[2] < 90;
}

std::string Describe(std::array<int, 3> p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

} // namespace

// What a person sees first: the level label at the top (white text on a dark plate) and the orange PLAY
// button at 68% of the height, over the lit level.
TEST_F(WindowGame, TheHomeScreenShowsTheLevelLabelAndThePlayButton) {
    const fs::path shot = data / "home.png";
    auto game = StartGame({"--seconds", "3", "--screenshot", shot.string()});
    ASSERT_EQ(game->Wait(), 0) << GameErrors();
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << shot;
    // Not blank: a drawn frame has many colours, a cleared one only its background.
    std::vector<int> seen;
    picture.Count(0, 0, 540, 960, [&](std::array<int, 3> p) {
        const int key = (p[0] / 16) << 8 | (p[1] / 16) << 4 | p[2] / 16;
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        return false;
    });
    EXPECT_GT(seen.size(), 30u);
    // "Level 1": a 250 x 55 pixel plate centred at (270, 58).
    EXPECT_TRUE(Dark(picture.At(152, 58))) << Describe(picture.At(152, 58));
    EXPECT_GT(picture.Count(150, 35, 390, 80, White), 150) << "the label's letters";
    EXPECT_EQ(picture.Count(150, 100, 390, 140, White), 0) << "nothing white under the plate";
    EXPECT_TRUE(Near(picture.At(170, 307), {224, 118, 43})) << Describe(picture.At(170, 307));
}

// In play: the finger held on the lower screen shows the joystick's white knob where it drags, and the
// level's red enemies are in view ahead.
TEST_F(WindowGame, TheActionShowsTheJoystickUnderTheFingerAndTheEnemiesAhead) {
    const fs::path shot = data / "action.png";
    auto game = StartGame({"--seconds", "12", "--screenshot", shot.string()});
    const std::string window = WaitForPlayingWindow();
    TapPlay(window);
    Tool({"mousemove", "--window", window, "270", "760", "mousedown", "1"});
    for (int y = 740; y >= 660; y -= 20) {
        Tool({"mousemove", "--window", window, "270", std::to_string(y)});
        std::this_thread::sleep_for(30ms);
    }
    // Held until the run ends and the frame is taken.
    ASSERT_EQ(game->Wait(), 0) << GameErrors();
    Tool({"mouseup", "1"});
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << shot;
    // The knob follows the finger up to its range (60 pixels here) above the press.
    EXPECT_TRUE(White(picture.At(270, 700))) << Describe(picture.At(270, 700));
    EXPECT_GT(picture.Count(0, 0, 540, 960, EnemyRed), 100) << "enemies in view";
}

// Holding the finger still opens the weapon wheel around it: the owned knife's dark round button with its
// white name sits 150 pixels from the press, clockwise from the top.
TEST_F(WindowGame, HoldingStillOpensTheWeaponWheelAroundTheFinger) {
    const fs::path shot = data / "wheel.png";
    auto game = StartGame({"--seconds", "9", "--screenshot", shot.string()});
    const std::string window = WaitForPlayingWindow();
    TapPlay(window);
    Tool({"mousemove", "--window", window, "270", "700", "mousedown", "1"});
    ASSERT_EQ(game->Wait(), 0) << GameErrors();
    Tool({"mouseup", "1"});
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << shot;
    // The knife's slot: 60 degrees clockwise from the top, at (270 + 150 sin 60, 700 - 150 cos 60).
    EXPECT_TRUE(Near(picture.At(400, 600), {33, 45, 45}, 25)) << Describe(picture.At(400, 600));
    EXPECT_GT(picture.Count(360, 612, 440, 638, White), 20) << "the name \"Knife\"";
}

// Turned sideways, the window keeps the portrait layout: the picture is a centred 405 x 720 strip with the
// dark border beside it, PLAY is drawn at its portrait place in the strip (68% up its height), and a click
// where it is drawn takes the game into play.
TEST_F(WindowGame, ALandscapeWindowKeepsThePortraitLayoutInACentredStrip) {
    const fs::path shot = data / "landscape.png";
    auto game = StartGame({"--size", "1280x720", "--seconds", "8", "--screenshot", shot.string()});
    const std::string window = WaitForPlayingWindow();
    ASSERT_TRUE(WaitForLog("New Game Mode: Brackwater.Manager.ShopMode")) << GameErrors();
    std::this_thread::sleep_for(1500ms);
    Tool({"mousemove", "--window", window, "640", "230", "click", "1"});
    EXPECT_TRUE(WaitForLog("New Game Mode: Brackwater.Manager.ActionMode")) << GameErrors();
    ASSERT_EQ(game->Wait(), 0) << GameErrors();
    ASSERT_EQ(PngSize(shot), std::make_pair(1280u, 720u));
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << shot;
    const std::array<int, 3> border{11, 14, 18};
    for (auto [x, y] : {std::pair{0, 0}, {436, 360}, {842, 360}, {1279, 719}})
        EXPECT_TRUE(Near(picture.At(x, y), border, 6)) << x << "," << y << ": " << Describe(picture.At(x, y));
    EXPECT_EQ(picture.Count(0, 0, 430, 720, [&](std::array<int, 3> p) { return !Near(p, border, 6); }), 0)
        << "nothing is drawn on the border";
    EXPECT_GT(picture.Count(437, 0, 842, 720, [&](std::array<int, 3> p) { return !Near(p, border, 30); }),
              405 * 720 / 2)
        << "the game fills the strip";
}

TEST_F(WindowGame, ARunOfTwoSecondsWritesAPortraitScreenshotAndExitsCleanly) {
    const fs::path shot = data / "last-frame.png";
    auto game = StartGame({"--seconds", "2", "--screenshot", shot.string(), "--stats"});
    const auto status = game->Wait();
    if (GameErrors().find("keeps no pixels") != std::string::npos)
        GTEST_SKIP() << "this build draws with a backend that keeps no pixels";
    ASSERT_EQ(status, 0) << GameErrors();
    EXPECT_EQ(PngSize(shot), std::make_pair(540u, 960u));
    EXPECT_TRUE(
        std::regex_search(GameOut(), std::regex(R"(frames [0-9]+: median [0-9.]+ ms, worst [0-9.]+ ms; )"
                                                R"(draw calls median [0-9]+, worst [0-9]+)")))
        << GameOut();
}

// The game's sound reaches the audio device: OpenAL Soft, set up (ALSOFT_CONF) with its wave-file backend in
// place of a sound card, writes what the device plays; the bot's first shots are in it. With a device that
// cannot open, the game says so once and plays on silent.
TEST_F(WindowGame, TheSoundReachesTheAudioDeviceAndWithoutOneTheGamePlaysOnSilentSayingSoOnce) {
    const fs::path heard = data / "device.wav";
    const fs::path withDevice = data / "wave.conf";
    std::ofstream(withDevice) << "[general]\ndrivers = wave\n[wave]\nfile = " << heard.string() << "\n";
    const fs::path withoutDevice = data / "none.conf";
    std::ofstream(withoutDevice) << "[general]\ndrivers = nosuchdevice\n";

    setenv("ALSOFT_CONF", withDevice.c_str(), 1);
    auto game = StartGame({"--autoplay", "--seconds", "6", "--seed", "4"});
    ASSERT_EQ(game->Wait(), 0) << GameErrors();
    EXPECT_EQ(GameErrors().find("no audio device"), std::string::npos) << GameErrors();
    const std::string wav = ReadFile(heard);
    const size_t samples = wav.find("data");
    ASSERT_NE(samples, std::string::npos) << "the device wrote no sound file";
    EXPECT_GT(wav.size(), samples + 8 + 48000u) << "a few seconds of sound";
    EXPECT_TRUE(std::any_of(wav.begin() + static_cast<long>(samples) + 8, wav.end(), [](char b) {
        return b != 0;
    })) << "the device played only silence";

    setenv("ALSOFT_CONF", withoutDevice.c_str(), 1);
    game = StartGame({"--seconds", "2"});
    const auto status = game->Wait();
    unsetenv("ALSOFT_CONF");
    ASSERT_EQ(status, 0) << GameErrors();
    const std::string errors = GameErrors();
    const size_t first = errors.find("no audio device");
    ASSERT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find("no audio device", first + 1), std::string::npos) << errors;
    EXPECT_NE(errors.find("the game plays silent"), std::string::npos) << errors;
}

// Without a display SDL would fall back to drawing off screen, a game nobody sees; the game refuses.
TEST_F(WindowGame, WithoutADisplayTheGameSaysSoAndExitsWithStatusOne) {
    auto game = StartGame({"--seconds", "1"}, NoDisplay);
    EXPECT_EQ(game->Wait(), 1);
    EXPECT_NE(GameErrors().find("tarnfield: no window: no display"), std::string::npos) << GameErrors();
}

// Ending the game from outside is an ordinary exit: status 0, and what it stored is on disk.
TEST_F(WindowGame, ClosingTheWindowOrAskingTheProcessToEndExitsCleanlyAfterCommitting) {
    enum class Close { WindowManager, Terminate, Interrupt };
    for (Close how : {Close::WindowManager, Close::Terminate, Close::Interrupt}) {
        SCOPED_TRACE(static_cast<int>(how));
        fs::remove(data / "prefs.db");
        fs::remove(data / "prefs.db-wal");
        fs::remove(data / "analytics.jsonl");
        auto game = StartGame({});
        const std::string window = WaitForPlayingWindow();
        if (how == Close::WindowManager) AskToClose(window);
        if (how == Close::Terminate) game->Signal(SIGTERM);
        if (how == Close::Interrupt) game->Signal(SIGINT);
        ASSERT_EQ(game->Wait(), 0) << GameErrors();
        EXPECT_EQ(Stored("pistolammo"), 30);
        EXPECT_EQ(Stored("com.brackwater.coinCount"), 0);
    }
}

// The bot asked for more levels than it has won is stopped by the user, not stuck: a stop signal or the
// window's close button ends its run with status 0 and the count of the levels it won.
TEST_F(WindowGame, TheBotStoppedShortOfItsLevelsExitsCleanlySayingWhatItWon) {
    enum class Close { WindowManager, Terminate, Interrupt };
    for (Close how : {Close::Terminate, Close::Interrupt, Close::WindowManager}) {
        SCOPED_TRACE(static_cast<int>(how));
        auto game = StartGame({"--autoplay", "--levels", "50", "--seed", "4"});
        const std::string window = WaitForPlayingWindow();
        ASSERT_TRUE(
            WaitFor([&] { return GameOut().find("autoplay: Level 1 started") != std::string::npos; }, 60s))
            << GameOut() << GameErrors();
        if (how == Close::WindowManager) AskToClose(window);
        if (how == Close::Terminate) game->Signal(SIGTERM);
        if (how == Close::Interrupt) game->Signal(SIGINT);
        ASSERT_EQ(game->Wait(), 0) << GameErrors();
        EXPECT_NE(GameOut().find("autoplay: stopped after winning 0 of 50 levels"), std::string::npos)
            << GameOut();
        EXPECT_EQ(GameErrors().find("stuck"), std::string::npos) << GameErrors();
    }
}

// Tap PLAY on the home screen, then press in the joystick area, drag upwards and hold: the character walks.
TEST_F(WindowGame, AMouseDragOnTheJoystickSteersTheCharacter) {
    auto start = StartGame({"--headless", "--seconds", "0", "--track", "Player"});
    ASSERT_EQ(start->Wait(), 0) << GameErrors();
    const std::string startLine = GameOut();
    std::smatch m;
    const std::regex position(R"(Player at (\S+) (\S+) (\S+))");
    ASSERT_TRUE(std::regex_search(startLine, m, position)) << startLine;
    const std::array<float, 3> from = {std::stof(m[1]), std::stof(m[2]), std::stof(m[3])};

    auto game = StartGame({"--track", "Player"});
    const std::string window = WaitForPlayingWindow();
    TapPlay(window);
    // The joystick takes the lower 60% of the screen; the press stays clear of its bottom edge.
    Tool({"mousemove", "--window", window, "270", "700", "mousedown", "1"});
    for (int y = 680; y >= 520; y -= 20) {
        Tool({"mousemove", "--window", window, "270", std::to_string(y)});
        std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(2s);
    Tool({"mouseup", "1"});
    std::this_thread::sleep_for(300ms);
    game->Signal(SIGTERM);
    ASSERT_EQ(game->Wait(), 0) << GameErrors();
    const std::string out = GameOut();
    ASSERT_TRUE(std::regex_search(out, m, position)) << out;
    const float dx = std::stof(m[1]) - from[0], dy = std::stof(m[2]) - from[1],
                dz = std::stof(m[3]) - from[2];
    EXPECT_GT(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f)
        << "from the start line " << startLine << " to " << out;
}
