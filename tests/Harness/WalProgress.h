// How far a SQLite database's write-ahead log has been copied into the database file, read from its shared
// log index (-shm) without a lock or a connection, so looking does not checkpoint anything.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Testing {

struct WalProgress {
    uint32_t pages = 0;  // frames in the log
    uint32_t copied = 0; // of them, already in the database file

    // SQLite's index layout: the header's mxFrame at byte 16, the checkpoint record's nBackfill at byte 96,
    // both in the machine's byte order.
    static WalProgress Of(const std::filesystem::path& database) {
        std::filesystem::path index = database;
        index += "-shm";
        std::ifstream in(index, std::ios::binary);
        char bytes[100] = {};
        WalProgress progress;
        if (!in.read(bytes, sizeof bytes)) return progress;
        std::memcpy(&progress.pages, bytes + 16, sizeof progress.pages);
        std::memcpy(&progress.copied, bytes + 96, sizeof progress.copied);
        return progress;
    }
};

} // namespace Testing
