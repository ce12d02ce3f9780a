#include "Engine/Services/SqliteHeap.h"

#include <sqlite3.h>

#include <cstring>

#include "Engine/Core/BlockPool.h"

namespace Engine {

namespace {

// Enough for the store's connection (its page cache and lookaside) many times over; past it, requests go
// to malloc, so none fails for want of pool.
constexpr std::size_t PoolBytes = std::size_t{4} << 20;

// Never destroyed: SQLite may free a block after static destruction has begun.
BlockPool& Pool() {
    static BlockPool* pool =
        new BlockPool({.chunkBytes = PoolBytes, .limitBytes = PoolBytes, .maxShift = 17});
    return *pool;
}

bool g_installed = false;

void* Allocate(int bytes) {
    return bytes > 0 ? Pool().Allocate(static_cast<std::size_t>(bytes)) : nullptr;
}

void Free(void* p) {
    Pool().Free(p);
}

int Size(void* p) {
    return static_cast<int>(BlockPool::Size(p));
}

void* Reallocate(void* p, int bytes) {
    if (!p) return Allocate(bytes);
    if (bytes <= 0) {
        Free(p);
        return nullptr;
    }
    const auto n = static_cast<std::size_t>(bytes);
    if (n <= BlockPool::Size(p)) return p;
    void* moved = Allocate(bytes);
    if (!moved) return nullptr; // SQLite keeps the old block on failure
    std::memcpy(moved, p, BlockPool::Size(p));
    Free(p);
    return moved;
}

int Roundup(int bytes) {
    return static_cast<int>(Pool().RoundUp(static_cast<std::size_t>(bytes > 0 ? bytes : 1)));
}

int Init(void*) {
    return SQLITE_OK;
}
void Shutdown(void*) {}

bool InstallOnce() {
    static const sqlite3_mem_methods methods{&Allocate, &Free, &Reallocate, &Size,
                                             &Roundup,  &Init, &Shutdown,   nullptr};
    // Refused when SQLite was used before us: it keeps its own allocator and the pool stays empty.
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
    g_installed = true;
    return true;
}

// Before main, so that no database opened directly (a test's, a tool's) gets in first.
[[maybe_unused]] const bool g_atStart = SqliteHeap::Install();

} // namespace

bool SqliteHeap::Install() {
    static const bool installed = InstallOnce();
    return installed;
}

bool SqliteHeap::Installed() {
    return g_installed;
}

long SqliteHeap::SystemAllocations() {
    return Pool().SystemAllocations();
}

} // namespace Engine
