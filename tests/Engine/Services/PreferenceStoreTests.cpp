#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <regex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "DatabaseWrites.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "Harness/Immutable.h"
#include "Harness/RawDatabase.h"
#include "Harness/WalProgress.h"
#include "ServicesTestSupport.h"

// Counts operator new calls so a test can prove a path allocates nothing. SQLite's own allocator is not
// seen here; only the store's C++ side is measured.
namespace {
// Counts for the whole test program, on any thread, so only the difference between two readings
// means something.
std::atomic<long> allocations{0};
}
// The compiler cannot see that this new and these deletes are a malloc/free pair by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would look like exhausted memory, so at least one byte is
    // requested.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc and must go back through free. The sized
// form below is needed too, as the compiler may call either.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

using Engine::LogLevel;
using Engine::PreferenceStore;
using ServicesTest::LogRecorder;
using ServicesTest::TempFolder;
using Testing::RawDatabase;
using Testing::WalProgress;

class PreferenceStoreTest : public testing::Test {
protected:
    std::filesystem::path DbPath() const { return _folder.Path() / "prefs.db"; }

    std::vector<std::filesystem::path> CorruptCopies() const {
        std::vector<std::filesystem::path> found;
        // The whole file name has to match, so a moved log such as prefs.db.corrupt-1-wal is not
        // counted as another database.
        static const std::regex name(R"(prefs\.db\.corrupt-[0-9]+)");
        for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
            if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
        return found;
    }

    TempFolder _folder;
    LogRecorder _log;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningAndStoredOnesLoseToUnsavedWrites) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(_folder.Path()));
        store.SetInt("coins", 120);
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        EXPECT_EQ(store.GetInt("coins", 0), 120); // visible before any commit
        EXPECT_TRUE(store.Commit());
        EXPECT_EQ(store.PendingCount(), 0u);
        store.SetInt("coins", 95); // not committed by hand: the destructor saves it
    }
    PreferenceStore store;
    store.SetInt("max", 7); // set before Open: wins over the stored value and stays pending
    ASSERT_TRUE(store.Open(_folder.Path()));
    EXPECT_EQ(store.GetInt("coins", 0), 95);
    EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max", 0), 7);
    // Only "max" is pending: loading the stored values does not mark them as changes to be saved.
    EXPECT_EQ(store.PendingCount(), 1u);
    EXPECT_FALSE(store.HasKey("never-set"));
    EXPECT_EQ(store.GetInt("never-set", -3), -3);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

TEST_F(PreferenceStoreTest, OtherToolsSeeTheFixedSchemaInWalModeAndOnlyCommittedValues) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    store.SetInt("volume", 8);
    store.SetInt("level", -2);
    ASSERT_TRUE(store.Commit());
    store.SetInt("volume", 3); // pending: another connection must still see 8

    RawDatabase raw(DbPath());
    // SQLite keeps the text of CREATE TABLE as it was written, so this comparison fixes the
    // spacing as well as the columns.
    EXPECT_EQ(raw.One("SELECT sql FROM sqlite_master WHERE type = 'table'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
    // typeof is asked for because a SQLite column can hold other types than the declared one.
    EXPECT_EQ(raw.Rows("SELECT key, value, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"level|-2|integer", "volume|8|integer"}));
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(raw.Value("volume"), 3);
}

TEST_F(PreferenceStoreTest, ACommitIsOneTransactionThatIsRetriedWhole) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    RawDatabase raw(DbPath());
    // Another writer rejects the 251st row: if rows were saved one by one, 250 would remain.
    raw.Exec("CREATE TRIGGER reject BEFORE INSERT ON prefs WHEN NEW.key = 'k250' "
             "BEGIN SELECT RAISE(ABORT, 'rejected'); END");
    for (int i = 0; i < 500; ++i)
        store.SetInt(fmt::format("k{}", i), i);

    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "0");
    // A failed commit must keep its whole batch pending, or the retry below would save only part
    // of it.
    EXPECT_EQ(store.PendingCount(), 500u);
    EXPECT_EQ(store.GetInt("k499", -1), 499);

    raw.Exec("DROP TRIGGER reject");
    EXPECT_TRUE(store.Commit());
    // All 500 rows arrive, and their sum is 0 + 1 + ... + 499 = 499 * 500 / 2 = 124750.
    EXPECT_EQ(raw.One("SELECT count(*), sum(value) FROM prefs"), "500|124750");
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(_log.Count(LogLevel::Info), 1u); // the recovery
}

TEST_F(PreferenceStoreTest, KeysAreStoredLiterally) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of the last key; made from a plain char pointer, it
    // would end at the zero byte.
    const std::string_view keys[] = {
        "it's"sv, "\"quoted\""sv,  "x'); DROP TABLE prefs; --"sv,
        "?1"sv,   "with space"sv,  "\xC3\xBC\xE2\x82\xAC"sv,
        ""sv,     "nul\0inside"sv,
    };
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(_folder.Path()));
        // Values start at 10 and differ per key, so swapped keys show up and none equals the -1
        // default used when reading.
        for (std::size_t i = 0; i < std::size(keys); ++i)
            store.SetInt(keys[i], static_cast<int32_t>(i) + 10);
        ASSERT_TRUE(store.Commit());
    }
    RawDatabase raw(DbPath());
    // The count shows that no two keys fell together and that the table outlived the key
    // containing DROP TABLE.
    EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), std::to_string(std::size(keys)));
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(std::string(keys[i]));
        EXPECT_EQ(raw.Value(keys[i]), static_cast<int64_t>(i) + 10);
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int32_t>(i) + 10);
    }
    // A key cut at its zero byte would have been stored as "nul".
    EXPECT_FALSE(store.HasKey("nul"));
}

// One way to leave a file that cannot serve as the preference database. The name becomes part of
// the test's name, so it must keep to letters, digits and underscores; make is a plain function
// pointer, so its lambdas cannot capture.
struct UnusableFile {
    const char* name;
    void (*make)(const std::filesystem::path& database);
};

class UnusableDatabaseTest : public PreferenceStoreTest, public testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableDatabaseTest, IsMovedAsideIntactAndAFreshStoreWorks) {
    GetParam().make(DbPath());
    // Read before Open, so that the moved copy can be compared with it byte for byte.
    const std::string original = ServicesTest::ReadFile(DbPath());
    const std::string wal = "not a real write-ahead log";
    // SQLite pairs a database with its log by file name. The log has to move along, or the fresh
    // prefs.db would find itself next to a log from another database.
    ServicesTest::WriteFile(_folder.Path() / "prefs.db-wal", wal);

    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(_folder.Path()));
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Commit());
    }
    auto errors = _log.Of(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    // The message must name the copy, as that is how a user finds the old data.
    EXPECT_NE(errors[0].message.find(copies[0].filename().string()), std::string::npos) << errors[0].message;
    EXPECT_EQ(ServicesTest::ReadFile(copies[0]), original);
    std::filesystem::path movedWal = copies[0];
    movedWal += "-wal";
    EXPECT_EQ(ServicesTest::ReadFile(movedWal), wal);

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(_folder.Path()));
    EXPECT_EQ(reopened.GetInt("fresh", 0), 1);
    // Opening the fresh store again must not move anything aside a second time.
    EXPECT_EQ(CorruptCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableDatabaseTest,
    testing::Values(
        UnusableFile{"GarbageBytes",
                     [](const std::filesystem::path& database) {
                         std::string bytes(3000, '\0');
                         // The formula gives the same bytes on every run. They start with 0 and
                         // 138 (7919 % 251), so the file lacks the "SQLite format 3" text that a
                         // database begins with.
                         for (std::size_t i = 0; i < bytes.size(); ++i)
                             bytes[i] = static_cast<char>(i * 7919 % 251);
                         ServicesTest::WriteFile(database, bytes);
                     }},
        UnusableFile{
            "DamagedPages",
            [](const std::filesystem::path& database) {
                {
                    // The inner scope closes this connection before the file is read and rewritten
                    // as plain bytes.
                    RawDatabase raw(database);
                    // The 300 keys have 44 characters each, 13200 bytes in all, so the rows are
                    // sure to spread over many pages of 1024 bytes.
                    raw.Exec("PRAGMA page_size=1024; CREATE TABLE prefs(key TEXT PRIMARY KEY, value "
                             "INTEGER NOT NULL);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                             "INSERT INTO prefs SELECT printf('key-%040d', i), i FROM n");
                }
                // Keep the header and the schema page; scribble over the table's pages.
                std::string bytes = ServicesTest::ReadFile(database);
                // With pages of 1024 bytes, offset 2048 is where page 3 begins; pages 1 and 2 stay
                // whole.
                for (std::size_t i = 2048; i < bytes.size(); ++i)
                    bytes[i] = static_cast<char>(0xA5);
                ServicesTest::WriteFile(database, bytes);
            }},
        UnusableFile{"WrongTableShape",
                     [](const std::filesystem::path& database) {
                         // This is a sound SQLite file that opens without error; only the columns
                         // are wrong, so the store has to look at the table's shape.
                         RawDatabase raw(database);
                         raw.Exec(
                             "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a', 'b')");
                     }},
        UnusableFile{"PrefsIsAView",
                     [](const std::filesystem::path& database) {
                         // The view has the right column names and can be read, but SQLite refuses
                         // inserts into a view that has no INSTEAD OF trigger.
                         RawDatabase raw(database);
                         raw.Exec("CREATE TABLE other(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                  "CREATE VIEW prefs AS SELECT * FROM other");
                     }}),
    [](const testing::TestParamInfo<UnusableFile>& info) { return info.param.name; });

// Damage that reads of the table miss would show only when a commit writes: the store looks for it at the
// start, so the file goes aside before anything was written into it, and the values it still gives are kept.
TEST_F(PreferenceStoreTest, DamageThatReadsMissIsFoundAtTheStartAndMovedAsideOnce) {
    {
        PreferenceStore earlier;
        ASSERT_TRUE(earlier.Open(_folder.Path()));
        for (int i = 0; i < 20; ++i)
            earlier.SetInt("key" + std::to_string(i), i);
    }
    {
        // The key index's root page turns to noise; the table itself still reads.
        RawDatabase raw(DbPath());
        const int page = std::stoi(raw.One("SELECT rootpage FROM sqlite_master WHERE name = "
                                           "'sqlite_autoindex_prefs_1'"));
        const int pageSize = std::stoi(raw.One("PRAGMA page_size"));
        raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        std::string bytes = ServicesTest::ReadFile(DbPath());
        std::fill_n(bytes.begin() + (page - 1) * pageSize, pageSize, static_cast<char>(0xA5));
        ServicesTest::WriteFile(DbPath(), bytes);
    }
    const std::string damaged = ServicesTest::ReadFile(DbPath());

    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    EXPECT_EQ(store.GetInt("key19", -1), 19);
    for (int frame = 0; frame < 50; ++frame) {
        store.SetInt("key3", 100 + frame);
        EXPECT_TRUE(store.Commit()) << frame;
    }
    EXPECT_EQ(store.State(), Engine::StoreState::Open);
    auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ServicesTest::ReadFile(copies[0]), damaged);
    // It was found without a log: none goes aside with it, and none is left behind.
    EXPECT_FALSE(std::filesystem::exists(copies[0].string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(copies[0].string() + "-shm"));
    ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_NE(_log.Of(LogLevel::Error)[0].message.find("moved to " + copies[0].filename().string()),
              std::string::npos);
    store.Close();

    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.One("SELECT count(*), sum(value) FROM prefs"),
              std::to_string(20) + "|" + std::to_string(190 - 3 + 149));
}

// A run killed mid-level leaves its saves in the log; the file beside it has a damaged index page. What goes
// aside is that pair as found, although the next run asks for a checkpoint (as a level load does) and
// commits before the damage could show on a write.
TEST_F(PreferenceStoreTest, ADamagedFileIsMovedAsideWithItsLogExactlyAsFound) {
    const std::filesystem::path wal = DbPath().string() + "-wal";
    std::string foundFile;
    std::string foundLog;
    {
        RawDatabase raw(DbPath());
        raw.Exec("PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)"
                 "INSERT INTO prefs SELECT 'key' || i, i FROM n; PRAGMA wal_checkpoint(TRUNCATE)");
        for (int frame = 0; frame < 30; ++frame)
            raw.Exec(fmt::format("UPDATE prefs SET value = {} WHERE key = 'key7'", 1000 + frame));
        // The killed run's files, while its connection still holds them: the updates are in the log only.
        foundFile = ServicesTest::ReadFile(DbPath());
        foundLog = ServicesTest::ReadFile(wal);
        const int page = std::stoi(raw.One("SELECT rootpage FROM sqlite_master WHERE name = "
                                           "'sqlite_autoindex_prefs_1'"));
        const int pageSize = std::stoi(raw.One("PRAGMA page_size"));
        std::fill_n(foundFile.begin() + (page - 1) * pageSize, pageSize, static_cast<char>(0xA5));
    }
    ASSERT_FALSE(foundLog.empty());
    ServicesTest::WriteFile(DbPath(), foundFile);
    ServicesTest::WriteFile(wal, foundLog);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    EXPECT_EQ(store.GetInt("key7", -1), 1029);
    store.RequestCheckpoint();
    store.Checkpoint();
    store.SetInt("key8", 80);
    EXPECT_TRUE(store.Commit());
    store.Close();

    auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ServicesTest::ReadFile(copies[0]) == foundFile) << "the moved-aside file was written into";
    EXPECT_TRUE(ServicesTest::ReadFile(copies[0].string() + "-wal") == foundLog)
        << "the moved-aside log was written into";
    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.Value("key7"), 1029);
    EXPECT_EQ(raw.Value("key8"), 80);
    EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "40");
}

TEST_F(PreferenceStoreTest, StoredValuesOutsideInt32AreClampedAndNonIntegersIgnored) {
    {
        RawDatabase raw(DbPath());
        // INTEGER is only a preference in SQLite: 'abc' stays text and 1.5 stays real, so another
        // program can leave such rows behind.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('big', 5000000000), ('small', -5000000000), ('text', 'abc'),"
                 "('real', 1.5), ('ok', 4)");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    // 5000000000 does not fit in 32 bits; clamping gives 2147483647, where a plain cast would give
    // an unrelated number.
    EXPECT_EQ(store.GetInt("big", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("small", 0), std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(store.HasKey("text"));
    EXPECT_FALSE(store.HasKey("real"));
    EXPECT_EQ(store.GetInt("ok", 0), 4);
    // Four odd rows give two warnings, so there is not one warning per row.
    EXPECT_EQ(_log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(PreferenceStoreTest, OddRowsAreReportedOnceThoughEveryRetryReadsThemAgain) {
    {
        RawDatabase raw(DbPath());
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('big', 5000000000), ('text', 'abc')");
    }
    // Another writer keeps the file from being set up, so each commit reopens and rereads it.
    RawDatabase other(DbPath());
    // BEGIN IMMEDIATE takes the write lock but lets others read. That is why Open fails below and
    // "big" can still be read.
    other.Exec("BEGIN IMMEDIATE");
    PreferenceStore store;
    EXPECT_FALSE(store.Open(_folder.Path()));
    EXPECT_EQ(store.GetInt("big", 0), std::numeric_limits<int32_t>::max());
    for (int frame = 0; frame < 5; ++frame) {
        store.SetInt("frame", frame);
        EXPECT_FALSE(store.Commit());
    }
    other.Exec("COMMIT");
    EXPECT_TRUE(store.Commit());
    // The rows were there to be read at Open, at five failed commits and at the last one, yet the
    // count stays at two.
    EXPECT_EQ(_log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
}

// Ways to make the database unwritable; each heals afterwards so the retry can succeed.
struct WriteBlock {
    const char* name;
    void (*block)(const std::filesystem::path& folder);
    void (*heal)(const std::filesystem::path& folder);
};

class BlockedStoreTest : public PreferenceStoreTest, public testing::WithParamInterface<WriteBlock> {};

TEST_P(BlockedStoreTest, KeepsValuesInMemoryLogsOnceAndSavesWhenWritableAgain) {
    GetParam().block(_folder.Path());
    // If the folder can still be written to, the block had no effect and the test would prove
    // nothing. DatabaseIsAFolder is exempt, because it blocks only the file's name and leaves the
    // folder writable.
    if (std::string(GetParam().name) != "DatabaseIsAFolder" && access(_folder.Path().c_str(), W_OK) == 0) {
        // Healed before the skip, which leaves the test at once; the fixture still has to remove
        // the folder.
        GetParam().heal(_folder.Path());
        GTEST_SKIP() << "running with privileges that ignore folder permissions";
    }
    PreferenceStore store;
    EXPECT_FALSE(store.Open(_folder.Path()));
    store.SetInt("score", 42);
    EXPECT_EQ(store.GetInt("score", 0), 42);
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.Commit());
    // The failed Open and both failed commits share one error.
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(store.PendingCount(), 1u);

    GetParam().heal(_folder.Path());
    // There is no second call to Open: Commit itself tries to open the database again.
    EXPECT_TRUE(store.Commit());
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.Commit()); // nothing pending
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(_log.Count(LogLevel::Info), 1u);
    // A file that cannot be written for now is not a damaged one and must stay where it is.
    EXPECT_TRUE(CorruptCopies().empty());
    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.Value("score"), 42);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockedStoreTest,
    testing::Values(
        WriteBlock{"DatabaseIsAFolder",
                   [](const std::filesystem::path& folder) {
                       std::filesystem::create_directory(folder / "prefs.db");
                   },
                   [](const std::filesystem::path& folder) { std::filesystem::remove(folder / "prefs.db"); }},
        // Root ignores permission bits but not the immutable attribute.
        WriteBlock{"ImmutableFolder",
                   [](const std::filesystem::path& folder) { Testing::SetImmutable(folder, true); },
                   [](const std::filesystem::path& folder) { Testing::SetImmutable(folder, false); }},
        WriteBlock{"ReadOnlyFolder", [](const std::filesystem::path& folder) { chmod(folder.c_str(), 0555); },
                   [](const std::filesystem::path& folder) { chmod(folder.c_str(), 0755); }}),
    [](const testing::TestParamInfo<WriteBlock>& info) { return info.param.name; });

// Ways a player or a cleaning tool takes the store's files away while the game runs.
struct FileLoss {
    const char* name;
    void (*lose)(const std::filesystem::path& database);
};

class LostFileTest : public PreferenceStoreTest, public testing::WithParamInterface<FileLoss> {};

TEST_P(LostFileTest, TheNextCommitWritesEveryValueToANewFileAndSaysSoOnce) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    for (int i = 0; i < 20; ++i)
        store.SetInt(fmt::format("key{}", i), i);
    store.SetInt("com.brackwater.levelindex", 3);
    ASSERT_TRUE(store.Commit());

    GetParam().lose(DbPath());
    store.SetInt("coins", 75);
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(_log.CountContaining(LogLevel::Warning, "was deleted or replaced while the game ran"), 1);
    {
        // Read from the path, as the next start would, while the game still runs.
        RawDatabase raw(DbPath());
        EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "22");
        EXPECT_EQ(raw.Value("com.brackwater.levelindex"), 3);
        EXPECT_EQ(raw.Value("key19"), 19);
        EXPECT_EQ(raw.Value("coins"), 75);
    }
    store.SetInt("coins", 80);
    EXPECT_TRUE(store.Commit());
    store.Close();
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1u) << "the recovery is told once";
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.Value("coins"), 80);
    EXPECT_EQ(raw.Value("com.brackwater.levelindex"), 3);
}

INSTANTIATE_TEST_SUITE_P(Losses, LostFileTest,
                         testing::Values(FileLoss{"DatabaseAlone",
                                                  [](const std::filesystem::path& database) {
                                                      std::filesystem::remove(database);
                                                  }},
                                         FileLoss{"DatabaseLogAndIndex",
                                                  [](const std::filesystem::path& database) {
                                                      for (const char* suffix : {"", "-wal", "-shm"})
                                                          std::filesystem::remove(database.string() + suffix);
                                                  }},
                                         FileLoss{"ReplacedByAnEmptyFile",
                                                  [](const std::filesystem::path& database) {
                                                      std::filesystem::path other =
                                                          database.string() + ".other";
                                                      ServicesTest::WriteFile(other, "");
                                                      std::filesystem::rename(other, database);
                                                  }}),
                         [](const testing::TestParamInfo<FileLoss>& info) { return info.param.name; });

// A file lost after the last change is noticed at exit, when the store looks at it once more.
TEST_F(PreferenceStoreTest, AFileLostWithNothingPendingIsWrittenAgainAtClose) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(_folder.Path()));
        store.SetInt("com.brackwater.levelindex", 4);
        ASSERT_TRUE(store.Commit());
        std::filesystem::remove(DbPath());
        EXPECT_TRUE(store.Commit()); // nothing pending: no work, no look
    }
    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.Value("com.brackwater.levelindex"), 4);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1u);
}

// A WAL-mode store in a folder this run cannot write: SQLite cannot make the log's index beside it.
struct ReadOnlyPlace {
    const char* name;
    // Makes the folder and its file read-only; false when this machine cannot (the test is then skipped).
    bool (*block)(const std::filesystem::path& folder);
    void (*heal)(const std::filesystem::path& folder);
    // Runs the check as the user it needs: another user than the files' owner for permission bits.
    bool asAnotherUser;
};

class ReadOnlyStoreTest : public PreferenceStoreTest, public testing::WithParamInterface<ReadOnlyPlace> {};

// The checks of a read-only store; returns the first failed one, or 0. Runs in a child process where the
// test changes its user, so it reports by number.
int CheckReadOnlyStore(const std::filesystem::path& folder) {
    PreferenceStore store;
    if (store.Open(folder)) return 1;
    if (store.State() != Engine::StoreState::ReadOnly) return 2;
    if (store.GetInt("com.brackwater.levelindex", 0) != 3) return 3;
    if (store.GetInt("coins", 0) != 250) return 4;
    store.SetInt("coins", 260); // play goes on in memory
    for (int frame = 0; frame < 10; ++frame)
        if (store.Commit()) return 5;
    if (store.GetInt("coins", 0) != 260) return 6;
    store.Close();
    return 0;
}

TEST_P(ReadOnlyStoreTest, IsReadAndPlayGoesOnInMemoryWritingNothing) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(_folder.Path()));
        store.SetInt("com.brackwater.levelindex", 3);
        store.SetInt("coins", 250);
    }
    ASSERT_EQ(RawDatabase(DbPath()).One("PRAGMA journal_mode"), "wal");
    const std::string bytes = ServicesTest::ReadFile(DbPath());
    if (!GetParam().block(_folder.Path())) GTEST_SKIP() << "cannot make the folder read-only here";
    int failed = -1;
    if (GetParam().asAnotherUser && geteuid() == 0) {
        // Root ignores permission bits: the store is opened by a child that has become another user.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Engine::Log::SetEcho(false);
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            _exit(CheckReadOnlyStore(_folder.Path()));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        failed = WEXITSTATUS(status);
        ASSERT_NE(failed, 100) << "cannot become another user";
    } else {
        failed = CheckReadOnlyStore(_folder.Path());
        EXPECT_EQ(_log.CountContaining(LogLevel::Error, "is read-only"), 1);
    }
    GetParam().heal(_folder.Path());
    EXPECT_EQ(failed, 0) << "check " << failed << " of CheckReadOnlyStore failed";
    EXPECT_TRUE(ServicesTest::ReadFile(DbPath()) == bytes) << "the file was written";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.db"});
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReadOnlyStoreTest,
    testing::Values(
        // The immutable attribute refuses writes to root too, so this runs as whoever runs the tests.
        ReadOnlyPlace{"ImmutableFileAndFolder",
                      [](const std::filesystem::path& folder) {
                          return Testing::SetImmutable(folder / "prefs.db", true) &&
                                 Testing::SetImmutable(folder, true);
                      },
                      [](const std::filesystem::path& folder) {
                          Testing::SetImmutable(folder, false);
                          Testing::SetImmutable(folder / "prefs.db", false);
                      },
                      false},
        ReadOnlyPlace{"PermissionsOfAnotherUser",
                      [](const std::filesystem::path& folder) {
                          return chmod((folder / "prefs.db").c_str(), 0444) == 0 &&
                                 chmod(folder.c_str(), 0555) == 0;
                      },
                      [](const std::filesystem::path& folder) {
                          chmod(folder.c_str(), 0755);
                          chmod((folder / "prefs.db").c_str(), 0644);
                      },
                      true}),
    [](const testing::TestParamInfo<ReadOnlyPlace>& info) { return info.param.name; });

TEST_F(PreferenceStoreTest, ALockHeldByAnotherWriterDelaysTheCommitWithoutBlocking) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    RawDatabase raw(DbPath());
    raw.Exec("BEGIN IMMEDIATE");
    store.SetInt("a", 1);
    // Both connections live on this thread, so the lock cannot be released while Commit runs; it
    // has to give up and return false.
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    raw.Exec("COMMIT");
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(raw.Value("a"), 1);
    EXPECT_EQ(_log.Count(LogLevel::Info), 1u);
}

TEST_F(PreferenceStoreTest, WhatWasReadInVainWhileLockedIsSavedOnlyWhereNothingWasStored) {
    {
        RawDatabase seed(DbPath()); // rollback journal, as another program makes it
        seed.Exec(
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "INSERT INTO prefs VALUES('stored-read', 50), ('stored-unread', 60), ('stored-untouched', 70)");
    }
    // Held by pointer so that the connection can be closed in the middle of the test.
    auto other = std::make_unique<RawDatabase>(DbPath());
    // With a rollback journal, an exclusive transaction shuts out readers too, so Open cannot load
    // anything; in WAL mode readers would still get in.
    other->Exec("BEGIN EXCLUSIVE");
    PreferenceStore store;
    EXPECT_EQ(store.State(), Engine::StoreState::InMemory);
    EXPECT_FALSE(store.Open(_folder.Path()));
    EXPECT_EQ(store.State(), Engine::StoreState::Unavailable);
    // Read as missing, then changed: the first rests on a default that hid a stored 50.
    store.SetInt("stored-read", store.GetInt("stored-read", 0) + 1);
    // The same read and change as above, but the file has no such key, so the default was right
    // and 0 + 1 may be saved.
    store.SetInt("new-read", store.GetInt("new-read", 0) + 1);
    store.SetInt("stored-unread", 61); // written without a look
    // HasKey counts as a look too: it answers no although 70 is stored.
    EXPECT_FALSE(store.HasKey("stored-untouched"));
    EXPECT_FALSE(store.Commit());
    other->Exec("COMMIT");
    other.reset();

    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(store.State(), Engine::StoreState::Open);
    EXPECT_EQ(store.GetInt("stored-read", 0), 1) << "reads still see this run's write";
    EXPECT_EQ(store.GetInt("stored-untouched", 0), 70);
    store.SetInt("stored-read", 2);
    store.SetInt("stored-untouched", 71); // its reader may hold the default it saw before
    // Both keys now live in memory only for the rest of the run, so changing them leaves nothing
    // to save.
    EXPECT_EQ(store.PendingCount(), 0u);
    store.Close();
    RawDatabase raw(DbPath());
    // new-read is saved as 1, and stored-unread goes from 60 to 61 because nobody relied on its
    // old value. The two keys that were looked at in vain keep their stored 50 and 70.
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"new-read|1", "stored-read|50", "stored-unread|61",
                                        "stored-untouched|70"}));
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1u);
    // The warning may list the two keys in either order; exactly one of the orders has to appear.
    EXPECT_EQ(_log.CountContaining(LogLevel::Warning, "(stored-read, stored-untouched)") +
                  _log.CountContaining(LogLevel::Warning, "(stored-untouched, stored-read)"),
              1);
}

TEST_F(PreferenceStoreTest, CommitWithNothingPendingAllocatesAndTouchesNothing) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Commit());
    store.SetInt("a", 1); // same value: nothing to save
    RawDatabase raw(DbPath());
    raw.Exec("BEGIN IMMEDIATE"); // any SQL write attempt from the store would now fail
    long before = allocations.load();
    // The expectation itself runs inside the counted stretch, so it too must pass without
    // allocating.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(store.Commit());
    EXPECT_EQ(allocations.load(), before);
    raw.Exec("COMMIT");
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

// No commit copies the log into the file (the checkpoint's writes and syncs would fall in its frame): the
// store's own thread does, woken as the log grows, and the log then starts over small.
TEST_F(PreferenceStoreTest, CommitsLeaveTheCheckpointsToTheStoresThreadAndTheLogStartsOverSmall) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(_folder.Path()));
    store.SetInt("coins", 0);
    ASSERT_TRUE(store.Commit());
    ServicesTest::DatabaseWrites writes(DbPath());
    if (!writes.Installed()) GTEST_SKIP() << "this SQLite does not write through pwrite64";
    int32_t value = 0;
    // Back to back, far past the 4096 pages at which a commit used to take the checkpoint itself.
    for (int frame = 0; frame < 5000; ++frame) {
        store.SetInt("coins", ++value);
        ASSERT_TRUE(store.Commit()) << (_log.Of(LogLevel::Error).empty()
                                            ? std::string()
                                            : _log.Of(LogLevel::Error)[0].message);
    }
    EXPECT_EQ(writes.OnThisThread(), 0) << "a commit wrote into the database file";

    // Between frames the thread catches up; waiting for it here is no measure of its speed.
    store.RequestCheckpoint();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    WalProgress progress = WalProgress::Of(DbPath());
    while (progress.copied < progress.pages && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        progress = WalProgress::Of(DbPath());
    }
    ASSERT_EQ(progress.copied, progress.pages) << "the thread never copied the log";
    EXPECT_GT(writes.OnOtherThreads(), 0);

    // The log, wholly copied, starts over with the next commit and is cut back from the burst's size.
    store.SetInt("coins", ++value);
    ASSERT_TRUE(store.Commit());
    EXPECT_LE(WalProgress::Of(DbPath()).pages, 2u);
    EXPECT_LE(std::filesystem::file_size(DbPath().string() + "-wal"), 4u * 32 * (4096 + 24));
    EXPECT_EQ(writes.OnThisThread(), 0);

    store.Close();
    EXPECT_FALSE(std::filesystem::exists(DbPath().string() + "-wal")) << "all of it is in the file";
    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.Value("coins"), value);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0u);
}

TEST_F(PreferenceStoreTest, PrefsUsesTheInstalledStoreOrAnInMemoryFallback) {
    // Install returns the store that was in place, which is put back at the end; null selects the
    // fallback in memory.
    Engine::PreferenceStore* before = Engine::Prefs::Install(nullptr);
    Engine::Prefs::SetInt("fallback-key", 5);
    EXPECT_EQ(Engine::Prefs::GetInt("fallback-key", 0), 5);
    EXPECT_FALSE(Engine::Prefs::Commit()); // nowhere to save it
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(_folder.Path()));
        EXPECT_EQ(Engine::Prefs::Install(&store), nullptr);
        EXPECT_EQ(&Engine::Prefs::Current(), &store);
        // Keys set in the fallback are not carried over to the installed store.
        EXPECT_FALSE(Engine::Prefs::HasKey("fallback-key"));
        Engine::Prefs::SetInt("installed-key", 6);
        EXPECT_TRUE(Engine::Prefs::Commit());
        // Prefs holds a plain pointer, so the store has to be taken out before it is destroyed at
        // the end of this scope.
        EXPECT_EQ(Engine::Prefs::Install(nullptr), &store);
    }
    // The fallback kept its value while another store was installed, and it gained none of that
    // store's keys.
    EXPECT_EQ(Engine::Prefs::GetInt("fallback-key", 0), 5);
    EXPECT_FALSE(Engine::Prefs::HasKey("installed-key"));
    RawDatabase raw(DbPath());
    EXPECT_EQ(raw.Value("installed-key"), 6);
    Engine::Prefs::Install(before);
}

} // namespace
