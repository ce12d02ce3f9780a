// Counts the writes SQLite makes into one file, split by the thread that makes them, through the system
// calls SQLite's unix file layer lets a program replace. A checkpoint is what writes a database file in WAL
// mode (a commit writes only the log), so this tells which thread checkpointed.
#pragma once

#include <atomic>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace ServicesTest {

class DatabaseWrites {
public:
    // Watches the file at `path` (which must exist) from now until the watcher goes.
    explicit DatabaseWrites(const std::filesystem::path& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            Watched().device = info.st_dev;
            Watched().inode = info.st_ino;
        }
        Watched().owner = std::this_thread::get_id();
        Watched().onOwner = 0;
        Watched().elsewhere = 0;
        _vfs = sqlite3_vfs_find(nullptr);
        Original() = reinterpret_cast<PwriteCall>(_vfs->xGetSystemCall(_vfs, "pwrite64"));
        _installed = Original() &&
                     _vfs->xSetSystemCall(_vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&Pwrite)) ==
                         SQLITE_OK;
    }
    ~DatabaseWrites() {
        if (_installed) _vfs->xSetSystemCall(_vfs, "pwrite64", nullptr);
    }
    DatabaseWrites(const DatabaseWrites&) = delete;
    DatabaseWrites& operator=(const DatabaseWrites&) = delete;

    // False where this SQLite writes through another call: the counts then stay 0.
    bool Installed() const { return _installed; }
    // Writes into the file made on the thread that made the watcher, and on any other thread.
    long OnThisThread() const { return Watched().onOwner.load(); }
    long OnOtherThreads() const { return Watched().elsewhere.load(); }

private:
    using PwriteCall = ssize_t (*)(int, const void*, size_t, off64_t);
    struct Target {
        dev_t device = 0;
        ino_t inode = 0;
        std::thread::id owner;
        std::atomic<long> onOwner{0};
        std::atomic<long> elsewhere{0};
    };
    static Target& Watched() {
        static Target target;
        return target;
    }
    static PwriteCall& Original() {
        static PwriteCall call = nullptr;
        return call;
    }
    static ssize_t Pwrite(int fd, const void* bytes, size_t count, off64_t offset) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_dev == Watched().device && info.st_ino == Watched().inode)
            ++(std::this_thread::get_id() == Watched().owner ? Watched().onOwner : Watched().elsewhere);
        return Original()(fd, bytes, count, offset);
    }

    sqlite3_vfs* _vfs = nullptr;
    bool _installed = false;
};

} // namespace ServicesTest
