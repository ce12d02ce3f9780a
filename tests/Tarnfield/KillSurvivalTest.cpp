// Kills the real game with SIGKILL at random moments of a played run and restarts it on the same data
// folder: the store always opens, progress never goes back, the analytics log holds only whole lines.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Harness/TempFolder.h"
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* CoinKey = "com.brackwater.coinCount";
constexpr const char* LevelKey = "com.brackwater.levelindex";

struct Stored {
    bool opens = false;
    std::string integrity;
    int coins = 0;
    int level = 0;
    std::map<std::string, int> all;
};

class KillSurvival : public ::testing::Test {
protected:
    // Starts the game on the data folder, its output thrown away; returns its process id.
    pid_t Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {TARNFIELD_GAME_BINARY, "--data-dir", data.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(raw[0], raw.data());
            _exit(127);
        }
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // `flags` SQLITE_OPEN_READONLY looks on while the game runs, without writing anything itself.
    Stored Read(int flags = SQLITE_OPEN_READWRITE) {
        Stored s;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((data / "prefs.db").c_str(), &db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return s;
        }
        s.opens = true;
        auto each = [&](const char* sql, auto row) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    row(st);
            sqlite3_finalize(st);
        };
        each("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
            s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        });
        each("SELECT key, value FROM prefs", [&](sqlite3_stmt* st) {
            s.all[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
        });
        sqlite3_close(db);
        s.coins = s.all.contains(CoinKey) ? s.all[CoinKey] : 0;
        s.level = s.all.contains(LevelKey) ? s.all[LevelKey] : 0;
        return s;
    }

    // Empty when every line of the log is a whole JSON object ending in a newline; else what is wrong.
    std::string LogFault() {
        std::ifstream in(data / "analytics.jsonl", std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        if (!text.empty() && text.back() != '\n')
            return "the last line is cut short: " + text.substr(text.rfind('\n') + 1);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (!nlohmann::json::accept(line) || !nlohmann::json::parse(line).is_object())
                return "not a whole event: " + line;
        return "";
    }

    // The finger of a short stretch of play on the headless screen: PLAY, a walk into the first enemy
    // group, a wait while the auto-aim fires, a walk about over the coins. The same seed every run.
    fs::path WriteScript() {
        std::string lines;
        int frames = 0;
        auto hold = [&](bool pressed, int x, int y, int count) {
            for (int i = 0; i < count; ++i, ++frames)
                lines +=
                    std::string(pressed ? "1 " : "0 ") + std::to_string(x) + " " + std::to_string(y) + "\n";
        };
        auto drag = [&](int dx, int dy, int count) {
            hold(true, 540, 500, 2);
            for (int i = 1; i <= 10; ++i)
                hold(true, 540 + dx * i / 10, 500 + dy * i / 10, 1);
            hold(true, 540 + dx, 500 + dy, count);
            hold(false, 540 + dx, 500 + dy, 2);
        };
        hold(false, 0, 0, 30);
        hold(true, 540, 1306, 2);
        hold(false, 540, 1306, 90);
        drag(0, 300, 180);
        hold(false, 540, 800, 480);
        drag(0, -300, 60);
        drag(0, 300, 120);
        drag(300, 0, 60);
        drag(-300, 0, 120);
        hold(false, 540, 800, 120);
        const fs::path file = folder.Path() / "play.txt";
        std::ofstream(file) << "tarnfield-input 1 seed 4242 fps 60\n" << lines << "end " << frames << "\n";
        return file;
    }

    Testing::TempFolder folder{"tarnfield-kill"};
    const fs::path data = folder.Path() / "data";
};

} // namespace

TEST_F(KillSurvival, ProgressSurvivesTwentyKillsAtRandomMoments) {
    const fs::path script = WriteScript();
    // One whole run first: how long a run lasts here, so the kills spread from startup to its end.
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start({"--replay", script.string()})), 0);
    const auto whole = std::chrono::steady_clock::now() - begun;
    Stored last = Read();
    ASSERT_TRUE(last.opens);
    ASSERT_GT(last.coins, 0) << "the scripted play picks up coins";

    std::mt19937 random(20261225);
    int killed = 0, gained = 0;
    for (int round = 0; round < 20; ++round) {
        const auto at = std::chrono::duration_cast<std::chrono::microseconds>(whole) *
                        std::uniform_real_distribution<double>(0.0, 1.0)(random);
        SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(at.count() / 1000) + " ms");
        const pid_t game = Start({"--replay", script.string()});
        std::this_thread::sleep_for(at);
        // What the running game has committed just before the kill; the kill must not take it back.
        const Stored seen = Read(SQLITE_OPEN_READONLY);
        kill(game, SIGKILL);
        const int status = Wait(game);
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

        const Stored now = Read();
        ASSERT_TRUE(now.opens) << "prefs.db does not open";
        EXPECT_EQ(now.integrity, "ok");
        EXPECT_GE(now.level, last.level) << "the level index went back";
        EXPECT_GE(now.coins, last.coins) << "the coin count went back";
        if (seen.opens) {
            EXPECT_GE(now.level, seen.level) << "a committed level index was lost";
            EXPECT_GE(now.coins, seen.coins) << "a committed coin count was lost";
        }
        for (const auto& [key, value] : last.all)
            EXPECT_TRUE(now.all.contains(key)) << key << " was lost";
        EXPECT_EQ(LogFault(), "");
        gained += now.coins > last.coins;

        // The next start reads back what the kill left: a run of no game time stores the same values.
        ASSERT_EQ(Wait(Start({"--headless", "--seconds", "0"})), 0);
        const Stored reread = Read();
        EXPECT_EQ(reread.coins, now.coins);
        EXPECT_EQ(reread.level, now.level);
        last = reread;
    }
    EXPECT_GT(killed, 10) << "most runs must be killed, not end on their own";
    std::printf("kills: %d of 20 killed mid-run, %d after new coins were stored; coins at the end %d\n",
                killed, gained, last.coins);
}
