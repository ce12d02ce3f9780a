#include <algorithm>
#include <gtest/gtest.h>

#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"

namespace {

using Engine::Prefs;

// A store in memory installed for the test, and the fallback back after it.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override { _before = Prefs::Install(&_store); }
    void TearDown() override { Prefs::Install(_before); }

    static size_t Count(const std::string& key) {
        const auto& keys = Prefs::KeysSet();
        return static_cast<size_t>(std::count(keys.begin(), keys.end(), key));
    }

    Engine::PreferenceStore _store;
    Engine::PreferenceStore* _before = nullptr;
};

// The count moves once for each commit that carries values set since the one before, even a value set to
// what it was (the store's files may show no change a clock can see); a commit with nothing new leaves it.
TEST_F(PrefsTest, CommitCountMovesOnlyForCommitsThatCarrySetValues) {
    Prefs::Commit(); // whatever an earlier test left set
    const uint64_t start = Prefs::CommitCount();
    Prefs::Commit();
    EXPECT_EQ(Prefs::CommitCount(), start) << "nothing set";

    Prefs::SetInt("prefs-test.coins", 1);
    Prefs::SetInt("prefs-test.coins", 2);
    Prefs::SetInt("prefs-test.level", 3);
    EXPECT_EQ(Prefs::CommitCount(), start) << "setting alone is no commit";
    Prefs::Commit();
    EXPECT_EQ(Prefs::CommitCount(), start + 1) << "one commit of three sets";
    Prefs::Commit();
    EXPECT_EQ(Prefs::CommitCount(), start + 1);

    Prefs::SetInt("prefs-test.coins", 2); // the same value again, within the same second
    Prefs::Commit();
    EXPECT_EQ(Prefs::CommitCount(), start + 2);
}

// Every key set through Prefs is listed once, in the order first set, with its value readable through Prefs.
TEST_F(PrefsTest, KeysSetListsEachKeyOnceInTheOrderFirstSet) {
    Prefs::SetInt("prefs-test.first", 10);
    Prefs::SetInt("prefs-test.second", 20);
    Prefs::SetInt("prefs-test.first", 11);
    EXPECT_EQ(Count("prefs-test.first"), 1u);
    EXPECT_EQ(Count("prefs-test.second"), 1u);
    const auto& keys = Prefs::KeysSet();
    EXPECT_LT(std::find(keys.begin(), keys.end(), "prefs-test.first"),
              std::find(keys.begin(), keys.end(), "prefs-test.second"));
    EXPECT_EQ(Prefs::GetInt("prefs-test.first", 0), 11);
    EXPECT_EQ(Count("prefs-test.never-set"), 0u);
}

} // namespace
