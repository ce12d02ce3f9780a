// A second connection to a preferences database, as another program or tool reading the same file would
// have: for tests that look at, lock or damage what the store keeps on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(_db);
    }
    ~RawDatabase() { sqlite3_close_v2(_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        sqlite3_free(message);
    }
    // Every row of `sql`, columns joined with '|'; text read with its byte length, so NULs survive.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(_db);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column) row += '|';
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.append(text ? text : "NULL", text ? sqlite3_column_bytes(statement, column) : 4);
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }
    std::string One(const std::string& sql) {
        auto rows = Rows(sql);
        return rows.size() == 1 ? rows[0] : fmt::format("<{} rows>", rows.size());
    }
    // The first column of the first row of `sql` as an integer; -1 when there is no row.
    int64_t Number(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr);
        int64_t number = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return number;
    }
    // The stored value of `key`, looked up with a bound parameter; nullopt when absent.
    std::optional<int64_t> Value(std::string_view key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<int64_t> value;
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* _db = nullptr;
};

} // namespace Testing
