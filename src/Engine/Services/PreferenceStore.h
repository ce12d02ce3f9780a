// The game's key-value store of 32-bit integers, kept in memory for reads and writes and saved to the SQLite
// database prefs.db in the data folder, one transaction per Commit (the frame loop commits once per frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace Engine {

// Where a preference store's values come from and go to.
enum class StoreState {
    InMemory, // no folder given (or closed): memory only
    Open,     // the stored values were read and Commit saves
    ReadOnly, // the stored values were read but the file cannot be written: changes stay in memory
    // The file cannot be reached or set up for saving (locked by another program, unreadable); its values
    // may not have been read. Changes stay in memory.
    Unavailable,
};

class PreferenceStore {
public:
    static constexpr std::string_view FileName = "prefs.db";

    // A store that lives in memory only until Open gives it a folder.
    PreferenceStore();
    // Saves what is pending, as Close does.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens or creates prefs.db in `folder` (created when missing) and reads every stored value, waiting a
    // while for another program's lock. Values set before the call win over stored ones and stay pending. A
    // file that is not a usable preferences database is moved aside as prefs.db.corrupt-<unix time> and a
    // fresh one is started; the whole file is checked here, so it goes aside exactly as found (with only the
    // log and index that were beside it) before anything is written into it. A file that can be read but
    // not written gives its values and leaves the store ReadOnly (a WAL file in a read-only folder is read
    // read-only, or immutable where SQLite cannot make its index); one that cannot be reached (locked,
    // unwritable folder, I/O error) leaves it Unavailable. In both, changes stay in memory and Commits with
    // pending changes try again (a ReadOnly one only once the file and folder look writable); the state is
    // logged once. Returns whether the database is open.
    //
    // Nothing read in vain is written over what is stored: when the stored values are read late (a lock
    // let go, say), a key this run read as missing before then keeps its stored value on disk for the rest
    // of the run, and this run's value of it stays in memory. Keys only written are merged over the stored
    // values.
    bool Open(const std::filesystem::path& folder);
    // Commits what is pending, closes the database and forgets the folder; values stay readable in memory.
    void Close();
    bool IsOpen() const;
    StoreState State() const;
    // The database file; empty while the store has no folder.
    std::filesystem::path DatabasePath() const;

    // A value another tool stored outside the 32-bit range reads as the nearest 32-bit value (the row is
    // left as it is until this key is set); rows whose value is not an integer are ignored.
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    // Visible to reads at once; saved by the next successful Commit.
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;

    // Writes every pending change in one transaction. With nothing pending it does no work and allocates
    // nothing. A failure is logged once, the changes stay pending and the next Commit tries again; the
    // first success after a failure is logged as well. A file whose damage shows only on writing is moved
    // aside as at Open, and everything the store holds goes to a fresh one. A database file deleted,
    // renamed or replaced since it was opened is noticed here (and at Close and RequestCheckpoint, even
    // with nothing pending): a file is started at the path with every value this run holds, with one
    // warning. The transaction is durable in the
    // write-ahead log on its own; copying the log into the file is left to Checkpoint. Returns whether
    // nothing is left unsaved (false for a store without a folder that has pending changes).
    bool Commit();
    // Copies the write-ahead log into the database file now, on the calling thread, and waits for its syncs:
    // for tools and tests. Returns whether the whole log was copied (false while another connection reads
    // an older state or copies it, or without a database).
    bool Checkpoint();
    // Asks for the log to be copied into the file without waiting: the store's checkpoint thread does it on
    // a connection of its own, as it does by itself whenever a commit leaves the log a few dozen pages long,
    // so no frame ever waits for a checkpoint. Where threads are absent (the browser build) it is done at
    // once, and a commit that leaves the log long does it too. Every commit is durable in the log before
    // any checkpoint; Close makes the last one.
    void RequestCheckpoint();
    // The number of keys changed since their last successful commit.
    std::size_t PendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
