// SQLite's allocator: a fixed pool carved into power-of-two blocks that are recycled, so that steady use
// (a commit every frame) never reaches the system heap. What the pool cannot meet goes to malloc, so no
// request fails for want of pool.
#pragma once

namespace Engine {

class SqliteHeap {
public:
    // Hands the pool to SQLite. SQLite takes an allocator only before its first use in the process, so this
    // runs at start-up and again (doing nothing) when a store is made; false when SQLite refused it, in
    // which case it keeps its own allocator and everything works as before.
    static bool Install();
    static bool Installed();
    // Blocks SQLite's requests have taken from the system heap so far: the pool itself and every fallback.
    static long SystemAllocations();
};

} // namespace Engine
