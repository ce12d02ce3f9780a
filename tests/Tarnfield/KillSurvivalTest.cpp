// Kills the real game with SIGKILL while its autoplay bot plays, at twenty random moments (at startup,
// mid-level, during a purchase, during the finish transition), and restarts it each time on the same data
// folder: the store always opens whole and holds exactly what the game had committed when it was frozen
// for the kill, progress never goes back, an unlocked weapon stays unlocked, a win the log reports is
// stored, the analytics log holds only whole lines. A second test kills the game in the run-out after
// each win.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Harness/TempFolder.h"
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr const char* LevelKey = "com.brackwater.levelindex";
constexpr const char* WeaponKeys[] = {"rifle", "shotgun", "sniper", "machinegun"};

struct Stored {
    bool opens = false;
    std::string integrity;
    std::map<std::string, int> all;

    int Get(const char* key) const {
        auto it = all.find(key);
        return it == all.end() ? 0 : it->second;
    }
};

// Where a kill is aimed: the bot's line it waits for (none: the kill is timed from the start), and the
// longest wait after it.
struct Aim {
    const char* kind;
    const char* line;
    int withinMs;
};
constexpr Aim Aims[] = {
    {"startup", nullptr, 120},
    {"mid-level", " started", 400},
    {"purchase", " buying ", 3},
    {"finish transition", " finishing", 40},
};

// The game with its standard output on a pipe the test reads line by line.
class Game {
public:
    Game(const fs::path& data, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {TARNFIELD_GAME_BINARY, "--data-dir", data.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(out[1], 1);
            dup2(null, 2);
            close(out[0]);
            execv(raw[0], raw.data());
            _exit(127);
        }
        close(out[1]);
        _out = out[0];
    }
    ~Game() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            Wait();
        }
        if (_out >= 0) close(_out);
    }

    // Reads lines until one holds `text` (true), the output ends or the deadline passes (false). The last
    // line read is kept.
    bool WaitFor(const char* text, Clock::time_point deadline) {
        while (true) {
            for (size_t nl; (nl = _buffer.find('\n')) != std::string::npos;) {
                lastLine = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                if (lastLine.find(text) != std::string::npos) return true;
            }
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(_out, chunk, sizeof chunk);
            if (n <= 0) return false;
            _buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // Stops the game and returns once it has stopped: a stop signal is only queued when kill returns, and
    // the game may finish another commit before it takes it.
    void Freeze() {
        kill(_pid, SIGSTOP);
        int status = 0;
        if (waitpid(_pid, &status, WUNTRACED) == _pid && !WIFSTOPPED(status)) _ended = status;
    }
    void Signal(int signal) const { kill(_pid, signal); }
    int Wait() {
        int status = 0;
        if (_ended) {
            status = *_ended; // it ended before it could be frozen, and was reaped then
        } else {
            waitpid(_pid, &status, 0);
        }
        _pid = -1;
        return status;
    }

    std::string lastLine;

private:
    pid_t _pid = -1;
    std::optional<int> _ended;
    int _out = -1;
    std::string _buffer;
};

// `flags` SQLITE_OPEN_READONLY looks on while the game is frozen, without writing anything itself.
Stored Read(const fs::path& data, int flags = SQLITE_OPEN_READWRITE) {
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data / "prefs.db").c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return s;
    }
    sqlite3_busy_timeout(db, 200);
    auto each = [&](const char* sql, auto row) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                row(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) s.integrity += std::string(" (") + sql + ": " + sqlite3_errmsg(db) + ")";
        return rc == SQLITE_DONE;
    };
    s.opens = each("PRAGMA integrity_check",
                   [&](sqlite3_stmt* st) {
                       s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                   }) &&
              each("SELECT key, value FROM prefs", [&](sqlite3_stmt* st) {
                  s.all[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                      sqlite3_column_int(st, 1);
              });
    sqlite3_close(db);
    return s;
}

// Empty when every line of the log is a whole JSON object ending in a newline; else what is wrong.
std::string LogFault(const fs::path& data) {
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

// The log's progression events in order, as "complete Level-3"; lines that are not events are skipped
// (LogFault reports them).
std::vector<std::string> Progressions(const fs::path& data) {
    std::vector<std::string> events;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.contains("status") && event.contains("name"))
            events.push_back(event["status"].get<std::string>() + " " + event["name"].get<std::string>());
    }
    return events;
}

// The highest level the log says was completed (1 for "Level-1"), 0 for none.
int LastCompleted(const std::vector<std::string>& events) {
    int last = 0;
    for (const std::string& event : events)
        if (event.starts_with("complete Level-")) last = std::max(last, std::stoi(event.substr(15)));
    return last;
}

std::string Describe(const Stored& s) {
    std::string text;
    for (const auto& [key, value] : s.all)
        text += " " + key + "=" + std::to_string(value);
    return text;
}

} // namespace

TEST(KillSurvival, ProgressSurvivesTwentyKillsAtRandomMoments) {
    Testing::TempFolder folder{"tarnfield-kill"};
    const fs::path data = folder.Path() / "data";
    // Five kills aimed at each kind of moment, in a shuffled order.
    std::vector<const Aim*> rounds;
    for (const Aim& aim : Aims)
        for (int i = 0; i < 5; ++i)
            rounds.push_back(&aim);
    std::mt19937 random(20261225);
    std::shuffle(rounds.begin(), rounds.end(), random);

    Stored last;
    std::set<std::string> unlocked;
    std::map<std::string, int> landed; // what the bot had last said when each kill landed
    int killed = 0, levelsGained = 0;
    for (size_t round = 0; round < rounds.size(); ++round) {
        const Aim& aim = *rounds[round];
        const int delay = std::uniform_int_distribution<int>(0, aim.withinMs)(random);
        SCOPED_TRACE("kill " + std::to_string(round) + ", aimed at " + aim.kind + " + " +
                     std::to_string(delay) + " ms");
        Game game(data, {"--headless", "--autoplay", "--levels", "1000", "--seed",
                         std::to_string(random() % 1000)});
        // A moment the bot never reaches within the minute is missed, and the kill lands where it is.
        const bool reached = !aim.line || game.WaitFor(aim.line, Clock::now() + std::chrono::seconds(60));
        std::this_thread::sleep_for(milliseconds(delay));
        // Frozen, the game holds still while the store is read: what it has committed by now is what the
        // kill must leave.
        game.Freeze();
        const Stored committed = Read(data, SQLITE_OPEN_READONLY);
        game.Signal(SIGKILL);
        const int status = game.Wait();
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const std::string said = game.lastLine.empty() ? "nothing yet" : game.lastLine;
        ++landed[std::string(aim.kind) + (reached ? "" : " (missed)") + ": after \"" +
                 said.substr(0, said.find(" in ")) + "\""];

        // A kill before the store was first made leaves none, and nothing was lost with it.
        const bool made = fs::exists(data / "prefs.db");
        EXPECT_TRUE(made || last.all.empty()) << "prefs.db is gone";
        const Stored now = made ? Read(data) : Stored{true, "ok", {}};
        ASSERT_TRUE(now.opens) << "prefs.db does not open: " << now.integrity;
        EXPECT_EQ(now.integrity, "ok");
        if (committed.opens) {
            EXPECT_EQ(now.all, committed.all)
                << "committed:" << Describe(committed) << "\nafter:" << Describe(now);
        }
        EXPECT_GE(now.Get(LevelKey), last.Get(LevelKey)) << "the level index went back";
        for (const auto& [key, value] : last.all)
            EXPECT_TRUE(now.all.contains(key)) << key << " was lost";
        for (const std::string& weapon : unlocked)
            EXPECT_EQ(now.Get(weapon.c_str()), 1) << weapon << " is no longer unlocked";
        for (const char* weapon : WeaponKeys)
            if (now.Get(weapon) == 1) unlocked.insert(weapon);
        EXPECT_EQ(LogFault(data), "");
        // A win the log reports is stored: the level index is past every level the log says was completed.
        EXPECT_GE(now.Get(LevelKey), LastCompleted(Progressions(data)))
            << "a completed level would be replayed";
        levelsGained += now.Get(LevelKey) > last.Get(LevelKey);

        // The next start reads back what the kill left: a run of no game time stores the same values.
        Game reread(data, {"--headless", "--seconds", "0"});
        ASSERT_EQ(reread.Wait(), 0);
        const Stored again = Read(data);
        EXPECT_EQ(again.all, now.all) << "after:" << Describe(now) << "\nrestarted:" << Describe(again);
        last = again;
    }
    EXPECT_EQ(killed, 20) << "every run is killed, none ends on its own";
    std::printf("kills: %d of 20; the level index rose after %d; at the end:%s\n", killed, levelsGained,
                Describe(last).c_str());
    for (const auto& [where, count] : landed)
        std::printf("  %d x %s\n", count, where.c_str());
}

// Kills the game in the run-out after each win, between "complete" in the log and the fade's midpoint that
// builds the next level (the bot says "completed" when the completion screen is up): the next start plays
// the level after the won one, holds the coins the game had committed, and the win is logged once.
TEST(KillSurvival, AKillDuringTheRunOutResumesAtTheNextLevel) {
    Testing::TempFolder folder{"tarnfield-runout"};
    const fs::path data = folder.Path() / "data";
    int inTheRunOut = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        Game game(data, {"--headless", "--autoplay", "--levels", "1000", "--seed", std::to_string(round)});
        ASSERT_TRUE(game.WaitFor(" completed", Clock::now() + std::chrono::seconds(60))) << game.lastLine;
        game.Freeze();
        const Stored committed = Read(data, SQLITE_OPEN_READONLY);
        game.Signal(SIGKILL);
        game.Wait();

        const std::vector<std::string> events = Progressions(data);
        ASSERT_FALSE(events.empty());
        const int won = LastCompleted(events);
        // Landed between "complete" and the next level's start: the case this test is about.
        inTheRunOut += events.back() == "complete Level-" + std::to_string(won);
        const Stored now = Read(data);
        EXPECT_EQ(now.Get(LevelKey), won) << "the next level's index, 0-based; events:" << events.size();
        EXPECT_EQ(now.all, committed.all)
            << "committed:" << Describe(committed) << "\nafter:" << Describe(now);
        EXPECT_EQ(std::count(events.begin(), events.end(), "complete Level-" + std::to_string(won)), 1);

        // The next start plays the next level and stores what the kill left.
        Game next(data, {"--headless", "--seconds", "0.02"});
        ASSERT_EQ(next.Wait(), 0);
        EXPECT_EQ(Progressions(data).back(), "start Level-" + std::to_string(won + 1));
        EXPECT_EQ(Read(data).all, now.all);
        EXPECT_EQ(LogFault(data), "");
    }
    std::printf("%d of 8 kills landed in the run-out, before the next level was built\n", inTheRunOut);
}
