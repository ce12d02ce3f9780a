// SQLite's requests are met from the engine's pool: once a store has warmed up, a commit per frame takes
// nothing from the system heap, and what went through the pool reads back intact.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/SqliteHeap.h"
#include "Harness/TempFolder.h"

TEST(SqliteHeap, CommitsAfterWarmUpTakeNothingFromTheSystemHeap) {
    ASSERT_TRUE(Engine::SqliteHeap::Installed());
    Testing::TempFolder folder;
    Engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(folder.Path()));
    for (int i = 0; i < 50; ++i)
        store.SetInt("key" + std::to_string(i), i);
    ASSERT_TRUE(store.Commit());
    for (int frame = 0; frame < 50; ++frame) {
        store.SetInt("key7", frame);
        ASSERT_TRUE(store.Commit());
    }
    const long before = Engine::SqliteHeap::SystemAllocations();
    for (int frame = 0; frame < 500; ++frame) {
        store.SetInt("key7", 1000 + frame);
        ASSERT_TRUE(store.Commit());
    }
    EXPECT_EQ(Engine::SqliteHeap::SystemAllocations(), before);
    store.Close();

    // The values went through the pool intact.
    Engine::PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(folder.Path()));
    EXPECT_EQ(reopened.GetInt("key7", -1), 1499);
    EXPECT_EQ(reopened.GetInt("key49", -1), 49);
}
