// Counts the program's allocations, for benchmarks that report how many a step makes: every C++
// allocation (through the replaced global operator new) and the physics, navigation and database
// libraries' own. Include it in the one source file of a benchmark program; the replacements below may
// exist once per program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/RecastAlloc.h>
#include <sqlite3.h>

#include "Engine/Physics/PhysicsWorld.h"

namespace Bench {
inline std::atomic<long> newCalls{0};
inline std::atomic<long> navigationCalls{0};
inline std::atomic<long> storeCalls{0};

inline void* CountedNavigationAllocate(size_t size, int) {
    navigationCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
inline void* CountedDetourAllocate(size_t size, dtAllocHint hint) {
    return CountedNavigationAllocate(size, hint);
}
inline void* CountedRecastAllocate(size_t size, rcAllocHint hint) {
    return CountedNavigationAllocate(size, hint);
}
inline void CountedNavigationFree(void* p) {
    std::free(p);
}
// Installed before main, so that every block the navigation libraries hand out is malloc's and counted.
inline const bool navigationCounting = [] {
    dtAllocSetCustom(CountedDetourAllocate, CountedNavigationFree);
    rcAllocSetCustom(CountedRecastAllocate, CountedNavigationFree);
    return true;
}();

// The store's database library allocates through its own hook: its default methods, counted.
inline sqlite3_mem_methods storeDefault{};
inline void* CountedStoreMalloc(int size) {
    storeCalls.fetch_add(1, std::memory_order_relaxed);
    return storeDefault.xMalloc(size);
}
inline void* CountedStoreRealloc(void* p, int size) {
    storeCalls.fetch_add(1, std::memory_order_relaxed);
    return storeDefault.xRealloc(p, size);
}
// Before main, since the library takes a new allocator only before its first use.
inline const bool storeCounting = [] {
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &storeDefault);
    sqlite3_mem_methods counted = storeDefault;
    counted.xMalloc = CountedStoreMalloc;
    counted.xRealloc = CountedStoreRealloc;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK;
}();

inline long CppAllocations() {
    return newCalls.load();
}
inline long PhysicsAllocations() {
    return static_cast<long>(Engine::PhysicsWorld::LibraryAllocations());
}
inline long NavigationAllocations() {
    return navigationCalls.load();
}
inline long StoreAllocations() {
    return storeCalls.load();
}
// C++ allocations and the physics, navigation and database libraries' own, so far.
inline long Allocations() {
    return CppAllocations() + PhysicsAllocations() + NavigationAllocations() + StoreAllocations();
}
} // namespace Bench

void* operator new(std::size_t size) {
    Bench::newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair an inlined free with the new above.
[[gnu::noinline]] static void Release(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
