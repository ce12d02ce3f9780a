// A recycling allocator of small blocks for memory that is taken and given back every frame (timed
// routines' frames, the store's database pages): a freed block goes on the free list of its size class
// and is handed out again, so steady use stops reaching the system heap once it has warmed up.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace Engine {

class BlockPool {
public:
    struct Options {
        // Memory is taken from the system heap in chunks of this many bytes and carved into blocks; a
        // chunk is kept (and its blocks recycled) for as long as the pool lives.
        std::size_t chunkBytes = std::size_t{64} << 10;
        // No more than this many bytes of chunks in all; past it, requests go to the system heap one by
        // one. 0 for no limit.
        std::size_t limitBytes = 0;
        // The largest block, header included, is 2^maxShift bytes (at most chunkBytes); larger requests go
        // to the system heap.
        int maxShift = 12;
    };

    BlockPool();
    explicit BlockPool(Options options);
    // Frees the chunks: every block must have been given back (or be unused from now on).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // At least `bytes` usable bytes, 16-aligned; null only when the system heap has nothing left.
    void* Allocate(std::size_t bytes);
    // Gives back a block of this pool (null does nothing).
    void Free(void* block);
    // The usable bytes of a block of this pool (at least what was asked for).
    static std::size_t Size(const void* block);
    // The usable bytes a request of `bytes` gets.
    std::size_t RoundUp(std::size_t bytes) const;

    // How many times this pool has gone to the system heap (a chunk or a request it could not meet).
    long SystemAllocations() const;
    // The same, summed over every pool of the process.
    static long AllSystemAllocations();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr int MinShift = 5;
    static constexpr int MaxClasses = 32;

    int ClassFor(std::size_t bytes) const;
    void* FromSystem(std::size_t bytes);
    void* Carve(int sizeClass);

    Options _options;
    int _classCount;
    // Locked on every call: SQLite may allocate from any thread. Uncontended, as the game runs on one.
    mutable std::mutex _mutex;
    FreeBlock* _free[MaxClasses] = {};
    std::vector<unsigned char*> _chunks;
    unsigned char* _chunkCursor = nullptr;
    std::size_t _chunkLeft = 0;
    std::size_t _chunkTotal = 0;
    long _systemAllocations = 0;
};

// A standard allocator over a pool, for std::allocate_shared and containers that are made and dropped often.
template <class T> class PoolAllocator {
public:
    using value_type = T;
    explicit PoolAllocator(BlockPool& pool) noexcept : _pool(&pool) {}
    template <class U> PoolAllocator(const PoolAllocator<U>& other) noexcept : _pool(other.Pool()) {}
    T* allocate(std::size_t n) {
        if (void* p = _pool->Allocate(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { _pool->Free(p); }
    BlockPool* Pool() const noexcept { return _pool; }
    template <class U> bool operator==(const PoolAllocator<U>& other) const noexcept {
        return _pool == other.Pool();
    }

private:
    BlockPool* _pool;
};

} // namespace Engine
