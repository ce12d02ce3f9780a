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

// The whole family is replaced, so that whatever form a library allocates with, the matching release is
// ours too (a program that loads the GL driver under AddressSanitizer checks that they pair up).
namespace Testing {
inline void* Counted(std::size_t size) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
inline void* CountedAligned(std::size_t size, std::align_val_t alignment) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
} // namespace Testing

void* operator new(std::size_t size) {
    if (void* p = Testing::Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Testing::Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Testing::Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Testing::Counted(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = Testing::CountedAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = Testing::CountedAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Testing::CountedAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Testing::CountedAligned(size, alignment);
}
// Out of line, so that the compiler does not pair an inlined free with the news above.
[[gnu::noinline]] static void ReleaseCounted(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    ReleaseCounted(p);
}
void operator delete[](void* p) noexcept {
    ReleaseCounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ReleaseCounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ReleaseCounted(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    ReleaseCounted(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    ReleaseCounted(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    ReleaseCounted(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    ReleaseCounted(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    ReleaseCounted(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    ReleaseCounted(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    ReleaseCounted(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    ReleaseCounted(p);
}
