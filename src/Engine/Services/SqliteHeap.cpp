#include "Engine/Services/SqliteHeap.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace Engine {

namespace {

// Enough for the store's connection (its page cache and lookaside) many times over.
constexpr std::size_t PoolBytes = std::size_t{4} << 20;
// Blocks of 2^MinShift .. 2^MaxShift bytes, header included.
constexpr int MinShift = 5;
constexpr int MaxShift = 17;
constexpr int ClassCount = MaxShift - MinShift + 1;
constexpr uint32_t FromSystem = 0xffffffffu;

// Before every block; 16 bytes keep the caller's memory 16-aligned.
struct alignas(16) Header {
    uint32_t sizeClass; // FromSystem for a malloc fallback
    uint32_t unused;
    uint64_t size; // usable bytes
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_mutex; // SQLite may call from any thread, with or without its own memory mutex
unsigned char* g_pool = nullptr;
std::size_t g_poolUsed = 0;
FreeBlock* g_free[ClassCount] = {};
std::atomic<long> g_system{0};
bool g_installed = false;

constexpr std::size_t Usable(int sizeClass) {
    return (std::size_t{1} << (sizeClass + MinShift)) - sizeof(Header);
}

// The smallest class that holds `n` bytes; ClassCount when none does.
int ClassFor(std::size_t n) {
    int c = 0;
    while (c < ClassCount && Usable(c) < n)
        ++c;
    return c;
}

Header* HeaderOf(void* p) {
    return static_cast<Header*>(p) - 1;
}

void* FromHeap(std::size_t n) {
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + n));
    if (!h) return nullptr;
    g_system.fetch_add(1, std::memory_order_relaxed);
    h->sizeClass = FromSystem;
    h->size = n;
    return h + 1;
}

void* Allocate(int bytes) {
    if (bytes <= 0) return nullptr;
    const auto n = static_cast<std::size_t>(bytes);
    const int c = ClassFor(n);
    if (c == ClassCount) return FromHeap(n);
    std::lock_guard lock(g_mutex);
    void* user = nullptr;
    if (FreeBlock* block = g_free[c]) {
        ASAN_UNPOISON_MEMORY_REGION(block, Usable(c));
        g_free[c] = block->next;
        user = block;
    } else {
        const std::size_t blockBytes = std::size_t{1} << (c + MinShift);
        if (!g_pool || PoolBytes - g_poolUsed < blockBytes) return FromHeap(n);
        unsigned char* start = g_pool + g_poolUsed;
        g_poolUsed += blockBytes;
        ASAN_UNPOISON_MEMORY_REGION(start, blockBytes);
        auto* h = reinterpret_cast<Header*>(start);
        h->sizeClass = static_cast<uint32_t>(c);
        h->size = Usable(c);
        user = h + 1;
    }
    return user;
}

void Free(void* p) {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->sizeClass == FromSystem) {
        std::free(h);
        return;
    }
    std::lock_guard lock(g_mutex);
    const int c = static_cast<int>(h->sizeClass);
    auto* block = static_cast<FreeBlock*>(p);
    block->next = g_free[c];
    g_free[c] = block;
    // A use after free inside SQLite still shows under AddressSanitizer.
    ASAN_POISON_MEMORY_REGION(block, Usable(c));
}

int Size(void* p) {
    return p ? static_cast<int>(HeaderOf(p)->size) : 0;
}

void* Reallocate(void* p, int bytes) {
    if (!p) return Allocate(bytes);
    if (bytes <= 0) {
        Free(p);
        return nullptr;
    }
    const auto n = static_cast<std::size_t>(bytes);
    Header* h = HeaderOf(p);
    if (n <= h->size && h->sizeClass != FromSystem) return p;
    void* moved = Allocate(bytes);
    if (!moved) return nullptr; // SQLite keeps the old block on failure
    std::memcpy(moved, p, std::min<std::size_t>(h->size, n));
    Free(p);
    return moved;
}

int Roundup(int bytes) {
    const int c = ClassFor(static_cast<std::size_t>(bytes > 0 ? bytes : 1));
    return c == ClassCount ? (bytes + 7) & ~7 : static_cast<int>(Usable(c));
}

int Init(void*) {
    return SQLITE_OK;
}
void Shutdown(void*) {}

bool InstallOnce() {
    g_pool = static_cast<unsigned char*>(std::malloc(PoolBytes));
    if (!g_pool) return false;
    g_system.fetch_add(1, std::memory_order_relaxed);
    static const sqlite3_mem_methods methods{&Allocate, &Free, &Reallocate, &Size,
                                             &Roundup,  &Init, &Shutdown,   nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
        // SQLite was used before us and keeps its own allocator; the pool is not needed.
        std::free(g_pool);
        g_pool = nullptr;
        return false;
    }
    ASAN_POISON_MEMORY_REGION(g_pool, PoolBytes);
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
    return g_system.load(std::memory_order_relaxed);
}

} // namespace Engine
