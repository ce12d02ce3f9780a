// The game's key-value store of 32-bit integers, kept in memory for reads and writes and saved to the SQLite
// database prefs.db in the data folder, one transaction per Commit (the frame loop commits once per frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace Engine {

class PreferenceStore {
public:
    static constexpr std::string_view FileName = "prefs.db";

    // A store that lives in memory only until Open gives it a folder.
    PreferenceStore();
    // Saves what is pending, as Close does.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens or creates prefs.db in `folder` (created when missing) and reads every stored value. Values set
    // before the call win over stored ones and stay pending. A file that is not a usable preferences
    // database is moved aside as prefs.db.corrupt-<unix time> and a fresh one is started; a database that
    // cannot be opened at all (unwritable folder, I/O error) leaves the store in memory, and every Commit
    // with pending changes tries again. Returns whether the database is open.
    bool Open(const std::filesystem::path& folder);
    // Commits what is pending, closes the database and forgets the folder; values stay readable in memory.
    void Close();
    bool IsOpen() const;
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
    // first success after a failure is logged as well. The transaction is durable in the write-ahead log on
    // its own; copying the log into the file is left to Checkpoint. Returns whether nothing is left unsaved
    // (false for a store without a folder that has pending changes).
    bool Commit();
    // Copies the write-ahead log into the database file. A commit leaves that work (and its syncs) to this
    // call, which the framework makes when a level loads; Close makes it too. Every commit is durable in the
    // log before it. Returns whether the whole log was copied (false while another connection reads an
    // older state, or without a database).
    bool Checkpoint();
    // The number of keys changed since their last successful commit.
    std::size_t PendingCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
