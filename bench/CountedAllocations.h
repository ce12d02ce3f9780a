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

#include "Engine/Core/BlockPool.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Services/SqliteHeap.h"

namespace Bench {
inline std::atomic<long> newCalls{0};
inline std::atomic<long> navigationCalls{0};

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

inline long CppAllocations() {
    return newCalls.load();
}
// Bullet's blocks from the system heap, through its pool; requests met by blocks it freed before are not
// allocations.
inline long PhysicsAllocations() {
    return static_cast<long>(Engine::PhysicsWorld::LibrarySystemAllocations());
}
// Every block Bullet asked for, recycled or not.
inline long PhysicsRequests() {
    return static_cast<long>(Engine::PhysicsWorld::LibraryAllocations());
}
inline long NavigationAllocations() {
    return navigationCalls.load();
}
// The database library allocates from the engine's own pool; what reached the system heap is counted there.
inline long StoreAllocations() {
    return Engine::SqliteHeap::SystemAllocations();
}
// Every recycling pool of the engine (the database's, the timed routines', Bullet's): what they took from the
// system heap, which the C++ count above does not see.
inline long PoolAllocations() {
    return Engine::BlockPool::AllSystemAllocations();
}
// C++ allocations and the physics, navigation and database libraries' own, so far.
inline long Allocations() {
    return CppAllocations() + NavigationAllocations() + PoolAllocations();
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
