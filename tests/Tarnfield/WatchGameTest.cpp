// The real executable run headless with --watch on a copy of the content: edits made while it plays are
// refused or brought in as it says on its log, and a stop signal still ends it cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Harness/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class WatchGame : public ::testing::Test {
protected:
    WatchGame() { fs::copy(TARNFIELD_CONTENT_DIR, folder.Path() / "content", fs::copy_options::recursive); }
    ~WatchGame() override {
        if (_game > 0) {
            kill(_game, SIGKILL);
            waitpid(_game, nullptr, 0);
        }
    }

    void Start() {
        fs::create_directories(folder.Path() / "data");
        _game = fork();
        if (_game == 0) {
            const std::string errors = (folder.Path() / "stderr.txt").string();
            if (!freopen(errors.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
            const std::string content = (folder.Path() / "content").string();
            const std::string data = (folder.Path() / "data").string();
            execl(TARNFIELD_GAME_BINARY, TARNFIELD_GAME_BINARY, "--headless", "--watch", "--seconds",
                  "1000000", "--content", content.c_str(), "--data-dir", data.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // The game's log so far.
    std::string Log() {
        std::ifstream in(folder.Path() / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int Count(const std::string& text) {
        const std::string log = Log();
        int found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    }
    // Waits for the log to hold `text` `count` times; false if it never does (or the game ended first).
    bool AwaitLogged(const std::string& text, int count = 1) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (Count(text) >= count) return true;
            if (waitpid(_game, nullptr, WNOHANG) == _game) {
                _game = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Replaces `from` by `to` in a content file, as an editor saves: emptied, then written.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path path = folder.Path() / "content" / file;
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        std::string edited = text.str();
        const size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
        const auto emptied = std::chrono::steady_clock::now();
        {
            std::ofstream out(path, std::ios::trunc);
            out.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            out << edited;
        }
        // Held up past the game's settle time, the empty file may rightly have been taken (and refused).
        if (std::chrono::steady_clock::now() - emptied > std::chrono::milliseconds(80)) stalled = true;
    }
    bool stalled = false;
    int Stop() {
        kill(_game, SIGTERM);
        int status = 0;
        waitpid(_game, &status, 0);
        _game = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Testing::TempFolder folder{"tarnfield-watch-game"};

private:
    pid_t _game = -1;
};

TEST_F(WatchGame, EditsUnderTheRunningGameAreRefusedOrBroughtIn) {
    Start();
    ASSERT_TRUE(AwaitLogged("content: watching")) << Log();
    ASSERT_TRUE(AwaitLogged("New Game Mode: Brackwater.Manager.ShopMode")) << Log();

    Edit("templates/Enemy.json", "\"walkSpeed\": 1.5", "\"walkSpeed\": 150");
    ASSERT_TRUE(AwaitLogged("content: refused, the game goes on as it was")) << Log();
    EXPECT_NE(Log().find("templates/Enemy.json: /components/2/fields/walkSpeed: 150 is outside 0..100"),
              std::string::npos)
        << Log();

    Edit("templates/Enemy.json", "\"walkSpeed\": 150", "\"walkSpeed\": 2");
    ASSERT_TRUE(AwaitLogged("content: templates/Enemy.json: the level rebuilt")) << Log();
    // The level's enemies are built again from the mended template: the level's modes come up again.
    EXPECT_TRUE(AwaitLogged("New Game Mode: Brackwater.Manager.ShopMode", 2)) << Log();

    Edit("scene.json", "\"objects\"", " \"objects\"");
    ASSERT_TRUE(AwaitLogged("content: scene.json: the scene restarted in place")) << Log();
    EXPECT_TRUE(AwaitLogged("New Game Mode: Brackwater.Manager.ShopMode", 3)) << Log();

    // Each save empties the file before writing it: none of them was taken half-written.
    if (!stalled) {
        EXPECT_EQ(Count("content: refused"), 1) << Log();
    }
    EXPECT_EQ(Stop(), 0) << Log();
}

} // namespace
