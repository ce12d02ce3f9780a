/*
 * Serves small requests from power-of-two blocks carved out of malloc'd chunks, and sends requests
 * that are too large, or that Carve cannot meet, to malloc one by one. A header in front of each
 * block records its class, so Free can tell without a search whether to return it to the heap or
 * push it on a free list. Allocate tries the class's free list, then Carve, then FromSystem, and
 * both helpers rely on the mutex it holds.
 */
#include "Engine/Core/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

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

constexpr uint32_t SystemClass = 0xffffffffu;

// Before every block; 16 bytes keep the caller's memory 16-aligned.
struct alignas(16) Header {
    uint32_t sizeClass; // SystemClass for a block the system heap gave
    uint32_t unused;
    uint64_t size; // usable bytes
};
static_assert(sizeof(Header) == 16);

Header* HeaderOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

// Atomic because pools each lock their own mutex; relaxed order is enough for a bare count.
std::atomic<long> g_allSystemAllocations{0};

} // namespace

BlockPool::BlockPool() : BlockPool(Options{}) {}

BlockPool::BlockPool(Options options) : _options(options) {
    // The default maxShift of 12 gives 12 - 5 + 1 = 8 classes, with blocks of 32 to 4096 bytes.
    const int largest = std::clamp(options.maxShift, MinShift, MinShift + MaxClasses - 1);
    _classCount = largest - MinShift + 1;
    // A chunk is never smaller than the largest block, so a fresh one has room for whichever class
    // Carve was asked for.
    _options.chunkBytes = std::max(options.chunkBytes, std::size_t{1} << largest);
}

BlockPool::~BlockPool() {
    for (unsigned char* chunk : _chunks) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, _options.chunkBytes);
        std::free(chunk);
    }
}

// Finds the smallest class whose block, less its 16-byte header, holds the request: 16 bytes fit
// class 0 (32 - 16), 17 need class 1 (64 - 16 = 48). Returns _classCount, one past the last class,
// when none is large enough.
int BlockPool::ClassFor(std::size_t bytes) const {
    int c = 0;
    while (c < _classCount && (std::size_t{1} << (c + MinShift)) - sizeof(Header) < bytes)
        ++c;
    return c;
}

std::size_t BlockPool::RoundUp(std::size_t bytes) const {
    const int c = ClassFor(std::max<std::size_t>(bytes, 1));
    if (c == _classCount) return (bytes + 15) & ~std::size_t{15};
    return (std::size_t{1} << (c + MinShift)) - sizeof(Header);
}

void* BlockPool::FromSystem(std::size_t bytes) {
    bytes = (bytes + 15) & ~std::size_t{15};
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (!h) return nullptr;
    ++_systemAllocations;
    g_allSystemAllocations.fetch_add(1, std::memory_order_relaxed);
    h->sizeClass = SystemClass;
    h->size = bytes;
    return h + 1;
}

// A fresh block of the class from the current chunk, starting a chunk when it has no room; null when the
// limit allows no further chunk.
void* BlockPool::Carve(int sizeClass) {
    const std::size_t blockBytes = std::size_t{1} << (sizeClass + MinShift);
    if (_chunkLeft < blockBytes) {
        // The limit counts whole chunks: with 64 KiB chunks and a limit of 100 KiB, the second
        // chunk is refused.
        if (_options.limitBytes && _chunkTotal + _options.chunkBytes > _options.limitBytes) return nullptr;
        auto* chunk = static_cast<unsigned char*>(std::malloc(_options.chunkBytes));
        if (!chunk) return nullptr;
        ++_systemAllocations;
        g_allSystemAllocations.fetch_add(1, std::memory_order_relaxed);
        ASAN_POISON_MEMORY_REGION(chunk, _options.chunkBytes);
        _chunks.push_back(chunk);
        _chunkTotal += _options.chunkBytes;
        _chunkCursor = chunk;
        _chunkLeft = _options.chunkBytes;
    }
    unsigned char* start = _chunkCursor;
    _chunkCursor += blockBytes;
    _chunkLeft -= blockBytes;
    ASAN_UNPOISON_MEMORY_REGION(start, blockBytes);
    auto* h = reinterpret_cast<Header*>(start);
    h->sizeClass = static_cast<uint32_t>(sizeClass);
    h->size = blockBytes - sizeof(Header);
    return h + 1;
}

void* BlockPool::Allocate(std::size_t bytes) {
    const std::size_t n = std::max<std::size_t>(bytes, 1);
    const int c = ClassFor(n);
    std::lock_guard lock(_mutex);
    if (c == _classCount) return FromSystem(n);
    if (FreeBlock* block = _free[c]) {
        // Free poisoned these bytes, so they must be opened before the next link is read from
        // them.
        ASAN_UNPOISON_MEMORY_REGION(block, HeaderOf(block)->size);
        _free[c] = block->next;
        return block;
    }
    if (void* block = Carve(c)) return block;
    return FromSystem(n);
}

void BlockPool::Free(void* block) {
    if (!block) return;
    Header* h = HeaderOf(block);
    // A system block touches no pool state when freed, so it needs no lock.
    if (h->sizeClass == SystemClass) {
        std::free(h);
        return;
    }
    std::lock_guard lock(_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    // The link overwrites the start of the caller's memory, where even the smallest block has 16
    // bytes; it must be written before the poisoning below.
    freed->next = _free[h->sizeClass];
    _free[h->sizeClass] = freed;
    // A use after free still shows under AddressSanitizer; the header stays readable for the next Size.
    ASAN_POISON_MEMORY_REGION(block, h->size);
}

std::size_t BlockPool::Size(const void* block) {
    return block ? HeaderOf(const_cast<void*>(block))->size : 0;
}

long BlockPool::SystemAllocations() const {
    std::lock_guard lock(_mutex);
    return _systemAllocations;
}

long BlockPool::AllSystemAllocations() {
    return g_allSystemAllocations.load(std::memory_order_relaxed);
}

} // namespace Engine
