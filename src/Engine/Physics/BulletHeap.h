// Bullet's allocator: a recycling block pool (Engine/Core/BlockPool), so that a warm world which keeps
// adding and removing the same objects (pooled bullets and coins switched on and off) never reaches the
// system heap. Blocks beyond the pool's largest class (arrays) go to malloc; they only grow while a world
// warms up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

class BulletHeap {
public:
    // Hands the allocator to Bullet, once per process; it runs before main, as every block Bullet frees
    // must have come from here.
    static void Install();
    // Blocks Bullet's requests have taken from the system heap so far: the pool's chunks and every block
    // too large for it.
    static uint64_t SystemAllocations();
    // Blocks Bullet has asked for so far, recycled or not: what its work builds.
    static uint64_t Requests();

    static void* Allocate(std::size_t size);
    static void Free(void* block);
};

} // namespace Engine
