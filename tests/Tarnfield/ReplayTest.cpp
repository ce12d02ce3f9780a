// Records runs of the real executable and plays them back: a replay at the fixed frame step ends where the
// recorded run ended, in the store, in the analytics log and on the ground.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include "Harness/TempFolder.h"
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything a run leaves behind that a replay must repeat.
struct Outcome {
    int status = -1;
    std::string out;    // the --track line
    std::string errors; // stderr
    std::map<std::string, int> stored;
    std::vector<nlohmann::json> events; // times and session ids left out

    bool operator==(const Outcome& o) const {
        return status == o.status && out == o.out && stored == o.stored && events == o.events;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "status " << o.status << ", " << o.out << "stored:";
    for (const auto& [key, value] : o.stored)
        os << " " << key << "=" << value;
    os << "\nevents:";
    for (const auto& e : o.events)
        os << "\n  " << e.dump();
    return os << "\nerrors:\n" << o.errors;
}

// A float in the recording's form: its shortest decimal that reads back the same.
std::string Shortest(float value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

class Replay : public ::testing::Test {
protected:
    // Runs the game on a fresh data folder named `name` with `args`.
    Outcome Run(const std::string& name, const std::string& args) {
        const fs::path data = folder.Path() / name;
        const fs::path out = folder.Path() / (name + "-out.txt"), err = folder.Path() / (name + "-err.txt");
        const std::string command = std::string("'") + TARNFIELD_GAME_BINARY + "' --data-dir '" +
                                    data.string() + "' --track Player " + args + " > '" + out.string() +
                                    "' 2> '" + err.string() + "'";
        const int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Only the --track line: a bot's run also reports its moments there, and its replay has no bot.
        std::istringstream lines(ReadFile(out));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("Player ")) o.out += line + "\n";
        o.errors = ReadFile(err);
        sqlite3* db = nullptr;
        if (fs::exists(data / "prefs.db") && sqlite3_open((data / "prefs.db").c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    o.stored[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                        sqlite3_column_int(st, 1);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        std::ifstream log(data / "analytics.jsonl");
        for (std::string line; std::getline(log, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            event.erase("time");
            event.erase("session");
            o.events.push_back(event);
        }
        return o;
    }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = folder.Path() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // A scripted finger on the headless screen (1080 by 1920): PLAY, then a walk up into the first enemy
    // group, a wait while the auto-aim fires, and a walk about over the coins they dropped.
    static std::string Script(uint32_t seed) {
        std::string lines;
        int frames = 0;
        auto hold = [&](bool pressed, float x, float y, int count) {
            for (int i = 0; i < count; ++i, ++frames)
                lines += std::string(pressed ? "1 " : "0 ") + Shortest(x) + " " + Shortest(y) + "\n";
        };
        auto drag = [&](float dx, float dy, float seconds) {
            hold(true, 540, 500, 2);
            for (int i = 1; i <= 10; ++i)
                hold(true, 540 + dx * i / 10, 500 + dy * i / 10, 1);
            hold(true, 540 + dx, 500 + dy, static_cast<int>(60 * seconds));
            hold(false, 540 + dx, 500 + dy, 2);
        };
        hold(false, 0, 0, 30);
        hold(true, 540, 1305.6f, 2);
        hold(false, 540, 1305.6f, 90);
        drag(0, 300, 3);
        hold(false, 540, 800, 60 * 8);
        drag(0, -300, 1);
        drag(0, 300, 2);
        drag(300, 0, 1);
        drag(-300, 0, 2);
        hold(false, 540, 800, 60 * 2);
        return "tarnfield-input 1 seed " + std::to_string(seed) + " fps 60\n" + lines + "end " +
               std::to_string(frames) + "\n";
    }

    Testing::TempFolder folder{"tarnfield-replay"};
};

} // namespace

// The scripted run is recorded as it is fed, then the recording replayed on a fresh data folder: the same
// track line, the same stored values, the same analytics events.
TEST_F(Replay, ARecordedRunReplaysToTheSameEnd) {
    const std::string script = Script(4242);
    const fs::path recording = folder.Path() / "recorded.txt";
    const Outcome recorded = Run("recorded", "--replay '" + Write("script.txt", script).string() +
                                                 "' --record '" + recording.string() + "'");
    ASSERT_EQ(recorded.status, 0) << recorded;
    EXPECT_TRUE(ReadFile(recording) == script) << "every frame's pointer and the seed, as fed";
    ASSERT_GT(recorded.stored.at("com.brackwater.coinCount"), 0) << "the run got somewhere\n" << recorded;

    const Outcome replayed = Run("replayed", "--replay '" + recording.string() + "'");
    EXPECT_EQ(replayed, recorded) << "replayed:\n" << replayed << "\nrecorded:\n" << recorded;

    // The seed is part of what is replayed: the same finger on other seeds drops the coins elsewhere.
    bool diverged = false;
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::string name = "seed" + std::to_string(seed);
        diverged |=
            !(Run(name, "--replay '" + Write(name + ".txt", Script(seed)).string() + "'") == recorded);
    }
    EXPECT_TRUE(diverged) << "the seed changes nothing, so this test cannot tell a replay that ignores it";
}

// The autoplay bot's run over the first two levels, recorded, replays on a fresh data folder to the same
// end: both levels started and completed in the analytics log, the same stored level index, coins and
// ammunition, the character on the same spot.
TEST_F(Replay, ABotRunOverTwoLevelsReplaysToTheSameEnd) {
    const fs::path recording = folder.Path() / "bot.txt";
    const Outcome played =
        Run("played", "--headless --autoplay --levels 2 --seed 4 --record '" + recording.string() + "'");
    ASSERT_EQ(played.status, 0) << played;
    ASSERT_EQ(played.stored.at("com.brackwater.levelindex"), 2) << played;
    int completed = 0;
    for (const auto& e : played.events)
        completed += e.value("event", "") == "progression" && e.value("status", "") == "complete";
    ASSERT_EQ(completed, 2) << played;

    const Outcome replayed = Run("replayed", "--replay '" + recording.string() + "'");
    EXPECT_EQ(replayed, played) << "replayed:\n" << replayed << "\nplayed:\n" << played;
}

// A run without --seed records the fresh seed it drew; --seed sets it.
TEST_F(Replay, TheRecordingHoldsTheSeedTheRunUsed) {
    auto header = [&](const std::string& name, const std::string& args) {
        const fs::path file = folder.Path() / (name + ".txt");
        const Outcome o = Run(name, "--headless --seconds 0.5 --record '" + file.string() + "' " + args);
        EXPECT_EQ(o.status, 0) << o;
        const std::string text = ReadFile(file);
        return text.substr(0, text.find('\n'));
    };
    EXPECT_EQ(header("seeded", "--seed 99"), "tarnfield-input 1 seed 99 fps 60");
    EXPECT_NE(header("fresh1", ""), header("fresh2", "")) << "two fresh runs drew the same seed";
}

// A damaged or foreign recording is refused before the game starts: status 2, a message, no data written.
TEST_F(Replay, ADamagedRecordingIsRefusedWithAMessage) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string whole = Script(7);
    const Case cases[] = {
        {"foreign", "PK\x03\x04 not a recording\n", "not an input recording"},
        {"cut", whole.substr(0, whole.size() / 2), "cut short"},
        {"newer", "tarnfield-input 9 seed 1 fps 60\nend 0\n", "format version 9 is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o =
            Run(c.name, "--replay '" + Write(std::string(c.name) + ".txt", c.text).string() + "'");
        EXPECT_EQ(o.status, 2) << o;
        EXPECT_NE(o.errors.find("tarnfield: cannot replay: "), std::string::npos) << o.errors;
        EXPECT_NE(o.errors.find(c.message), std::string::npos) << o.errors;
        EXPECT_FALSE(fs::exists(folder.Path() / c.name / "prefs.db"));
    }
    const Outcome missing = Run("missing", "--replay '" + (folder.Path() / "none.txt").string() + "'");
    EXPECT_EQ(missing.status, 2) << missing;
    EXPECT_NE(missing.errors.find("cannot read"), std::string::npos) << missing.errors;
}

// What is no recording at all, endless or a folder, is refused as such, before the data folder is made.
TEST_F(Replay, AnEndlessInputOrAFolderIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::string replay;
        std::string message;
    };
    fs::create_directories(folder.Path() / "a-folder");
    const Case cases[] = {
        {"zero", "/dev/zero", "cannot replay: /dev/zero: line 1: longer than 256 bytes"},
        {"random", "/dev/urandom", "cannot replay: /dev/urandom: "},
        {"folder", (folder.Path() / "a-folder").string(),
         "cannot replay: " + (folder.Path() / "a-folder").string() + ": a directory, not a recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Run(c.name, "--replay '" + c.replay + "'");
        EXPECT_EQ(o.status, 2) << o;
        EXPECT_NE(o.errors.find(c.message), std::string::npos) << o.errors;
        EXPECT_FALSE(fs::exists(folder.Path() / c.name)) << "the data folder was made";
    }
}
