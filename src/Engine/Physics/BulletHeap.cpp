#include "Engine/Physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>

#include "Engine/Core/BlockPool.h"

namespace Engine {

namespace {

// Blocks up to 4 KiB, header included: the broad phase's proxies and tree nodes, shapes, collision
// algorithms and manifolds beyond Bullet's own pools, small arrays. Never freed: Bullet's blocks may be
// given back by static destructors after any of ours.
BlockPool& Pool() {
    static BlockPool* pool =
        new BlockPool({.chunkBytes = std::size_t{64} << 10, .limitBytes = 0, .maxShift = 12});
    return *pool;
}

std::atomic<uint64_t> g_requests{0};

} // namespace

void BulletHeap::Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&BulletHeap::Allocate, &BulletHeap::Free);
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: a block Bullet took from malloc directly and then freed here would have no header.
const bool g_installedAtStart = (BulletHeap::Install(), true);
} // namespace

uint64_t BulletHeap::SystemAllocations() {
    return static_cast<uint64_t>(Pool().SystemAllocations());
}

uint64_t BulletHeap::Requests() {
    return g_requests.load(std::memory_order_relaxed);
}

void* BulletHeap::Allocate(std::size_t size) {
    g_requests.fetch_add(1, std::memory_order_relaxed);
    return Pool().Allocate(size);
}

void BulletHeap::Free(void* block) {
    Pool().Free(block);
}

} // namespace Engine
