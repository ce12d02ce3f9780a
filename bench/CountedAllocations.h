// Counts the program's allocations, for benchmarks that report how many a step makes: every C++
// allocation (through the replaced global operator new) and the physics library's own. Include it in the
// one source file of a benchmark program; the replacements below may exist once per program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include "Engine/Physics/PhysicsWorld.h"

namespace Bench {
inline std::atomic<long> newCalls{0};
// C++ allocations and the physics library's own, so far.
inline long Allocations() {
    return newCalls.load() + static_cast<long>(Engine::PhysicsWorld::LibraryAllocations());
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
