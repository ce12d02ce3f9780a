// Counts the program's C++ heap allocations (the replaced global operator new) and what the engine's
// recycling pools (the timed routines', Bullet's, the database's) take from the system heap, for tests that
// a step of play allocates nothing. Include it in one source file of a test program only: the replacements
// below may exist once per program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include "Engine/Core/BlockPool.h"

namespace Testing {
inline std::atomic<long> newCalls{0};

// Heap allocations so far.
inline long Allocations() {
    return newCalls.load(std::memory_order_relaxed) + Engine::BlockPool::AllSystemAllocations();
}
} // namespace Testing

void* operator new(std::size_t size) {
    Testing::newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair an inlined free with the new above.
[[gnu::noinline]] static void ReleaseCounted(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    ReleaseCounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ReleaseCounted(p);
}
