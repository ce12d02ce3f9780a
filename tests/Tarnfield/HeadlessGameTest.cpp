// Runs the real game executable headless against fresh data folders.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Harness/TempFolder.h"
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string errors;
};

class HeadlessGame : public ::testing::Test {
protected:
    Result Run(const std::string& extra = "") {
        fs::path errors = data / "game-stderr.txt";
        std::string command = std::string("'") + TARNFIELD_GAME_BINARY +
                              "' --headless --seconds 1 --data-dir '" + data.string() + "' " + extra +
                              " 2> '" + errors.string() + "'";
        int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        r.errors = text.str();
        fs::remove(errors);
        return r;
    }

    std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> events;
        std::ifstream in(data / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(nlohmann::json::parse(line));
        return events;
    }

    void Seed(const std::string& key, int value) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, value);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // The stored value of `key`, or nothing when there is no such row.
    std::optional<int> Stored(const std::string& key) {
        sqlite3* db = nullptr;
        if (sqlite3_open((data / "prefs.db").c_str(), &db) != SQLITE_OK) return std::nullopt;
        sqlite3_stmt* st = nullptr;
        std::optional<int> value;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return value;
    }

    Testing::TempFolder folder{"tarnfield-game"};
    const fs::path& data = folder.Path();
};

} // namespace

TEST_F(HeadlessGame, FreshRunStartsTheFirstLevel) {
    Result r = Run();
    ASSERT_EQ(r.status, 0) << r.errors;
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "progression");
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[0]["name"], "Level-1");
    EXPECT_TRUE(fs::exists(data / "prefs.db"));
}

TEST_F(HeadlessGame, StoredLevelIndexIsHonoured) {
    Seed("com.brackwater.levelindex", 7);
    Result r = Run();
    ASSERT_EQ(r.status, 0) << r.errors;
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["name"], "Level-8");
}

// The coin count survives a restart; a negative one comes back as 0 and is stored so.
TEST_F(HeadlessGame, TheStoredCoinCountCarriesOver) {
    struct Case {
        std::optional<int> seeded;
        int stored;
    };
    const Case cases[] = {{std::nullopt, 0}, {42, 42}, {-7, 0}, {2147483647, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seeded ? std::to_string(*c.seeded) : "nothing stored");
        fs::remove_all(data);
        fs::create_directories(data);
        if (c.seeded) Seed("com.brackwater.coinCount", *c.seeded);
        Result r = Run();
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(Stored("com.brackwater.coinCount"), c.stored);
    }
}

TEST_F(HeadlessGame, CorruptPreferencesAreMovedAsideAndTheGameRuns) {
    {
        std::ofstream out(data / "prefs.db", std::ios::binary);
        out << "this is not a database, just some bytes that happen to be here";
    }
    Result r = Run();
    ASSERT_EQ(r.status, 0) << r.errors;
    bool movedAside = false;
    for (auto& entry : fs::directory_iterator(data))
        movedAside |= entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_TRUE(movedAside);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events()[0]["name"], "Level-1");
}

// Also content that once ended the game with an abort: a number beyond the range of doubles, a scene
// file the system cannot examine.
TEST_F(HeadlessGame, ContentErrorExitsWithStatusTwoAndTheMessage) {
    struct Case {
        const char* scene; // null: a link to itself
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scene.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
         "scene.json: /objects/0/position/1: not valid JSON: number overflow"},
        {nullptr, "scene.json: the scene file cannot be examined: Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Testing::TempFolder content;
        if (c.scene)
            std::ofstream(content.Path() / "scene.json") << c.scene;
        else
            fs::create_symlink("scene.json", content.Path() / "scene.json");
        Result r = Run("--content '" + content.Path().string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find(c.expected), std::string::npos) << r.errors;
    }
}

TEST_F(HeadlessGame, BadCommandLineIsRefused) {
    // 2e17 seconds once passed and ran no frame: the frame count overflowed.
    for (const char* seconds : {"abc", "2e17"}) {
        Result r = Run(std::string("--seconds ") + seconds);
        EXPECT_EQ(r.status, 64) << seconds;
        EXPECT_NE(r.errors.find("--seconds needs a number"), std::string::npos) << r.errors;
    }
}

// Ten seconds of the shipped first level, with the character, its weapons, the enemies, the boxes, the
// coins, the camera rig, the screens and the shop, report nothing wrong. The one warning per firearm is the
// weapon wheel's own: a firearm puts itself away on creation, before the wheel has registered its button.
TEST_F(HeadlessGame, TenSecondsOfTheFirstLevelReportNoFault) {
    Result r = Run("--seconds 10");
    ASSERT_EQ(r.status, 0) << r.errors;
    std::istringstream lines(r.errors);
    int wheelWarnings = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("is not registered on a radial menu; MakeSelectable ignored") != std::string::npos) {
            ++wheelWarnings;
            continue;
        }
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
    }
    EXPECT_EQ(wheelWarnings, 5) << r.errors;
    // The level waits at its home screen, in its shop mode, for the play button.
    EXPECT_NE(r.errors.find("New Game Mode: Brackwater.Manager.ShopMode"), std::string::npos) << r.errors;
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["name"], "Level-1");
}

// --record never overwrites the game's own files nor anything that is not a recording, however the path
// is spelt; a refused command line leaves the store as it was and makes no data folder.
TEST_F(HeadlessGame, ARecordingIsNeverWrittenOverTheStoreOrAnyOtherFile) {
    Seed("com.brackwater.levelindex", 3);
    std::ofstream(data / "analytics.jsonl") << "{\"event\":\"progression\"}\n";
    auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string storeBefore = read(data / "prefs.db");
    Testing::TempFolder elsewhere{"tarnfield-record"};
    const fs::path& other = elsewhere.Path();
    fs::create_symlink(data / "prefs.db", other / "link-to-store");
    fs::create_symlink(data / "prefs.db-wal", other / "link-to-journal"); // dangling: no journal yet
    fs::create_hard_link(data / "prefs.db", other / "hard-link-to-store");
    std::ofstream(other / "notes.txt") << "a file of the user's\n";
    fs::create_directories(other / "folder");
    struct Case {
        fs::path record;
        const char* message;
    };
    const Case cases[] = {
        {data / "prefs.db", "is the game's own"},
        {data / "." / "prefs.db", "is the game's own"},
        {data / ".." / data.filename() / "prefs.db", "is the game's own"},
        {data / "prefs.db-wal", "is the game's own"},
        {data / "prefs.db-shm", "is the game's own"},
        {data / "analytics.jsonl", "is the game's own"},
        {other / "link-to-store", "is the game's own"},
        {other / "link-to-journal", "is the game's own"},
        {other / "hard-link-to-store", "is the game's own"},
        {other / "notes.txt", "holds something other than a recording"},
        {other / "folder", "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Result r = Run("--record '" + c.record.string() + "'");
        EXPECT_EQ(r.status, 64) << r.errors;
        EXPECT_NE(r.errors.find("tarnfield: --record: "), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_TRUE(read(data / "prefs.db") == storeBefore) << "the store was written";
        EXPECT_FALSE(fs::exists(data / "prefs.db-wal")) << "the store was opened";
    }
    EXPECT_EQ(read(other / "notes.txt"), "a file of the user's\n");
    EXPECT_EQ(Stored("com.brackwater.levelindex"), 3);

    // A refused command line makes no data folder, even one it would make as the store's.
    const fs::path fresh = other / "fresh" / "data";
    Result refused =
        Run("--data-dir '" + fresh.string() + "' --record '" + (fresh / "prefs.db").string() + "'");
    EXPECT_EQ(refused.status, 64) << refused.errors;
    EXPECT_FALSE(fs::exists(other / "fresh"));

    // A recording, or a new file, is written.
    for (const fs::path& record : {other / "notes.txt.rec", other / "notes.txt.rec"}) {
        Result r = Run("--record '" + record.string() + "'");
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(read(record).starts_with("tarnfield-input 1 seed ")) << read(record);
    }
    EXPECT_EQ(Stored("com.brackwater.levelindex"), 3);
}

namespace {

// The game started headless in the background on `data`, its output into files there, for a test that
// signals it while it plays. It is killed when the test lets go of it, whatever the outcome.
class BackgroundGame {
public:
    BackgroundGame(const fs::path& data, const std::vector<std::string>& extra)
        : _out(data.parent_path() / (data.filename().string() + "-out.txt")),
          _err(data.parent_path() / (data.filename().string() + "-err.txt")) {
        std::vector<std::string> args = {TARNFIELD_GAME_BINARY, "--headless", "--data-dir", data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        _pid = fork();
        if (_pid == 0) {
            const int out = open(_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~BackgroundGame() {
        if (_pid > 0 && !_ended) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    BackgroundGame(const BackgroundGame&) = delete;
    BackgroundGame& operator=(const BackgroundGame&) = delete;

    std::string Out() const { return Slurp(_out); }
    std::string Errors() const { return Slurp(_err); }
    void Signal(int signal) const { kill(_pid, signal); }
    // Whether `condition` came true within a minute: a net for a hung game, not a measurement.
    template <class F> bool WaitFor(F&& condition) const {
        for (int i = 0; i < 3000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return condition();
    }
    // "exit N" or "signal N", once it has ended (within a minute).
    std::string Ending() {
        int raw = 0;
        for (int i = 0; i < 3000 && !_ended; ++i) {
            if (waitpid(_pid, &raw, WNOHANG) == _pid)
                _ended = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!_ended) return "still running";
        return WIFEXITED(raw) ? "exit " + std::to_string(WEXITSTATUS(raw))
                              : "signal " + std::to_string(WTERMSIG(raw));
    }

private:
    static std::string Slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path _out, _err;
    pid_t _pid = -1;
    bool _ended = false;
};

} // namespace

// SIGINT and SIGTERM stop a headless run as they stop a window: it commits and exits 0, keeping what it
// stored in play. The bot, stopped short of its --levels, says how many it won and exits 0 too.
TEST_F(HeadlessGame, AStopSignalEndsAHeadlessRunCleanlyWithWhatItStored) {
    struct Case {
        int signal;
        bool bot;
    };
    for (const Case c :
         {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGTERM, true}, Case{SIGINT, true}}) {
        SCOPED_TRACE(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGINT") + (c.bot ? ", the bot" : ""));
        const fs::path run = data / ("run-" + std::to_string(c.signal) + (c.bot ? "-bot" : ""));
        // A run that would not end by itself for years; the bot's --levels more than it can win here.
        BackgroundGame game(run,
                            c.bot ? std::vector<std::string>{"--autoplay", "--levels", "1000", "--seed", "4"}
                                  : std::vector<std::string>{"--seconds", "1000000000"});
        if (c.bot) {
            // Stopped in the level after the one it won, once the game has stored the win.
            ASSERT_TRUE(game.WaitFor([&] {
                return game.Out().find("autoplay: Level 2 started") != std::string::npos;
            })) << game.Out()
                << game.Errors();
        } else {
            ASSERT_TRUE(game.WaitFor([&] {
                std::ifstream log(run / "analytics.jsonl");
                std::string line;
                return static_cast<bool>(std::getline(log, line));
            })) << game.Errors();
        }
        game.Signal(c.signal);
        EXPECT_EQ(game.Ending(), "exit 0") << game.Errors();
        // What the run stored at its start, and (the bot) the level it won in play.
        auto stored = [&](const char* key) {
            std::optional<int> value;
            sqlite3* db = nullptr;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_open_v2((run / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                    SQLITE_OK &&
                sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) ==
                    SQLITE_OK) {
                sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
                if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
            sqlite3_close(db);
            return value;
        };
        if (!c.bot) {
            EXPECT_EQ(stored("pistolammo"), 30);
        } else {
            std::smatch won;
            const std::string out = game.Out();
            ASSERT_TRUE(std::regex_search(
                out, won, std::regex("autoplay: stopped after winning ([0-9]+) of 1000 levels")))
                << out;
            const int levels = std::stoi(won[1]);
            EXPECT_GE(levels, 1);
            // A win is stored the moment it is reported, so every level the bot won is on disk.
            EXPECT_EQ(stored("com.brackwater.levelindex").value_or(0), levels) << out;
        }
    }
}

// The game's own options (its bot's) are read with the engine's; a malformed one, or one without what it
// needs, is refused with status 64 and the usage, before anything is written.
TEST_F(HeadlessGame, TheBotsOptionsAreCheckedWithTheEngines) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--replay r.txt --autoplay", "--replay plays the recording's input; drop --autoplay"},
        {"--autoplay=1", "--autoplay takes no value"},
        {"--headless --autoplay", "--autoplay --headless needs --seconds N or --levels K"},
        {"--autoplay --levels 0", "--levels needs a number of levels from 1 to 1000000, not \"0\""},
        {"--autoplay --levels 1000001", "--levels needs a number"},
        {"--autoplay --levels 2x", "--levels needs a number"},
        {"--autoplay --levels", "--levels needs a value"},
        {"--levels 2", "--levels counts the levels the bot wins; it needs --autoplay"},
        {"--novice --seconds 5", "--novice says how the bot plays; it needs --autoplay"},
        {"--autoplay --novice=1", "--novice takes no value"},
    };
    const fs::path fresh = data / "fresh", errors = data / "errors.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = std::string("'") + TARNFIELD_GAME_BINARY + "' --data-dir '" +
                                    fresh.string() + "' " + c.args + " 2> '" + errors.string() + "'";
        const int raw = std::system(command.c_str());
        std::ifstream in(errors);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 64) << text;
        EXPECT_NE(text.find(std::string("tarnfield: ") + c.message), std::string::npos) << text;
        EXPECT_NE(text.find("  --levels K "), std::string::npos) << "the usage, the game's options in it\n"
                                                                 << text;
        EXPECT_FALSE(fs::exists(fresh));
    }
}

// --stats prints the window's frame line headless too, once, at exit: every frame that ran (the bot's
// included, a replay's as long as its recording), a median no slower than the worst, and no draw calls
// since nothing is drawn. Without it nothing of the kind is printed.
TEST_F(HeadlessGame, StatsPrintTheFrameLineAtExit) {
    const fs::path recording = data / "run.txt", out = data / "out.txt";
    ASSERT_EQ(Run("--seconds 0.5 --seed 7 --record '" + recording.string() + "'").status, 0);
    struct Case {
        std::string args;
        int frames; // 0: no line
    };
    const Case cases[] = {
        {"--seconds 2", 0},
        {"--seconds 2 --stats", 120},
        {"--seconds 2 --stats --autoplay --seed 3", 120},
        {"--replay '" + recording.string() + "' --stats", 30},
    };
    const std::regex line(
        R"(frames (\d+): median (\d+\.\d\d) ms, worst (\d+\.\d\d) ms; draw calls median 0, worst 0)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = std::string("'") + TARNFIELD_GAME_BINARY + "' --headless --data-dir '" +
                                    data.string() + "' " + c.args + " > '" + out.string() + "' 2> /dev/null";
        const int raw = std::system(command.c_str());
        ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
        std::ifstream in(out);
        int printed = 0;
        for (std::string text; std::getline(in, text);) {
            if (!text.starts_with("frames ")) continue;
            ++printed;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(text, m, line)) << text;
            EXPECT_EQ(std::stoi(m[1]), c.frames);
            EXPECT_LE(std::stod(m[2]), std::stod(m[3]));
        }
        EXPECT_EQ(printed, c.frames > 0 ? 1 : 0);
    }
}
