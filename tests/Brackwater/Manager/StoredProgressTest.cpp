// The player's progress (the stored level index) through bad stored states, on the real store and real
// SQLite files: what the game plays from, what is on disk afterwards, and what is logged.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Engine/Services/Analytics.h"
#include "Harness/Immutable.h"
#include "Harness/RawDatabase.h"
#include "SpineFixture.h"

namespace fs = std::filesystem;
using Brackwater::Manager::LevelManager;
using Brackwater::Manager::PrefsManager;
using Engine::LogLevel;
using Engine::StoreState;
using Testing::RawDatabase;

namespace {

constexpr std::string_view IndexKey = PrefsManager::LevelIndexKey;
constexpr std::string_view VolumeKey = "settings.volume"; // set by the run without being read first
constexpr int32_t StoredVolume = 7;
constexpr int32_t RunVolume = 3;
constexpr int32_t Largest = std::numeric_limits<int32_t>::max();

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a row does to the data folder before the game starts. Heal undoes what can be undone while the game
// runs; the destructor undoes the rest.
class Condition {
public:
    virtual ~Condition() = default;
    virtual void Heal() {}
};

class Lock : public Condition {
public:
    // `sql` takes the lock; with `releaseAfter`, the other program lets go by itself after that long.
    Lock(const fs::path& database, const std::string& sql,
         std::optional<std::chrono::milliseconds> releaseAfter)
        : _other(std::make_unique<RawDatabase>(database)) {
        _other->Exec(sql);
        if (releaseAfter)
            _releaser = std::thread([this, wait = *releaseAfter] {
                std::this_thread::sleep_for(wait);
                Release();
            });
    }
    ~Lock() override { Heal(); }
    void Heal() override {
        if (_releaser.joinable())
            _releaser.join(); // it lets go by itself
        else
            Release();
    }

private:
    void Release() {
        if (!_other) return;
        _other->Exec("COMMIT");
        _other.reset();
    }

    std::unique_ptr<RawDatabase> _other;
    std::thread _releaser;
};

// The file itself refuses writes. Root ignores permission bits, so the immutable attribute is used where
// the file system has it; a plain chmod serves elsewhere.
class ReadOnlyFile : public Condition {
public:
    static std::unique_ptr<Condition> Make(const fs::path& database, bool heals) {
        auto made = std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(database, heals));
        if (Testing::SetImmutable(database, true)) {
            made->_immutable = true;
            return made;
        }
        chmod(database.c_str(), 0444);
        if (access(database.c_str(), W_OK) != 0) return made;
        chmod(database.c_str(), 0644);
        return nullptr; // nothing here can make the file read-only
    }
    ~ReadOnlyFile() override { Undo(); }
    void Heal() override {
        if (_heals) Undo();
    }

private:
    ReadOnlyFile(fs::path database, bool heals) : _database(std::move(database)), _heals(heals) {}
    void Undo() {
        if (_immutable) Testing::SetImmutable(_database, false);
        chmod(_database.c_str(), 0644);
        _immutable = false;
    }
    fs::path _database;
    bool _heals;
    bool _immutable = false;
};

// Scribbles over the root page of the prefs table's key index: reading the whole table still works, but any
// write (which looks the key up in the index) meets SQLITE_CORRUPT.
std::unique_ptr<Condition> DamageKeyIndex(const fs::path& database) {
    int64_t page = 0;
    int64_t pageSize = 0;
    {
        RawDatabase other(database);
        page = other.Number("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
        pageSize = other.Number("PRAGMA page_size");
    }
    EXPECT_GT(page, 1);
    std::string bytes = ReadFile(database);
    for (int64_t i = (page - 1) * pageSize; i < page * pageSize && i < static_cast<int64_t>(bytes.size());
         ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(0xA5);
    std::ofstream(database, std::ios::binary | std::ios::trunc) << bytes;
    return std::make_unique<Condition>();
}

// An earlier run that died while writing an event left the log without its line end.
std::unique_ptr<Condition> TornAnalyticsLine(const fs::path& folder) {
    std::ofstream(folder / "analytics.jsonl", std::ios::binary)
        << R"({"time":"2024-05-01T10:00:00.000Z","ses)";
    return std::make_unique<Condition>();
}

struct Logged {
    LogLevel level;
    const char* text;
};

struct BadState {
    const char* name;
    int32_t storedIndex;
    // Seeded by the game itself (a WAL-mode file) or by another program (rollback journal, SQLite's default).
    bool seededByTheGame;
    // Null when this machine cannot make the state; the row is skipped.
    std::function<std::unique_ptr<Condition>(const fs::path& folder)> make;
    StoreState stateAtOpen;
    int32_t indexPlayedFrom;
    int32_t indexOnDisk; // after two level advances, the heal and the close
    int32_t volumeOnDisk;
    std::vector<Logged> logged; // each once; no other warning or error
    int analyticsLinesBefore = 0;
};

void PrintTo(const BadState& row, std::ostream* out) {
    *out << row.name;
}

class StoredProgress : public ::testing::TestWithParam<BadState>, public Testing::SpineFixture {
protected:
    fs::path Folder() const { return scene.DataFolder(); }
    fs::path Database() const { return Folder() / "prefs.db"; }

    void TearDown() override { Engine::Analytics::Install(_previousAnalytics); }

    // The folder as a previous run (or another program) left it.
    void Seed(const BadState& row) {
        scene.Prefs().Close();
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(Database().string() + suffix);
        if (row.seededByTheGame) {
            Engine::PreferenceStore earlier;
            earlier.Open(Folder());
            earlier.SetInt(IndexKey, row.storedIndex);
            earlier.SetInt(VolumeKey, StoredVolume);
            earlier.Close();
        } else {
            RawDatabase other(Database());
            other.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                       "INSERT INTO prefs VALUES('" +
                       std::string(IndexKey) + "', " + std::to_string(row.storedIndex) + "), ('" +
                       std::string(VolumeKey) + "', " + std::to_string(StoredVolume) + ")");
        }
    }

    void AdvanceALevel() {
        LevelManager::StopLevel(true);
        Levels().LoadLevel(true);
        scene.Step();
    }

    Engine::AnalyticsClient* _previousAnalytics = nullptr;
};

TEST_P(StoredProgress, IsKeptAndTheStateIsLoggedOnce) {
    const BadState& row = GetParam();
    Seed(row);
    std::unique_ptr<Condition> condition = row.make(Folder());
    if (!condition) GTEST_SKIP() << "this machine cannot make that state";
    scene.ClearLog();

    Engine::AnalyticsClient analytics(Folder());
    _previousAnalytics = Engine::Analytics::Install(&analytics);
    scene.Prefs().Open(Folder());
    EXPECT_EQ(scene.Prefs().State(), row.stateAtOpen);
    Build(3);
    scene.Step();
    EXPECT_EQ(PrefsManager::Instance()->GetLevelIndex(), row.indexPlayedFrom);
    scene.Prefs().SetInt(VolumeKey, RunVolume);
    AdvanceALevel();
    AdvanceALevel();
    condition->Heal();
    scene.Step();
    scene.Step();
    scene.Prefs().Close();
    condition.reset();

    RawDatabase other(Database());
    EXPECT_EQ(other.Value(IndexKey), row.indexOnDisk);
    EXPECT_EQ(other.Value(VolumeKey), row.volumeOnDisk);
    for (const Logged& line : row.logged)
        EXPECT_EQ(scene.CountLogged(line.level, line.text), 1) << line.text << "\n" << scene.Dump(line.level);
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "") + scene.CountLogged(LogLevel::Error, ""),
              static_cast<int>(row.logged.size()))
        << scene.Dump(LogLevel::Warning) << scene.Dump(LogLevel::Error);

    // Every event of this run is one whole JSON line, whatever the log ended with before.
    std::istringstream log(ReadFile(Folder() / "analytics.jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(row.analyticsLinesBefore) + 5);
    for (std::size_t i = static_cast<std::size_t>(row.analyticsLinesBefore); i < lines.size(); ++i)
        EXPECT_TRUE(nlohmann::json::accept(lines[i])) << lines[i];
}

const auto Untouched = [](const fs::path&) { return std::make_unique<Condition>(); };
const auto LockedBy = [](std::string sql, std::optional<std::chrono::milliseconds> releaseAfter = {}) {
    return [sql, releaseAfter](const fs::path& folder) -> std::unique_ptr<Condition> {
        return std::make_unique<Lock>(folder / "prefs.db", sql, releaseAfter);
    };
};

INSTANTIATE_TEST_SUITE_P(
    States, StoredProgress,
    testing::Values(
        BadState{"NothingWrong", 1000, true, Untouched, StoreState::Open, 1000, 1002, RunVolume, {}},
        // Another program writes: it holds the lock that readers wait behind for the whole start.
        BadState{"ExclusiveLockThroughTheStart",
                 1000,
                 false,
                 LockedBy("BEGIN EXCLUSIVE"),
                 StoreState::Unavailable,
                 0,
                 1000,
                 RunVolume,
                 {{LogLevel::Error, "Cannot open the preferences database"},
                  {LogLevel::Warning, "their stored values are kept"}}},
        BadState{"ExclusiveLockLetGoDuringTheWait",
                 1000,
                 false,
                 LockedBy("BEGIN EXCLUSIVE", std::chrono::milliseconds(400)),
                 StoreState::Open,
                 1000,
                 1002,
                 RunVolume,
                 {}},
        BadState{"ExclusiveLockOnTheGamesFile",
                 1000,
                 true,
                 LockedBy("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"),
                 StoreState::Unavailable,
                 0,
                 1000,
                 RunVolume,
                 {{LogLevel::Error, "Cannot open the preferences database"},
                  {LogLevel::Warning, "their stored values are kept"}}},
        // Readers pass a write lock, so the stored values are read even though the file cannot be set up.
        BadState{"WriteLockThroughTheStart",
                 1000,
                 false,
                 LockedBy("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 1)"),
                 StoreState::Unavailable,
                 1000,
                 1002,
                 RunVolume,
                 {{LogLevel::Error, "Cannot open the preferences database"}}},
        BadState{"ReadOnlyFileMadeWritable",
                 1000,
                 true,
                 [](const fs::path& folder) { return ReadOnlyFile::Make(folder / "prefs.db", true); },
                 StoreState::ReadOnly,
                 1000,
                 1002,
                 RunVolume,
                 {{LogLevel::Error, "is read-only"}}},
        BadState{"ReadOnlyFileThroughTheRun",
                 1000,
                 true,
                 [](const fs::path& folder) { return ReadOnlyFile::Make(folder / "prefs.db", false); },
                 StoreState::ReadOnly,
                 1000,
                 1000,
                 StoredVolume,
                 {{LogLevel::Error, "is read-only"}, {LogLevel::Error, "could not be saved"}}},
        BadState{"CorruptOnWrite",
                 1000,
                 true,
                 [](const fs::path& folder) { return DamageKeyIndex(folder / "prefs.db"); },
                 StoreState::Open,
                 1000,
                 1002,
                 RunVolume,
                 {{LogLevel::Error, "It was moved to prefs.db.corrupt-"}}},
        BadState{"IndexAtTheLargestInt",
                 Largest,
                 true,
                 Untouched,
                 StoreState::Open,
                 Largest,
                 Largest,
                 RunVolume,
                 {}},
        // The fragment is cut off (and kept aside), so the log holds this run's lines alone.
        BadState{"TornAnalyticsLine",
                 1000,
                 true,
                 TornAnalyticsLine,
                 StoreState::Open,
                 1000,
                 1002,
                 RunVolume,
                 {{LogLevel::Warning, "ended in a line cut short"}},
                 0}),
    [](const testing::TestParamInfo<BadState>& info) { return info.param.name; });

} // namespace
