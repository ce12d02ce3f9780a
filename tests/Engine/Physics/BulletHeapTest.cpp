#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Physics/BulletHeap.h"

using Engine::BulletHeap;

namespace {

// Sizes around the edges of the recycled classes and beyond the largest one.
struct HeapCase {
    size_t size;
    bool recycled; // a freed block is met again without the system heap
};
const HeapCase HeapCases[] = {{1, true},    {16, true},    {17, true},     {48, true},      {100, true},
                              {4080, true}, {4081, false}, {65536, false}, {1 << 20, false}};

TEST(BulletHeap, BlocksHoldTheirSizeAndSmallOnesAreRecycled) {
    for (const HeapCase& c : HeapCases) {
        SCOPED_TRACE(c.size);
        void* first = BulletHeap::Allocate(c.size);
        ASSERT_NE(first, nullptr);
        std::memset(first, 0xab, c.size); // the whole size is usable (the sanitizers check the bounds)
        BulletHeap::Free(first);
        const uint64_t system = BulletHeap::SystemAllocations();
        void* again = BulletHeap::Allocate(c.size);
        std::memset(again, 0xcd, c.size);
        EXPECT_EQ(BulletHeap::SystemAllocations() - system, c.recycled ? 0u : 1u);
        if (c.recycled) {
            EXPECT_EQ(again, first);
        }
        BulletHeap::Free(again);
    }
    BulletHeap::Free(nullptr);
}

} // namespace
