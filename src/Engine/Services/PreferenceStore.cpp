#include "Engine/Services/PreferenceStore.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Services/SqliteHeap.h"

namespace Engine {

namespace {

// Lets the map be searched with a string_view, so reads and writes of existing keys never build a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

struct Entry {
    int32_t value;
    bool pending; // changed since its last successful commit
    // This run read the key before the stored values could be read, so what it wrote (or will write) may
    // rest on a default instead of the stored value: the stored value is kept on disk for the rest of the
    // run, and this run's value lives in memory only.
    bool keepStored = false;
    int32_t stored = 0; // with keepStored: the value on disk
};

using ValueMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// A frame's commit must not stall the frame behind another writer: it gives up at once and the next frame
// retries (reopening included). Opening at start and the final commit at exit are one-off, so they wait for
// another program's lock a while before the store gives up on reading what is stored.
constexpr int FrameBusyTimeoutMs = 0;
// The store's own checkpoint connection can hold one of the log's locks for a moment (a few instructions)
// just as a frame begins its write; a frame's commit retries that many times at once, without sleeping,
// before it leaves the work to the next frame.
constexpr int FrameLockRetries = 4;

int RetryAtOnce(void*, int attempts) {
    if (attempts >= FrameLockRetries) return 0;
    std::this_thread::yield();
    return 1;
}
constexpr int OpenBusyTimeoutMs = 1000;
constexpr int CloseBusyTimeoutMs = 2000;

// Copying the write-ahead log into the database (a checkpoint, with its two syncs: milliseconds on phone
// flash) never happens inside a frame's commit. A thread of the store's own does it on a connection of its
// own, which WAL lets run beside the frame's writes: it is woken when a commit leaves the log this many
// pages long (about 130 KiB at 4 KiB pages; a commit of one changed key adds a page), when the game asks
// at a level load, and the last one is made at Close. A commit every frame at 60 frames per second wakes
// it about twice a second. Once a checkpoint has copied the whole log, the next commit starts the log over
// from its beginning, so the log stays about this long.
constexpr int WalPagesBeforeCheckpoint = 32;
// A log that grew longer in a burst (commits faster than the checkpoints) is cut back to this size when it
// starts over, so the folder does not keep the burst's size.
constexpr sqlite3_int64 WalBytesKept = sqlite3_int64{4} * WalPagesBeforeCheckpoint * (4096 + 24);

// The browser build has no threads: there the checkpoint is made by the call that asks for it (a level
// load), or by the commit that leaves the log too long, as a memory file system makes it cheap.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool CheckpointsOnAThread = false;
#else
constexpr bool CheckpointsOnAThread = true;
#endif

enum class OpenOutcome {
    Ready,
    ReadOnly,   // the stored values were read, but the file cannot be written: stay in memory, retry
    Unusable,   // a file that is not a preferences database: move it aside and start over
    Unavailable // the file cannot be reached right now (permissions, I/O, locks): stay in memory, retry
};

struct OpenResult {
    OpenOutcome outcome;
    std::string reason;
    int code = SQLITE_OK; // SQLite's extended result code of the failure, when SQLite gave one
};

// The files SQLite keeps beside a database: its write-ahead log, that log's shared index, and the rollback
// journal of another program that opened it without WAL.
constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr std::size_t CompanionCount = std::size(CompanionSuffixes);

// A file: URI naming `path`, for SQLite's open options that only a URI can give.
std::string FileUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Corruption and "not a database" mean the file itself is bad; everything else may pass.
OpenOutcome ClassifyOpenError(int code) {
    int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
        return OpenOutcome::Unusable;
    return OpenOutcome::Unavailable;
}

bool EqualsIgnoringCase(const unsigned char* text, std::string_view expected) {
    if (!text) return false;
    std::string_view actual(reinterpret_cast<const char*>(text));
    return std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(), [](char a, char b) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

// A passive checkpoint never waits for other connections and never blocks a writer; what it cannot copy
// now is copied by a later one. Returns whether the whole log is in the database.
bool CopyLogIntoDatabase(sqlite3* db) {
    if (!db) return false;
    int logPages = 0;
    int copiedPages = 0;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
    return rc == SQLITE_OK && copiedPages == logPages;
}

// The thread that checkpoints the store's database on a connection of its own while the frames go on
// committing on theirs. A request never waits for a checkpoint under way: it only wakes the thread, which
// makes one checkpoint for every run of requests.
class CheckpointThread {
public:
    CheckpointThread() = default;
    ~CheckpointThread() { Stop(); }
    CheckpointThread(const CheckpointThread&) = delete;
    CheckpointThread& operator=(const CheckpointThread&) = delete;

    // Opens the thread's connection to the database at `path` (which must exist) and starts it. False
    // when the connection or the thread cannot be had: checkpoints are then left to Close.
    bool Start(const std::string& path) {
        Stop();
        if constexpr (!CheckpointsOnAThread) return false;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return false;
        }
        // This connection only copies: closing it must neither checkpoint nor delete the log, which belong
        // to the store's own connection.
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A connection learns that the file is in WAL mode, and opens the log, on its first read.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return false;
        }
        _db = db;
        _requested = false;
        _stopping = false;
        try {
            _thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            sqlite3_close_v2(_db);
            _db = nullptr;
            return false;
        }
        return true;
    }

    bool Running() const { return _thread.joinable(); }

    void Request() {
        {
            std::lock_guard lock(_mutex);
            if (_requested) return;
            _requested = true;
        }
        _wake.notify_one();
    }

    // Waits for a checkpoint under way to end, then ends the thread and closes its connection.
    void Stop() {
        if (!_thread.joinable()) return;
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
        sqlite3_close_v2(_db);
        _db = nullptr;
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _requested || _stopping; });
            if (_stopping) return;
            _requested = false;
            lock.unlock();
            CopyLogIntoDatabase(_db);
            lock.lock();
        }
    }

    sqlite3* _db = nullptr; // used by the thread alone while it runs
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _stopping = false;
};

} // namespace

struct PreferenceStore::Impl {
    ValueMap values;
    // Entries of `values` with pending == true, in the order they were first changed. Map nodes never move,
    // so these stay valid while the map grows; the vector keeps its capacity, so a steady-state commit does
    // not allocate here.
    std::vector<ValueMap::value_type*> pending;

    std::filesystem::path folder; // empty: memory only
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int busyTimeoutMs = -1;
    int walPages = 0; // pages in the write-ahead log after the last commit
    bool walMode = false;
    CheckpointThread checkpointer;

    StoreState state = StoreState::InMemory;
    // The stored values of `folder` have been read since Open. Until then a read that finds nothing may be
    // missing a stored value, and the keys of such reads are noted in `guessed`.
    bool loaded = false;
    mutable KeySet guessed;

    // Which companions of the file were there before this run's connection opened it (SQLite makes a log
    // and its index beside a file as it reads): a file moved aside as found takes these alone.
    bool companionFound[CompanionCount] = {};

    // An error has been logged and no save has succeeded since: further failures stay quiet.
    bool failing = false;
    // The odd rows of the file have been reported since Open; reconnects read them again.
    bool reportedOddRows = false;

    std::filesystem::path DatabasePath() const {
        return folder.empty() ? std::filesystem::path() : folder / std::string(FileName);
    }

    void ReportFailure(const std::string& message) {
        if (failing) return;
        failing = true;
        Log::Error(message);
    }

    // Called by reads that found no value.
    void NoteGuess(std::string_view key) const {
        if (!loaded && !guessed.contains(key)) guessed.emplace(key);
    }

    void ReportRecovery() {
        if (!failing) return;
        failing = false;
        Log::Info("Preferences are being saved to " + DatabasePath().string() + " again.");
    }

    void SetBusyTimeout(int milliseconds) {
        if (!db || busyTimeoutMs == milliseconds) return;
        if (milliseconds == FrameBusyTimeoutMs)
            sqlite3_busy_handler(db, &RetryAtOnce, nullptr);
        else
            sqlite3_busy_timeout(db, milliseconds);
        busyTimeoutMs = milliseconds;
    }

    std::string LastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    void Disconnect() {
        checkpointer.Stop();
        for (sqlite3_stmt** statement : {&begin, &commit, &rollback, &upsert}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        busyTimeoutMs = -1;
        walPages = 0;
        walMode = false;
    }

    // Replaces SQLite's automatic checkpoint (itself a commit hook) with a count of the log's pages.
    static int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
        static_cast<Impl*>(self)->walPages = pages;
        return SQLITE_OK;
    }

    bool Checkpoint() { return CopyLogIntoDatabase(db); }

    // Off the frame where there is a checkpoint thread; at once where threads are absent.
    void RequestCheckpoint() {
        if (checkpointer.Running())
            checkpointer.Request();
        else if (!CheckpointsOnAThread)
            Checkpoint();
    }

    // Runs one statement that returns no rows we need. Returns the final result code.
    int Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // The table must be exactly `prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)`: other tools read it,
    // and a table of another shape means this file belongs to someone else. Only reads: a missing table is
    // created by MakeWritable.
    OpenResult CheckSchema(bool& hasTable) {
        sqlite3_stmt* info = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr);
        if (rc != SQLITE_OK) return {ClassifyOpenError(rc), LastError()};
        int columns = 0;
        bool shapeOk = true;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(info, 1);
            const unsigned char* type = sqlite3_column_text(info, 2);
            int notNull = sqlite3_column_int(info, 3);
            int primaryKey = sqlite3_column_int(info, 5);
            if (columns == 0)
                shapeOk = shapeOk && EqualsIgnoringCase(name, "key") && EqualsIgnoringCase(type, "TEXT") &&
                          primaryKey == 1;
            else if (columns == 1)
                shapeOk = shapeOk && EqualsIgnoringCase(name, "value") &&
                          EqualsIgnoringCase(type, "INTEGER") && notNull == 1 && primaryKey == 0;
            ++columns;
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE) return {ClassifyOpenError(rc), LastError()};
        hasTable = columns > 0;
        if (hasTable && (columns != 2 || !shapeOk))
            return {OpenOutcome::Unusable, "its prefs table does not have the columns key TEXT PRIMARY KEY, "
                                           "value INTEGER NOT NULL"};
        return {OpenOutcome::Ready, {}};
    }

    // Creates the table when missing and sets the connection up for saving. A write refused because the
    // file is read-only leaves the values already read in use.
    OpenResult MakeWritable(bool hasTable) {
        if (!hasTable) {
            int rc = Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
            // A plain error here means the name is taken by an index or a view: not our file.
            if ((rc & 0xff) == SQLITE_ERROR) return {OpenOutcome::Unusable, LastError()};
            if ((rc & 0xff) == SQLITE_READONLY) return {OpenOutcome::ReadOnly, LastError()};
            if (rc != SQLITE_OK) return {ClassifyOpenError(rc), LastError()};
        }
        OpenResult result = Configure();
        if (result.outcome == OpenOutcome::Unavailable && (sqlite3_errcode(db) & 0xff) == SQLITE_READONLY)
            result.outcome = OpenOutcome::ReadOnly;
        return result;
    }

    OpenResult Configure() {
        sqlite3_stmt* mode = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc != SQLITE_OK) return {ClassifyOpenError(rc), LastError()};
        rc = sqlite3_step(mode);
        bool wal = rc == SQLITE_ROW && EqualsIgnoringCase(sqlite3_column_text(mode, 0), "wal");
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return {ClassifyOpenError(rc), LastError()};
        // Some file systems cannot share the WAL index; the store still works with the rollback journal.
        if (!wal)
            Log::Warning("The preferences database " + DatabasePath().string() + " cannot use WAL mode.");
        // In WAL mode NORMAL survives any crash of the game; only a power cut may lose the last commits.
        rc = Execute("PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK) return {ClassifyOpenError(rc), LastError()};
        walMode = wal;
        if (wal) {
            sqlite3_wal_hook(db, &Impl::OnWalCommit, this);
            sqlite3_stmt* limit = nullptr;
            std::string sql = "PRAGMA journal_size_limit=" + std::to_string(WalBytesKept);
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &limit, nullptr) == SQLITE_OK) sqlite3_step(limit);
            sqlite3_finalize(limit);
        }

        const unsigned int persistent = SQLITE_PREPARE_PERSISTENT;
        struct {
            sqlite3_stmt** slot;
            const char* sql;
        } statements[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                      "excluded.value"},
        };
        for (auto& statement : statements) {
            rc = sqlite3_prepare_v3(db, statement.sql, -1, persistent, statement.slot, nullptr);
            if (rc != SQLITE_OK) return {OpenOutcome::Unavailable, LastError()};
        }
        return {OpenOutcome::Ready, {}};
    }

    // Reads every stored row. Keys already in memory keep their value: they were set by this run.
    OpenResult Load() {
        sqlite3_stmt* select = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
        if (rc != SQLITE_OK) return {ClassifyOpenError(rc), LastError()};
        int clamped = 0;
        int skipped = 0;
        std::vector<std::string> kept; // keys newly put under keepStored
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            // Another tool may have stored a NULL key or a non-integer value (SQLite does not enforce column
            // types); such rows cannot be a 32-bit preference and are left alone.
            if (sqlite3_column_type(select, 0) == SQLITE_NULL ||
                sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
                ++skipped;
                continue;
            }
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            std::string_view key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
            sqlite3_int64 stored = sqlite3_column_int64(select, 1);
            sqlite3_int64 value = std::clamp<sqlite3_int64>(stored, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max());
            if (value != stored) ++clamped;
            auto found = values.find(key);
            if (found == values.end())
                found = values.emplace(std::string(key), Entry{static_cast<int32_t>(value), false}).first;
            else if (!found->second.keepStored && !guessed.contains(key))
                continue; // this run's value wins, or it is the one read before
            if (found->second.keepStored || guessed.contains(key))
                KeepStored(*found, static_cast<int32_t>(value), kept);
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) return {ClassifyOpenError(rc), LastError()};
        // The keys read in vain and not stored had no value to miss: their default was the truth.
        guessed.clear();
        loaded = true;
        if (!kept.empty()) {
            std::string names;
            for (const std::string& name : kept)
                names += (names.empty() ? "" : ", ") + name;
            Log::Warning("The preferences database " + DatabasePath().string() +
                         " could be read only after this run had read keys stored in it as missing (" +
                         names +
                         "); their stored values are kept, and this run's changes to them stay in memory.");
        }
        if (reportedOddRows) clamped = skipped = 0;
        if (clamped + skipped > 0) reportedOddRows = true;
        if (clamped > 0)
            Log::Warning("The preferences database " + DatabasePath().string() + " holds " +
                         std::to_string(clamped) +
                         " values outside the 32-bit range; they read as the nearest 32-bit value.");
        if (skipped > 0)
            Log::Warning("The preferences database " + DatabasePath().string() + " holds " +
                         std::to_string(skipped) +
                         " rows without a key or an integer value; they are ignored.");
        return {OpenOutcome::Ready, {}};
    }

    void KeepStored(ValueMap::value_type& entry, int32_t storedValue, std::vector<std::string>& kept) {
        Entry& e = entry.second;
        e.stored = storedValue;
        if (e.keepStored) return;
        e.keepStored = true;
        kept.push_back(entry.first);
        if (!e.pending) return;
        e.pending = false;
        std::erase(pending, &entry);
    }

    // Everything this run holds, for a file that knows nothing; kept keys get their stored value back.
    void MarkAllPending() {
        for (ValueMap::value_type& entry : values)
            if (!entry.second.pending) {
                entry.second.pending = true;
                pending.push_back(&entry);
            }
    }

    // While a file is being judged, closing the connection must leave it and its write-ahead log exactly as
    // found: SQLite would otherwise checkpoint into the file and delete the log on close.
    void KeepFilesOnClose(bool keep) {
        int persist = keep ? 1 : 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
    }

    // Damage that reads of the table do not reach (an index page, say) would show only when a commit
    // writes, after this run had already written into the file (its log copied in, the log started over).
    // Looking at every page at the start finds it while the file is still as it was found.
    OpenResult CheckIntegrity() {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
        if (rc != SQLITE_OK) return {ClassifyOpenError(rc), LastError(), rc};
        rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return {ClassifyOpenError(rc), LastError(), rc};
        if (verdict == "ok") return {OpenOutcome::Ready, {}};
        // SQLite's verdict spans lines; the log line stays one.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        return {OpenOutcome::Unusable, "damaged: " + verdict.substr(0, 200)};
    }

    // Opens `name` with `flags` and reads the stored values; on anything but Ready the connection is closed
    // again, leaving the files as they were.
    OpenResult OpenAndRead(const std::string& name, int flags, int busyTimeout, bool& hasTable) {
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult result{OpenOutcome::Unavailable, LastError(), db ? sqlite3_extended_errcode(db) : rc};
            Disconnect();
            return result;
        }
        sqlite3_extended_result_codes(db, 1);
        KeepFilesOnClose(true);
        SetBusyTimeout(busyTimeout);
        OpenResult result = CheckSchema(hasTable);
        if (result.outcome == OpenOutcome::Ready && hasTable) {
            result = Load();
            if (result.outcome == OpenOutcome::Ready) result = CheckIntegrity();
        }
        if (result.outcome == OpenOutcome::Ready && !hasTable) {
            loaded = true; // nothing stored yet: every read that missed was right
            guessed.clear();
        }
        if (result.outcome != OpenOutcome::Ready) {
            if (result.code == SQLITE_OK) result.code = sqlite3_extended_errcode(db);
            Disconnect();
        }
        return result;
    }

    // A write-ahead-log database in a folder this run cannot write: SQLite cannot make the log's index
    // beside it, so a writable open fails before anything is read. A read-only open still reads it where
    // the index can be had, and an immutable one (which reads the file alone, as nothing can change it) where
    // not even that. Nothing is written either way.
    OpenResult ReadReadOnly(int busyTimeout) {
        const std::string path = DatabasePath().string();
        bool hasTable = false;
        OpenResult result = OpenAndRead(path, SQLITE_OPEN_READONLY, busyTimeout, hasTable);
        if (result.outcome == OpenOutcome::Unavailable)
            result = OpenAndRead(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 busyTimeout, hasTable);
        if (result.outcome != OpenOutcome::Ready) return result;
        Disconnect();
        return {OpenOutcome::ReadOnly, "neither the file nor its folder can be written"};
    }

    // Reads what is stored before anything that needs to write (the table, the journal mode, a lock held
    // by another program), so a file that can be read but not written still gives the game its values.
    OpenResult TryOpen(int busyTimeout) {
        std::filesystem::path file = DatabasePath();
        std::error_code error;
        for (std::size_t i = 0; i < CompanionCount; ++i)
            companionFound[i] = std::filesystem::exists(file.string() + CompanionSuffixes[i], error);
        // SQLite opens a write-ahead log beside any file it is given and may delete it on close; a file that
        // is plainly not a database is refused before SQLite sees it, so both stay as they were.
        const bool isFile = std::filesystem::is_regular_file(file, error);
        if (isFile && std::filesystem::file_size(file, error) > 0) {
            static constexpr char magic[16] = "SQLite format 3";
            char header[sizeof magic] = {};
            std::ifstream in(file, std::ios::binary);
            in.read(header, sizeof header);
            if (in.gcount() == static_cast<std::streamsize>(sizeof header) &&
                !std::equal(std::begin(header), std::end(header), std::begin(magic)))
                return {OpenOutcome::Unusable, "it is not a SQLite database"};
        }
        bool hasTable = false;
        OpenResult result =
            OpenAndRead(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeout, hasTable);
        if (result.outcome == OpenOutcome::Unavailable && isFile) {
            int primary = result.code & 0xff;
            if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) {
                OpenResult readOnly = ReadReadOnly(busyTimeout);
                if (readOnly.outcome != OpenOutcome::Unavailable) return readOnly;
            }
        }
        if (result.outcome != OpenOutcome::Ready) return result;
        if (sqlite3_db_readonly(db, "main") == 1)
            result = {OpenOutcome::ReadOnly, "the database file is read-only"};
        else
            result = MakeWritable(hasTable);
        if (result.outcome != OpenOutcome::Ready) {
            Disconnect();
            return result;
        }
        KeepFilesOnClose(false);
        return {OpenOutcome::Ready, {}};
    }

    // Renames the bad file and its journal companions to prefs.db.corrupt-<unix time>[-wal|-shm|-journal],
    // so nothing is lost and the companions still pair with their file. `asFound`: the file was judged
    // before this run wrote to it, so only the companions that were there with it go along, and those this
    // run's connection made are removed. Returns the new name, or empty when the file could not be moved.
    std::filesystem::path MoveAside(bool asFound) {
        std::filesystem::path original = DatabasePath();
        std::error_code error;
        // Two bad files within one second would collide: take the next free second rather than overwrite.
        std::time_t stamp = std::time(nullptr);
        std::filesystem::path target;
        do {
            target = original;
            target += ".corrupt-" + std::to_string(static_cast<long long>(stamp++));
        } while (std::filesystem::exists(target, error));
        std::filesystem::rename(original, target, error);
        if (error) return {};
        for (std::size_t i = 0; i < CompanionCount; ++i) {
            const char* suffix = CompanionSuffixes[i];
            std::filesystem::path companion = original;
            companion += suffix;
            if (!std::filesystem::exists(companion, error)) continue;
            if (asFound && !companionFound[i]) {
                std::filesystem::remove(companion, error);
                continue;
            }
            std::filesystem::path companionTarget = target;
            companionTarget += suffix;
            std::filesystem::rename(companion, companionTarget, error);
            if (error)
                Log::Warning("Could not move " + companion.string() + " aside: " + error.message() +
                             ". Remove it before the preferences database is used again.");
        }
        return target;
    }

    // Gets a ready connection, replacing an unusable file on the way. False leaves the store in memory.
    bool Connect(int busyTimeout) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            state = StoreState::Unavailable;
            ReportFailure("Cannot create the preferences folder " + folder.string() + ": " + error.message() +
                          ". Preferences are kept in memory until it can be written.");
            return false;
        }
        OpenResult result = TryOpen(busyTimeout);
        if (result.outcome == OpenOutcome::Unusable) return ReplaceUnusable(result.reason, busyTimeout, true);
        return Settle(result);
    }

    // Moves the bad file aside and starts a fresh one holding everything this run knows.
    bool ReplaceUnusable(const std::string& reason, int busyTimeout, bool asFound) {
        std::filesystem::path moved = MoveAside(asFound);
        if (moved.empty()) {
            state = StoreState::Unavailable;
            ReportFailure("The preferences database " + DatabasePath().string() + " is not usable (" +
                          reason + ") and cannot be moved aside. Preferences are kept in memory.");
            return false;
        }
        Log::Error("The preferences database " + DatabasePath().string() + " is not usable (" + reason +
                   "). It was moved to " + moved.filename().string() + " and a fresh one was started.");
        OpenResult result = TryOpen(busyTimeout);
        // The fresh file knows nothing: everything this run holds has to be written to it.
        if (result.outcome == OpenOutcome::Ready) MarkAllPending();
        return Settle(result);
    }

    bool Settle(const OpenResult& result) {
        switch (result.outcome) {
        case OpenOutcome::Ready:
            state = StoreState::Open;
            // Without its thread the store still saves; its log is then copied back at Close alone.
            if (walMode && !checkpointer.Start(DatabasePath().string()) && CheckpointsOnAThread)
                Log::Warning("The preferences database " + DatabasePath().string() +
                             " has no checkpoint thread; its log is copied into it only at exit.");
            return true;
        case OpenOutcome::ReadOnly:
            state = StoreState::ReadOnly;
            ReportFailure("The preferences database " + DatabasePath().string() + " is read-only (" +
                          result.reason +
                          "). Its values were read; changes are kept in memory and saving will be retried.");
            return false;
        case OpenOutcome::Unusable:
        case OpenOutcome::Unavailable:
            break;
        }
        state = StoreState::Unavailable;
        ReportFailure("Cannot open the preferences database " + DatabasePath().string() + ": " +
                      result.reason + ". Preferences are kept in memory and saving will be retried.");
        return false;
    }

    int Step(sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc;
    }

    // `busyTimeout` also serves a fresh file started when this one turns out to be corrupt.
    bool WritePending(int busyTimeout, bool mayReplace = true) {
        int rc = Step(begin);
        if (rc == SQLITE_DONE) {
            for (ValueMap::value_type* entry : pending) {
                const std::string& key = entry->first;
                const Entry& e = entry->second;
                sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                sqlite3_bind_int(upsert, 2, e.keepStored ? e.stored : e.value);
                rc = Step(upsert);
                if (rc != SQLITE_DONE) break;
            }
            if (rc == SQLITE_DONE) rc = Step(commit);
        }
        if (rc == SQLITE_DONE) {
            for (ValueMap::value_type* entry : pending)
                entry->second.pending = false;
            pending.clear();
            return true;
        }
        std::string reason = LastError();
        if (!sqlite3_get_autocommit(db)) Step(rollback);
        int primary = rc & 0xff;
        // Damage that reads do not reach (an index page, say) shows first here. Retrying cannot help, so the
        // file goes the way of one found corrupt at the start, and is left on disk just as it was.
        if (mayReplace && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)) {
            KeepFilesOnClose(true);
            Disconnect();
            return ReplaceUnusable(reason, busyTimeout, false) && WritePending(busyTimeout, false);
        }
        ReportFailure("Cannot save preferences to " + DatabasePath().string() + ": " + reason +
                      ". They are kept in memory and saving will be retried.");
        // A busy lock or a full disk may clear up with the same connection; anything else (the file replaced,
        // an I/O error) is best met with a fresh connection that checks the file again.
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_FULL) {
            Disconnect();
            state = StoreState::Unavailable;
        }
        return false;
    }

    // The file this connection writes is no longer the one at its path: deleted (with or without its
    // companions), renamed or replaced while the game ran. Commits would go on into a file nobody can find.
    bool FileMoved() {
        int moved = 0;
        return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
    }

    // Starts over at the path with a file that is given every value this run holds.
    bool RewriteMovedFile(int busyTimeout) {
        Log::Warning("The preferences database " + DatabasePath().string() +
                     " was deleted or replaced while the game ran; it is written again with every value "
                     "this run holds.");
        // Nothing more goes into the lost file, not even a checkpoint on close.
        KeepFilesOnClose(true);
        Disconnect();
        // A log or index left at the path without its file belongs to no database any more; beside the new
        // file SQLite would take it for the new file's own.
        std::error_code error;
        if (!std::filesystem::exists(DatabasePath(), error))
            for (const char* suffix : CompanionSuffixes)
                std::filesystem::remove(DatabasePath().string() + suffix, error);
        MarkAllPending();
        return Connect(busyTimeout);
    }

    // Only a ReadOnly store whose file and folder now look writable opens again: one that stays read-only
    // is not read anew on every commit. (The permission look is a hint; the open decides.)
    bool MayRetryReadOnly() const {
        if (state != StoreState::ReadOnly) return true;
        return access(folder.c_str(), W_OK) == 0 && access(DatabasePath().c_str(), W_OK) == 0;
    }

    // `checkFile`: look whether the file is still the one at the path even with nothing pending.
    bool CommitWithTimeout(int busyTimeout, bool checkFile = false) {
        if (pending.empty() && !(checkFile && db)) return true;
        if (folder.empty()) return false;
        if (FileMoved() && !RewriteMovedFile(busyTimeout)) return false;
        if (pending.empty()) return true;
        if (!db && (!MayRetryReadOnly() || !Connect(busyTimeout))) return false;
        SetBusyTimeout(busyTimeout);
        if (!WritePending(busyTimeout)) return false;
        ReportRecovery();
        if (walPages >= WalPagesBeforeCheckpoint) RequestCheckpoint();
        return true;
    }
};

PreferenceStore::PreferenceStore() : _impl(std::make_unique<Impl>()) {
    // Normally done at start-up already; SQLite's own allocator would reach the heap on every commit.
    SqliteHeap::Install();
}

PreferenceStore::~PreferenceStore() {
    Close();
}

bool PreferenceStore::Open(const std::filesystem::path& folder) {
    Close();
    Impl& s = *_impl;
    // Values read from an earlier database belong to it; only this run's unsaved writes carry over.
    std::erase_if(s.values, [](const ValueMap::value_type& entry) { return !entry.second.pending; });
    s.failing = false;
    if (folder.empty()) return false;
    s.folder = folder;
    return s.Connect(OpenBusyTimeoutMs);
}

void PreferenceStore::Close() {
    Impl& s = *_impl;
    if (s.folder.empty()) return;
    if (!s.CommitWithTimeout(CloseBusyTimeoutMs, true))
        Log::Error(std::to_string(s.pending.size()) + " preference changes could not be saved to " +
                   s.DatabasePath().string() + ".");
    s.checkpointer.Stop();
    s.Checkpoint();
    s.Disconnect();
    s.folder.clear();
    s.failing = false;
    s.reportedOddRows = false;
    s.loaded = false;
    s.state = StoreState::InMemory;
}

bool PreferenceStore::IsOpen() const {
    return _impl->db != nullptr;
}

StoreState PreferenceStore::State() const {
    return _impl->state;
}

std::filesystem::path PreferenceStore::DatabasePath() const {
    return _impl->DatabasePath();
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto found = _impl->values.find(key);
    if (found != _impl->values.end()) return found->second.value;
    _impl->NoteGuess(key);
    return defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Impl& s = *_impl;
    auto found = s.values.find(key);
    if (found == s.values.end()) {
        auto [inserted, added] = s.values.emplace(std::string(key), Entry{value, true});
        (void)added;
        s.pending.push_back(&*inserted);
        return;
    }
    Entry& entry = found->second;
    if (entry.value == value) return;
    entry.value = value;
    if (!entry.pending && !entry.keepStored) {
        entry.pending = true;
        s.pending.push_back(&*found);
    }
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (_impl->values.contains(key)) return true;
    _impl->NoteGuess(key);
    return false;
}

bool PreferenceStore::Commit() {
    return _impl->CommitWithTimeout(FrameBusyTimeoutMs);
}

bool PreferenceStore::Checkpoint() {
    return _impl->Checkpoint();
}

void PreferenceStore::RequestCheckpoint() {
    Impl& s = *_impl;
    // A level load is a moment to notice a file lost while nothing was pending.
    if (s.FileMoved()) s.CommitWithTimeout(FrameBusyTimeoutMs, true);
    s.RequestCheckpoint();
}

std::size_t PreferenceStore::PendingCount() const {
    return _impl->pending.size();
}

} // namespace Engine
