// The recycling pool: blocks come back to the request that fits them, oversized and over-limit requests go
// to the system heap and back, and steady use after a warm-up takes nothing more from the system.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/BlockPool.h"
#include "Engine/Core/Routine.h"
#include "Harness/TestScene.h"

using Engine::BlockPool;

namespace {
// The blocks must suit data of up to 16-byte alignment, so the address has to divide by 16 with
// nothing left.
bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}
} // namespace

TEST(BlockPool, BlocksAreSizedAlignedAndRecycledWithinTheirClass) {
    // A maxShift of 10 makes 2^10 = 1024 bytes the largest size class the pool serves.
    BlockPool pool({.chunkBytes = 4096, .limitBytes = 0, .maxShift = 10});
    struct Case {
        std::size_t bytes;
        bool pooled; // within the largest class (1024 bytes, header included)
    };
    // The cases sit on the edges: 1008 bytes still fit the 1024-byte class once the header is
    // added, while 1009 do not. Zero bytes must still give a real block.
    const Case cases[] = {{0, true},   {1, true},    {16, true},    {17, true},
                          {100, true}, {1008, true}, {1009, false}, {5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        void* a = pool.Allocate(c.bytes);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(Aligned(a));
        EXPECT_GE(BlockPool::Size(a), c.bytes);
        EXPECT_EQ(BlockPool::Size(a), pool.RoundUp(c.bytes));
        std::memset(a, 0xab, BlockPool::Size(a)); // the whole usable size is the caller's
        // Read after the first allocation, so that whatever the pool had to fetch for it is not
        // counted against the second one.
        const long system = pool.SystemAllocations();
        pool.Free(a);
        void* b = pool.Allocate(c.bytes);
        if (c.pooled) {
            EXPECT_EQ(b, a) << "the freed block comes back";
            EXPECT_EQ(pool.SystemAllocations(), system);
        } else {
            // The address is not compared here, since the system heap may return any block it
            // likes.
            EXPECT_EQ(pool.SystemAllocations(), system + 1) << "an oversized request is the system's";
        }
        pool.Free(b);
    }
    // Freeing null must do nothing, as with the standard free.
    pool.Free(nullptr);
}

TEST(BlockPool, PastItsLimitRequestsGoToTheSystemHeapAndComeBack) {
    // With maxShift 8 the largest class is 256 bytes, and 200 bytes plus the header land in it. A
    // 1024-byte chunk holds four such blocks, and the limit of 2048 allows two chunks.
    BlockPool pool({.chunkBytes = 1024, .limitBytes = 2048, .maxShift = 8});
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i) { // 256-byte blocks: 8 fit in the two chunks allowed
        blocks.push_back(pool.Allocate(200));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), i, 200);
    }
    EXPECT_EQ(pool.SystemAllocations(), 2 + 12) << "two chunks, then one request at a time";
    // Byte 199 is the last one requested, so a neighbour written over this block's end would show
    // as a wrong number.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(blocks[static_cast<std::size_t>(i)])[199], i);
    for (void* b : blocks)
        pool.Free(b);
    const long system = pool.SystemAllocations();
    for (int round = 0; round < 3; ++round) {
        std::vector<void*> again;
        // Eight at a time is exactly what the two chunks hold. A ninth live block would have to go
        // to the system again.
        for (int i = 0; i < 8; ++i)
            again.push_back(pool.Allocate(200));
        for (void* b : again)
            pool.Free(b);
    }
    EXPECT_EQ(pool.SystemAllocations(), system) << "the chunks' blocks were recycled";
}

TEST(BlockPool, SharedControlsFromThePoolAreFreedIntoIt) {
    BlockPool pool;
    std::weak_ptr<int> watch;
    {
        auto shared = std::allocate_shared<int>(Engine::PoolAllocator<int>(pool), 7);
        // The weak pointer keeps the control block allocated after the value is gone, so the loop
        // below has to work from other blocks.
        watch = shared;
        EXPECT_EQ(*shared, 7);
    }
    EXPECT_TRUE(watch.expired());
    const long system = pool.SystemAllocations();
    for (int i = 0; i < 100; ++i)
        (void)std::allocate_shared<int>(Engine::PoolAllocator<int>(pool), i);
    EXPECT_EQ(pool.SystemAllocations(), system);
}

namespace {
struct Ticker : Engine::Component {
    int ended = 0;
    Engine::Routine Life(float seconds) {
        co_await Engine::WaitSeconds{seconds};
        ++ended;
    }
};
} // namespace

// A bullet's life, a coin's flight: routines started and ended every frame reuse their frames and controls.
TEST(BlockPool, RoutinesStartedEveryFrameTakeNothingFromTheSystemOnceWarm) {
    Testing::TestScene scene;
    auto& ticker = scene.CreateObject("Ticker").AddComponent<Ticker>();
    // Each frame starts five routines that wait 0.05 to 0.25 seconds, so routines of several
    // frames overlap and end in a different order than they began.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 5; ++k)
                ticker.StartRoutine(ticker.Life(0.05f * static_cast<float>(k + 1)));
            scene.Step();
        }
    };
    frames(60);
    const long system = Engine::RoutinePool().SystemAllocations();
    frames(300);
    // The longest wait is 0.25 seconds, so half a second lets the last routines finish before they
    // are counted.
    scene.Run(0.5f);
    EXPECT_EQ(Engine::RoutinePool().SystemAllocations(), system);
    EXPECT_EQ(ticker.ended, 360 * 5) << "every routine ran to its end";
}
